#pragma once

#include "config/IAbstractUI.h"

#include <QWidget>

#include <string>

class CNotifyDlg;

// SD-card page (page 4). For now it answers the refresh button only: without the drive monitors no card reader
// can be found, and the page says so. The drive grid and the monitors grow here. GUI thread only.
class CSDCardInfoUI : public QWidget, public UIPluginAPI::IAbstractUI
{
    Q_OBJECT
    Q_INTERFACES(UIPluginAPI::IAbstractUI)

public:
    explicit CSDCardInfoUI(QWidget* parent);
    ~CSDCardInfoUI() override;

    QWidget* GetWidget() override { return this; }
    std::string GetName() override { return m_strName; }
    int Activate(const QVariant& param) override;
    int DoCommand(const std::string& command, const QVariant& param) override;
    int PostInitUI() override { return 0; }
    int Reserved1(int, int) override { return 0; }
    int Reserved2(int, int, int) override { return 0; }
    void SetContext(void* first, void* second) override;

    CNotifyDlg* NotifyDlg() const { return m_pNotifyDlg; }

protected:
    virtual void InitUI();

private:
    std::string m_strName = "SDCardInfoUI";
    void* m_pContext[2] = {nullptr, nullptr};
    CNotifyDlg* m_pNotifyDlg = nullptr;
};
