#pragma once

#include "widgets/CPlaceholderPage.h"
#include "widgets/IAbstractUI.h"

#include <string>

class CDevice;
class IDevice;

// The "Video" tab of the device configuration page (image settings and live view). Not built yet: it shows a
// placeholder, starts no read and holds no live view. GUI thread only.
class CVideoConfig : public CPlaceholderPage, public UIPluginAPI::IAbstractUI
{
    Q_OBJECT
    Q_INTERFACES(UIPluginAPI::IAbstractUI)

public:
    explicit CVideoConfig(QWidget* parent = nullptr);
    ~CVideoConfig() override;

    QWidget* GetWidget() override { return this; }
    std::string GetName() override { return m_strName; }
    int Activate(const QVariant& param) override;
    int DoCommand(const std::string& command, const QVariant& param) override;
    int PostInitUI() override { return 0; }
    int Reserved1(int, int) override { return 0; }
    int Reserved2(int, int, int) override { return 0; }
    void SetContext(void*, void*) override {}

    void SetDevice(CDevice* pDevice);
    // Lets go of the device (nullptr: of any device) before it is deleted.
    void ReleaseDevice(IDevice* pDevice);
    bool StopPreview();
    int GetCurrentChannel() const { return m_nChannel; }
    CDevice* GetDevice() const { return m_pDevice; }

private:
    std::string m_strName;
    CDevice* m_pDevice = nullptr; // not owned
    int m_nChannel = 0;
};
