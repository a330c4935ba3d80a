/*
 * Tests for the GB28181 page on devices from the network-pages farm, with the locale codec
 * switched to UTF-8 and restored afterwards. Each form case reads the device, fills a valid
 * enabled server 1 with FillValid, changes one field and saves. It then compares the single
 * message shown and whether a SetConfig request was logged. Other tests check the Chinese message
 * wording, that a server edited earlier and then hidden is still checked on save, and the form a
 * one-server device and a failed read leave behind.
 */
#include "CConfigTestBase.h"

#include "config/GB28181Cfg.h"
#include "device/CDevice.h"

#include "bksim.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCodec>
#include <QTranslator>

#include <cstring>

namespace {

using F = GB28181Cfg;

// nField is one of the page's EDIT_ indexes. A szMessage of "Saved successfully." also means the
// write is expected.
struct FORM_CASE
{
    const char* szName;
    bool bEnable;
    int nField;
    const char* szValue;
    const char* szMessage;
};

// Each row starts from a complete, valid, enabled server 1 and changes one field.
const FORM_CASE FORM_CASES[] = {
    {"empty device ID", true, F::EDIT_DEVICE_ID, "", "Device ID cannot be empty."},
    {"port out of range", true, F::EDIT_SIP_SERVER_PORT, "70000", "SIP Server Port is invalid."},
    {"expires not a number", true, F::EDIT_REG_EXPIRES, "12a", "Register Expires is invalid."},
    {"alarm level 0", true, F::EDIT_CHANNEL_ALARM_LEVEL, "0", "Channel Alarm Level must be between 1 and 6."},
    {"alarm level 7", true, F::EDIT_ALARM_LEVEL, "7", "Alarm Level must be between 1 and 6."},
    {"bad IP", true, F::EDIT_SIP_SERVER_IP, "10.0.0", "SIP Server IP is invalid."},
    {"UTF-8 longer than the field", true, F::EDIT_CIVIL_CODE, "\xe6\xb5\x8b\xe8\xaf\x95\xe6\xb5\x8b\xe8\xaf\x95"
     "\xe6\xb5\x8b\xe8\xaf\x95\xe6\xb5\x8b\xe8\xaf\x95", "Civil Code is invalid."},
    {"channel ID needs its level", true, F::EDIT_CHANNEL_ALARM_LEVEL, "",
     "Server 1: Channel Alarm Level must be between 1 and 6."},
    {"negative expires is stored", true, F::EDIT_REG_EXPIRES, "-5", "Saved successfully."},
    {"disabled server with empty ID", false, F::EDIT_SIP_SERVER_ID, "", "Saved successfully."},
};

} // namespace

class GB28181CfgTest : public CConfigTestBase
{
protected:
    void SetUp() override
    {
        CConfigTestBase::SetUp();
        // The locale codec is global, so it is saved here and put back in TearDown before the base
        // class tears down.
        m_pCodecBefore = QTextCodec::codecForLocale();
        QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
        SearchFarm("farm-network-pages.json");
        m_pFrame = nullptr; // the page's device calls post nothing the frame would show
    }
    void TearDown() override
    {
        QTextCodec::setCodecForLocale(m_pCodecBefore);
        CConfigTestBase::TearDown();
    }

    // Like the port tests' helper, but it also overwrites m_nChannelNum with nChannels on each
    // call.
    CDevice* LoggedIn(int nOffset, int nChannels)
    {
        auto* pDevice = static_cast<CDevice*>(DeviceAt(nOffset));
        if (pDevice && !pDevice->IsLoggedIn()) {
            int nErr = 0;
            EXPECT_NE(pDevice->ReLogin(&nErr), 0);
        }
        if (pDevice)
            pDevice->m_nChannelNum = nChannels;
        return pDevice;
    }

    // Sets eight fields and checks the enable box. Edits not listed, such as the alarm level and
    // register expires, keep what the read loaded.
    static void FillValid(GB28181Cfg& page)
    {
        page.EnableBox()->setChecked(true);
        const std::pair<int, const char*> VALUES[] = {
            {F::EDIT_SIP_SERVER_ID, "34020000002000000001"}, {F::EDIT_DEVICE_ID, "34020000001320000001"},
            {F::EDIT_SIP_SERVER_IP, "10.20.30.40"},          {F::EDIT_SIP_SERVER_PORT, "5060"},
            {F::EDIT_LOCAL_SIP_PORT, "5060"},                {F::EDIT_CHANNEL_ID, "34020000001310000001"},
            {F::EDIT_CHANNEL_ALARM_LEVEL, "2"},              {F::EDIT_PASSWORD, "gb-secret"}};
        for (const auto& v : VALUES)
            page.Edit(v.first)->setText(QString::fromUtf8(v.second));
    }

    QTextCodec* m_pCodecBefore = nullptr;
};

// Each row gets a fresh page that is read first so save is enabled. The row's field is set after
// FillValid, so its value wins.
TEST_F(GB28181CfgTest, FormAndBlockChecksStopBeforeTheDevice)
{
    CDevice* pDevice = LoggedIn(40, 2);
    ASSERT_NE(pDevice, nullptr);
    for (const FORM_CASE& c : FORM_CASES) {
        SCOPED_TRACE(c.szName);
        GB28181Cfg page;
        page.SetDevice(pDevice);
        page.GetButton()->click();
        ASSERT_TRUE(page.SaveButton()->isEnabled());
        FillValid(page);
        page.EnableBox()->setChecked(c.bEnable);
        page.Edit(c.nField)->setText(QString::fromUtf8(c.szValue));
        m_answerer.Clear();
        m_answerer.Queue("OK");
        BK_SimClearRequestLog();
        page.SaveButton()->click();
        EXPECT_EQ(m_answerer.ShownTexts(), QStringList{c.szMessage});
        // Only success rows expect the SetConfig request for NETC1001 with 9001 in the log.
        const bool bSaved = std::strcmp(c.szMessage, "Saved successfully.") == 0;
        EXPECT_EQ(RequestLog().find("SetConfig|NETC1001|9001") != std::string::npos, bSaved) << RequestLog();
        // The -5 row also reads the config back to see the negative value stored as entered.
        if (bSaved && c.nField == F::EDIT_REG_EXPIRES) {
            GB28181_DEVICE_CONFIG st = {};
            ASSERT_EQ(pDevice->GetGB28181Config(st), 0);
            EXPECT_EQ(st.Server[0].SipRegExpires, -5);
        }
    }
}

// Loads the zh translator for this test only. A value of 70000 triggers each message, and the
// expected texts are written as UTF-8 bytes.
TEST_F(GB28181CfgTest, ChineseMessagesPutNoSpaceBeforeTheVerdict)
{
    QTranslator translator;
    ASSERT_TRUE(translator.load(QCoreApplication::applicationDirPath() + "/Resources/Lang/vdprovix_zh.qm"));
    QCoreApplication::installTranslator(&translator);
    CDevice* pDevice = LoggedIn(40, 2);
    ASSERT_NE(pDevice, nullptr);
    const std::pair<int, const char*> CASES[] = {
        {F::EDIT_SIP_SERVER_PORT, "SIP \xe6\x9c\x8d\xe5\x8a\xa1\xe5\x99\xa8\xe7\xab\xaf\xe5\x8f\xa3\xe6\x97\xa0"
                                  "\xe6\x95\x88\xe3\x80\x82"},
        {F::EDIT_ALARM_LEVEL, "\xe6\x8a\xa5\xe8\xad\xa6\xe7\xba\xa7\xe5\x88\xab\xe5\xbf\x85\xe9\xa1\xbb\xe5\x9c\xa8"
                              " 1 \xe5\x88\xb0 6 \xe4\xb9\x8b\xe9\x97\xb4\xe3\x80\x82"},
    };
    for (const auto& c : CASES) {
        GB28181Cfg page;
        page.SetDevice(pDevice);
        page.GetButton()->click();
        FillValid(page);
        page.Edit(c.first)->setText("70000");
        m_answerer.Clear();
        // The answer is the translated button text, because the dialog's OK is translated too.
        m_answerer.Queue(QCoreApplication::translate("CNotifyDlg", "OK"));
        page.SaveButton()->click();
        EXPECT_EQ(m_answerer.ShownTexts(), QStringList{QString::fromUtf8(c.second)});
    }
    QCoreApplication::removeTranslator(&translator);
}

TEST_F(GB28181CfgTest, AnEnabledServerTwoEditedEarlierIsChecked)
{
    CDevice* pDevice = LoggedIn(40, 2);
    ASSERT_NE(pDevice, nullptr);
    GB28181Cfg page;
    page.SetDevice(pDevice);
    page.GetButton()->click();
    page.ServerCombo()->setCurrentIndex(1);
    FillValid(page);
    page.Edit(F::EDIT_SIP_SERVER_IP)->setText("10.0.0.300");
    // The form check sees server 2 only while it is shown; switching back stores it unchecked.
    page.ServerCombo()->setCurrentIndex(0);
    page.ServerCombo()->setCurrentIndex(0);
    EXPECT_EQ(page.ShownServer(), 0);
    FillValid(page);
    m_answerer.Queue("OK");
    page.SaveButton()->click();
    EXPECT_EQ(m_answerer.ShownTexts(), QStringList{"Server 2: SIP Server IP is invalid."});

    // Server 2 fixed: both servers are written.
    page.ServerCombo()->setCurrentIndex(1);
    page.Edit(F::EDIT_SIP_SERVER_IP)->setText("10.0.0.31");
    page.Edit(F::EDIT_REG_INTERVAL)->setText("45");
    m_answerer.Clear();
    m_answerer.Queue("OK");
    page.SaveButton()->click();
    EXPECT_EQ(m_answerer.ShownTexts(), QStringList{"Saved successfully."});
    GB28181_DEVICE_CONFIG st = {};
    ASSERT_EQ(pDevice->GetGB28181Config(st), 0);
    EXPECT_EQ(st.Server[1].Enable, 1);
    EXPECT_EQ(st.Server[1].RegInterval, 45);
    EXPECT_STREQ(st.Server[1].SipSvrIp, "10.0.0.31");
    // Server 1's password from FillValid is written too, so both servers go out in one save.
    EXPECT_STREQ(st.Server[0].Password, "gb-secret");
}

TEST_F(GB28181CfgTest, OneServerDeviceOffersServerOneOnly)
{
    // One channel on offset 41: the server combo is disabled and the server-2-only edits are
    // hidden.
    CDevice* pDevice = LoggedIn(41, 1);
    ASSERT_NE(pDevice, nullptr);
    GB28181Cfg page;
    page.SetDevice(pDevice);
    page.GetButton()->click();
    EXPECT_TRUE(page.SaveButton()->isEnabled());
    EXPECT_FALSE(page.ServerCombo()->isEnabled());
    EXPECT_TRUE(page.Edit(F::EDIT_REG_INTERVAL)->isHidden());
    EXPECT_TRUE(page.Edit(F::EDIT_AUDIO_OUT_ID)->isHidden());
    EXPECT_EQ(page.Edit(F::EDIT_PASSWORD)->echoMode(), QLineEdit::Password);
    EXPECT_EQ(page.Edit(F::EDIT_SIP_SERVER_ID)->maxLength(), 23);

    // A failed read empties and disables the form and says why.
    BK_SimSetFailure("NETC1002", "GetNamedConfig:VSP_GAYS", 0x80000002u);
    m_answerer.Queue("OK");
    page.GetButton()->click();
    // Exactly one message box is shown for the failed read.
    EXPECT_EQ(m_answerer.Requests().size(), 1);
    EXPECT_FALSE(page.SaveButton()->isEnabled());
    EXPECT_TRUE(page.Edit(F::EDIT_SIP_SERVER_PORT)->text().isEmpty());
}
