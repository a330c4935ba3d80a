#pragma once

#include "config/IAbstractUI.h"
#include "device/DeviceRecords.h"

#include <QVector>
#include <QWidget>

#include <atomic>
#include <string>

class IDevice;
class QLabel;
class QListWidget;

// Batch firmware-upgrade page (page 1, its navigation button hidden). For now it lists the initialised devices
// the main window feeds it; file choice, the upgrade runs and their progress grow here. GUI thread only.
class CDevUpgradeUI : public QWidget, public UIPluginAPI::IAbstractUI
{
    Q_OBJECT
    Q_INTERFACES(UIPluginAPI::IAbstractUI)

public:
    explicit CDevUpgradeUI(QWidget* parent);
    ~CDevUpgradeUI() override;

    QWidget* GetWidget() override { return this; }
    std::string GetName() override { return m_strName; }
    int Activate(const QVariant& param) override;
    int DoCommand(const std::string& command, const QVariant& param) override;
    int PostInitUI() override { return 0; }
    int Reserved1(int, int) override { return 0; }
    int Reserved2(int, int, int) override { return 0; }
    void SetContext(void* first, void* second) override;

    void AddDevice(IDevice* pDevice);
    void UpdateDevice(IDevice* pDevice);
    void HandleDeviceMessage(const STMESSAGE& stMsg);
    void UpdateSerialNoColumn();

    int GetUpgradingCount() const { return m_nUpgradingCount; }

    QVector<IDevice*> Devices() const { return m_vecDevices; }
    QListWidget* DeviceList() const { return m_pListDevices; }
    // The last device message handed to the page and how many came.
    STMESSAGE LastMessage() const { return m_stLastMsg; }
    int MessageCount() const { return m_nMessageCount; }

    // Upgrades of the current batch whose final result has not arrived; read by the main window and the
    // deletion.
    std::atomic<int> m_nUpgradingCount{0};

protected:
    virtual void InitUI();

private:
    QString RowText(const IDevice* pDevice) const;
    void ClearDevices();

    std::string m_strName = "DevUpgradeUI";
    void* m_pContext[2] = {nullptr, nullptr};
    QLabel* m_pLabInfo = nullptr;
    QListWidget* m_pListDevices = nullptr;
    QVector<IDevice*> m_vecDevices; // not owned
    QString m_strFilter;
    STMESSAGE m_stLastMsg;
    int m_nMessageCount = 0;
};
