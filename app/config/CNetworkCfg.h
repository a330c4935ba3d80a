#pragma once

#include "widgets/IAbstractUI.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>
#include <string>

class CDevice;
class ConnectPortCfg;
class GB28181Cfg;
class IDevice;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;

// One item of a LAN-access get or save: "ONVIF", "ONVIF Upgrade", "RTSP", "WeakAuthentication" or "DVRIP".
struct LANAccessResult
{
    QString name;
    QString text;
    bool ok = false;
};

// True for the operations of the access-control group (23 to 30).
bool IsLANAccessOperation(int nOperate);

// The "Network" tab: DNS, network access control, RTMP, 4G and Wi-Fi of one logged-in device, with the port and
// GB28181 sections below. GUI thread; the access-control group's device calls run on a device worker
// (CNetworkCfgLANAccess.cpp), every other group calls the device on the GUI thread.
class CNetworkCfg : public QWidget, public UIPluginAPI::IAbstractUI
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
    void ResetPage();
    CDevice* GetDevice() const { return m_pDevice; }

    bool IsLANAccessRunning() const { return m_bLANAccessCollecting; }
    bool IsLANAccessGetting() const { return m_bLANAccessRunning && !m_bLANAccessIsSave; }
    bool IsLANAccessSaving() const { return m_bLANAccessRunning && m_bLANAccessIsSave; }

    // Worker bodies of the access-control group; they run on the calling thread (the page starts them on a
    // device worker) and fill the page's result list.
    void GetLANAccessThread();
    void SaveLANAccessThread(int nTcpModeIndex);

    // Controls, for the tests and the sub-pages' hosts.
    QLineEdit* DnsEdit(int nIndex) const { return m_pEditDns[nIndex]; }
    QComboBox* MasterSwitch() const { return m_pComboLANAccess; }
    QComboBox* ProtocolSwitch(int nIndex) const { return m_pComboProtocol[nIndex]; }
    QComboBox* RtmpSwitch() const { return m_pComboRtmp; }
    QLineEdit* RtmpUrl() const { return m_pEditRtmpUrl; }
    QRadioButton* MainStreamButton() const { return m_pRadioMain; }
    QRadioButton* SubStreamButton() const { return m_pRadioSub; }
    QComboBox* FourGSwitch() const { return m_pCombo4G; }
    QLineEdit* SsidEdit() const { return m_pEditSsid; }
    QLineEdit* WifiPasswordEdit() const { return m_pEditWifiPassword; }
    QPushButton* Button(const char* szName) const;
    ConnectPortCfg* PortPage() const { return m_pPortCfg; }
    GB28181Cfg* GB28181Page() const { return m_pGB28181Cfg; }
    QScrollArea* ScrollArea() const { return m_pScrollArea; }

    // The order of the five protocol switches.
    enum PROTOCOL_SWITCH
    {
        SWITCH_ONVIF,
        SWITCH_ONVIF_UPGRADE,
        SWITCH_RTSP,
        SWITCH_WEAK_AUTH,
        SWITCH_TCP_MODE,
        SWITCH_COUNT
    };

    // Access-control state (GUI thread): running, is-save, restoring scroll, private-protocol read failed,
    // collecting.
    bool m_bLANAccessRunning = false;
    bool m_bLANAccessIsSave = false;
    bool m_bLANAccessRestoringScroll = false;
    bool m_bLANAccessPrivateReadFailed = false;
    bool m_bLANAccessCollecting = false;

public slots:
    void SlotBtnGetNetworkClicked();
    void SlotBtnSaveNetworkClicked();
    void SlotComboLANAccessChanged(int index);
    void SlotBtnGetLANAccessClicked();
    void SlotBtnSaveLANAccessClicked();
    void SlotLANAccessGetFinished();
    void SlotLANAccessSaveFinished();
    void SlotDeferredRestoreLANAccessScroll();
    void SlotComboOnvifAndRtspChanged(int index);
    void SlotBtnGetRTMPClicked();
    void SlotBtnSaveRTMPClicked();
    void SlotBtnGet4GClicked();
    void SlotBtnSave4GClicked();
    void SlotBtnSaveWifiInfoClicked();
    void SlotBtnGetWifiStateClicked();

private:
    void InitUI();
    void UpdateLANAccessMasterSwitch();
    void FillDns();
    void FillRtmp();
    void Fill4G();
    void FillLANAccessSwitch(int nOperate);
    void SetDnsEnabled(bool bEnabled);
    void SetRtmpEnabled(bool bEnabled);
    void Set4GEnabled(bool bEnabled);
    void SetLANAccessSwitchesEnabled(bool bEnabled);
    // Access control (CNetworkCfgLANAccess.cpp).
    bool RefuseWhileLANAccessRuns();
    void BeginLANAccessOperation(QPushButton* pButton);
    void EndLANAccessOperation();
    void StartLANAccessWorker(bool bSave, int nTcpModeIndex);
    void AddLANAccessResult(const QString& strName, bool bOk, uint32_t nError);
    void ShowLANAccessResults(const QString& strTitle, bool bFailuresOnly);
    QString GetLANAccessItemText(const QString& strName) const;
    int ScrollValue() const;
    void RestoreScrollValue(int nValue);

    QScrollArea* m_pScrollArea = nullptr;
    QWidget* m_pContent = nullptr;
    QLineEdit* m_pEditDns[4] = {};
    QPushButton* m_pBtnGetNetwork = nullptr;
    QPushButton* m_pBtnSaveNetwork = nullptr;
    QLabel* m_pLabLANAccess = nullptr;
    QComboBox* m_pComboLANAccess = nullptr;
    QPushButton* m_pBtnGetLANAccess = nullptr;
    QPushButton* m_pBtnSaveLANAccess = nullptr;
    QLabel* m_pLabProtocol[SWITCH_COUNT] = {};
    QLabel* m_pLabAttention[SWITCH_COUNT] = {};
    QComboBox* m_pComboProtocol[SWITCH_COUNT] = {};
    QComboBox* m_pComboRtmp = nullptr;
    QLineEdit* m_pEditRtmpUrl = nullptr;
    QRadioButton* m_pRadioMain = nullptr;
    QRadioButton* m_pRadioSub = nullptr;
    QComboBox* m_pCombo4G = nullptr;
    QPushButton* m_pBtnGetRtmp = nullptr;
    QPushButton* m_pBtnSaveRtmp = nullptr;
    QPushButton* m_pBtnGet4G = nullptr;
    QPushButton* m_pBtnSave4G = nullptr;
    ConnectPortCfg* m_pPortCfg = nullptr;
    GB28181Cfg* m_pGB28181Cfg = nullptr;
    QLineEdit* m_pEditSsid = nullptr;
    QLineEdit* m_pEditWifiPassword = nullptr;
    QPushButton* m_pBtnWifiState = nullptr;
    QPushButton* m_pBtnWifiSave = nullptr;
    std::string m_strName;
    CDevice* m_pDevice = nullptr; // not owned

    // Shared with the running worker, which fills it until it posts its finished slot.
    std::shared_ptr<QList<LANAccessResult>> m_pLANAccessResults;
    int m_nLANAccessScrollValue = 0;
    // Switch indexes the save wrote from, so a switch left at -1 by a failed read is not written.
    int m_nSaveSwitchIndex[SWITCH_COUNT] = {-1, -1, -1, -1, -1};
};
