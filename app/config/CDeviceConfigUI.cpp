#include "CDeviceConfigUI.h"

#include "CDevIPCConfigUI.h"

#include "device/IDevice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

CDeviceConfigUI::CDeviceConfigUI(QWidget* parent)
    : QWidget(parent)
{
    InitUI();
}

CDeviceConfigUI::~CDeviceConfigUI() = default;

void CDeviceConfigUI::InitUI()
{
    setObjectName("DeviceConfigUI");
    m_pLabInfo = new QLabel(this);
    m_pListDevices = new QListWidget(this);
    m_pListDevices->setFixedWidth(260);
    m_pListDevices->setFocusPolicy(Qt::NoFocus);
    m_pConfigPage = new CDevIPCConfigUI(this);

    auto* pLeft = new QVBoxLayout();
    pLeft->addWidget(m_pLabInfo);
    pLeft->addWidget(m_pListDevices);
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(10, 10, 0, 10);
    pLayout->addLayout(pLeft);
    pLayout->addWidget(m_pConfigPage, 1);
    ClearDevices();
    PostInitUI();
}

int CDeviceConfigUI::Activate(const QVariant& /*param*/)
{
    return 0;
}

int CDeviceConfigUI::DoCommand(const std::string& command, const QVariant& param)
{
    if (command == "Refresh")
    {
        m_strFilter.clear();
        ClearDevices();
        m_pConfigPage->DoCommand("Refresh", param);
    }
    else if (command == "Filter")
    {
        ClearDevices();
    }
    return 0;
}

void CDeviceConfigUI::SetContext(void* first, void* second)
{
    m_pContext[0] = first;
    m_pContext[1] = second;
}

void CDeviceConfigUI::ClearDevices()
{
    m_vecDevices.clear();
    m_pListDevices->clear();
    m_pLabInfo->setText(tr("Devices: %1").arg(0));
}

void CDeviceConfigUI::InsertDevice(IDevice* pDevice)
{
    if (!pDevice || m_vecDevices.contains(pDevice))
        return;
    m_vecDevices.append(pDevice);
    m_pListDevices->addItem(QString::fromStdString(pDevice->m_strKey));
    m_pLabInfo->setText(tr("Devices: %1").arg(m_vecDevices.size()));
}

void CDeviceConfigUI::UpdateDevice(IDevice* pDevice)
{
    const int nRow = m_vecDevices.indexOf(pDevice);
    if (nRow >= 0)
        m_pListDevices->item(nRow)->setText(QString::fromStdString(pDevice->m_strKey));
}

void CDeviceConfigUI::HandleDeviceMessage(const STMESSAGE& stMsg)
{
    m_stLastMsg = stMsg;
    ++m_nMessageCount;
}

void CDeviceConfigUI::ResetDeviceState(IDevice* pDevice)
{
    if (!pDevice)
        return;
    m_pLastOffline = pDevice;
    m_pConfigPage->ResetDeviceState(pDevice);
}
