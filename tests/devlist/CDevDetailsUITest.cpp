/*
 * Checks how the device details dialog turns one search record into row texts: the packed build
 * date, the version with its date suffix, the login method, the TLS port and the channel count. It
 * also checks that Clear sets every row back to "-". Each test gets a fresh fixture, so the dialog
 * starts unused.
 */
#include "CVdTestBase.h"

#include "devlist/CDevDetailsUI.h"

#include <QLineEdit>

#include <cstring>

namespace {

class CDevDetailsUITest : public CVdTestBase
{
protected:
    CDevDetailsUI m_dlg{nullptr};
};

} // namespace

TEST_F(CDevDetailsUITest, FormatsBuildDateLoginMethodAndTlsPort)
{
    struct DETAILS_CASE
    {
        const char* szName;
        int nBuildDate;
        const char* szVersion;
        int nLoginMethod;
        int nTlsPort;
        const char* szVersionShown;
        const char* szDateShown;
        const char* szSslState;
        const char* szSslPort;
    };
    // The build date packs year<<16 | month<<8 | day. For 2023-02-15 the version gains ".230215",
    // built from the last two digits of the year. A year of 999 still shows four digits as "0999"
    // and a suffix of "991201". Zero date and no version show "-", and a TLS port of 0 shows "-".
    const DETAILS_CASE cases[] = {
        {"never logged in", 0, nullptr, 255, 0, "-", "-", "-", "-"},
        {"with date and version", (2023 << 16) | (2 << 8) | 15, "2.800.1.R", 4, 8443, "2.800.1.R.230215",
         "2023-02-15", "4", "8443"},
        {"year below 1000", (999 << 16) | (12 << 8) | 1, "1.0", 0, 0, "1.0.991201", "0999-12-01", "0", "-"},
        {"date without version", (2024 << 16) | (1 << 8) | 2, nullptr, 1, 443, "-", "2024-01-02", "1", "443"},
    };
    for (const DETAILS_CASE& c : cases)
    {
        SCOPED_TRACE(c.szName);
        // Zero-initialising the record keeps every text field empty apart from the ones a case
        // sets.
        DEVICE_SEARCH_RECORD stRecord = {};
        stRecord.byLoginMethod = static_cast<uint8_t>(c.nLoginMethod);
        stRecord.wTlsPort = static_cast<uint16_t>(c.nTlsPort);
        // Clearing before each case keeps a row of the previous case from surviving into this one.
        m_dlg.Clear();
        // The last argument is the channel count, which the dialog shows as "0" for these cases.
        m_dlg.SetDeviceInfo(stRecord, c.nBuildDate, c.szVersion, 0);
        EXPECT_EQ(m_dlg.Value(CDevDetailsUI::ROW_VERSION)->text(), c.szVersionShown);
        EXPECT_EQ(m_dlg.Value(CDevDetailsUI::ROW_BUILD_DATE)->text(), c.szDateShown);
        EXPECT_EQ(m_dlg.Value(CDevDetailsUI::ROW_SSL_STATE)->text(), c.szSslState);
        EXPECT_EQ(m_dlg.Value(CDevDetailsUI::ROW_SSL_PORT)->text(), c.szSslPort);
        EXPECT_EQ(m_dlg.Value(CDevDetailsUI::ROW_CHANNEL_NUM)->text(), "0");
    }
}

TEST_F(CDevDetailsUITest, ClearLeavesNothingOfTheLastDevice)
{
    DEVICE_SEARCH_RECORD stRecord = {};
    std::strcpy(stRecord.szDevType, "VX-IPC-B2431");
    std::strcpy(stRecord.szMac, "02:d1:00:00:00:0b");
    // memset leaves the serial field with no terminating zero. The expectation below needs the row
    // to show exactly the field's 48 characters.
    std::memset(stRecord.szSerialNo, 'S', sizeof(stRecord.szSerialNo));
    std::strcpy(stRecord.szVersion, "AFTER-THE-SERIAL");
    stRecord.nPort = 37777;
    m_dlg.SetDeviceInfo(stRecord, 0, nullptr, 16);
    EXPECT_EQ(m_dlg.Value(CDevDetailsUI::ROW_TYPE)->text(), "VX-IPC-B2431");
    EXPECT_EQ(m_dlg.Value(CDevDetailsUI::ROW_PORT)->text(), "37777");
    EXPECT_EQ(m_dlg.Value(CDevDetailsUI::ROW_CHANNEL_NUM)->text(), "16");
    // A serial number that fills its field stops at the field's end.
    EXPECT_EQ(m_dlg.Value(CDevDetailsUI::ROW_SERIAL_NO)->text(), QString(48, QChar('S')));

    // After Clear, each row from 0 to ROW_COUNT - 1 must read "-", including the type, port and
    // channel rows filled above.
    m_dlg.Clear();
    for (int i = 0; i < CDevDetailsUI::ROW_COUNT; ++i)
        EXPECT_EQ(m_dlg.Value(i)->text(), "-") << i;
}
