#include "CStorageInfo.h"

#include "device/CDevice.h"

CStorageInfo::CStorageInfo(QWidget* parent)
    : CPlaceholderPage(tr("StorageInfo"), parent)
{
    PostInitUI();
}

CStorageInfo::~CStorageInfo() = default;

int CStorageInfo::Activate(const QVariant& /*param*/)
{
    return 0;
}

int CStorageInfo::DoCommand(const std::string& /*command*/, const QVariant& /*param*/)
{
    return 0;
}

void CStorageInfo::SetDevice(CDevice* pDevice)
{
    m_pDevice = pDevice;
}

void CStorageInfo::ReleaseDevice(IDevice* pDevice)
{
    if (!pDevice || pDevice == m_pDevice)
        m_pDevice = nullptr;
}
