#pragma once

#include "IAbstractUI.h"

#include "device/DeviceRecords.h"

#include <QVector>
#include <QWidget>

#include <atomic>
#include <string>

class CDevIPCConfigUI;
class IDevice;
class QLabel;
class QListWidget;

// Configuration frame (page 2): the initialised devices on the left and the device configuration page on the
// right. For now it lists the devices the main window feeds it; login, "Apply to" and the batch configure
// grow here. GUI thread only.
class CDeviceConfigUI : public QWidget, public UIPluginAPI::IAbstractUI
{
    Q_OBJECT
    Q_INTERFACES(UIPluginAPI::IAbstractUI)

public:
    explicit CDeviceConfigUI(QWidget* parent);
    ~CDeviceConfigUI() override;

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
    void ResetDeviceState(IDevice* pDevice);

    bool IsLoggingIn() const { return m_bLoggingIn; }
    int GetApplyRemaining() const { return m_nApplyRemaining; }
    CDevIPCConfigUI* GetConfigPage() const { return m_pConfigPage; }

    QVector<IDevice*> Devices() const { return m_vecDevices; }
    STMESSAGE LastMessage() const { return m_stLastMsg; }
    int MessageCount() const { return m_nMessageCount; }
    IDevice* LastOfflineDevice() const { return m_pLastOffline; }

    // A login into the chosen device runs; devices of an "Apply to" run that have not answered yet.
    std::atomic<bool> m_bLoggingIn{false};
    std::atomic<int> m_nApplyRemaining{0};

protected:
    virtual void InitUI();

private:
    void ClearDevices();

    std::string m_strName = "DeviceConfigUI";
    void* m_pContext[2] = {nullptr, nullptr};
    QLabel* m_pLabInfo = nullptr;
    QListWidget* m_pListDevices = nullptr;
    CDevIPCConfigUI* m_pConfigPage = nullptr;
    QVector<IDevice*> m_vecDevices; // not owned
    QString m_strFilter;
    STMESSAGE m_stLastMsg;
    int m_nMessageCount = 0;
    IDevice* m_pLastOffline = nullptr; // not owned; only compared
};
