#include "CRemoteSetDlg.h"

#include "device/CDevice.h"

CRemoteSetDlg::CRemoteSetDlg(QWidget* parent)
    : CPlaceholderPage(tr("Remote"), parent)
{
}

CRemoteSetDlg::~CRemoteSetDlg() = default;

void CRemoteSetDlg::SetDevice(CDevice* pDevice)
{
    m_pDevice = pDevice;
}

void CRemoteSetDlg::ReleaseDevice(IDevice* pDevice)
{
    if (!pDevice || pDevice == m_pDevice)
        m_pDevice = nullptr;
}

void CRemoteSetDlg::ClearTables()
{
}

void CRemoteSetDlg::HandleDeviceMessage(const STMESSAGE& /*stMsg*/)
{
}
