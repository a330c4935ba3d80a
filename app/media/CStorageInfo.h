#pragma once

#include "widgets/CPlaceholderPage.h"
#include "widgets/IAbstractUI.h"

#include <string>

class CDevice;
class IDevice;

// The "StorageInfo" tab (disks and memory cards). Not built yet: a placeholder that starts no read.
class CStorageInfo : public CPlaceholderPage, public UIPluginAPI::IAbstractUI
{
    Q_OBJECT
    Q_INTERFACES(UIPluginAPI::IAbstractUI)

public:
    explicit CStorageInfo(QWidget* parent = nullptr);
    ~CStorageInfo() override;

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
    CDevice* GetDevice() const { return m_pDevice; }

private:
    std::string m_strName;
    CDevice* m_pDevice = nullptr; // not owned
};
