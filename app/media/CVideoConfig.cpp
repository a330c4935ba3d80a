/*
 * Runs the live view and the image-settings read for one device, channel and profile. SetDevice
 * swaps devices: it hooks a frame sink that pushes RGB32 frames into CLatestFrameSink and rebuilds
 * the channel list. Activate requests the stream through SgGetVideoStream and queues the settings
 * read on a device worker, whose end comes back through DoCommand. SlotGetVideoStream starts the
 * preview and arms the watchdog timer, which the first-data "VideoWindow" command or StopPreview
 * disarms. StopPreview forgets a device the manager no longer lists.
 */
#include "CVideoConfig.h"
#include "CVideoInFocusDlg.h"
#include "PTZOperateWidget.h"

#include "device/CDevice.h"
#include "device/CDeviceManager.h"

#include "widgets/CBaseDlg.h"
#include "widgets/CLatestFrameSink.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/QVideoWidget.h"

#include <QComboBox>
#include <QGridLayout>
#include <QSignalBlocker>

CVideoConfig::CVideoConfig(QWidget* parent)
    : QWidget(parent)
{
    m_nDefBrightness = 50;
    m_nDefContrast = 50;
    m_nDefGamma = 50;
    m_nDefSaturation = 50;
    InitUI();
}

CVideoConfig::~CVideoConfig()
{
    // The device may still hold a sink that points into this page.
    ReleaseDevice(nullptr);
}

int CVideoConfig::GetCurrentChannel() const
{
    // currentIndex is -1 for an empty combo, and the clamp turns that into index 0.
    return qMax(0, m_pComboChannel->currentIndex());
}

int CVideoConfig::GetCurrentProfile() const
{
    return qMax(0, m_pComboProfile->currentIndex());
}

bool CVideoConfig::IsRecorder() const
{
    return m_pDevice && m_pDevice->m_strDevType == "NVR";
}

void CVideoConfig::ShowMessage(const QString& strText)
{
    if (m_pNotifyDlg)
        m_pNotifyDlg->ShowMsg(strText, NOTIFY_OK, false);
}

int CVideoConfig::Activate(const QVariant& /*param*/)
{
    if (!m_pDevice || !m_pDevice->IsLoggedIn())
        return 0;
    emit SgGetVideoStream(GetCurrentChannel());
    BeginLoad();
    // Channel and profile are copied now, so the worker touches no widget.
    CDevice* pDevice = m_pDevice;
    const int nChannel = GetCurrentChannel();
    const int nProfile = GetCurrentProfile();
    // The read holds its device, so deleting it waits; its message ends in DoCommand("").
    if (CDeviceManager* pManager = CDeviceManager::GetExisting())
        pManager->RunDeviceWorker(pDevice, [pDevice, nChannel, nProfile]() {
            pDevice->GetVideoConfig(nChannel, nProfile);
        });
    return 0;
}

void CVideoConfig::BeginLoad()
{
    // The read overwrites the records the settings edit; nothing is edited until it has been loaded.
    SetSettingsEnabled(false);
}

int CVideoConfig::DoCommand(const std::string& command, const QVariant& /*param*/)
{
    if (command == "VideoWindow") {
        if (m_pDevice && m_pDevice->IsPreviewPlaying()) {
            // First data has arrived, so the stall watchdog is stopped and the widget switches to
            // playing.
            m_tmStreamWatch.stop();
            m_pVideoWidget->SetPlaying(true);
        }
        return 0;
    }
    LoadFromDevice();
    return 0;
}

void CVideoConfig::SetDevice(CDevice* pDevice)
{
    if (pDevice != m_pDevice) {
        // The old device is released first, so it drops its sink and preview before the new one
        // gets a sink.
        ReleaseDevice(nullptr);
        m_pDevice = pDevice;
        AttachFrameSink(m_pDevice, true);
    }
    m_pPtzWidget->SetDevice(m_pDevice);
    {
        // The blocker keeps clear and addItem from emitting the combo's signals while the list is
        // rebuilt.
        const QSignalBlocker blocker(m_pComboChannel);
        m_pComboChannel->clear();
        // The count is clamped to 1..1024: a device reporting 0 still lists "1", and 2000 lists
        // 1024; without a device one entry is listed.
        const int nCount = m_pDevice ? qBound(1, static_cast<int>(m_pDevice->m_nChannelNum.load()), 1024) : 1;
        for (int n = 1; n <= nCount; ++n)
            m_pComboChannel->addItem(QString::number(n));
        m_pComboChannel->setCurrentIndex(0);
    }
    m_pPtzWidget->SetChannel(0);
    ApplyDeviceRestriction();
}

void CVideoConfig::AttachFrameSink(CDevice* pDevice, bool bAttach)
{
    if (!pDevice)
        return;
    if (!bAttach) {
        pDevice->SetPreviewFrameSink(nullptr);
        return;
    }
    // The lambda holds only the sink pointer, not this page, and frames in any format other than
    // RGB32 are dropped.
    CLatestFrameSink* pSink = m_pFrameSink;
    pDevice->SetPreviewFrameSink([pSink](const BK_PLAY_FRAME_INFO& stFrame) {
        if (stFrame.nFormat == BK_PLAY_FORMAT_RGB32)
            pSink->PushFrame(stFrame.pData, stFrame.nWidth, stFrame.nHeight, stFrame.nStride);
    });
}

void CVideoConfig::ReleaseDevice(IDevice* pDevice)
{
    // With no device held, only the watchdog is stopped.
    if (!m_pDevice) {
        m_tmStreamWatch.stop();
        return;
    }
    if (pDevice && pDevice != m_pDevice)
        return;
    // The device is still alive here: a movement under way is stopped on it.
    m_pPtzWidget->SetDevice(nullptr);
    StopPreview();
    // StopPreview forgets a device that is no longer listed; a listed one drops the sink.
    if (m_pDevice)
        AttachFrameSink(m_pDevice, false);
    m_pDevice = nullptr;
}

bool CVideoConfig::StopPreview()
{
    m_tmStreamWatch.stop();
    if (m_pDevice) {
        CDeviceManager* pManager = CDeviceManager::GetExisting();
        if (!pManager || !pManager->ContainsDevice(m_pDevice)) {
            // Nothing is called on a device that may be gone.
            m_pDevice = nullptr;
            m_pPtzWidget->ForgetDevice();
            m_pVideoWidget->SetPlaying(false);
            m_pVideoWidget->PlayWidget()->ClearFrame();
            return true;
        }
        m_pDevice->StopPreview();
    }
    m_pVideoWidget->SetPlaying(false);
    m_pVideoWidget->PlayWidget()->ClearFrame();
    return true;
}

void CVideoConfig::SlotGetVideoStream(int nChannel)
{
    if (!m_pDevice || !m_pDevice->IsLoggedIn())
        return;
    // A stream already open on this channel is left running along with its watchdog.
    if (m_pDevice->IsPreviewOpen(nChannel))
        return;
    m_tmStreamWatch.stop();
    m_pDevice->StopPreview();
    m_pDevice->SetPlayPort(0);
    // Frames are handed over through the sink; no native window is taken.
    if (m_pDevice->StartPreview(GetCurrentChannel(), 0))
        m_tmStreamWatch.start(STREAM_WATCH_MS);
}

void CVideoConfig::SlotStreamWatchTimeout()
{
    // Nothing happens unless the device reports the preview as stalled.
    if (!m_pDevice || !m_pDevice->IsPreviewStalled())
        return;
    StopPreview();
    if (m_pNotifyDlg)
        m_pNotifyDlg->ShowMsg(tr("No real-time stream data was obtained. Preview stopped."), NOTIFY_OK, true);
}

void CVideoConfig::SlotVideoWidgetSizeChanged()
{
    QWidget* pTop = window();
    if (!pTop || pTop == m_pVideoWidget)
        return;
    // Full screen hides the surrounding window. Leaving it restores a CBaseDlg through
    // RestoreWindow and any other window through show, then evens the grid rows.
    if (m_pVideoWidget->isFullScreen()) {
        pTop->hide();
        return;
    }
    if (auto* pDlg = qobject_cast<CBaseDlg*>(pTop))
        pDlg->RestoreWindow();
    else
        pTop->show();
    SlotResetVideoGridRows();
}

void CVideoConfig::SlotResetVideoGridRows()
{
    if (!m_pContent || !m_pMainGrid || m_pVideoWidget->isFullScreen())
        return;
    // Every row gets stretch 1, so the rows share the height equally.
    for (int nRow = 0; nRow < m_pMainGrid->rowCount(); ++nRow)
        m_pMainGrid->setRowStretch(nRow, 1);
    m_pMainGrid->invalidate();
    m_pMainGrid->activate();
    m_pContent->updateGeometry();
    updateGeometry();
}

void CVideoConfig::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    SlotResetVideoGridRows();
}

void CVideoConfig::showEvent(QShowEvent* pEvent)
{
    QWidget::showEvent(pEvent);
    // A zero-delay timer runs the reset after the show has been processed, not inside it.
    QTimer::singleShot(0, this, &CVideoConfig::SlotResetVideoGridRows);
}

void CVideoConfig::SlotCombFileConfigChanged(int /*index*/)
{
    m_pComboProfile->setEnabled(false);
    StopPreview();
    Activate(QVariant());
}

void CVideoConfig::SlotComboVideoChannelChanged(int index)
{
    // The old channel's preview stops first; Activate then requests the new one and queues its
    // read, and the PTZ widget follows the new index.
    StopPreview();
    Activate(QVariant());
    m_pComboChannel->setEnabled(false);
    m_pPtzWidget->SetChannel(index);
}

void CVideoConfig::SlotBtnVideoFocusClicked()
{
    // The focus dialog opens either way, with the success text or the failure text.
    if (m_pDevice && m_pDevice->StartFocusAssist(m_pFocusDlg))
        m_pFocusDlg->SetStatusText(tr("The Best Area"), false);
    else
        m_pFocusDlg->SetStatusText(tr("Failed to turn on the focus assistant."), true);
    m_pFocusDlg->SlotBtnStopClicked();
    m_pFocusDlg->show();
}
