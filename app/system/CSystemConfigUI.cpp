#include "CSystemConfigUI.h"

#include "device/IDevice.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CSystemConfigUI::CSystemConfigUI(QWidget* parent)
    : QWidget(parent)
{
    InitUI();
}

CSystemConfigUI::~CSystemConfigUI() = default;

void CSystemConfigUI::InitUI()
{
    setObjectName("SystemConfigUI");
    m_pEditFilter = new QLineEdit(this);
    m_pEditFilter->setPlaceholderText(tr("IP/Model"));
    m_pBtnFilter = new QPushButton(tr("Filter"), this);
    m_pBtnFilter->setProperty("devmanger", "top");
    connect(m_pBtnFilter, &QPushButton::clicked, this, [this] { DoCommand("Filter", QVariant(QString())); });
    m_pTree = new QTreeWidget(this);
    m_pTree->setHeaderHidden(true);
    m_pTree->setFixedWidth(300);

    auto* pFilterRow = new QHBoxLayout();
    pFilterRow->addWidget(m_pEditFilter);
    pFilterRow->addWidget(m_pBtnFilter);
    auto* pLeft = new QVBoxLayout();
    pLeft->addLayout(pFilterRow);
    pLeft->addWidget(m_pTree);
    auto* pLayout = new QHBoxLayout(this);
    pLayout->setContentsMargins(10, 10, 0, 10);
    pLayout->addLayout(pLeft);
    InitBatchControls(pLayout);
    pLayout->addStretch();
    PostInitUI();
}

int CSystemConfigUI::Activate(const QVariant& /*param*/)
{
    return 0;
}

int CSystemConfigUI::DoCommand(const std::string& command, const QVariant& /*param*/)
{
    if (command == "Refresh")
    {
        m_pEditFilter->clear();
        ClearTree();
    }
    else if (command == "Filter")
    {
        ClearTree();
    }
    else if (command == "EnterClicked")
    {
        if (m_pEditFilter->hasFocus())
            m_pBtnFilter->click();
    }
    else if (command == "ResetCtrl")
    {
        ++m_nResetCount;
    }
    return 0;
}

void CSystemConfigUI::SetContext(void* first, void* second)
{
    m_pContext[0] = first;
    m_pContext[1] = second;
}

QTreeWidgetItem* CSystemConfigUI::FindItem(const IDevice* pDevice) const
{
    return m_hashItems.value(pDevice, nullptr);
}

void CSystemConfigUI::ClearTree()
{
    m_hashItems.clear();
    m_hashGroups.clear();
    m_pTree->clear();
}

int CSystemConfigUI::DeviceCount() const
{
    int nCount = 0;
    for (int i = 0; i < m_pTree->topLevelItemCount(); ++i)
        nCount += m_pTree->topLevelItem(i)->childCount();
    return nCount;
}

void CSystemConfigUI::InsertDevice(IDevice* pDevice)
{
    if (!pDevice || FindItem(pDevice))
        return;
    const QString strType = QString::fromStdString(pDevice->m_strDevType);
    QTreeWidgetItem* pGroup = m_hashGroups.value(strType, nullptr);
    if (!pGroup)
    {
        pGroup = new QTreeWidgetItem(m_pTree, QStringList(strType));
        pGroup->setExpanded(true);
        m_hashGroups.insert(strType, pGroup);
    }
    auto* pItem = new QTreeWidgetItem(QStringList(QString::fromStdString(pDevice->m_strKey)));
    pItem->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(pDevice)));
    pItem->setCheckState(0, Qt::Unchecked);
    // Filled before it joins the tree, so the view hears of it once.
    pGroup->addChild(pItem);
    m_hashItems.insert(pDevice, pItem);
}

void CSystemConfigUI::UpdateDevice(IDevice* pDevice)
{
    if (!pDevice)
        return;
    if (QTreeWidgetItem* pItem = FindItem(pDevice))
        pItem->setText(0, QString::fromStdString(pDevice->m_strKey));
}

void CSystemConfigUI::HandleDeviceMessage(const STMESSAGE& stMsg)
{
    m_stLastMsg = stMsg;
    ++m_nMessageCount;
    if (m_nRunningOps > 0)
        --m_nRunningOps;
}

void CSystemConfigUI::HandleDeviceOffline(IDevice* pDevice)
{
    m_pLastOffline = pDevice;
}
