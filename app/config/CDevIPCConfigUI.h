#pragma once

#include "device/DeviceRecords.h"

#include "widgets/IAbstractUI.h"

#include <QMap>
#include <QVector>
#include <QWidget>

#include <functional>
#include <string>

class CDevice;
class CNetworkCfg;
class CNotifyDlg;
class CPlaceholderPage;
class CRemoteSetDlg;
class CStorageInfo;
class CVideoConfig;
class IDevice;
class QAbstractButton;
class QHBoxLayout;
class QPushButton;
class QRecPlanConfig;
class QStackedLayout;

// The tabbed page of the one device the configuration frame has opened. A row of navigation buttons picks a
// tab; a tab whose read is built starts it on a worker that holds the device, and the read's message fills the
// tab. Pending reads are kept per (device, operation) so that a late or forgotten read fills nothing. GUI thread
// only.
class CDevIPCConfigUI : public QWidget, public UIPluginAPI::IAbstractUI
{
    Q_OBJECT
    Q_INTERFACES(UIPluginAPI::IAbstractUI)

public:
    // Stack index of each tab, in the order of the navigation buttons' pages.
    enum TAB_INDEX
    {
        TAB_VIDEO = 0,
        TAB_ENCODE = 1,
        TAB_PROFILE = 2,
        TAB_FUNCTION = 3,
        TAB_STORAGE = 4,
        TAB_NETWORK = 5,
        TAB_REC_PLAN = 6,
        TAB_REMOTE = 7,
        TAB_COUNT = 8,
    };
    // The read of a tab: runs on a worker that holds the device and ends with the tab's read message.
    using TAB_READ = std::function<void(CDevice*)>;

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

    void SetDevice(CDevice* pDevice);
    CDevice* GetDevice() const { return m_pDevice; }
    // Shows the buttons of the current device's type and opens a tab (0 to 5) by clicking its button.
    void ShowDevicePage(int nTab);
    void HandleDeviceMessage(const STMESSAGE& stMsg);
    // The device went offline.
    void ResetDeviceState(IDevice* pDevice);
    // Lets go of a device before its deletion (nullptr: of any device), on the page and on every tab.
    void ReleaseDevice(IDevice* pDevice);
    void SetApplyToButton(QPushButton* pButton) { m_pBtnApplyTo = pButton; }

    bool IsLANAccessGetting() const;
    bool IsLANAccessSaving() const;
    bool IsLANAccessMessage(int nOperate) const;
    int GetPendingReadCount() const { return m_vecPending.size(); }
    bool IsSetting() const { return m_bSetting; }

    // "Apply to" of the visible tab: none of the four tabs that allow it is built yet, so nothing is prepared.
    bool PrepareApplyConfig();
    bool ApplyConfigThread(IDevice* pTarget);

    // Switches on the read of a tab (the tab's own page does this once it is built).
    void SetTabRead(int nTab, TAB_READ fnRead);
    // A read of the device and operation is outstanding; ForgetPendingReads(nullptr) forgets every one.
    void NotePendingRead(IDevice* pDevice, int nOperate);
    void ForgetPendingReads(IDevice* pDevice);

    QAbstractButton* NavButton(int nTab) const { return m_pNavButtons[nTab]; }
    int CurrentTab() const;
    CVideoConfig* VideoTab() const { return m_pVideoConfig; }
    CStorageInfo* StorageTab() const { return m_pStorageInfo; }
    CNetworkCfg* NetworkTab() const { return m_pNetworkCfg; }
    QRecPlanConfig* RecPlanTab() const { return m_pRecPlanConfig; }
    CRemoteSetDlg* RemoteTab() const { return m_pRemoteSetDlg; }

public slots:
    void SlotNavBtnClicked();

protected:
    virtual void InitUI();

private:
    struct PENDING_READ
    {
        IDevice* pDevice; // only compared
        int nOperate;
    };
    // Takes the entry of the message's read; false when the read was not started or was forgotten.
    bool TakePendingRead(IDevice* pDevice, int nOperate);
    void EnableReadButtons();
    void SetApplyToVisible(bool bVisible);

    std::string m_strName = "DevIPCConfigUI";
    QHBoxLayout* m_pNavLayout = nullptr;
    QHBoxLayout* m_pOuterLayout = nullptr;
    QStackedLayout* m_pStackedLayout = nullptr;
    QAbstractButton* m_pNavButtons[TAB_COUNT] = {};
    CPlaceholderPage* m_pEncodeTab = nullptr;
    CVideoConfig* m_pVideoConfig = nullptr;
    CPlaceholderPage* m_pProfileTab = nullptr;
    CPlaceholderPage* m_pFunctionTab = nullptr;
    CStorageInfo* m_pStorageInfo = nullptr;
    CNetworkCfg* m_pNetworkCfg = nullptr;
    QRecPlanConfig* m_pRecPlanConfig = nullptr;
    CRemoteSetDlg* m_pRemoteSetDlg = nullptr;
    QPushButton* m_pBtnApplyTo = nullptr; // the frame's; not owned
    bool m_bSetting = false;
    QVector<PENDING_READ> m_vecPending;
    QMap<QAbstractButton*, int> m_mapPageIndex;
    QMap<int, QAbstractButton*> m_mapOperateButton;
    void* m_pContext[2] = {nullptr, nullptr};
    CNotifyDlg* m_pNotifyDlg = nullptr;
    CDevice* m_pDevice = nullptr; // not owned
    TAB_READ m_fnTabReads[TAB_COUNT];
};
