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

// Device table page (page 0 of the main window). For now it lists the devices the main window feeds it, one
// line each; sorting, filters, workbooks and the row operations grow here. GUI thread only.
class CDevManagerUI : public QWidget, public UIPluginAPI::IAbstractUI
{
    Q_OBJECT
    Q_INTERFACES(UIPluginAPI::IAbstractUI)

public:
    explicit CDevManagerUI(QWidget* parent);
    ~CDevManagerUI() override;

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

    bool IsManualAdding() const { return m_bManualAdding; }
    int GetModifyingCount() const { return m_nModifyingCount; }

    QVector<IDevice*> Devices() const { return m_vecDevices; }
    QListWidget* DeviceList() const { return m_pListDevices; }
    // The last device message handed to the page and how many came.
    STMESSAGE LastMessage() const { return m_stLastMsg; }
    int MessageCount() const { return m_nMessageCount; }

    // Busy states read by the main window and the deletion: a device-list workbook import, IP changes
    // not yet answered.
    std::atomic<bool> m_bManualAdding{false};
    std::atomic<int> m_nModifyingCount{0};

signals:
    void SigDeleteDevice(IDevice* device);

protected:
    virtual void InitUI();

private:
    QString RowText(const IDevice* pDevice) const;
    void ClearDevices();

    std::string m_strName = "DevManagerUI";
    void* m_pContext[2] = {nullptr, nullptr};
    QLabel* m_pLabInfo = nullptr;
    QListWidget* m_pListDevices = nullptr;
    QVector<IDevice*> m_vecDevices; // not owned
    QString m_strFilter;
    STMESSAGE m_stLastMsg;
    int m_nMessageCount = 0;
};
