#pragma once

#include "IAbstractUI.h"

#include <QWidget>

#include <atomic>
#include <string>

class IDevice;
class QLabel;

// Device configuration page shown inside the configuration frame. For now it only carries the read and
// write states the main window and the deletion consult; the tabs grow here. GUI thread only.
class CDevIPCConfigUI : public QWidget, public UIPluginAPI::IAbstractUI
{
    Q_OBJECT
    Q_INTERFACES(UIPluginAPI::IAbstractUI)

public:
    explicit CDevIPCConfigUI(QWidget* parent);
    ~CDevIPCConfigUI() override;

    QWidget* GetWidget() override { return this; }
    std::string GetName() override { return m_strName; }
    int Activate(const QVariant& param) override;
    int DoCommand(const std::string& command, const QVariant& param) override;
    int PostInitUI() override { return 0; }
    int Reserved1(int, int) override { return 0; }
    int Reserved2(int, int, int) override { return 0; }
    void SetContext(void* first, void* second) override;

    void SetDevice(IDevice* pDevice);
    IDevice* GetDevice() const { return m_pDevice; }
    // The device went offline: its reads will not answer any more.
    void ResetDeviceState(IDevice* pDevice);

    bool IsLANAccessGetting() const { return m_bLANAccessGetting; }
    bool IsLANAccessSaving() const { return m_bLANAccessSaving; }
    int GetPendingReadCount() const { return m_nPendingReads; }

    // Reads started and not yet answered, and the access-control read and write of the network tab.
    std::atomic<int> m_nPendingReads{0};
    std::atomic<bool> m_bLANAccessGetting{false};
    std::atomic<bool> m_bLANAccessSaving{false};

protected:
    virtual void InitUI();

private:
    std::string m_strName = "DevIPCConfigUI";
    void* m_pContext[2] = {nullptr, nullptr};
    IDevice* m_pDevice = nullptr; // not owned
    QLabel* m_pLabDevice = nullptr;
};
