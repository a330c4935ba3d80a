#pragma once

#include "widgets/CBaseDlg.h"

#include <QString>

#include <string>

class CDomainLoginWorker;
class QFrame;
class QLabel;
class QLineEdit;
class QPasswordEdit;
class QPushButton;
class QThread;
class QTimer;

// "Domain Login": checks a user name and password against the directory before the upgrade page lists P2P
// devices. The dialog lives on the GUI thread; its worker binds on a thread of its own for the dialog's life.
class CDominLoginDlg : public CBaseDlg
{
    Q_OBJECT

public:
    explicit CDominLoginDlg(QWidget* parent);
    ~CDominLoginDlg() override;

    bool IsLoggedIn() const { return m_bLoggedIn; }
    // The upgrade page's entry: runs the dialog modally unless a login has already succeeded, and tells
    // whether one has.
    bool RunLogin();

    QLineEdit* UserEdit() const { return m_pLndtUserName; }
    QPasswordEdit* PasswordEdit() const { return m_pLndtPasswd; }
    QPushButton* LoginButton() const { return m_pBtnLogin; }
    QLabel* TipLabel() const { return m_pLblTip; }
    bool IsBusy() const { return m_bBusy; }
    int Sequence() const { return m_nSeq; }
    int WatchdogMs() const { return m_nWatchdogMs; }

signals:
    // A login succeeded; sent once, before the dialog closes.
    void SigLoggedIn();

public slots:
    void SlotLoginPlatform();
    void SlotLoginDomainStarted(int nSeq);
    void SlotLoginDomainFinished(int nSeq, int nErr);
    void SlotLoginDomainTimeout();

protected:
    void InitUI() override;

private:
    std::string m_strName = "DominLoginDlg";
    QLineEdit* m_pLndtUserName = nullptr;
    QPasswordEdit* m_pLndtPasswd = nullptr;
    QPushButton* m_pBtnLogin = nullptr;
    QLabel* m_pLblTip = nullptr;
    bool m_bLoggedIn = false;
    bool m_bBusy = false;
    bool m_bTimedOut = false;
    int m_nSeq = 0;
    int m_nStartedSeq = 0;
    QTimer* m_pWatchdog = nullptr;
    QThread* m_pWorkerThread = nullptr;
    // No parent: it lives on the worker thread and is deleted by the destructor once that thread has ended.
    CDomainLoginWorker* m_pWorker = nullptr;
    int m_nWatchdogMs = 16000;
};
