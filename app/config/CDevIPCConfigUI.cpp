#include "CDevIPCConfigUI.h"

#include "device/IDevice.h"

#include <QLabel>
#include <QVBoxLayout>

CDevIPCConfigUI::CDevIPCConfigUI(QWidget* parent)
    : QWidget(parent)
{
    InitUI();
}

CDevIPCConfigUI::~CDevIPCConfigUI() = default;

void CDevIPCConfigUI::InitUI()
{
    m_pLabDevice = new QLabel(this);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pLabDevice);
    pLayout->addStretch();
    PostInitUI();
}

int CDevIPCConfigUI::Activate(const QVariant& /*param*/)
{
    return 0;
}

int CDevIPCConfigUI::DoCommand(const std::string& command, const QVariant& /*param*/)
{
    // A new search drops the device: its outstanding reads are forgotten.
    if (command == "Refresh")
    {
        m_nPendingReads = 0;
        SetDevice(nullptr);
    }
    return 0;
}

void CDevIPCConfigUI::SetContext(void* first, void* second)
{
    m_pContext[0] = first;
    m_pContext[1] = second;
}

void CDevIPCConfigUI::SetDevice(IDevice* pDevice)
{
    m_pDevice = pDevice;
    m_pLabDevice->setText(pDevice ? QString::fromStdString(pDevice->m_strKey) : QString());
}

void CDevIPCConfigUI::ResetDeviceState(IDevice* pDevice)
{
    if (!pDevice || pDevice != m_pDevice)
        return;
    if (m_nPendingReads > 0)
        m_nPendingReads = 0;
}
