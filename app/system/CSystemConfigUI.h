#pragma once

#include "config/IAbstractUI.h"
#include "device/DeviceRecords.h"

#include <QHash>
#include <QString>
#include <QWidget>

#include <atomic>
#include <string>

class IDevice;
class QBoxLayout;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// System configuration page (page 3): the initialised devices in a tree grouped by type. For now it keeps the
// tree; the system operations and the workbooks grow here. GUI thread only.
class CSystemConfigUI : public QWidget, public UIPluginAPI::IAbstractUI
{
    Q_OBJECT
    Q_INTERFACES(UIPluginAPI::IAbstractUI)

public:
    explicit CSystemConfigUI(QWidget* parent);
    ~CSystemConfigUI() override;

    QWidget* GetWidget() override { return this; }
    std::string GetName() override { return m_strName; }
    int Activate(const QVariant& param) override;
    int DoCommand(const std::string& command, const QVariant& param) override;
    int PostInitUI() override { return 0; }
    int Reserved1(int, int) override { return 0; }
    int Reserved2(int, int, int) override { return 0; }
    void SetContext(void* first, void* second) override;

    void InsertDevice(IDevice* pDevice);
    void UpdateDevice(IDevice* pDevice);
    void HandleDeviceMessage(const STMESSAGE& stMsg);
    void HandleDeviceOffline(IDevice* pDevice);

    QTreeWidget* DeviceTree() const { return m_pTree; }
    int DeviceCount() const;
    STMESSAGE LastMessage() const { return m_stLastMsg; }
    int MessageCount() const { return m_nMessageCount; }
    IDevice* LastOfflineDevice() const { return m_pLastOffline; }
    int ResetCount() const { return m_nResetCount; }

    // System operations started and not yet answered.
    std::atomic<int> m_nRunningOps{0};

    // Batch workbooks (CSystemConfigUIBatch.cpp).
    static int BatchOpFromComboIndex(int nIndex);

public slots:
    void SlotBtnOpenXlsxModuleClicked();
    void SlotBtnOperateXlsxModuleClicked();

protected:
    virtual void InitUI();

private:
    void InitBatchControls(QBoxLayout* pLayout);
    void ShowBatchMsg(const QString& strText, bool bModal);
    void OnBatchRunEnded();
    QTreeWidgetItem* FindItem(const IDevice* pDevice) const;
    // Empties the tree and its lookups together.
    void ClearTree();

    std::string m_strName = "SystemConfigUI";
    void* m_pContext[2] = {nullptr, nullptr};
    QLineEdit* m_pEditFilter = nullptr;
    QPushButton* m_pBtnFilter = nullptr;
    QTreeWidget* m_pTree = nullptr;
    // The tree's items by device and its groups by type, so an insert after a search of thousands of devices
    // does not walk the tree; both are emptied whenever the tree is.
    QHash<const IDevice*, QTreeWidgetItem*> m_hashItems;
    QHash<QString, QTreeWidgetItem*> m_hashGroups;
    STMESSAGE m_stLastMsg;
    int m_nMessageCount = 0;
    IDevice* m_pLastOffline = nullptr; // not owned; only compared
    int m_nResetCount = 0;
};
