#pragma once

#include "EncodeConfigModel.h"

#include "device/DeviceRecords.h"

#include "widgets/IAbstractUI.h"

#include <QList>
#include <QMap>
#include <QVector>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

class CDevice;
class CNetworkCfg;
class CNotifyDlg;
class CRemoteSetDlg;
class CStorageInfo;
class CVideoConfig;
class IDevice;
class ExceptionHandleCfg;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QCustomSlider;
class QGridLayout;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTimeEdit;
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
    CNotifyDlg* MessageBox() const { return m_pNotifyDlg; }

    // "Apply to" (CDevIPCConfigUIApply.cpp). What a run writes, taken on the GUI thread by PrepareApplyConfig:
    // the tab, its channel and the shown device; the workers only read it.
    struct APPLY_JOB
    {
        int nTab = -1;
        int nChannel = 0;
        CDevice* pShown = nullptr; // not owned
    };
    // Builds the visible tab into the shown device's records; false when the tab cannot be applied or its
    // builder refused (it has said why).
    bool PrepareApplyConfig();
    const APPLY_JOB& ApplyJob() const { return m_stApplyJob; }
    // A worker's body: logs the target in unless it is the shown device, copies the records and writes them.
    // Ends with exactly one message of the target.
    bool ApplyConfigThread(IDevice* pTarget);
    static bool ApplyConfigThread(IDevice* pTarget, const APPLY_JOB& stJob);

    // Switches on the read of a tab (the tab's own page does this once it is built).
    void SetTabRead(int nTab, TAB_READ fnRead);
    // A read of the device and operation is outstanding; ForgetPendingReads(nullptr) forgets every one.
    void NotePendingRead(IDevice* pDevice, int nOperate);
    void ForgetPendingReads(IDevice* pDevice);

    // Encode tab (CDevIPCConfigUIEncode.cpp). Its controls, one set per stream.
    struct ENCODE_CONTROLS
    {
        QRadioButton* pCbr = nullptr;
        QRadioButton* pVbr = nullptr;
        QButtonGroup* pRateType = nullptr;
        QComboBox* pMode = nullptr;
        QCustomSlider* pFrame = nullptr;
        QComboBox* pResolution = nullptr;
        QComboBox* pBitRate = nullptr;
        QLineEdit* pCustomBitRate = nullptr;
        QComboBox* pAudioEnable = nullptr;
        QComboBox* pAudioEncode = nullptr;
        QComboBox* pSampling = nullptr;
        bool bCustom = false;
        int nMinBitRate = 0;
        int nMaxBitRate = 0;
        int nFrequency = 0;
    };
    void LoadEncodeConfig(const std::string& stream, const std::string& item, int channel);
    bool BuildEncodeConfig(int channel);
    void FillAudioCapabilities(int channel);
    void FillSamplingFrequencies(bool mainStream);
    QComboBox* EncodeChannelBox() const { return m_pEncodeChannel; }
    ENCODE_CONTROLS& EncodeControls(bool bMain) { return bMain ? m_stEncodeMain : m_stEncodeSub; }
    int EncodeChannel() const;
    QPushButton* EncodeSaveButton() const { return m_pBtnSaveEncode; }
    QPushButton* EncodeDefaultButton() const { return m_pBtnDefaultEncode; }

    // Profile and function tabs (CDevIPCConfigUIProfile.cpp, CDevIPCConfigUIFunction.cpp).
    void LoadConfigProfile();
    bool BuildConfigProfile();
    void LoadFunctionConfig();
    bool BuildFunctionConfig();
    QRadioButton* ProfileNormal() const { return m_pRadioNormal; }
    QRadioButton* ProfileAllDay() const { return m_pRadioAllDay; }
    QRadioButton* ProfileScheduled() const { return m_pRadioScheduled; }
    QComboBox* ProfileAlwaysUse() const { return m_pCombAlwaysUse; }
    QTimeEdit* ProfileStart() const { return m_pTimeStart; }
    QTimeEdit* ProfileEnd() const { return m_pTimeEnd; }
    QPushButton* ProfileSaveButton() const { return m_pBtnSaveProfile; }
    // The function tab's switches, by row: motion, light alarm, human, sound alarm, smart tracking, indicator,
    // event recording, non-stop recording.
    enum FUNCTION_SWITCH
    {
        FUNC_MOTION,
        FUNC_LIGHT_ALARM,
        FUNC_HUMAN,
        FUNC_SOUND_ALARM,
        FUNC_SMART_TRACK,
        FUNC_INDICATOR,
        FUNC_EVENT_RECORD,
        FUNC_NONSTOP_RECORD,
        FUNC_SWITCH_COUNT,
    };
    QComboBox* FunctionSwitch(int nSwitch) const { return m_pFuncSwitches[nSwitch]; }
    QLabel* FunctionLabel(int nSwitch) const { return m_pFuncLabels[nSwitch]; }
    QCustomSlider* SensitivitySlider() const { return m_pSliderSensitivity; }
    QComboBox* NightVisionBox() const { return m_pCombNightVision; }
    QWidget* FunctionWidget() const { return m_pFunctionWidget; }
    QPushButton* FunctionSaveButton() const { return m_pBtnSaveFunc; }
    ExceptionHandleCfg* ExceptionPage() const { return m_pExceptionCfg; }

    QAbstractButton* NavButton(int nTab) const { return m_pNavButtons[nTab]; }
    int CurrentTab() const;
    CVideoConfig* VideoTab() const { return m_pVideoConfig; }
    CStorageInfo* StorageTab() const { return m_pStorageInfo; }
    CNetworkCfg* NetworkTab() const { return m_pNetworkCfg; }
    QRecPlanConfig* RecPlanTab() const { return m_pRecPlanConfig; }
    CRemoteSetDlg* RemoteTab() const { return m_pRemoteSetDlg; }

public slots:
    void SlotNavBtnClicked();
    void SlotCombEncodeChannelChanged(int index);
    void SlotCombEncodeModeChanged(int index);
    void SlotCombResolutionChanged(int index);
    void SlotFrameValueChanged(int value);
    void SlotCombBitRateChanged(int index);
    void SlotCustomBitRateEditingFinished();
    void SlotCombAudioEncodeChanged(int index);
    void SlotBtnSaveEncodeClicked();
    void SlotBtnDefaultEncodeClicked();
    void SlotFileCfgMgrClicked(QAbstractButton* button);
    void SlotBtnSaveFileConfigClicked();
    void SlotComboMoveDetectChanged(int index);
    void SlotBtnSaveFuncClicked();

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
    QWidget* BuildEncodeTab();
    void BuildEncodeStream(QGridLayout* pGrid, int nRow, ENCODE_CONTROLS& c, QWidget* pTab);
    // The stream whose control sent the signal (true: main).
    bool IsMainStreamSender() const;
    // Rereads the capabilities under the edited document after a dependent setting changed.
    void ReloadEncodeCaps();
    QWidget* BuildProfileTab();
    QWidget* BuildFunctionTab();

    std::string m_strName = "DevIPCConfigUI";
    QHBoxLayout* m_pNavLayout = nullptr;
    QHBoxLayout* m_pOuterLayout = nullptr;
    QStackedLayout* m_pStackedLayout = nullptr;
    QAbstractButton* m_pNavButtons[TAB_COUNT] = {};
    QWidget* m_pEncodeTab = nullptr;
    CVideoConfig* m_pVideoConfig = nullptr;
    QWidget* m_pProfileTab = nullptr;
    QWidget* m_pFunctionTab = nullptr;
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
    APPLY_JOB m_stApplyJob;

    // Encode tab.
    QComboBox* m_pEncodeChannel = nullptr;
    ENCODE_CONTROLS m_stEncodeMain;
    ENCODE_CONTROLS m_stEncodeSub;
    QPushButton* m_pBtnSaveEncode = nullptr;
    QPushButton* m_pBtnDefaultEncode = nullptr;
    // The audio frequency table: per audio name index, the sampling frequencies the device offers.
    EncodeConfigModel::AUDIO_FREQUENCIES m_stAudioFrequencies;
    // The channel the encode read asks for, set on the GUI thread before the read starts; shared with the
    // read's worker, which may outlive the page.
    std::shared_ptr<std::atomic<int>> m_pEncodeReadChannel = std::make_shared<std::atomic<int>>(0);
    // Profile tab.
    QRadioButton* m_pRadioNormal = nullptr;
    QRadioButton* m_pRadioAllDay = nullptr;
    QRadioButton* m_pRadioScheduled = nullptr;
    QButtonGroup* m_pProfileGroup = nullptr;
    QLabel* m_pLabAlwaysUse = nullptr;
    QComboBox* m_pCombAlwaysUse = nullptr;
    QLabel* m_pLabStart = nullptr;
    QTimeEdit* m_pTimeStart = nullptr;
    QLabel* m_pLabEnd = nullptr;
    QTimeEdit* m_pTimeEnd = nullptr;
    QPushButton* m_pBtnSaveProfile = nullptr;
    // Function tab.
    QWidget* m_pFunctionWidget = nullptr;
    QComboBox* m_pFuncSwitches[FUNC_SWITCH_COUNT] = {};
    QLabel* m_pFuncLabels[FUNC_SWITCH_COUNT] = {};
    QLabel* m_pLabSensitivity = nullptr;
    QCustomSlider* m_pSliderSensitivity = nullptr;
    QLabel* m_pLabNightVision = nullptr;
    QComboBox* m_pCombNightVision = nullptr;
    QPushButton* m_pBtnSaveFunc = nullptr;
    ExceptionHandleCfg* m_pExceptionCfg = nullptr;
    // The level the sensitivity slider was filled with; -1 when the window matched no level.
    int m_nLoadedSensitivity = -1;
    // "Store Non-stop Recording" as filled, so a save touches the record plan only when it changed.
    int m_nLoadedNonStop = -1;
};
