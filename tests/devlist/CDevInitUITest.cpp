/*
 * Drives the device initialisation wizard against simulated device farms. A test loads a farm,
 * searches, adds listed or hand-built devices, and then walks the device, password, cloud and run
 * pages by clicking the page button. The fixture routes the manager's device messages to
 * HandleInitResult over a queued connection, so results arrive only while events are processed,
 * which the WaitUntil calls are relied on to do. Results are read back from the table rows, the
 * account the wizard built and the simulator's per-device JSON. TearDown waits for every running
 * initialisation before the wizard and the devices are destroyed.
 */
#include "CDeviceTestBase.h"
#include "CSimCallHold.h"

#include "CScopeExit.h"
#include "WaitUntil.h"

#include "devlist/CDevInitUI.h"
#include "device/CDevice.h"
#include "foundation/ResultTexts.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/QPasswordEdit.h"
#include "widgets/QPasswordLevel.h"

#include "bksim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <json/json.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A farm of factory-new cameras SIMW0001... at local+40 and up, plus extra device lines.
std::string NewCameraFarm(int nCount, const std::vector<std::string>& vecExtra = {})
{
    // Every farm carries the default account admin with Farm-Admin-01.
    std::string strFarm = R"({"defaultAccounts": [{"user": "admin", "password": "Farm-Admin-01"}], "devices": [)";
    // Camera i gets serial SIMW%04d of i+1, a MAC ending in i+1 as hex, and address local+40+i.
    // For example, i=11 gives SIMW0012, ":0c" and local+51.
    for (int i = 0; i < nCount; ++i) {
        char szLine[256];
        std::snprintf(szLine, sizeof(szLine),
                      R"(%s{"serial": "SIMW%04d", "mac": "02:72:00:00:00:%02x", "address": "local+%d", )"
                      R"("kind": "IPC", "initialized": false})",
                      i == 0 ? "" : ", ", i + 1, i + 1, 40 + i);
        strFarm += szLine;
    }
    for (const std::string& strLine : vecExtra)
        strFarm += (nCount > 0 || &strLine != &vecExtra.front() ? ", " : "") + strLine;
    return strFarm + "]}";
}

// Reads the simulator's JSON for one serial. The zeroed buffer and the ignored parse errors mean
// an unknown serial yields a null value, whose fields read as false or 0.
Json::Value DeviceState(const char* szSerial)
{
    char szJson[4096] = {};
    BK_SimGetDeviceJson(szSerial, szJson, sizeof(szJson));
    Json::Value js;
    Json::CharReaderBuilder builder;
    std::string strErrors;
    std::istringstream stream(szJson);
    Json::parseFromStream(builder, stream, &js, &strErrors);
    return js;
}

// A device that is not listed anywhere, for the checks that need no network.
std::unique_ptr<CDevice> LooseDevice(const char* szType, uint8_t byResetWay, uint8_t byCapability, const char* szIP)
{
    // Builds a device directly, without a search, keyed "IP:37777" over IPv4. The caller keeps
    // ownership and hands the wizard a raw pointer.
    auto pDevice = std::make_unique<CDevice>();
    pDevice->m_strDevType = szType;
    pDevice->m_strKey = std::string(szIP) + ":37777";
    pDevice->m_stSearchInfo.nIPVersion = 4;
    std::strcpy(pDevice->m_stSearchInfo.szIP, szIP);
    std::strcpy(pDevice->m_stSearchInfo.szMac, "02:73:00:00:00:01");
    // The reset way and init capability drive the wizard's contact mode. In these tests, reset way
    // 2 turns the contact into an e-mail address.
    pDevice->m_stSearchInfo.byInitState = 1;
    pDevice->m_stSearchInfo.byResetWay = byResetWay;
    pDevice->m_stSearchInfo.byInitCapability = byCapability;
    return pDevice;
}

// One row of the password-page table. szMessage is the notice expected when the page is refused;
// szPhone and szMail are what the account holds when it is accepted.
struct PASSWORD_CASE
{
    const char* szName;
    const char* szType;
    uint8_t byResetWay;
    const char* szPassword;
    const char* szConfirm;
    bool bContact;
    const char* szContact;
    const char* szMessage; // empty: the page is accepted
    const char* szPhone;   // what the account then holds
    const char* szMail;
};

// Each refused row breaks one rule and keeps the others valid, so the message shows which check
// fired. Seven characters fail for both a camera and a recorder, since the minimum is 8. Ten phone
// digits fail and eleven pass. With reset way 2, an empty address or one with no dot after the at
// sign fails.
const PASSWORD_CASE PASSWORD_CASES[] = {
    {"camera, seven characters", "IPC", 1, "Abc-123", "Abc-123", true, "13812345678",
     "The new password should consist of at least 8 characters.", "", ""},
    {"recorder, seven characters, no camera batch before", "NVR", 1, "Abc-123", "Abc-123", true, "13812345678",
     "The new password should consist of at least 8 characters.", "", ""},
    {"letters only", "IPC", 1, "abcdefgh", "abcdefgh", true, "13812345678",
     "Please include at least two types of numbers, letters, and common symbols. No illegal characters are "
     "allowed.",
     "", ""},
    {"confirmation differs", "IPC", 1, "Abcd-1234", "Abcd-1235", true, "13812345678", "Passwords do not match.",
     "", ""},
    {"phone of ten digits", "IPC", 1, "Abcd-1234", "Abcd-1234", true, "1381234567",
     "Phone number must be 11 digits.", "", ""},
    {"phone of eleven digits", "IPC", 1, "Abcd-1234", "Abcd-1234", true, "13812345678", "", "13812345678", ""},
    {"no contact", "NVR", 1, "Abcd-1234", "Abcd-1234", false, "", "", "", ""},
    {"empty e-mail", "IPC", 2, "Abcd-1234", "Abcd-1234", true, "", "Email address can't be null.", "", ""},
    {"e-mail without a dot after the at", "IPC", 2, "Abcd-1234", "Abcd-1234", true, "installer@host",
     "Email address format error.", "", ""},
    {"good e-mail", "IPC", 2, "Abcd-1234", "Abcd-1234", true, "installer@example.invalid", "", "",
     "installer@example.invalid"},
};

} // namespace

class CDevInitUITest : public CDeviceTestBase
{
protected:
    // The CDeviceTestBase set-up runs first, so the manager exists before the wizard that will
    // receive its messages.
    void SetUp() override
    {
        CDeviceTestBase::SetUp();
        m_pDlg = std::make_unique<CDevInitUI>(nullptr);
        m_pDlg->resize(900, 560);
    }

    // The wizard is reset before the base tear-down, so it is gone before the manager and its
    // devices are.
    void TearDown() override
    {
        // Every started initialisation has reported before the devices go.
        if (m_pDlg) {
            EXPECT_TRUE(WaitUntil([this]() { return m_pDlg->RunningCount() == 0; }, 10000));
        }
        m_pDlg.reset();
        CDeviceTestBase::TearDown();
    }

    // Loads the farm, searches, and routes the device messages to the wizard.
    void SearchFarm(const std::string& strFarm)
    {
        char szError[512] = {};
        ASSERT_TRUE(BK_SimLoadFarmText(strFarm.c_str(), szError, sizeof(szError))) << szError;
        ASSERT_TRUE(Manager()->SearchDevice(SF_SEARCH_BROADCAST, 0, "", false));
        QCoreApplication::processEvents();
        // Connected after the search, so only messages from this point on reach the wizard.
        // Queued, so each result is handled on the event loop, not inside the worker that produced
        // it.
        QObject::connect(Manager(), &CDeviceManager::SigHandleDeviceMessage, m_pDlg.get(),
                         [this](STMESSAGE stMsg) { m_pDlg->HandleInitResult(stMsg); }, Qt::QueuedConnection);
        // Takes the simulator's peak of simultaneous init calls before any batch, ignoring the
        // value.
        BK_SimTakePeakInitCalls();
    }

    void AddListed(const std::vector<int>& vecOffsets)
    {
        for (int nOffset : vecOffsets) {
            // Local turns an offset into the farm's address on the local network, such as 40 into
            // 192.168.7.40.
            IDevice* pDevice = Listed(Local(nOffset));
            // An ASSERT inside this helper ends only the helper, so the calling test goes on with
            // the devices added so far.
            ASSERT_NE(pDevice, nullptr) << nOffset;
            m_pDlg->AddDevice(pDevice);
        }
    }

    // From the device list through the password page, with a phone contact.
    void EnterPassword(const char* szPassword, const char* szConfirm, bool bContact, const char* szContact)
    {
        m_pDlg->PageButton()->click();
        ASSERT_EQ(m_pDlg->CurrentPage(), CDevInitUI::PAGE_PASSWORD) << Notice().toStdString();
        m_pDlg->NewPasswordEdit()->setText(szPassword);
        m_pDlg->ConfirmEdit()->setText(szConfirm);
        m_pDlg->ContactBox()->setChecked(bContact);
        if (bContact)
            m_pDlg->ContactEdit()->setText(szContact);
        m_pDlg->PageButton()->click();
    }

    void RunBatch(const char* szPassword = "Init-Pass-01")
    {
        EnterPassword(szPassword, szPassword, true, "13812345678");
        // Camera batches pass through the cloud page and need one more click; recorder batches
        // reach the run page directly.
        if (m_pDlg->CurrentPage() == CDevInitUI::PAGE_CLOUD)
            m_pDlg->PageButton()->click();
        ASSERT_EQ(m_pDlg->CurrentPage(), CDevInitUI::PAGE_RUN) << Notice().toStdString();
    }

    bool WaitBatchEnd()
    {
        // A batch is over when every device has a result, waiting at most 10 seconds.
        return WaitUntil([this]() { return m_pDlg->FinishedCount() == m_pDlg->TotalCount(); }, 10000);
    }

    QString Notice() const { return m_pDlg->NoticeBox()->Message(); }

    // Linear search on the IP column; -1 when no row has that address.
    int RowOf(const QString& strIP) const
    {
        for (int nRow = 0; nRow < m_pDlg->Table()->rowCount(); ++nRow) {
            if (m_pDlg->Table()->item(nRow, CDevInitUI::COL_IP)->text() == strIP)
                return nRow;
        }
        return -1;
    }

    // The result the row keeps: "key|operation|result"; empty until it has one.
    QString RowResult(const QString& strIP) const
    {
        const int nRow = RowOf(strIP);
        // The result is kept as user data of column 0, not as visible text.
        return nRow < 0 ? QString() : m_pDlg->Table()->item(nRow, 0)->data(Qt::UserRole).toString();
    }

    QToolButton* RowButton(const QString& strIP) const
    {
        QWidget* pCell = m_pDlg->Table()->cellWidget(RowOf(strIP), CDevInitUI::COL_RESULT);
        // nullptr when the result cell has no widget, as for a row that is not found.
        return pCell ? pCell->findChild<QToolButton*>("btnResult") : nullptr;
    }

    std::unique_ptr<CDevInitUI> m_pDlg;
};

TEST_F(CDevInitUITest, PasswordPageChecksInOrderAndFillsTheAccount)
{
    for (const PASSWORD_CASE& c : PASSWORD_CASES) {
        SCOPED_TRACE(c.szName);
        // A fresh wizard per row: the minimum must not depend on an earlier camera batch.
        m_pDlg = std::make_unique<CDevInitUI>(nullptr);
        auto pDevice = LooseDevice(c.szType, c.byResetWay, 0, "192.168.7.77");
        m_pDlg->AddDevice(pDevice.get());
        EnterPassword(c.szPassword, c.szConfirm, c.bContact, c.szContact);
        // An empty message marks the rows the page accepts.
        if (c.szMessage[0] != '\0') {
            EXPECT_EQ(Notice(), c.szMessage);
            EXPECT_EQ(m_pDlg->CurrentPage(), CDevInitUI::PAGE_PASSWORD);
            EXPECT_EQ(m_pDlg->NewPasswordEdit()->text(), c.szPassword) << "the entered texts stay";
            // A refused page must not leave a half-filled account behind: the password stays
            // empty.
            EXPECT_STREQ(m_pDlg->Account().szPassword, "") << "a refused page leaves no password behind";
            continue;
        }
        // Accepted: on to the cloud page (cameras) or straight to the run, which no worker may start here.
        EXPECT_NE(m_pDlg->CurrentPage(), CDevInitUI::PAGE_PASSWORD) << Notice().toStdString();
        EXPECT_STREQ(m_pDlg->Account().szUserName, "admin");
        EXPECT_STREQ(m_pDlg->Account().szPassword, c.szConfirm);
        EXPECT_STREQ(m_pDlg->Account().szPhone, c.szPhone);
        EXPECT_STREQ(m_pDlg->Account().szMail, c.szMail);
        EXPECT_EQ(m_pDlg->MinPasswordLength(), 8);
        // Only batches that reached the run page are waited for and closed, so no initialisation
        // of this row is still running when the next wizard replaces this one.
        if (m_pDlg->CurrentPage() == CDevInitUI::PAGE_RUN) {
            ASSERT_TRUE(WaitBatchEnd());
            m_pDlg->closeWindow();
        }
    }
}

TEST_F(CDevInitUITest, ContactEditShowsTheMaskAndKeepsTheRealText)
{
    // Reset way 2 with capability 2 puts the page in e-mail mode and offers the video standard
    // choice.
    auto pDevice = LooseDevice("IPC", 2, 2, "192.168.7.77");
    m_pDlg->AddDevice(pDevice.get());
    m_pDlg->PageButton()->click();
    ASSERT_EQ(m_pDlg->ContactBox()->text(), "Email Address");
    EXPECT_FALSE(m_pDlg->VideoStandardBox()->isHidden()) << "e-mail mode of a camera that offers the choice";
    // Typed key by key through the validator, also after the mask has appeared.
    QTest::keyClicks(m_pDlg->ContactEdit(), "installer@example.invalid");
    // The edit shows a masked text with '*' but keeps the domain visible, while the account still
    // receives the full address.
    EXPECT_NE(m_pDlg->ContactEdit()->text(), "installer@example.invalid");
    EXPECT_TRUE(m_pDlg->ContactEdit()->text().contains('*'));
    EXPECT_TRUE(m_pDlg->ContactEdit()->text().endsWith("@example.invalid")) << m_pDlg->ContactEdit()->text().toStdString();
    m_pDlg->NewPasswordEdit()->setText("Abcd-1234");
    EXPECT_GE(m_pDlg->PasswordLevel()->Level(), 1);
    m_pDlg->ConfirmEdit()->setText("Abcd-1234");
    m_pDlg->PageButton()->click();
    EXPECT_EQ(m_pDlg->CurrentPage(), CDevInitUI::PAGE_CLOUD) << Notice().toStdString();
    EXPECT_STREQ(m_pDlg->Account().szMail, "installer@example.invalid");

    // Unchecking the box disables the edit.
    m_pDlg->ContactBox()->setChecked(false);
    EXPECT_FALSE(m_pDlg->ContactEdit()->isEnabled());
}

TEST_F(CDevInitUITest, NextWithoutACheckedRowStays)
{
    auto pDevice = LooseDevice("IPC", 1, 0, "192.168.7.77");
    m_pDlg->AddDevice(pDevice.get());
    // Unchecking the only row leaves nothing to initialise, so the page must not advance.
    m_pDlg->Table()->item(0, 0)->setCheckState(Qt::Unchecked);
    m_pDlg->PageButton()->click();
    EXPECT_EQ(Notice(), "Please select at least one device.");
    EXPECT_EQ(m_pDlg->CurrentPage(), CDevInitUI::PAGE_DEVICES);
}

TEST_F(CDevInitUITest, OneDeviceIsInitialisedAndListedWithItsResult)
{
    SearchFarm(NewCameraFarm(1));
    AddListed({40});
    ASSERT_EQ(m_pDlg->Table()->rowCount(), 1);
    // Unchecking cloud registration makes the device report cloud 1. A checked box gives 2, as the
    // recorder test shows. Auto-check is left checked here and reports 2.
    m_pDlg->CloudBox()->setChecked(false);
    RunBatch();
    ASSERT_TRUE(WaitBatchEnd());
    EXPECT_EQ(m_pDlg->ProgressBar()->value(), 100);
    EXPECT_TRUE(m_pDlg->RunningLabel()->isHidden());
    ASSERT_NE(RowButton("192.168.7.40"), nullptr);
    EXPECT_FALSE(RowButton("192.168.7.40")->isHidden());
    EXPECT_TRUE(RowButton("192.168.7.40")->styleSheet().contains("ok.png"));
    EXPECT_EQ(RowResult("192.168.7.40"),
              "192.168.7.40:37777|" + GetOperateTypeText(OPERATE_DEVICE_INIT) + "|" + GetErrorText(0));
    const Json::Value js = DeviceState("SIMW0001");
    EXPECT_TRUE(js["initialized"].asBool());
    EXPECT_EQ(js["access"]["cloud"].asInt(), 1) << "cloud registration off";
    EXPECT_EQ(js["access"]["autoCheck"].asInt(), 2);
    EXPECT_EQ(js["access"]["standard"].asInt(), 0) << "phone mode hides the video standard";
    EXPECT_NE(Listed(Local(40))->m_stSearchInfo.byInitState & 3, 1);

    // "Complete" closes and empties the wizard for its next use.
    m_pDlg->PageButton()->click();
    EXPECT_EQ(m_pDlg->CurrentPage(), CDevInitUI::PAGE_DEVICES);
    EXPECT_EQ(m_pDlg->Table()->rowCount(), 0);
    EXPECT_STREQ(m_pDlg->Account().szPassword, "");
}

TEST_F(CDevInitUITest, BatchOfTwelveRunsAtMostFiveAtATimeWithAResultEach)
{
    SearchFarm(NewCameraFarm(12));
    std::vector<std::string> vecSerials;
    for (int i = 0; i < 12; ++i) {
        char szSerial[16];
        std::snprintf(szSerial, sizeof(szSerial), "SIMW%04d", i + 1);
        vecSerials.push_back(szSerial);
        AddListed({40 + i});
    }
    // The devices are held until five initialisations wait at them: then five run (the dialog counts a run
    // as it starts it) and five calls are on the devices at once. The last device stays held, so it is still
    // running when the start loop has returned.
    int nRunningAtFull = -1;
    int nPeakOnDevicesAtFull = -1;
    // Holds the init calls of all twelve devices in the simulator. Once five are held, the
    // callback records the wizard's peak running count and the simulator's peak of calls in
    // progress, and then the held calls go on. SIMW0012 stays held until ReleaseAll.
    CSimCallHold hold(vecSerials);
    hold.ReleaseWhenHeld(
        5,
        [&] {
            nRunningAtFull = m_pDlg->PeakRunningCount();
            nPeakOnDevicesAtFull = BK_SimTakePeakInitCalls();
        },
        {"SIMW0012"});
    RunBatch();
    // The start loop has returned, the last one is still running: closing waits for it.
    EXPECT_LT(m_pDlg->FinishedCount(), 12);
    // Completing while a device still runs is refused with a wait notice, and the run page stays.
    m_pDlg->PageButton()->click();
    EXPECT_EQ(Notice(), "Initializing, please wait...");
    EXPECT_EQ(m_pDlg->CurrentPage(), CDevInitUI::PAGE_RUN);
    // The callback runs on the simulator's side; waiting for its value makes sure the peaks were
    // taken before the rest is released.
    ASSERT_TRUE(WaitUntil([&] { return nRunningAtFull >= 0; }));
    hold.ReleaseAll();

    ASSERT_TRUE(WaitBatchEnd());
    EXPECT_EQ(nRunningAtFull, 5);
    EXPECT_EQ(nPeakOnDevicesAtFull, 5);
    EXPECT_EQ(m_pDlg->TotalCount(), 12);
    EXPECT_EQ(m_pDlg->FinishedCount(), 12);
    // After the release the limit of five still holds, both in the wizard's count and in
    // simultaneous calls on the devices.
    EXPECT_LE(m_pDlg->PeakRunningCount(), 5);
    EXPECT_LE(BK_SimTakePeakInitCalls(), 5);
    for (int i = 0; i < 12; ++i) {
        const QString strIP = QString::fromStdString(Local(40 + i));
        SCOPED_TRACE(strIP.toStdString());
        EXPECT_TRUE(RowResult(strIP).endsWith("|" + GetErrorText(0)));
        EXPECT_TRUE(RowButton(strIP)->styleSheet().contains("ok.png"));
        char szSerial[16];
        std::snprintf(szSerial, sizeof(szSerial), "SIMW%04d", i + 1);
        EXPECT_TRUE(DeviceState(szSerial)["initialized"].asBool());
    }
    m_pDlg->PageButton()->click();
    EXPECT_EQ(m_pDlg->CurrentPage(), CDevInitUI::PAGE_DEVICES);
}

TEST_F(CDevInitUITest, MixedBatchRefusesOrFailsSomeWhileTheOthersProceed)
{
    // Two new cameras and four extra devices. A new recorder is in a camera batch. A camera has
    // reset way 2 while the page uses a phone. A camera fails both access calls with the given
    // code. A camera has no "initialized": false and so counts as initialised.
    SearchFarm(NewCameraFarm(
        2,
        {R"({"serial": "SIMWN001", "mac": "02:72:00:00:01:01", "address": "local+60", "kind": "NVR", "initialized": false})",
         R"({"serial": "SIMWR001", "mac": "02:72:00:00:01:02", "address": "local+61", "kind": "IPC", "initialized": false, "resetWay": 2})",
         R"({"serial": "SIMWA001", "mac": "02:72:00:00:01:03", "address": "local+62", "kind": "IPC", "initialized": false,
             "fail": {"InitDevAccess": "0x80000002", "InitDevAccessByIP": "0x80000002"}})",
         R"({"serial": "SIMWI001", "mac": "02:72:00:00:01:04", "address": "local+63", "kind": "IPC"})"}));
    // Offset 41 comes last, so a good device after the refused and failing ones must still
    // succeed.
    AddListed({40, 60, 61, 62, 63, 41});
    RunBatch();
    ASSERT_TRUE(WaitBatchEnd());
    EXPECT_EQ(m_pDlg->FinishedCount(), 6);
    struct ROW_RESULT
    {
        int nOffset;
        QString strResult;
        bool bOk;
    };
    // Expected result text and icon per offset. Only the two plain cameras get ok.png; every other
    // row shows error.png.
    const ROW_RESULT ROWS[] = {
        {40, GetErrorText(0), true},
        {60, "Password rules do not match.", false},
        {61, "Methods of password reset do not match.", false},
        {62, "Device has been initialized, but registration on the cloud platform and auto-check failed.", false},
        {63, "Device has been initialized.", false},
        {41, GetErrorText(0), true},
    };
    for (const ROW_RESULT& r : ROWS) {
        const QString strIP = QString::fromStdString(Local(r.nOffset));
        SCOPED_TRACE(strIP.toStdString());
        EXPECT_TRUE(RowResult(strIP).endsWith("|" + r.strResult)) << RowResult(strIP).toStdString();
        EXPECT_TRUE(RowButton(strIP)->styleSheet().contains(r.bOk ? "ok.png" : "error.png"));
    }
    EXPECT_FALSE(DeviceState("SIMWN001")["initialized"].asBool()) << "refused devices are not touched";
    EXPECT_FALSE(DeviceState("SIMWR001")["initialized"].asBool());
    EXPECT_EQ(m_pDlg->RunningCount(), 0);
    // A result for a device that is not in the table changes nothing.
    auto pStranger = LooseDevice("IPC", 1, 0, "192.168.7.99");
    STMESSAGE stMsg;
    stMsg.pDevice = pStranger.get();
    stMsg.nMsgType = MSG_INIT;
    stMsg.emOperate = OPERATE_DEVICE_INIT;
    m_pDlg->HandleInitResult(stMsg);
    EXPECT_EQ(m_pDlg->FinishedCount(), 6);
}

TEST_F(CDevInitUITest, RecorderBatchSkipsTheCloudPageAndPassesTheBoxes)
{
    SearchFarm(NewCameraFarm(
        0, {R"({"serial": "SIMWN002", "mac": "02:72:00:00:02:01", "address": "local+70", "kind": "NVR", "initialized": false})"}));
    AddListed({70});
    // Auto-check unchecked reports 1. The cloud box is left at its default, which reports 2, since
    // a recorder batch never shows the cloud page.
    m_pDlg->AutoCheckBox()->setChecked(false);
    EnterPassword("Init-Pass-01", "Init-Pass-01", false, "");
    // With no contact, a recorder goes from the password page straight to the run.
    EXPECT_EQ(m_pDlg->CurrentPage(), CDevInitUI::PAGE_RUN);
    EXPECT_TRUE(m_pDlg->VideoStandardBox()->isHidden());
    ASSERT_TRUE(WaitBatchEnd());
    const Json::Value js = DeviceState("SIMWN002");
    EXPECT_TRUE(js["initialized"].asBool());
    EXPECT_EQ(js["access"]["cloud"].asInt(), 2);
    EXPECT_EQ(js["access"]["autoCheck"].asInt(), 1);
    EXPECT_EQ(js["access"]["standard"].asInt(), 0);
}

TEST_F(CDevInitUITest, CameraInEmailModeSendsTheChosenVideoStandard)
{
    // A camera in e-mail mode with capability 2, so the video standard box is shown on the
    // password page.
    SearchFarm(NewCameraFarm(0, {R"({"serial": "SIMWS001", "mac": "02:72:00:00:03:01", "address": "local+71", )"
                                    R"("kind": "IPC", "initialized": false, "resetWay": 2, "initCapability": 2})"}));
    AddListed({71});
    m_pDlg->PageButton()->click();
    ASSERT_FALSE(m_pDlg->VideoStandardBox()->isHidden());
    // Choosing index 1 makes the device report standard 2.
    m_pDlg->VideoStandardBox()->setCurrentIndex(1);
    m_pDlg->NewPasswordEdit()->setText("Init-Pass-01");
    m_pDlg->ConfirmEdit()->setText("Init-Pass-01");
    m_pDlg->ContactEdit()->setText("installer@example.invalid");
    m_pDlg->PageButton()->click();
    ASSERT_EQ(m_pDlg->CurrentPage(), CDevInitUI::PAGE_CLOUD) << Notice().toStdString();
    m_pDlg->PageButton()->click();
    ASSERT_TRUE(WaitBatchEnd());
    EXPECT_EQ(DeviceState("SIMWS001")["access"]["standard"].asInt(), 2);
}

TEST_F(CDevInitUITest, WorkersThatCannotStartStillEndTheBatch)
{
    SearchFarm(NewCameraFarm(7));
    for (int i = 0; i < 7; ++i)
        AddListed({40 + i});
    int nAsked = 0;
    // Starts still pending after an early end of the test find the wizard's own starter.
    CScopeExit restoreStarter([this] { m_pDlg->SetWorkerStarter(nullptr); });
    // A starter that refuses every worker. Each device must still end with a result, so the batch
    // finishes.
    m_pDlg->SetWorkerStarter([&nAsked](std::function<void()>) {
        ++nAsked;
        return false;
    });
    RunBatch();
    ASSERT_TRUE(WaitBatchEnd());
    // Seven requests show that the start loop does not stop at the five-worker limit when starts
    // fail.
    EXPECT_EQ(nAsked, 7) << "the start loop went past the first five";
    EXPECT_EQ(m_pDlg->RunningCount(), 0);
    // The last device, at offset 46, carries the error text of 0x60000000u, as every refused start
    // does.
    EXPECT_TRUE(RowResult(QString::fromStdString(Local(46))).endsWith("|" + GetErrorText(0x60000000u)));
    EXPECT_FALSE(DeviceState("SIMW0001")["initialized"].asBool());
}

TEST_F(CDevInitUITest, SortableHeadersAlternateTheOrderAcrossColumns)
{
    // Reset empties the wizard before three addresses are added out of order.
    m_pDlg->Reset();
    std::vector<std::unique_ptr<CDevice>> vecDevices;
    for (const char* szIP : {"192.168.7.12", "192.168.7.11", "192.168.7.13"}) {
        vecDevices.push_back(LooseDevice("IPC", 1, 0, szIP));
        m_pDlg->AddDevice(vecDevices.back().get());
    }
    auto column = [this](int nColumn) {
        QStringList lst;
        for (int nRow = 0; nRow < m_pDlg->Table()->rowCount(); ++nRow)
            lst << m_pDlg->Table()->item(nRow, nColumn)->text();
        return lst;
    };
    // The first click may sort either way, so the test only needs one of the two orders to be
    // ascending and the second to be the reverse of the first.
    emit m_pDlg->Table()->horizontalHeader()->sectionClicked(CDevInitUI::COL_IP);
    const QStringList lstFirst = column(CDevInitUI::COL_IP);
    emit m_pDlg->Table()->horizontalHeader()->sectionClicked(CDevInitUI::COL_IP);
    const QStringList lstSecond = column(CDevInitUI::COL_IP);
    QStringList lstReversed(lstFirst.rbegin(), lstFirst.rend());
    EXPECT_EQ(lstSecond, lstReversed);
    EXPECT_TRUE(lstFirst == QStringList({"192.168.7.11", "192.168.7.12", "192.168.7.13"}) ||
                lstSecond == QStringList({"192.168.7.11", "192.168.7.12", "192.168.7.13"}));
    // The number column is renumbered after sorting, so it reads 1, 2, 3 in either order.
    EXPECT_EQ(column(CDevInitUI::COL_NO), QStringList({"1", "2", "3"}));
    // The next sortable click, on another column, continues the alternation.
    const Qt::SortOrder eSecond = m_pDlg->Table()->horizontalHeader()->sortIndicatorOrder();
    emit m_pDlg->Table()->horizontalHeader()->sectionClicked(CDevInitUI::COL_MAC);
    EXPECT_NE(m_pDlg->Table()->horizontalHeader()->sortIndicatorOrder(), eSecond);
    // The check column unchecks and checks every row; a row click recounts.
    emit m_pDlg->Table()->horizontalHeader()->sectionClicked(CDevInitUI::COL_CHECK);
    EXPECT_EQ(m_pDlg->Table()->item(1, 0)->checkState(), Qt::Unchecked);
    emit m_pDlg->Table()->horizontalHeader()->sectionClicked(CDevInitUI::COL_CHECK);
    EXPECT_EQ(m_pDlg->Table()->item(1, 0)->checkState(), Qt::Checked);
    m_pDlg->Table()->item(2, 0)->setCheckState(Qt::Unchecked);
    // Unchecking one row and signalling the click makes the header recount, so its check box shows
    // Unchecked.
    emit m_pDlg->Table()->cellClicked(2, 0);
    EXPECT_EQ(m_pDlg->Table()->horizontalHeaderItem(0)->checkState(), Qt::Unchecked);
}
