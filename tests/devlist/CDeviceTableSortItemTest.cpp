/*
 * Tests check that CDeviceTableSortItem's less-than orders two cells by the sort kind given at
 * construction, reading an optional key from Qt::UserRole + 1. They also check the helpers IsHex12
 * and CollateLessThan. A fixture sets the default locale to US English before each test and
 * restores the previous default afterwards. The table-driven test builds one pair of items per row
 * and checks only the outcome of A < B.
 */
#include "devlist/CDeviceTableSortItem.h"
#include "devlist/DeviceTableSort.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Numeric collation needs a real locale: the rows run under English rules whatever the machine has set.
class CDeviceTableSortItemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Saved before setDefault so TearDown can restore it, even when a test changes the default
        // itself, as the collation test does.
        m_localeBefore = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(m_localeBefore); }

    QLocale m_localeBefore;
};

struct SORT_CASE
{
    const char* szName;
    int nKind;
    const char* szTextA;
    const char* szKeyA; // Qt::UserRole + 1, or nullptr for none
    const char* szTextB;
    const char* szKeyB;
    // Expected value of A < B; equal pairs expect false, as the "ip equal" row shows.
    bool bLess;
};

const SORT_CASE SORT_CASES[] = {
    {"ip last part numeric", SORT_IP, "192.168.1.9", nullptr, "192.168.1.10", nullptr, true},
    {"ip last part numeric, reversed", SORT_IP, "192.168.1.10", nullptr, "192.168.1.9", nullptr, false},
    {"ip first part numeric", SORT_IP, "10.0.0.1", nullptr, "9.0.0.1", nullptr, false},
    {"ip equal", SORT_IP, "10.0.0.1", nullptr, "10.0.0.1", nullptr, false},
    {"ip v6 by collation", SORT_IP, "fe80::2", nullptr, "fe80::10", nullptr, true},
    {"ip serial number key by collation", SORT_IP, "SN0009", nullptr, "SN0010", nullptr, true},
    {"port numeric", SORT_PORT, "9", nullptr, "10", nullptr, true},
    {"port numeric, wide", SORT_PORT, "37777", nullptr, "8080", nullptr, false},
    {"port empty by collation", SORT_PORT, "", nullptr, "37777", nullptr, true},
    {"mac numeric key", SORT_MAC, "00:12:34:56:78:9a", "00123456789a", "00:12:34:56:78:9b", "00123456789b", true},
    {"mac numeric key, reversed", SORT_MAC, "00:12:34:56:78:9b", "00123456789b", "00:12:34:56:78:9a",
     "00123456789a", false},
    {"mac high byte", SORT_MAC, "02:00:00:00:00:10", "020000000010", "0a:00:00:00:00:01", "0a0000000001", true},
    {"mac bad key by collation", SORT_MAC, "zz:1", "zz1", "aa:2", "aa2", false},
    {"mac short key by collation", SORT_MAC, "02:01", "0201", "02:00:00:00:00:00", "020000000000", false},
    {"version numeric parts", SORT_VERSION, "2.800.9.R.230215", "2.800.9.R.230215", "2.800.10.R.230215",
     "2.800.10.R.230215", true},
    {"version key before text", SORT_VERSION, "B", "1.0", "A", "2.0", true},
    {"version without key uses text", SORT_VERSION, "B", "", "A", "", false},
    {"version build date", SORT_VERSION, "1.0.R.230101", "1.0.R.230101", "1.0.R.221231", "1.0.R.221231", false},
    {"kind text", SORT_TEXT, "IPC", nullptr, "NVR", nullptr, true},
    {"kind numeric suffix", SORT_TEXT, "IPC2", nullptr, "IPC10", nullptr, true},
    {"state text", SORT_TEXT, "Initalized", nullptr, "Not initialized", nullptr, true},
    {"model case only", SORT_TEXT, "vx-b2", nullptr, "VX-B10", nullptr, true},
    {"unknown kind as text", 42, "b", nullptr, "a", nullptr, false},
};

} // namespace

TEST_F(CDeviceTableSortItemTest, OrdersEachColumnByItsKind)
{
    for (const SORT_CASE& c : SORT_CASES)
    {
        // All rows run inside one test, so the trace names the row that failed.
        SCOPED_TRACE(c.szName);
        CDeviceTableSortItem itemA(QString::fromUtf8(c.szTextA), c.nKind);
        CDeviceTableSortItem itemB(QString::fromUtf8(c.szTextB), c.nKind);
        // A nullptr key leaves the role unset, which differs from the empty key that "version
        // without key uses text" sets.
        if (c.szKeyA)
            itemA.setData(Qt::UserRole + 1, QString::fromUtf8(c.szKeyA));
        if (c.szKeyB)
            itemB.setData(Qt::UserRole + 1, QString::fromUtf8(c.szKeyB));
        // Only operator< is exercised; each reversed row checks the other direction.
        EXPECT_EQ(itemA < itemB, c.bLess);
    }
}

TEST_F(CDeviceTableSortItemTest, RecognisesTwelveHexDigits)
{
    struct HEX_CASE
    {
        const char* szText;
        bool bHex12;
    };
    // Only exactly twelve hex characters pass, in either case: eleven or thirteen characters, a
    // 'g', or an empty string fail.
    const HEX_CASE cases[] = {
        {"00123456789a", true}, {"ABCDEFabcdef", true}, {"00123456789", false},
        {"00123456789ab", false}, {"00123456789g", false}, {"", false},
    };
    for (const HEX_CASE& c : cases)
    {
        SCOPED_TRACE(c.szText);
        EXPECT_EQ(IsHex12(QString::fromLatin1(c.szText)), c.bHex12);
    }
}

TEST_F(CDeviceTableSortItemTest, CollationFollowsTheDefaultLocale)
{
    // The cached collator must notice a change of the default locale.
    EXPECT_TRUE(CollateLessThan("a9", "a10"));
    // After the switch to German rules, the same call must still order "a9" before "a10".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_TRUE(CollateLessThan("a9", "a10"));
    EXPECT_TRUE(CollateLessThan(QString::fromUtf8("\xc3\xa4"), "b"));
    // The C locale would collate byte-wise and put "a10" first; numeric order holds there too.
    QLocale::setDefault(QLocale::c());
    // Under the C locale, "IPC2" must still sort before "IPC10", and the check below confirms the
    // reverse order is false.
    EXPECT_TRUE(CollateLessThan("IPC2", "IPC10"));
    EXPECT_FALSE(CollateLessThan("IPC10", "IPC2"));
}
