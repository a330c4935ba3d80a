#include "CVideoConfig.h"

#include "device/CDevice.h"
#include "device/CDeviceManager.h"

#include "widgets/CBaseDlg.h"
#include "widgets/CLatestFrameSink.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/QVideoWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CVideoConfig::CVideoConfig(QWidget* parent)
    : QWidget(parent)
{
    InitUI();
}

CVideoConfig::~CVideoConfig()
{
    // The device may still hold a sink that points into this page.
    ReleaseDevice(nullptr);
}

void CVideoConfig::InitUI()
{
    m_pContent = new QWidget(this);
    m_pContent->setProperty("devmanger", "widget");
    m_pContent->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    m_pVideoWidget = new QVideoWidget(m_pContent);
    m_pVideoWidget->setObjectName("VideoWindow");
    m_pVideoWidget->setMinimumSize(220, 220);
    m_pVideoWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_pVideoWidget->setAttribute(Qt::WA_OpaquePaintEvent);
    m_pVideoWidget->setWindowFlags(m_pVideoWidget->windowFlags() | Qt::FramelessWindowHint);
    m_pFrameSink = new CLatestFrameSink(m_pVideoWidget, this);

    m_pLabSettings = new QLabel(tr("Video") + ": " + tr("the image settings of this page are not built yet."),
                                m_pContent);
    m_pLabSettings->setWordWrap(true);
    m_pLabSettings->setAlignment(Qt::AlignCenter);
    m_pLabSettings->setMinimumWidth(250);

    auto* pColumns = new QHBoxLayout(m_pContent);
    pColumns->setContentsMargins(8, 6, 8, 0);
    pColumns->setSpacing(8);
    pColumns->addWidget(m_pVideoWidget, 7);
    pColumns->addWidget(m_pLabSettings, 3);

    auto* pPage = new QVBoxLayout(this);
    pPage->setContentsMargins(0, 0, 0, 0);
    pPage->addWidget(m_pContent);

    m_pNotifyDlg = new CNotifyDlg(this);

    m_tmStreamWatch.setSingleShot(true);
    connect(&m_tmStreamWatch, &QTimer::timeout, this, &CVideoConfig::SlotStreamWatchTimeout);
    connect(this, &CVideoConfig::SgGetVideoStream, this, &CVideoConfig::SlotGetVideoStream, Qt::QueuedConnection);
    connect(m_pVideoWidget, &QVideoWidget::SigSizeChanged, this, &CVideoConfig::SlotVideoWidgetSizeChanged);
}

int CVideoConfig::Activate(const QVariant& /*param*/)
{
    if (!m_pDevice || !m_pDevice->IsLoggedIn())
        return 0;
    emit SgGetVideoStream(m_nChannel);
    CDevice* pDevice = m_pDevice;
    const int nChannel = m_nChannel;
    const int nProfile = m_nProfile;
    // The read holds its device, so deleting it waits; its message ends in DoCommand("").
    if (CDeviceManager* pManager = CDeviceManager::GetExisting())
        pManager->RunDeviceWorker(pDevice, [pDevice, nChannel, nProfile]() {
            pDevice->GetVideoConfig(nChannel, nProfile);
        });
    return 0;
}

int CVideoConfig::DoCommand(const std::string& command, const QVariant& /*param*/)
{
    if (command == "VideoWindow") {
        if (m_pDevice && m_pDevice->IsPreviewPlaying()) {
            m_tmStreamWatch.stop();
            m_pVideoWidget->SetPlaying(true);
        }
        return 0;
    }
    LoadFromDevice();
    return 0;
}

void CVideoConfig::LoadFromDevice()
{
    // The image settings controls are not built yet: nothing to fill.
}

void CVideoConfig::SetDevice(CDevice* pDevice)
{
    if (pDevice == m_pDevice)
        return;
    ReleaseDevice(nullptr);
    m_pDevice = pDevice;
    m_nChannel = 0;
    AttachFrameSink(m_pDevice, true);
}

void CVideoConfig::AttachFrameSink(CDevice* pDevice, bool bAttach)
{
    if (!pDevice)
        return;
    if (!bAttach) {
        pDevice->SetPreviewFrameSink(nullptr);
        return;
    }
    CLatestFrameSink* pSink = m_pFrameSink;
    pDevice->SetPreviewFrameSink([pSink](const BK_PLAY_FRAME_INFO& stFrame) {
        if (stFrame.nFormat == BK_PLAY_FORMAT_RGB32)
            pSink->PushFrame(stFrame.pData, stFrame.nWidth, stFrame.nHeight, stFrame.nStride);
    });
}

void CVideoConfig::ReleaseDevice(IDevice* pDevice)
{
    if (!m_pDevice) {
        m_tmStreamWatch.stop();
        return;
    }
    if (pDevice && pDevice != m_pDevice)
        return;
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
    if (m_pDevice->IsPreviewOpen(nChannel))
        return;
    m_tmStreamWatch.stop();
    m_pDevice->StopPreview();
    m_pDevice->SetPlayPort(0);
    // Frames are handed over through the sink; no native window is taken.
    if (m_pDevice->StartPreview(m_nChannel, 0))
        m_tmStreamWatch.start(STREAM_WATCH_MS);
}

void CVideoConfig::SlotStreamWatchTimeout()
{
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
    if (m_pVideoWidget->isFullScreen()) {
        pTop->hide();
    } else if (auto* pDlg = qobject_cast<CBaseDlg*>(pTop)) {
        pDlg->RestoreWindow();
    } else {
        pTop->show();
    }
}
