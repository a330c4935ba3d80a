#include "CVideoConfig.h"

#include "device/CDevice.h"

CVideoConfig::CVideoConfig(QWidget* parent)
    : CPlaceholderPage(tr("Video"), parent)
{
    PostInitUI();
}

CVideoConfig::~CVideoConfig() = default;

int CVideoConfig::Activate(const QVariant& /*param*/)
{
    return 0;
}

int CVideoConfig::DoCommand(const std::string& /*command*/, const QVariant& /*param*/)
{
    return 0;
}

void CVideoConfig::SetDevice(CDevice* pDevice)
{
    m_pDevice = pDevice;
}

void CVideoConfig::ReleaseDevice(IDevice* pDevice)
{
    if (!pDevice || pDevice == m_pDevice)
        m_pDevice = nullptr;
}

bool CVideoConfig::StopPreview()
{
    // No live view is opened by this page yet.
    return true;
}
