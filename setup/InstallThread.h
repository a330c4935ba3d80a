#pragma once

#include "InstallResultInfo.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class QThread;

// The file work of an install on a thread of its own: waits for the unpacked program, lists the tree once
// it is complete, copies one entry per request, then writes the shortcuts and the registry. Created and
// deleted on the GUI thread; its slots run on its thread.
class InstallThread : public QObject
{
    Q_OBJECT

public:
    // The wait for the unpacked program gives up after this long (reported as a failed file).
    static constexpr int WAIT_EXE_LIMIT_MS = 10 * 60 * 1000;
    // The unpacked tree must stay unchanged this long before it is listed.
    static constexpr int STABLE_TREE_MS = 2000;
    static constexpr int POLL_MS = 100;

    InstallThread();
    ~InstallThread() override;

    // The unpacked program: "<temp>/<product title>/VdProvix".
    static QString AwaitedFile(const QString& strTempPath);

signals:
    void SignalStartInstall(QString strInstallPath, QString strTempPath, QString strType,
                            QString strSystemLanguage);
    void SignalInstallFile(int iFileIndex);
    void SignalInstallRes(InstallResultInfo stuInfo);

public slots:
    void OnStartInstall(QString strInstallPath, QString strTempPath, QString strType, QString strSystemLanguage);
    void OnInstallFile(int iFileIndex);
    // True once the program file is there; false when stopped or after the time limit.
    bool OnWaitFileExist(QString strTempPath);
    // 0 copied, 1 the existing target cannot be removed, 2 the copy or the folder failed.
    int CopyLocalFile(QString strSrc, QString strDst, bool bCover = true);

private:
    void ReportProgress(int nPercent, const QStringList& lstNotWritten = QStringList());
    void ReportFile(int nRet, const QString& strFile);
    // From the wait for the program to the start report; run again by a retry after the wait gave up.
    void WaitAndList();
    // Waits until the tree below strRoot stays the same for STABLE_TREE_MS; false when stopped.
    bool WaitTreeStable(const QString& strRoot);
    void FinishInstall();
    int CopyLink(const QString& strSrc, const QString& strDst);

    std::unique_ptr<QThread> m_pThread;
    std::atomic<bool> m_bStop{false};
    QString m_strInstallPath;
    QString m_strTempPath;
    QString m_strType;
    QString m_strLanguage;
    QString m_strSourceRoot;
    QStringList m_lstSrc;
    QStringList m_lstDst;
};
