/*
 * Builds the domain login dialog and drives each attempt through a CDomainLoginWorker on a thread
 * the dialog owns. Clicking Login bumps a sequence number, stores it as the worker's expected
 * sequence and queues SlotStartLogin; the worker answers with started and finished signals
 * carrying that number, and the dialog ignores any reply whose number isn't the current one. The
 * watchdog starts only when the worker reports the bind has begun, and its expiry only shows a
 * tip. The button stays disabled until the finish arrives, and success clears the password, emits
 * SigLoggedIn and accepts.
 */
#include "CDominLoginDlg.h"

#include "CDomainLoginCfg.h"
#include "CDomainLoginWorker.h"

#include "foundation/AppPaths.h"
#include "widgets/QPasswordEdit.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int TIP_MS = 1200;
constexpr int FONT_POINT_SIZE = 9;
constexpr const char* USER_PICTURE = ":/Skin/username";
constexpr const char* PASSWORD_PICTURE = ":/Skin/password";

// The texts go through ShowLabelTip, which translates them in this dialog's context.
const char* const TEXT_EMPTY = QT_TRANSLATE_NOOP("CDominLoginDlg", "User information is empty.");
const char* const TEXT_TIMEOUT = QT_TRANSLATE_NOOP("CDominLoginDlg", "Login timeout");
const char* const TEXT_FAILED = QT_TRANSLATE_NOOP("CDominLoginDlg", "Login failed");

QFrame* MakeInputRow(QWidget* pParent, const char* szName, QLabel* pPicture, QLineEdit* pEdit)
{
    auto* pFrame = new QFrame(pParent);
    pFrame->setObjectName(szName);
    pFrame->setFixedSize(220, 40);
    pFrame->setFrameShape(QFrame::StyledPanel);
    pFrame->setFrameShadow(QFrame::Raised);
    auto* pLayout = new QHBoxLayout(pFrame);
    pLayout->setSpacing(0);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pPicture->setParent(pFrame);
    pEdit->setParent(pFrame);
    pLayout->addWidget(pPicture, 0, Qt::AlignRight | Qt::AlignVCenter);
    pLayout->addWidget(pEdit);
    return pFrame;
}

QLabel* MakePicture(const char* szName, const char* szPicture)
{
    auto* pLabel = new QLabel();
    pLabel->setObjectName(szName);
    pLabel->setFixedSize(14, 14);
    pLabel->setPixmap(QPixmap(QString::fromLatin1(szPicture)));
    pLabel->setScaledContents(true);
    pLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return pLabel;
}

} // namespace

CDominLoginDlg::CDominLoginDlg(QWidget* parent)
    : CBaseDlg(parent)
{
    // Settings are read once here, so a change to the file takes effect only in a dialog created
    // later.
    const CDomainLoginCfg cfg = CDomainLoginCfg::Load(GetAppDir());
    m_nWatchdogMs = cfg.nWatchdogMs;

    m_pWatchdog = new QTimer(this);
    m_pWatchdog->setSingleShot(true);
    connect(m_pWatchdog, &QTimer::timeout, this, &CDominLoginDlg::SlotLoginDomainTimeout);

    // Parented to the dialog, so Qt deletes the QThread only after the destructor body has already
    // waited for it to end.
    m_pWorkerThread = new QThread(this);
    m_pWorker = new CDomainLoginWorker(cfg.stDirectory);
    m_pWorker->moveToThread(m_pWorkerThread);
    // Queued connections carry the worker's signals, sent on its thread, to these slots on the GUI
    // thread.
    connect(m_pWorker, &CDomainLoginWorker::SgLoginStarted, this, &CDominLoginDlg::SlotLoginDomainStarted,
            Qt::QueuedConnection);
    connect(m_pWorker, &CDomainLoginWorker::SgLoginFinished, this, &CDominLoginDlg::SlotLoginDomainFinished,
            Qt::QueuedConnection);
    m_pWorkerThread->start(QThread::InheritPriority);

    CDominLoginDlg::InitUI();
    setFocus();
}

CDominLoginDlg::~CDominLoginDlg()
{
    m_pWatchdog->stop();
    // Disconnecting first keeps late started or finished signals from reaching a dialog that is
    // being destroyed.
    disconnect(m_pWorker, nullptr, this, nullptr);
    // Requests still queued are dropped; a bind under way ends by its own deadline, never by termination.
    m_pWorker->m_nExpectedSeq.store(0);
    QMetaObject::invokeMethod(m_pWorker, "SlotShutdown", Qt::QueuedConnection);
    // Blocks until the queued SlotShutdown has run, which can be only after a bind in progress
    // returns; SlotShutdown has then moved the worker back here, so deleting it from this thread
    // follows.
    m_pWorkerThread->wait();
    delete m_pWorker;
    m_pWorker = nullptr;
}

void CDominLoginDlg::InitUI()
{
    setWindowFlags(windowFlags() | Qt::Tool);
    SetTitle(tr("Domain Login"));
    setMinimumSize(400, 300);
    QFont font = this->font();
    font.setPointSize(FONT_POINT_SIZE);

    m_pLndtUserName = new QLineEdit(this);
    m_pLndtUserName->setObjectName("lndtUserName");
    m_pLndtUserName->setPlaceholderText(tr("Username"));
    m_pLndtUserName->setFixedHeight(20);
    m_pLndtUserName->setFont(font);
    QFrame* pUserRow = MakeInputRow(this, "frameUserName", MakePicture("lblUserName", USER_PICTURE),
                                    m_pLndtUserName);

    m_pLndtPasswd = new QPasswordEdit(this);
    m_pLndtPasswd->setObjectName("lndtPasswd");
    m_pLndtPasswd->setPlaceholderText(tr("Password"));
    m_pLndtPasswd->setFixedHeight(20);
    // The program's style gives password fields a taller minimum than this row has room for.
    m_pLndtPasswd->setStyleSheet("QPasswordEdit{min-height: 20px;}");
    m_pLndtPasswd->setFont(font);
    QFrame* pPasswordRow = MakeInputRow(this, "framePassword", MakePicture("lblPwd", PASSWORD_PICTURE),
                                        m_pLndtPasswd);

    m_pLblTip = new QLabel(this);
    m_pLblTip->setObjectName("tip");
    m_pLblTip->setFixedSize(220, 18);
    m_pLblTip->setFont(font);

    m_pBtnLogin = new QPushButton(tr("Login"), this);
    m_pBtnLogin->setObjectName("btnLogin");
    m_pBtnLogin->setFixedSize(220, 40);
    m_pBtnLogin->setCursor(Qt::PointingHandCursor);
    m_pBtnLogin->setFont(font);
    connect(m_pBtnLogin, &QPushButton::clicked, this, &CDominLoginDlg::SlotLoginPlatform);

    auto* pColumn = new QVBoxLayout();
    pColumn->setSpacing(0);
    pColumn->addStretch();
    pColumn->addWidget(pUserRow);
    pColumn->addSpacing(20);
    pColumn->addWidget(pPasswordRow);
    pColumn->addSpacing(20);
    pColumn->addWidget(m_pLblTip);
    pColumn->addSpacing(13);
    pColumn->addWidget(m_pBtnLogin);
    pColumn->addStretch();
    m_pMainLayout->setContentsMargins(80, 40, 80, 10);
    m_pMainLayout->addLayout(pColumn);
    m_pLndtUserName->setFocus();
}

bool CDominLoginDlg::RunLogin()
{
    // Once a login has succeeded, later calls return true without showing the dialog again.
    if (!m_bLoggedIn)
        exec();
    return m_bLoggedIn;
}

void CDominLoginDlg::SlotLoginPlatform()
{
    const QString strUser = m_pLndtUserName->text();
    const QString strPassword = m_pLndtPasswd->text();
    // The empty check comes before the busy check, so empty fields still get the tip while a bind
    // is running.
    if (strUser.isEmpty() || strPassword.isEmpty())
    {
        ShowLabelTip(m_pLblTip, TEXT_EMPTY, TIP_MS);
        m_pLndtUserName->setFocus();
        return;
    }
    // Only one bind at a time; a click that arrives while busy is dropped.
    if (m_bBusy)
        return;
    ++m_nSeq;
    m_bBusy = true;
    m_bTimedOut = false;
    m_nStartedSeq = m_nSeq;
    m_pBtnLogin->setEnabled(false);
    // Stops a watchdog left running from an earlier attempt before the new one is queued.
    m_pWatchdog->stop();
    // Stored before queuing, so the worker accepts this request on its own thread and drops any
    // older one still waiting in its queue.
    m_pWorker->m_nExpectedSeq.store(m_nSeq);
    // The slot is found by name, so the queued arguments must match its int, QString, QString
    // signature.
    QMetaObject::invokeMethod(m_pWorker, "SlotStartLogin", Qt::QueuedConnection, Q_ARG(int, m_nSeq),
                              Q_ARG(QString, strUser), Q_ARG(QString, strPassword));
}

void CDominLoginDlg::SlotLoginDomainStarted(int nSeq)
{
    if (!m_bBusy || nSeq != m_nSeq)
        return;
    m_nStartedSeq = nSeq;
    // The watchdog counts from when the bind actually began, so time the request spent queued
    // isn't counted.
    m_pWatchdog->start(m_nWatchdogMs);
}

void CDominLoginDlg::SlotLoginDomainTimeout()
{
    // A timeout doesn't end the attempt: m_bBusy and the disabled button stay until the finish
    // arrives, and m_bTimedOut only changes the text that finish shows.
    if (!m_bBusy || m_nStartedSeq != m_nSeq)
        return;
    m_pWatchdog->stop();
    m_bTimedOut = true;
    ShowLabelTip(m_pLblTip, TEXT_TIMEOUT, TIP_MS);
}

void CDominLoginDlg::SlotLoginDomainFinished(int nSeq, int nErr)
{
    if (!m_bBusy || nSeq != m_nSeq)
        return;
    m_pWatchdog->stop();
    m_bBusy = false;
    m_pBtnLogin->setEnabled(true);
    if (nErr != 0)
    {
        // A failure that arrives after the watchdog fired is shown as a timeout whatever code the
        // worker returned, and code 4 also shows the timeout text.
        ShowLabelTip(m_pLblTip, (m_bTimedOut || nErr == 4) ? TEXT_TIMEOUT : TEXT_FAILED, TIP_MS);
        m_bTimedOut = false;
        return;
    }
    m_bLoggedIn = true;
    m_bTimedOut = false;
    // The dialog stays alive with the page; the password has no further use in it.
    m_pLndtPasswd->clear();
    emit SigLoggedIn();
    // Ends the modal exec in RunLogin, which then returns true.
    accept();
}
