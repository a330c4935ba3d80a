#pragma once

#include "widgets/CPlaceholderPage.h"
#include "widgets/IAbstractUI.h"

#include <atomic>
#include <string>

class CDevice;
class IDevice;

// The "Network" tab (addresses, ports, access control). Not built yet: a placeholder that starts no read and
// runs no access-control work.
class CNetworkCfg : public CPlaceholderPage, public UIPluginAPI::IAbstractUI
{
    Q_OBJECT
    Q_INTERFACES(UIPluginAPI::IAbstractUI)

public:
    explicit CNetworkCfg(QWidget* parent = nullptr);
    ~CNetworkCfg() override;

    QWidget* GetWidget() override { return this; }
    std::string GetName() override { return m_strName; }
    int Activate(const QVariant& param) override;
    int DoCommand(const std::string& command, const QVariant& param) override;
    int PostInitUI() override { return 0; }
    int Reserved1(int, int) override { return 0; }
    int Reserved2(int, int, int) override { return 0; }
    void SetContext(void*, void*) override {}

    void SetDevice(CDevice* pDevice);
    void ReleaseDevice(IDevice* pDevice);
    bool IsLANAccessGetting() const { return m_bLANAccessGetting; }
    bool IsLANAccessSaving() const { return m_bLANAccessSaving; }
    CDevice* GetDevice() const { return m_pDevice; }

    // The access-control read and write of this tab (none runs while the tab is not built).
    std::atomic<bool> m_bLANAccessGetting{false};
    std::atomic<bool> m_bLANAccessSaving{false};

private:
    std::string m_strName;
    CDevice* m_pDevice = nullptr; // not owned
};
