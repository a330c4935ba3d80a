#pragma once

#include "device/DeviceRecords.h"
#include "foundation/TextChecks.h"
#include "widgets/CBaseDlg.h"
#include "widgets/CRowLookup.h"

#include "bknetsdk.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class CNotifyDlg;
class IDevice;
class QCheckBox;
class QComboBox;
class QEventLoop;
class QLabel;
class QLineEdit;
class QPasswordEdit;
class QPasswordLevel;
class QProgressBar;
class QPushButton;
class QRegExpValidator;
class QResizeEvent;
class QShowEvent;
class QStackedLayout;
class QTableWidget;
class QWidget;

// Wizard that gives factory-new devices their first administrator password: device list, password and
// reset contact, cloud options (camera batches), then the run with a result per device. It starts one
// worker per device, at most INIT_MAX_RUNNING at a time; results come back as MSG_INIT device messages.
// GUI thread only.
class CDevInitUI : public CBaseDlg
{
    Q_OBJECT

public:
    // Pages and the run state, in the order the wizard walks them.
    enum INIT_PAGE
    {
        PAGE_DEVICES = 0,
        PAGE_PASSWORD = 1,
        PAGE_CLOUD = 2,
        PAGE_RUN = 3,
    };
    // Table columns.
    enum INIT_COLUMN
    {
        COL_CHECK = 0,
        COL_NO = 1,
        COL_RESULT = 2,
        COL_TYPE = 3,
        COL_MODEL = 4,
        COL_IP = 5,
        COL_MAC = 6,
        COL_SERIAL = 7,
        COL_VERSION = 8,
        COL_COUNT = 9,
    };
    static constexpr int INIT_MAX_RUNNING = 5;
    static constexpr int INIT_EVENT_SLICE_MS = 100;

    // Starts fnWork on a worker thread; false when it could not be started (fnWork then never runs).
    using WORKER_STARTER = std::function<bool(std::function<void()>)>;

    explicit CDevInitUI(QWidget* parent);
    ~CDevInitUI() override;

    // Back to an empty device list.
    void Reset();
    void AddDevice(IDevice* pDevice);
    void HandleInitResult(const STMESSAGE& stMsg);
    void SetPage(int nPage);

    // Test seam: how workers are started (the device manager's workers by default).
    void SetWorkerStarter(WORKER_STARTER fnStarter) { m_fnStartWorker = std::move(fnStarter); }

    // Read-only views for the table page and for tests.
    int CurrentPage() const { return m_nCurrentPage; }
    int FinishedCount() const { return m_nFinished; }
    int TotalCount() const { return m_nTotal; }
    int RunningCount() const { return m_nRunning; }
    int PeakRunningCount() const { return m_nPeakRunning; }
    const tagNET_IN_INIT_DEVICE_ACCOUNT& Account() const { return m_stAccount; }
    int MinPasswordLength() const { return m_nPwdRule[1]; }
    QTableWidget* Table() const { return m_pTable; }
    QPushButton* PageButton() const { return m_pBtnPage; }
    QLineEdit* UserEdit() const { return m_pEditUser; }
    QPasswordEdit* NewPasswordEdit() const { return m_pEditPsdNew; }
    QPasswordEdit* ConfirmEdit() const { return m_pEditPsdConfirm; }
    QPasswordLevel* PasswordLevel() const { return m_pPwdLevel; }
    QCheckBox* ContactBox() const { return m_pCheckBindPhone; }
    QLineEdit* ContactEdit() const { return m_pEditPhone; }
    QCheckBox* CloudBox() const { return m_pCheckCloud; }
    QCheckBox* AutoCheckBox() const { return m_pCheckAutoUpdate; }
    QComboBox* VideoStandardBox() const { return m_pComboStandard; }
    QLabel* VideoStandardLabel() const { return m_pLabStandard; }
    QLabel* RunningLabel() const { return m_pLabRunning; }
    QLabel* LanNote() const { return m_pLabLanNote; }
    QProgressBar* ProgressBar() const { return m_pProgress; }
    CNotifyDlg* NoticeBox() const { return m_pNotifyDlg; }
    QWidget* PageWidget(int nPage) const;
    // The device of a row (column 5 data), or nullptr.
    IDevice* RowDevice(int nRow) const;

public slots:
    void closeWindow() override;
    // Escape and the window manager go the same way as the close button.
    void reject() override;

protected:
    void InitUI() override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void showEvent(QShowEvent* pEvent) override;

private slots:
    void SlotBtnPageClicked();
    void SlotTableDeviveHeaderClicked(int nIndex);
    void SlotCellClicked(int row, int col);
    void SlotEditPsdNewTextChanged(const QString& strText);
    void SlotCheckBindPhoneStateChanged(int nState);
    void SlotTextChange(const QString& strText);
    void SlotMsgDetailsClicked();

private:
    void ApplyColumnWidths();
    QWidget* BuildDeviceListPage();
    QWidget* BuildPasswordPage();
    QWidget* BuildCloudPage();
    void ShowNotice(const QString& strText);
    // Checks the password page and fills the account; false (message shown) on the first failing check.
    bool CheckPasswordPage();
    void StartInitialisations();
    void StartOne(IDevice* pDevice, tagEM_VIDEO_STANDARD emStandard, bool bCloud, bool bAutoCheck);
    // Processes events for up to one slice, or less when a result arrives.
    void WaitEventSlice();
    void SetHeaderChecked(bool bChecked);
    void RenumberRows();
    void ClearContactBuffers();
    void ClearAccount();

    std::string m_strName = "DevInitUI";
    QStackedLayout* m_pStack = nullptr;
    QWidget* m_pWidgetCheckDev = nullptr;
    QTableWidget* m_pTable = nullptr;
    // The row of each added device.
    CRowLookup m_rowLookup{[this](int nRow) -> const void* { return RowDevice(nRow); }};
    QPushButton* m_pBtnPage = nullptr;
    QLabel* m_pLabLanNote = nullptr;
    QWidget* m_pWidgetSetPwd = nullptr;
    QLineEdit* m_pEditUser = nullptr;
    QPasswordEdit* m_pEditPsdNew = nullptr;
    QPasswordEdit* m_pEditPsdConfirm = nullptr;
    QPasswordLevel* m_pPwdLevel = nullptr;
    QCheckBox* m_pCheckBindPhone = nullptr;
    QLineEdit* m_pEditPhone = nullptr;
    QLabel* m_pLabPhoneNote = nullptr;
    QLabel* m_pLabRule = nullptr;
    QLabel* m_pLabSearchNote = nullptr;
    QWidget* m_pWidgetSelCloud = nullptr;
    QCheckBox* m_pCheckCloud = nullptr;
    QCheckBox* m_pCheckAutoUpdate = nullptr;
    QLabel* m_pLabStandard = nullptr;
    QComboBox* m_pComboStandard = nullptr;
    QLabel* m_pLabRunning = nullptr;
    QProgressBar* m_pProgress = nullptr;
    CNotifyDlg* m_pNotifyDlg = nullptr;
    QRegExpValidator* m_pContactValidator = nullptr;
    IDevice* m_pFirstDevice = nullptr; // not owned
    int m_nCurrentPage = PAGE_DEVICES;
    bool m_bPhoneMode = true;
    std::string m_strUserName;
    std::string m_strNewPassword;
    std::string m_strConfirmPassword;
    tagNET_IN_INIT_DEVICE_ACCOUNT m_stAccount = {};
    // Maximum and minimum password length. The minimum is 8 for every device type from the start.
    int32_t m_nPwdRule[2] = {32, 8};
    char m_szShowPhone[PHONE_MASK_BUFFER_SIZE] = {};
    char m_szRealPhone[PHONE_MASK_BUFFER_SIZE] = {};
    char m_szShowEmail[EMAIL_MASK_BUFFER_SIZE] = {};
    char m_szRealEmail[EMAIL_MASK_BUFFER_SIZE] = {};
    int32_t m_nFinished = 0;
    int32_t m_nTotal = 0;
    int32_t m_nRunning = 0;

    // Devices whose worker has started and not yet reported; a result counts only once against running.
    QSet<IDevice*> m_setRunning;
    int m_nPeakRunning = 0;
    // The event loop of the slice the start loop is waiting in, if any; a result ends it early.
    QEventLoop* m_pSliceLoop = nullptr;
    WORKER_STARTER m_fnStartWorker;
};
