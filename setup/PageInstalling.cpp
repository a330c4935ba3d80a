/*
 * Runs the install step by step. SetPageParam starts the worker. Each result the worker sends back
 * is queued and handled in order, and the page answers by requesting the next file index, retrying
 * the same one or stopping. Any open dialog sets m_bPaused, so results that arrive during its
 * nested loop wait, and the 200 ms timer handles them once the dialog closes. After m_bFinished is
 * set, no further results are handled. Two introduction views take turns sliding in above the
 * progress bar.
 */
#include "PageInstalling.h"

#include "ConfirmDlg.h"
#include "InstallThread.h"
#include "IntroductionView.h"
#include "SetupConstants.h"
#include "SetupGlobals.h"

#include <QLabel>
#include <QParallelAnimationGroup>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const int SLIDE_HOLD_MS = 2500;
const int SLIDE_MOVE_MS = 500;
const int RESULT_TICK_MS = 200;

} // namespace

PageInstalling::PageInstalling(QWidget* parent)
    : PageBase(parent)
{
    setFixedSize(600, 350);
    m_pIntroduction = new QWidget(this);
    m_pIntroduction->setObjectName("wgtIntroduction");
    m_pIntroduction->setGeometry(0, 0, 600, 300);
    m_pIntroduction->setMinimumHeight(280);

    auto* pProcess = new QWidget(this);
    pProcess->setObjectName("wgtProcess");
    pProcess->setGeometry(0, 300, 600, 38);
    auto* pProcessLayout = new QVBoxLayout(pProcess);
    pProcessLayout->setContentsMargins(24, 0, 24, 0);
    pProcessLayout->setSpacing(6);
    m_pProcessLabel = new QLabel(pProcess);
    m_pProcessLabel->setObjectName("labelProcess");
    m_pProcessLabel->setFixedHeight(20);
    m_pProgress = new QProgressBar(pProcess);
    m_pProgress->setObjectName("progressBar");
    m_pProgress->setFixedHeight(6);
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    m_pProgress->setTextVisible(false);
    pProcessLayout->addWidget(m_pProcessLabel);
    pProcessLayout->addWidget(m_pProgress);

    m_lstViews << new IntroductionView("view1", ":/img/install_pic1.png", m_pIntroduction)
               << new IntroductionView("view2", ":/img/install_pic2.png", m_pIntroduction);
    // Every view waits past the right edge except the first, which starts in place.
    for (IntroductionView* pView : m_lstViews)
        pView->move(600, 0);
    m_lstViews.first()->move(0, 0);

    m_pAnimation = new QParallelAnimationGroup(this);
    m_pOutgoing = new QPropertyAnimation(this);
    m_pOutgoing->setPropertyName("pos");
    m_pOutgoing->setDuration(SLIDE_MOVE_MS);
    m_pOutgoing->setStartValue(QPoint(0, 0));
    m_pOutgoing->setEndValue(QPoint(-600, 0));
    m_pIncoming = new QPropertyAnimation(this);
    m_pIncoming->setPropertyName("pos");
    m_pIncoming->setDuration(SLIDE_MOVE_MS);
    // Each slide starts the incoming view at x 600, which also brings back a view that left at
    // -600 on the previous slide.
    m_pIncoming->setStartValue(QPoint(600, 0));
    m_pIncoming->setEndValue(QPoint(0, 0));
    m_pAnimation->addAnimation(m_pOutgoing);
    m_pAnimation->addAnimation(m_pIncoming);
    connect(m_pAnimation, &QParallelAnimationGroup::finished, this, &PageInstalling::OnAnimationFinished);
    // The slides run as a chain: a 2500 ms hold, a 500 ms slide, and then OnAnimationFinished
    // schedules the next hold.
    QTimer::singleShot(SLIDE_HOLD_MS, this, &PageInstalling::OnStartAnimation);

    m_pWorker = std::make_unique<InstallThread>();
    // Registered so InstallResultInfo can be queued as a signal argument.
    qRegisterMetaType<InstallResultInfo>("InstallResultInfo");
    connect(m_pWorker.get(), &InstallThread::SignalInstallRes, this, &PageInstalling::OnInstallRes,
            Qt::QueuedConnection);
    m_pResultTimer = new QTimer(this);
    connect(m_pResultTimer, &QTimer::timeout, this, &PageInstalling::OnResultTimeout);
    // The timer keeps handling results that were left waiting while a dialog had the page paused.
    m_pResultTimer->start(RESULT_TICK_MS);
}

// The worker goes first: its destructor stops and joins the thread before the page's widgets go.
PageInstalling::~PageInstalling()
{
    m_pWorker.reset();
}

void PageInstalling::SetPageParam(QString strParam)
{
    m_strInstallPath = strParam;
    emit m_pWorker->SignalStartInstall(m_strInstallPath, g_strSetupPath, g_strSetupMode, g_strSetupLanguage);
}

void PageInstalling::OnStartAnimation()
{
    // Steps through the views in order and wraps around; with two views the index goes 0, 1, 0.
    const int nNext = (m_nShownView + 1) % m_lstViews.size();
    m_pOutgoing->setTargetObject(m_lstViews[m_nShownView]);
    m_pIncoming->setTargetObject(m_lstViews[nNext]);
    m_nShownView = nNext;
    m_pAnimation->start();
}

void PageInstalling::OnAnimationFinished()
{
    QTimer::singleShot(SLIDE_HOLD_MS, this, &PageInstalling::OnStartAnimation);
}

void PageInstalling::OnInstallRes(InstallResultInfo stuInfo)
{
    // Queued rather than handled directly, so results keep their order even while an earlier one
    // is waiting on a dialog.
    m_lstResults.append(stuInfo);
    OnResultTimeout();
}

void PageInstalling::OnResultTimeout()
{
    // A prompt runs a nested loop; results that arrive meanwhile wait in the queue for their turn.
    while (!m_bPaused && !m_bFinished && !m_lstResults.isEmpty())
    {
        const InstallResultInfo stInfo = m_lstResults.takeFirst();
        switch (stInfo.iType)
        {
        case InstallResultInfo::TYPE_START:
            OnStartInstallRes(stInfo.iFileCount);
            break;
        case InstallResultInfo::TYPE_FILE:
            OnInstallFileRes(stInfo.iRet, stInfo.strFile);
            break;
        case InstallResultInfo::TYPE_PROGRESS:
            // A finished install with items that were not written first shows a notice with only
            // OK; progress handling then moves on to the end page.
            if (stInfo.iProcess >= 100 && !stInfo.lstNotWritten.isEmpty())
            {
                m_bPaused = true;
                ConfirmDlg dlg(this, false);
                dlg.SetText(tr("The installation finished, but these items could not be written: %1")
                                .arg(stInfo.lstNotWritten.join(", ")));
                dlg.HideCancel(true);
                dlg.exec();
                m_bPaused = false;
            }
            OnInstallProcess(stInfo.iProcess);
            break;
        default:
            break;
        }
    }
}

void PageInstalling::OnStartInstallRes(int /*iFileCount*/)
{
    // The worker is driven by index, one file per request, starting at 0.
    m_nFileIndex = 0;
    emit m_pWorker->SignalInstallFile(m_nFileIndex);
}

void PageInstalling::OnInstallFileRes(int iRet, QString strFile)
{
    // Codes 1 and 2 are the two failure kinds. Any other code advances the index; e.g. after index
    // 4, index 5 is requested.
    if (iRet != 1 && iRet != 2)
    {
        ++m_nFileIndex;
        emit m_pWorker->SignalInstallFile(m_nFileIndex);
        return;
    }
    m_bPaused = true;
    ConfirmDlg dlg(this, false);
    if (iRet == 1)
        dlg.SetText(tr("%1 file failed to install and may be occupied by other programs, please close it and try "
                       "again")
                        .arg(strFile));
    else
        dlg.SetText(tr("%1 file installation failed, it may be blocked by security guards and other software "
                       "errors, please cancel the interception or temporarily exit the security guards and try "
                       "again")
                        .arg(strFile));
    dlg.SetOkText(tr("Retry"));
    dlg.SetCancelText(tr("Suspend"));
    dlg.exec();
    m_bPaused = false;
    if (dlg.IsAccepted())
    {
        // Retry requests the same index again without advancing.
        emit m_pWorker->SignalInstallFile(m_nFileIndex);
        return;
    }
    // Suspend ends the install; m_bFinished drops any further results before the page asks to
    // close.
    m_bFinished = true;
    emit SignalPageClose();
}

void PageInstalling::OnInstallProcess(int iProcess)
{
    m_pProcessLabel->setText(tr("installed %1%").arg(iProcess));
    // The label shows the raw value while the bar is capped at 100.
    m_pProgress->setValue(qMin(iProcess, 100));
    if (iProcess >= 100)
    {
        m_bFinished = true;
        // The install path becomes the end page's parameter, from which that page builds the
        // program path.
        emit SignalNextPage(SetupConst::PAGE_INSTALL_END, m_strInstallPath);
    }
}

void PageInstalling::OnPageClose()
{
    // Pausing holds back queued results, so no other dialog or page change can start while the
    // exit question is open.
    m_bPaused = true;
    ConfirmDlg dlg(this, false);
    dlg.SetText(tr("Exit will interrupt the installation process, confirm to exit?"));
    dlg.exec();
    if (dlg.IsAccepted())
    {
        m_bFinished = true;
        emit SignalPageClose();
        return;
    }
    m_bPaused = false;
}
