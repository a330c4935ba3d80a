/*
 * Builds the progress page, and its constructor starts the removal at once. It lists the data
 * items under the user data folder and the recorded install folder, then emits the worker's
 * signalRemove. The worker runs on its own thread and reports progress, each path it could not
 * remove, and the end. These arrive through queued connections, so the slots run on the GUI
 * thread. At the end, any kept paths are shown in one dialog before the page moves to the end
 * page.
 */
#include "PageUnInstalling.h"

#include "ConfirmDlg.h"
#include "SetupConstants.h"
#include "SetupGlobals.h"
#include "SetupPublic.h"
#include "UnInstallThread.h"

#include <QLabel>
#include <QPixmap>
#include <QProgressBar>

PageUnInstalling::PageUnInstalling(QWidget* parent)
    : PageBase(parent)
{
    setFixedSize(600, 351);
    auto* pPicture = new QLabel(this);
    pPicture->setObjectName("labBgPic");
    pPicture->setGeometry(0, 0, 600, 280);
    pPicture->setAlignment(Qt::AlignCenter);
    pPicture->setPixmap(QPixmap(":/img/bg_uninstalling.png"));
    m_pSpeed = new QLabel(this);
    m_pSpeed->setObjectName("labSpeed");
    m_pSpeed->setGeometry(24, 292, 552, 20);
    m_pProgress = new QProgressBar(this);
    m_pProgress->setObjectName("progressBar");
    m_pProgress->setGeometry(24, 320, 552, 6);
    m_pProgress->setRange(0, 100);
    m_pProgress->setValue(0);
    m_pProgress->setTextVisible(false);
    updateWidget(0);

    // The connections exist before signalRemove is emitted below, so no report from the worker can
    // arrive unconnected.
    m_pWorker = std::make_unique<UnInstallThread>();
    connect(m_pWorker.get(), &UnInstallThread::signalUpdate, this, &PageUnInstalling::updateWidget,
            Qt::QueuedConnection);
    connect(m_pWorker.get(), &UnInstallThread::signalError, this, &PageUnInstalling::OnRemoveError,
            Qt::QueuedConnection);
    connect(m_pWorker.get(), &UnInstallThread::signalUnInstallEnd, this, &PageUnInstalling::OnUnInstallEnd,
            Qt::QueuedConnection);

    const QString strDataDir = SetupPublic::GetUserDataDir(g_strSetupMode);
    if (!strDataDir.isEmpty())
        m_lstConfigFiles = UnInstallThread::DataItems(strDataDir);
    QString strInstallDir;
    // Only an install marked in the registry adds a folder, and the folder read there may be
    // empty; the worker skips paths that do not exist and checks the rest.
    if (SetupPublic::IsInstalled(strInstallDir))
        m_lstRegeditFiles << strInstallDir;
    emit m_pWorker->signalRemove(m_lstConfigFiles, m_lstRegeditFiles);
}

// The worker finishes a removal under way before the page's widgets go.
PageUnInstalling::~PageUnInstalling()
{
    m_pWorker.reset();
}

void PageUnInstalling::updateWidget(double dUpdateInfo)
{
    // int() truncates: 40.0 shows "40%" with the bar at 41, and 100 gives 101, which is clamped to
    // 100.
    const int nPercent = int(dUpdateInfo);
    m_pSpeed->setText(tr("speed of progress %1%").arg(nPercent));
    // One ahead of the label, as designed, but never past the end of the bar.
    m_pProgress->setValue(qBound(0, nPercent + 1, 100));
    repaint();
}

void PageUnInstalling::OnRemoveError(QString strPath)
{
    m_lstKept << strPath;
}

void PageUnInstalling::OnUnInstallEnd()
{
    if (!m_lstKept.isEmpty())
    {
        ConfirmDlg dlg(this, false);
        dlg.SetText(tr("These items could not be removed: %1").arg(m_lstKept.join(", ")));
        dlg.HideCancel(true);
        dlg.exec();
    }
    emit SignalNextPage(SetupConst::PAGE_UNINSTALL_END, QString());
}
