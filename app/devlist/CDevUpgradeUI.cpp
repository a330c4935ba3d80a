#include "CDevUpgradeUI.h"

#include "SearchRecordText.h"

#include "device/IDevice.h"
#include "foundation/CInitInfoCfg.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

CDevUpgradeUI::CDevUpgradeUI(QWidget* parent)
    : QWidget(parent)
{
    InitUI();
}

CDevUpgradeUI::~CDevUpgradeUI() = default;

void CDevUpgradeUI::InitUI()
{
    setObjectName("DevUpgradeUI");
    m_pLabInfo = new QLabel(this);
    m_pListDevices = new QListWidget(this);
    m_pListDevices->setSelectionMode(QAbstractItemView::NoSelection);
    m_pListDevices->setFocusPolicy(Qt::NoFocus);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(10, 10, 0, 10);
    pLayout->addWidget(m_pLabInfo);
    pLayout->addWidget(m_pListDevices);
    ClearDevices();
    PostInitUI();
}

int CDevUpgradeUI::Activate(const QVariant& /*param*/)
{
    return 0;
}

int CDevUpgradeUI::DoCommand(const std::string& command, const QVariant& /*param*/)
{
    if (command == "Refresh")
    {
        m_strFilter.clear();
        ClearDevices();
    }
    else if (command == "Filter")
    {
        ClearDevices();
    }
    return 0;
}

void CDevUpgradeUI::SetContext(void* first, void* second)
{
    m_pContext[0] = first;
    m_pContext[1] = second;
}

QString CDevUpgradeUI::RowText(const IDevice* pDevice) const
{
    const DEVICE_SEARCH_RECORD& stInfo = pDevice->m_stSearchInfo;
    const QString strIdentity =
        g_InitInfoCfg.values.ShowSerialNo ? RecordText(stInfo.szSerialNo) : RecordText(stInfo.szVersion);
    return QString("%1    %2    %3    %4    %5")
        .arg(QString::fromStdString(pDevice->m_strKey), QString::fromStdString(pDevice->m_strDevType),
             RecordText(stInfo.szDetailTypeEx), RecordText(stInfo.szMac), strIdentity);
}

void CDevUpgradeUI::ClearDevices()
{
    m_vecDevices.clear();
    m_pListDevices->clear();
    m_pLabInfo->setText(tr("Devices: %1").arg(0));
}

void CDevUpgradeUI::AddDevice(IDevice* pDevice)
{
    if (!pDevice || m_vecDevices.contains(pDevice))
        return;
    m_vecDevices.append(pDevice);
    m_pListDevices->addItem(RowText(pDevice));
    m_pLabInfo->setText(tr("Devices: %1").arg(m_vecDevices.size()));
}

void CDevUpgradeUI::UpdateDevice(IDevice* pDevice)
{
    const int nRow = m_vecDevices.indexOf(pDevice);
    if (nRow >= 0)
        m_pListDevices->item(nRow)->setText(RowText(pDevice));
}

void CDevUpgradeUI::HandleDeviceMessage(const STMESSAGE& stMsg)
{
    m_stLastMsg = stMsg;
    ++m_nMessageCount;
    UpdateDevice(stMsg.pDevice);
}

void CDevUpgradeUI::UpdateSerialNoColumn()
{
    for (int i = 0; i < m_vecDevices.size(); ++i)
        m_pListDevices->item(i)->setText(RowText(m_vecDevices.at(i)));
}
