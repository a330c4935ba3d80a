/*
 * Tests for the connect-port page against logged-in devices from the network-pages farm. A table
 * of save cases reads the ports, overwrites some of the six edits, queues answers for the restart
 * question and any message box, and clicks save. Each case then checks the texts shown, the tip
 * label, and whether a setConfig request reached the simulator. LoggedIn searches the farm once
 * per fixture and logs the device in again when needed. Other tests cover validators and hints per
 * device type, and a failed write.
 */
#include "CConfigTestBase.h"

#include "config/ConnectPortCfg.h"
#include "device/CDevice.h"
#include "foundation/ResultCodes.h"

#include "ui_ConnectPortCfg.h"

#include "bksim.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace {

// One save attempt. Rows that list fewer than six edits leave the rest nullptr through aggregate
// initialization.
struct SAVE_CASE
{
    const char* szName;
    int nOffset; // 40 camera, 50 recorder
    const char* szEdits[6]; // max, TCP, UDP, HTTP, RTSP, HTTPS; nullptr keeps what was read
    const char* szAnswer;   // answer to the restart question, nullptr when none is expected
    const char* szMessage;  // message box text, "" for none
    const char* szTip;      // tip text, "" for a hidden tip
    // Whether a setConfig request is expected in the simulator's request log after the click.
    bool bWrites;
};

// Rows run in order on shared devices. The recorder row that writes is put back inside the loop,
// so later recorder rows read the same ports as the first one.
const SAVE_CASE SAVE_CASES[] = {
    {"unchanged writes at once", 40, {}, nullptr, "", "", true},
    {"camera HTTP 80", 40, {nullptr, nullptr, nullptr, "80"}, nullptr, "", "", true},
    {"camera HTTP 81", 40, {nullptr, nullptr, nullptr, "81"}, nullptr, "",
     "81 has been used ,please reset HTTP port(1-1024 are not suggested)!", false},
    {"camera HTTP 37800", 40, {nullptr, nullptr, nullptr, "37800"}, nullptr, "",
     "37800 has been used ,please reset HTTP port(1-1024 are not suggested)!", false},
    {"camera HTTP 65535", 40, {nullptr, nullptr, nullptr, "65535"}, nullptr, "", "", false},
    {"camera TCP and UDP together", 40, {nullptr, "30000", "30001"}, "Cancel", "", "", false},
    {"camera TCP and HTTP", 40, {nullptr, "30000", nullptr, "8080"}, nullptr,
     "Only allowed to modify a port, please reset the port!", "", false},
    {"recorder UDP and HTTP", 50, {nullptr, nullptr, "30001", "8080"}, "OK", "", "", true},
    {"recorder TCP equals HTTP", 50, {nullptr, "8080", nullptr, "8080"}, nullptr,
     "Ports should be different, please reset the port!", "", false},
    {"recorder max connections 0", 50, {"0"}, nullptr, "Max connection should be between 1 and 128!", "", false},
    {"recorder HTTP 0 is said", 50, {nullptr, nullptr, nullptr, "0"}, nullptr,
     "HTTP port should be between 1 and 65535!", "", false},
    {"camera TCP 65535", 40, {nullptr, "65535"}, nullptr, "TCP port should be between 1025 and 65534!", "", false},
};

} // namespace

class ConnectPortCfgTest : public CConfigTestBase
{
protected:
    // A logged-in device of the farm; its messages reach no frame.
    CDevice* LoggedIn(int nOffset)
    {
        // gtest builds a new fixture for each test, so each TEST_F searches once and the save-case
        // loop reuses that search across its rows.
        if (!m_bSearched) {
            SearchFarm("farm-network-pages.json");
            m_pFrame = nullptr;
            m_bSearched = true;
        }
        auto* pDevice = static_cast<CDevice*>(DeviceAt(nOffset));
        // A nonzero ReLogin result counts as success. A null device is returned unchanged for the
        // caller's ASSERT.
        if (pDevice && !pDevice->IsLoggedIn()) {
            int nErr = 0;
            EXPECT_NE(pDevice->ReLogin(&nErr), 0);
        }
        return pDevice;
    }

    bool m_bSearched = false;
};

TEST_F(ConnectPortCfgTest, SaveCheckFollowsClassRules)
{
    for (const SAVE_CASE& c : SAVE_CASES) {
        SCOPED_TRACE(c.szName);
        CDevice* pDevice = LoggedIn(c.nOffset);
        ASSERT_NE(pDevice, nullptr);
        // A fresh page per row is read first, so the edits start from the device's current values.
        ConnectPortCfg page;
        page.SetDevice(pDevice);
        Ui::ConnectPortCfg* ui = page.Form();
        ui->btnGet->click();
        ASSERT_TRUE(ui->btnSave->isEnabled());
        QLineEdit* EDITS[6] = {ui->lineEditMaxConnection, ui->lineEditTCPPort, ui->lineEditUDPPort,
                               ui->lineEditHTTPPort,      ui->lineEditRTSPPort, ui->lineEditHTTPSPort};
        for (int n = 0; n < 6; ++n) {
            if (c.szEdits[n])
                EDITS[n]->setText(c.szEdits[n]);
        }
        // Answers are queued in the order the dialogs appear: the restart question first, then OK
        // for any message box.
        m_answerer.Clear();
        if (c.szAnswer)
            m_answerer.Queue(c.szAnswer);
        if (*c.szMessage)
            m_answerer.Queue("OK");
        BK_SimClearRequestLog();
        ui->btnSave->click();
        QStringList lstExpected;
        if (c.szAnswer)
            lstExpected << "System needs to restart to apply the current setup.";
        if (*c.szMessage)
            lstExpected << c.szMessage;
        EXPECT_EQ(m_answerer.ShownTexts(), lstExpected);
        // The tip must be hidden exactly when the row expects no tip text.
        EXPECT_EQ(ui->lbTips->isHidden(), *c.szTip == '\0');
        if (*c.szTip) {
            EXPECT_EQ(ui->lbTips->text(), c.szTip);
        }
        EXPECT_EQ(RequestLog().find("setConfig") != std::string::npos, c.bWrites) << RequestLog();
        // The recorder's changed ports go back for the next row.
        if (c.bWrites && c.nOffset == 50) {
            DevConnectPort stPort = pDevice->GetConnectPort();
            EXPECT_EQ(stPort.nUdpPort, 30001);
            // UDP 37778 and HTTP 80 are the values the later recorder rows expect to read, for
            // example the HTTP 0 row.
            stPort.nUdpPort = 37778;
            stPort.nHttpPort = 80;
            pDevice->SetConnectPort(stPort);
            EXPECT_TRUE(pDevice->SetPortParameters());
        }
    }
}

// Uses unlogged local devices with only m_strDevType set. For "IPC", TCP 65535 is rejected, 30000
// is accepted and the HTTP hint is hidden. Switching the same page to "NVR" widens the ranges and
// changes the hints.
TEST_F(ConnectPortCfgTest, ValidatorsAndHintsFollowTheClass)
{
    ConnectPortCfg page;
    Ui::ConnectPortCfg* ui = page.Form();
    CDevice camera;
    camera.m_strDevType = "IPC";
    page.SetDevice(&camera);
    int nPos = 0;
    QString strText = "65535";
    EXPECT_NE(ui->lineEditTCPPort->validator()->validate(strText, nPos), QValidator::Acceptable);
    strText = "30000";
    EXPECT_EQ(ui->lineEditTCPPort->validator()->validate(strText, nPos), QValidator::Acceptable);
    EXPECT_TRUE(ui->label_http->isHidden());
    CDevice recorder;
    recorder.m_strDevType = "NVR";
    page.SetDevice(&recorder);
    strText = "65535";
    EXPECT_EQ(ui->lineEditUDPPort->validator()->validate(strText, nPos), QValidator::Acceptable);
    // A leading zero is not acceptable even though the value is 128.
    strText = "0128";
    EXPECT_NE(ui->lineEditMaxConnection->validator()->validate(strText, nPos), QValidator::Acceptable);
    strText = "128";
    EXPECT_EQ(ui->lineEditMaxConnection->validator()->validate(strText, nPos), QValidator::Acceptable);
    EXPECT_EQ(ui->label_tcp->text(), "(1025~65535)");
    EXPECT_EQ(ui->label_connections->text(), "(1-128)");
    EXPECT_FALSE(ui->label_http->isHidden());
    // recorder and camera are destroyed before page, so the page is detached from them first.
    page.SetDevice(nullptr);
}

TEST_F(ConnectPortCfgTest, FailedWriteKeepsTheLoadedValues)
{
    CDevice* pDevice = LoggedIn(50);
    ASSERT_NE(pDevice, nullptr);
    ConnectPortCfg page;
    page.SetDevice(pDevice);
    page.Form()->btnGet->click();
    ASSERT_EQ(page.Form()->lineEditHTTPPort->text(), "80");
    // From here the simulator fails setConfig for NETN1003, so the save answered OK below cannot
    // reach the device.
    BK_SimSetFailure("NETN1003", "JsonRpc:configManager.setConfig", 0x80000002u);
    page.Form()->lineEditHTTPPort->setText("8081");
    m_answerer.Queue("OK");
    page.Form()->btnSave->click();
    // The failure is reset with code 0 right after the click, so the second save runs normally.
    BK_SimSetFailure("NETN1003", "JsonRpc:configManager.setConfig", 0);
    // The device keeps 80 while the edit still holds 8081, which is why the next save sees a
    // change.
    EXPECT_EQ(pDevice->GetConnectPort().nHttpPort, 80);
    // The next save still sees 8081 as a change (and asks again).
    m_answerer.Clear();
    m_answerer.Queue("Cancel");
    page.Form()->btnSave->click();
    EXPECT_EQ(m_answerer.ShownTexts(), QStringList{"System needs to restart to apply the current setup."});
}
