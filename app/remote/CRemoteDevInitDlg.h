/*
 * Declares the camera initialisation wizard: a CBaseDlg whose three page widgets share one stacked
 * layout, with m_nPage as the page that CurrentPage reports. Results do not come back from a
 * single call. The owning page passes them in one message at a time through HandleInitResult, so
 * the run's counters and the MAC-to-row lookup are kept in members between those calls. The
 * password and address pages collect their values into members. Those members include an SDK
 * account structure and the same REMOTE_IP_MODIFY_INFO that CRemoteIPModifyDlg fills.
 */
#pragma once

#include "device/DeviceRecords.h"
#include "device/RemoteCameraRecords.h"

#include "widgets/CBaseDlg.h"

#include "bknetsdk.h"

#include <QHash>
#include <QString>

#include <string>

class CDevice;
class CNotifyDlg;
class QCheckBox;
class QFrame;
class QIPLineEdit;
class QLabel;
class QLineEdit;
class QPasswordEdit;
class QPasswordLevel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QResizeEvent;
class QStackedLayout;
class QTableWidget;
class QWidget;

// Wizard that initialises cameras found by a recorder: password, then address settings, then the run through
// the recorder with each camera's result. Built once by the remote page; GUI thread only.
class CRemoteDevInitDlg : public CBaseDlg
{
    Q_OBJECT

public:
    explicit CRemoteDevInitDlg(QWidget* parent);
    ~CRemoteDevInitDlg() override;

    void SetDevice(CDevice* pDevice);
    void Reset();
    void AddDevice(const REMOTE_CAMERA_INFO& stInfo);
    // CRemoteSetDlg::HandleDeviceMessage calls this for each OPERATE_DEVICE_INIT message. It does
    // so only after checking that the message's pDevice is the recorder the page currently holds,
    // so messages from another recorder never arrive here.
    void HandleInitResult(const STMESSAGE& stMsg);
    void SetPage(int nPage);
    // Reads m_nPage; the stacked layout's own current index is not consulted.
    int CurrentPage() const { return m_nPage; }

    // For the tests.
    QTableWidget* Table() const { return m_pTable; }
    QCheckBox* RecorderPasswordBox() const { return m_pChkRecorderPwd; }
    QPasswordEdit* NewPasswordEdit() const { return m_pEditNewPwd; }
    QPasswordEdit* ConfirmPasswordEdit() const { return m_pEditConfirmPwd; }
    QRadioButton* StaticButton() const { return m_pRadStatic; }
    QRadioButton* DhcpButton() const { return m_pRadDhcp; }
    QIPLineEdit* IPEdit() const { return m_pEditIP; }
    QIPLineEdit* MaskEdit() const { return m_pEditMask; }
    QIPLineEdit* GatewayEdit() const { return m_pEditGateway; }
    QLineEdit* StepEdit() const { return m_pEditStep; }
    QProgressBar* ProgressBar() const { return m_pProgress; }
    QLabel* WaitLabel() const { return m_pLabWait; }
    QPushButton* ForwardButton() const { return m_pBtnNext; }
    CNotifyDlg* NoticeDialog() const { return m_pNotifyDlg; }
    int Received() const { return m_nReceived; }

public slots:
    void SlotBtnPageClicked();
    void SlotBtnPrevClicked();
    void SlotBtnSkipClicked();
    void SlotEditPsdNewTextChanged(QString strText);
    void SlotTextChange(QString strText);
    void SlotMsgDetailsClicked();
    void SlotCheckBindPhoneStateChanged(int nState);
    void SlotCheckPwdPhoneStateChanged(int nState);
    void SlotRadioBtnClicked(bool);
    void closeWindow() override;

protected:
    void InitUI() override;
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    bool CheckPasswordPage();
    bool CheckAddressPage();
    void StartRun();
    void ReAddressCameras();
    void SetRowResult(int nRow, bool bOk, int nOperate);
    void ShowNotice(const QString& strText);

    CDevice* m_pDevice = nullptr; // not owned
    int m_nPage = 0;
    bool m_bSkip = false;
    int m_nTotal = 0;
    int m_nReceived = 0;
    int m_nOutstanding = 0;
    // The first row of each MAC text, so that each result finds its row without walking the table.
    QHash<QString, int> m_hashMacRows;
    int m_nStep = 1;
    std::string m_strUser;
    std::string m_strNewPwd;
    std::string m_strConfirmPwd;
    // Account block of the network SDK declared in bknetsdk.h, kept as a member so that it
    // outlives the page on which its values were entered.
    tagNET_IN_INIT_DEVICE_ACCOUNT m_stAccount;
    // Same structure that CRemoteIPModifyDlg::GetIPSettings fills: DHCP flag, IPv4 address, mask,
    // gateway, user name and password, all as UTF-8 std::string.
    REMOTE_IP_MODIFY_INFO m_stModify;
    CNotifyDlg* m_pNotifyDlg = nullptr;

    // Holds the three page widgets declared below it; the widget pointers here start as null until
    // the UI is built.
    QStackedLayout* m_pStack = nullptr;
    QWidget* m_pWidgetSetPwd = nullptr;
    QWidget* m_pWidgetSetIP = nullptr;
    QWidget* m_pWidgetCheckDev = nullptr;
    QCheckBox* m_pChkRecorderPwd = nullptr;
    QLineEdit* m_pEditUser = nullptr;
    QPasswordEdit* m_pEditNewPwd = nullptr;
    QPasswordLevel* m_pPwdLevel = nullptr;
    QPasswordEdit* m_pEditConfirmPwd = nullptr;
    QLabel* m_pLabRule = nullptr;
    QCheckBox* m_pChkPhone = nullptr;
    QLineEdit* m_pEditPhone = nullptr;
    QLabel* m_pLabPhoneNote = nullptr;
    QLabel* m_pLabCount = nullptr;
    QRadioButton* m_pRadStatic = nullptr;
    QRadioButton* m_pRadDhcp = nullptr;
    QLabel* m_pLabIP = nullptr;
    QLabel* m_pLabMask = nullptr;
    QLabel* m_pLabGateway = nullptr;
    QLabel* m_pLabStep = nullptr;
    QIPLineEdit* m_pEditIP = nullptr;
    QIPLineEdit* m_pEditMask = nullptr;
    QIPLineEdit* m_pEditGateway = nullptr;
    QLineEdit* m_pEditStep = nullptr;
    QLabel* m_pLabWait = nullptr;
    QProgressBar* m_pProgress = nullptr;
    QTableWidget* m_pTable = nullptr;
    QPushButton* m_pBtnPrev = nullptr;
    QPushButton* m_pBtnNext = nullptr;
    QPushButton* m_pBtnSkip = nullptr;
    // Zero-initialised, so before anything is written it reads as a terminated C string of length
    // zero; its 33 bytes leave room for 32 characters plus the terminator.
    char m_szPhoneReal[33] = {};
};
