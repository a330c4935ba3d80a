#include "CNetworkCfg.h"

#include "device/CDevice.h"

CNetworkCfg::CNetworkCfg(QWidget* parent)
    : CPlaceholderPage(tr("Network"), parent)
{
    PostInitUI();
}

CNetworkCfg::~CNetworkCfg() = default;

int CNetworkCfg::Activate(const QVariant& /*param*/)
{
    return 0;
}

int CNetworkCfg::DoCommand(const std::string& /*command*/, const QVariant& /*param*/)
{
    return 0;
}

void CNetworkCfg::SetDevice(CDevice* pDevice)
{
    m_pDevice = pDevice;
}

void CNetworkCfg::ReleaseDevice(IDevice* pDevice)
{
    if (!pDevice || pDevice == m_pDevice)
        m_pDevice = nullptr;
}
