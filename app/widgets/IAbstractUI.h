#pragma once

#include <QObject>
#include <QVariant>

#include <string>

class QWidget;

namespace UIPluginAPI {

// The one interface through which the main window and the configuration frame drive the large pages without
// knowing their classes. A page is a QWidget whose second base is this interface. GUI thread only; every
// result is 0 and callers ignore it.
class IAbstractUI
{
public:
    virtual ~IAbstractUI() = default;

    virtual QWidget* GetWidget() = 0;
    virtual std::string GetName() = 0;
    virtual int Activate(const QVariant& param) = 0;
    virtual int DoCommand(const std::string& command, const QVariant& param) = 0;
    // Each page calls this on itself at the end of its own InitUI.
    virtual int PostInitUI() = 0;
    virtual int Reserved1(int, int) = 0;
    virtual int Reserved2(int, int, int) = 0;
    virtual void SetContext(void* first, void* second) = 0;
};

} // namespace UIPluginAPI

Q_DECLARE_INTERFACE(UIPluginAPI::IAbstractUI, "UIPluginAPI::IAbstractUI")
