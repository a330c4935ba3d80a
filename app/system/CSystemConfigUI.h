#pragma once

#include "config/IAbstractUI.h"
#include "device/DeviceRecords.h"
#include "device/SystemSettings.h"
#include "foundation/ResultCodes.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

class CDeviceLoginDlg;
class CCreatePwdDlg;
class CDeviceTreeIndex;
class CNotifyDlg;
class IDevice;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QEventLoop;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPaintEvent;
class QPasswordEdit;
class QPasswordLevel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QTimeEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class WaitingWidget;

// The index-parallel language lists: names as devices report and accept them, and the texts shown for them.
extern const QStringList DeviceLanguageNames;
extern const QStringList DeviceLanguageDisplayNames;

// System configuration page (page 3): the device tree with its filter, the system settings in sections with an
// operation button per setting, and the batch workbooks. GUI thread only; a settings read runs on a device
// worker and fills the page's record, which the page reads only after the read's message.
class CSystemConfigUI : public QWidget, public UIPluginAPI::IAbstractUI
{
    Q_OBJECT
    Q_INTERFACES(UIPluginAPI::IAbstractUI)

public:
    explicit CSystemConfigUI(QWidget* parent);
    ~CSystemConfigUI() override;

    QWidget* GetWidget() override { return this; }
    std::string GetName() override { return m_strName; }
    int Activate(const QVariant& param) override;
    int DoCommand(const std::string& command, const QVariant& param) override;
    int PostInitUI() override { return 0; }
    int Reserved1(int, int) override { return 0; }
    int Reserved2(int, int, int) override { return 0; }
    void SetContext(void* first, void* second) override;

    // Tree (CSystemConfigUITree.cpp).
    void InsertDevice(IDevice* pDevice);
    void UpdateDevice(IDevice* pDevice);
    void FilterDevices();
    // Whether sort text a comes before b: addresses numerically, anything else by a numeric collation.
    static bool SortTextLess(const QString& a, const QString& b);
    static QString DeviceSortText(const IDevice* pDevice);

    // Results (CSystemConfigUIRead.cpp).
    void HandleDeviceMessage(const STMESSAGE& stMsg);
    void HandleDeviceOffline(IDevice* pDevice);

    void ResetCtrl();
    void EnablePasswordEdits(bool bEnable);
    // True when the control is visible and not set; the message has then been shown.
    bool CheckParameterSet(QWidget* pControl);
    static int TimeZoneIndexToCode(int nIndex);
    static QString TimeZoneKey(int nIndex);
    void RefillDstDayCombo(bool bEnd, bool bWeekMode);

    QTreeWidget* DeviceTree() const { return treeDevice; }
    int DeviceCount() const;
    STMESSAGE LastMessage() const { return m_stLastMsg; }
    int MessageCount() const { return m_nMessageCount; }
    IDevice* LastOfflineDevice() const { return m_pLastOffline; }
    int ResetCount() const { return m_nResetCount; }
    int CheckedDeviceCount() const { return m_nCheckedDevices; }
    QString ClockFormat() const { return m_strClockFormat; }
    bool DeferredRebuild() const { return m_bDeferredRebuild; }
    SystemSettings& Settings() { return m_stSettings; }
    CNotifyDlg* NotifyDlg() const { return m_pNotifyDlg; }
    CCreatePwdDlg* CreatePwdDlg() const { return m_pCreatePwdDlg; }
    CDeviceLoginDlg* LoginDlg() const { return m_pLoginDlg; }
    WaitingWidget* Waiting() const { return m_pWaiting; }
    const QMap<QPushButton*, EMUN_OPERATE_TYPE>& OperationTable() const { return m_mapOperations; }
    // Runs the clock tick at once (tests).
    void TickClock();
    // Operations (CSystemConfigUIOperations.cpp, CSystemConfigUIResults.cpp).
    bool ExportPending() const { return m_bExportPending; }
    int MaxRunningThreads() const { return m_nMaxRunningThreads; }

    // Busy counter: devices whose read or operation has not reported yet; the main window reads it.
    std::atomic<int> m_nRunningOps{0};
    // Worker threads started and not yet reported.
    int m_nRunningThreads = 0;

    // Controls, named as the page's layout names them.
    QLineEdit* editFilter = nullptr;
    QToolButton* btnFilter = nullptr;
    QTreeWidget* treeDevice = nullptr;
    QAbstractButton* radioNavLocal = nullptr;
    QAbstractButton* radioNavTiming = nullptr;
    QAbstractButton* radioNavReboot = nullptr;
    QAbstractButton* radioNavRestore = nullptr;
    QAbstractButton* radioNavPassword = nullptr;
    QAbstractButton* radioNavBatch = nullptr;
    QScrollArea* scrollArea = nullptr;
    QLabel* labDevNum = nullptr;
    QLabel* labLocalSetting = nullptr;
    QLineEdit* editDevName = nullptr;
    QPushButton* btnSaveDevName = nullptr;
    QComboBox* combLanguage = nullptr;
    QPushButton* btnSaveLanguage = nullptr;
    QCheckBox* chkTimeSyncEnable = nullptr;
    QLineEdit* editTimeSyncPeriod = nullptr;
    QPushButton* btnSaveTimeSync = nullptr;
    QComboBox* combVideoStandard = nullptr;
    QPushButton* btnSaveVideoStandard = nullptr;
    QLabel* labSyncTime = nullptr;
    QLabel* labPcClock = nullptr;
    QPushButton* btnSyncPc = nullptr;
    QDateEdit* dateManual = nullptr;
    QTimeEdit* timeManual = nullptr;
    QPushButton* btnManualSync = nullptr;
    QLabel* labDst = nullptr;
    QComboBox* combDateFormat = nullptr;
    QComboBox* combTimeFormat = nullptr;
    QCheckBox* chkDstEnable = nullptr;
    QRadioButton* radioDstDate = nullptr;
    QRadioButton* radioDstWeek = nullptr;
    QButtonGroup* groupDstType = nullptr;
    QComboBox* combDstStartMonth = nullptr;
    QComboBox* combDstStartWeek = nullptr;
    QComboBox* combDstStartDay = nullptr;
    QTimeEdit* timeDstStart = nullptr;
    QComboBox* combDstEndMonth = nullptr;
    QComboBox* combDstEndWeek = nullptr;
    QComboBox* combDstEndDay = nullptr;
    QTimeEdit* timeDstEnd = nullptr;
    QPushButton* btnSaveDst = nullptr;
    QLabel* labTimeZoneHead = nullptr;
    QComboBox* combTimeZoneType = nullptr;
    QComboBox* combGmtOffset = nullptr;
    QComboBox* combTimeZone = nullptr;
    QCheckBox* chkNtpEnable = nullptr;
    QLineEdit* editNtpServer = nullptr;
    QLineEdit* editNtpPort = nullptr;
    QLineEdit* editNtpPeriod = nullptr;
    QPushButton* btnSaveNtp = nullptr;
    QLabel* labAutoRebootHead = nullptr;
    QCheckBox* chkAutoReboot = nullptr;
    QComboBox* combRebootDay = nullptr;
    QTimeEdit* timeReboot = nullptr;
    QPushButton* btnSaveAutoReboot = nullptr;
    QLabel* labManualRebootHead = nullptr;
    QPushButton* btnRebootDev = nullptr;
    QLabel* labRestoreHead = nullptr;
    QPushButton* btnFactoryDefault = nullptr;
    QPushButton* btnDefault = nullptr;
    QLabel* labConfigProfileHead = nullptr;
    QPushButton* btnImportConfig = nullptr;
    QPushButton* btnExportConfig = nullptr;
    QLabel* labModifyPsdHead = nullptr;
    QPasswordEdit* editPsdOld = nullptr;
    QPushButton* btnCheckPsd = nullptr;
    QPasswordEdit* editPsdNew = nullptr;
    QPasswordLevel* psdLevel = nullptr;
    QPasswordEdit* editPsdConfirm = nullptr;
    QPushButton* btnModifyPsd = nullptr;
    QLabel* labPsdRule = nullptr;
    QLabel* labPsdNote = nullptr;
    QLabel* labBatchHead = nullptr;
    QPushButton* btnOpenTemplate = nullptr;
    QComboBox* combOperationType = nullptr;
    QPushButton* btnOperateXlsx = nullptr;
    QLabel* labGB28181Head = nullptr;
    QLineEdit* editGB28181Path = nullptr;
    QPushButton* btnGB28181Browse = nullptr;
    QPushButton* btnGB28181Import = nullptr;
    QPushButton* btnDownloadTemplate = nullptr;
    QLabel* labSyncRemote = nullptr;
    QCheckBox* chkSyncRemote = nullptr;
    QPushButton* btnSaveSyncRemote = nullptr;

public slots:
    void SlotBtnFilterClicked();
    void SlotItemChanged(QTreeWidgetItem* item, int column);
    void SlotItemClicked(QTreeWidgetItem* item, int column);
    void SlotItemDoubleClicked(QTreeWidgetItem* item, int column);
    void SlotLoginClicked(QString strName, QString strPswd);
    void SlotEditPsdNewTextChanged(QString strText);
    void SlotCombDateTimeFormatChanged(int index);
    void SlotBtnDstTypeClicked(QAbstractButton* btn);
    void SlotCombDstMonthChanged(int index);
    void SlotCombTimeZoneTypeChanged(int index);
    void SlotNavBtnClicked();
    void SlotBtnSysConfigClicked();

    // Batch workbooks (CSystemConfigUIBatch.cpp).
    static int BatchOpFromComboIndex(int nIndex);

public slots:
    void SlotBtnOpenXlsxModuleClicked();
    void SlotBtnOperateXlsxModuleClicked();
    // GB28181 workbook (CSystemConfigUIGB28181.cpp).
    void SlotBtnDownloadTemplet();
    void SlotBtnGB28181Browse();

protected:
    virtual void InitUI();
    void paintEvent(QPaintEvent* pEvent) override;

private:
    void BuildLeftColumn(QLayout* pLayout);
    void BuildGrid(QGridLayout* pGrid, QWidget* pContent);
    void InitTimeControls();
    QPushButton* AddOperationButton(const QString& strText, EMUN_OPERATE_TYPE eOp, QWidget* pParent);
    void InitBatchControls();
    void ShowBatchMsg(const QString& strText, bool bModal);
    void OnBatchRunEnded();
    QTreeWidgetItem* FindItem(const IDevice* pDevice) const;
    // Empties the tree and its lookups together.
    void ClearTree();
    void UpdateCheckedCount();
    // Algorithm 2 of a read's result (operation 44), after the counting.
    void ShowReadResult(const STMESSAGE& stMsg);
    void ShowPasswordRules(const STMESSAGE& stMsg);
    void ShowNotice(const QString& strText);
    // Operations: a branch's checks and fields (false ends the press), the confirmation, the start loop.
    bool PrepareOperation(QPushButton* pButton, EMUN_OPERATE_TYPE eOp);
    bool AskConfirmation(const QString& strText);
    QString AskFilePath(bool bSave, const QString& strTitle, const QString& strFileName, const QString& strFilter);
    bool PrepareExport();
    bool PrepareImport();
    bool PreparePasswordChange();
    void DispatchOperation(EMUN_OPERATE_TYPE eOp);
    // Results: counting a device's outcome once, the export's backup entry and index.
    bool CountResult(QTreeWidgetItem* pItem);
    void AddBackupEntry(IDevice* pDevice);
    void WriteExportIndexFile();

    std::string m_strName = "SystemConfigUI";
    CNotifyDlg* m_pNotifyDlg = nullptr;
    // Kept for the page's life, so the last password options stay between runs.
    CCreatePwdDlg* m_pCreatePwdDlg = nullptr;
    CDeviceLoginDlg* m_pLoginDlg = nullptr;
    WaitingWidget* m_pWaiting = nullptr;
    QMap<QAbstractButton*, QLabel*> m_mapNavigation;
    void* m_pContext[2] = {nullptr, nullptr};
    IDevice* m_pReadingDevice = nullptr; // not owned; only compared and read through the tree's items
    int m_nCheckedDevices = 0;
    bool m_bDeferredRebuild = false;
    QTimer m_timerClock;
    QString m_strLastWorkbookPath;
    bool m_bDigitsOnlyRule = false;
    bool m_bDefaultRule = false;
    QString m_strClockFormat = "yyyy-MM-dd hh:mm:ss";
    QMap<QPushButton*, EMUN_OPERATE_TYPE> m_mapOperations;
    // The page's record; its rule record and lock are the page's own and outlive every worker's copy.
    SystemSettings m_stSettings;
    // What the current read fills: shared with its worker, so a worker that outlives the page writes into
    // memory it still holds; the page takes the fields over when the read's message arrives.
    std::shared_ptr<SystemSettings> m_pReadRecord;
    std::unique_ptr<PasswordRuleRecord> m_pPasswordRule;
    std::unique_ptr<std::mutex> m_pPasswordRuleLock;
    // The tree's items by device and its groups by type, so inserts after a search of thousands of devices do
    // not walk the tree; both are emptied whenever the tree is.
    CDeviceTreeIndex* m_pTreeIndex = nullptr; // child of the tree
    STMESSAGE m_stLastMsg;
    int m_nMessageCount = 0;
    IDevice* m_pLastOffline = nullptr; // not owned; only compared
    int m_nResetCount = 0;
    // The export whose index is written when the last result is in.
    bool m_bExportPending = false;
    QString m_strExportIndexPath;
    // The device that gave each backup entry, to name it when the index cannot hold its row.
    std::map<std::string, QString> m_mapBackupDevices;
    // Set by a device's rule query under the rule lock, cleared by a press of the rule check.
    bool m_bPasswordRuleFilled = false;
    int m_nMaxRunningThreads = 0;
    // The start loop's wait for a free worker place; a result ends it early.
    QEventLoop* m_pStartWait = nullptr;
};
