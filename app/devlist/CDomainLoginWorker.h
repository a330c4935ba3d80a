#pragma once

#include "os/CDirectoryLogin.h"

#include <QObject>
#include <QString>

#include <atomic>

// Runs the directory bind of the domain login dialog. Lives on the dialog's worker thread; only the expected
// sequence is shared with the dialog's thread.
class CDomainLoginWorker : public QObject
{
    Q_OBJECT

public:
    explicit CDomainLoginWorker(const DIRECTORY_LOGIN_SETTINGS& stSettings);

    // The bind itself (codes as CDirectoryLogin's); *pResult starts at 3.
    bool LoginDomain(const QString& user, const QString& password, int* pResult);

    // Number of the latest attempt; written by the dialog before it queues the request.
    std::atomic<int> m_nExpectedSeq{0};

signals:
    void SgLoginStarted(int nSeq);
    void SgLoginFinished(int nSeq, int nErr);

public slots:
    void SlotStartLogin(int nSeq, QString userId, QString password);
    void SlotShutdown();

private:
    CDirectoryLogin m_login;
};
