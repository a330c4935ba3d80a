/*
 * Drives CDevice's storage read and format paths against the simulated farm in farm-storage.json,
 * checking both the disk records the device keeps and the request text the simulator logged. Each
 * test fetches a device by offset and kind, calls GetStorageInfo first, and only then
 * FormatStorage; the format requests the tests expect carry the name and file system of the disk
 * that read stored at that index. Results are judged through HasMessage, RequestParams and the
 * disk array. Failures are injected per serial and request key with BK_SimSetFailure, and the
 * request log is cleared before any call whose request text is compared.
 */
#include "CDeviceTestBase.h"

#include "WaitUntil.h"

#include "device/CDevice.h"
#include "device/DeviceConstants.h"

#include "foundation/ResultCodes.h"

#include "bksim.h"

#include <cstring>
#include <string>

namespace {

// Set as the test device's password in SetUp; the recorder format test requires that this text
// never shows up in the logged requests, where a masked value is expected instead.
const char PASSWORD[] = "Store-Admin-01";

// Substring search used on the newline-separated request log; an empty strPart always matches,
// because find returns 0 for it.
bool Contains(const std::string& strText, const std::string& strPart)
{
    return strText.find(strPart) != std::string::npos;
}

} // namespace

class DeviceStorageTest : public CDeviceTestBase
{
protected:
    void SetUp() override
    {
        // The base setup has to run before the farm is loaded, and the password is stored only
        // after LoadFarm.
        CDeviceTestBase::SetUp();
        LoadFarm("farm-storage.json");
        m_stTestDevice.strPassword = PASSWORD;
    }

};

TEST_F(DeviceStorageTest, RecorderDisksAreReadWithGroupsStatesAndSpaces)
{
    // Offset 30 is a recorder with three disks; sdc reports no group and no IsError field, so its
    // group and state are expected to be 0.
    CDevice* pRecorder = Device(30, "NVR");
    ASSERT_NE(pRecorder, nullptr);
    ASSERT_TRUE(pRecorder->GetStorageInfo(true));
    // Status 0 marks a successful read; the failing cases below expect status 1 together with an
    // error code.
    EXPECT_TRUE(HasMessage(OPERATE_GET_STORAGE, 0));
    // The list request carries an empty text, not null.
    EXPECT_TRUE(Contains(RequestParams(), "storage.getDeviceAllInfo|\"\"\n"));
    // The count bounds GetDisk, so index 3 of three disks must return null, as checked after the
    // loop.
    ASSERT_EQ(pRecorder->m_nDiskCount, 3);
    struct EXPECTED
    {
        const char* szName;
        int nGroup;
        int nState;
        double dTotal;
        double dFree;
        const char* szFs;
    };
    const EXPECTED DISKS[] = {
        {"sda", 1, 1, 1000204886016.0, 500102443008.0, "ext4"},
        {"sdb", 2, 2, 2000409772032.0, 1000204886016.0, "ext4"},
        {"sdc", 0, 0, 4000819544064.0, 4000819544064.0, "xfs"}, // unknown group, no "IsError"
    };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(DISKS[i].szName);
        const STORAGE_DISK_INFO* pDisk = pRecorder->GetDisk(i);
        ASSERT_NE(pDisk, nullptr);
        EXPECT_EQ(pDisk->strName, DISKS[i].szName);
        EXPECT_EQ(pDisk->nGroup, DISKS[i].nGroup);
        EXPECT_EQ(pDisk->nState, DISKS[i].nState);
        EXPECT_DOUBLE_EQ(pDisk->dTotalSpace, DISKS[i].dTotal);
        EXPECT_DOUBLE_EQ(pDisk->dFreeSpace, DISKS[i].dFree);
        EXPECT_EQ(pDisk->strFileSystem, DISKS[i].szFs);
        // Recorder disks carry no CID here; the camera test is where a CID is read from a card.
        EXPECT_TRUE(pDisk->jsCID.isNull());
    }
    EXPECT_EQ(pRecorder->GetDisk(3), nullptr);

    // A disk without "IsError" never shows a value left from an earlier read.
    pRecorder->m_stDisks[2].nState = 2;
    pRecorder->m_stDisks[2].strFileSystem = "stale";
    ASSERT_TRUE(pRecorder->GetStorageInfo(false));
    EXPECT_EQ(pRecorder->GetDisk(2)->nState, 0);
    EXPECT_EQ(pRecorder->GetDisk(2)->strFileSystem, "xfs");
}

TEST_F(DeviceStorageTest, OnlyTheFirst128DisksAreKept)
{
    // Offset 31 reports more disks than STORAGE_DISK_MAX; the count stops at the maximum, index
    // 127 holds the 128th disk sd128, and no request names sd129, so per-disk requests stop at the
    // limit too.
    CDevice* pRecorder = Device(31, "NVR");
    ASSERT_NE(pRecorder, nullptr);
    ASSERT_TRUE(pRecorder->GetStorageInfo(false));
    EXPECT_EQ(pRecorder->m_nDiskCount, DevConst::STORAGE_DISK_MAX);
    EXPECT_EQ(pRecorder->GetDisk(127)->strName, "sd128");
    EXPECT_FALSE(Contains(RequestParams(), "\"sd129\""));
}

TEST_F(DeviceStorageTest, FailedReadsReportAndStopEarly)
{
    // Offset 32 fails the list request with 0x80000017: the read returns false, posts status 1
    // with that code, keeps no disks and sends no workDirectory request, since the per-disk step
    // is never reached.
    CDevice* pBroken = Device(32, "NVR");
    ASSERT_NE(pBroken, nullptr);
    EXPECT_FALSE(pBroken->GetStorageInfo(true));
    EXPECT_TRUE(HasMessage(OPERATE_GET_STORAGE, 1, 0x80000017));
    EXPECT_EQ(pBroken->m_nDiskCount, 0);
    EXPECT_FALSE(Contains(RequestParams(), "workDirectory"));

    // A failed per-disk request fails the read, but every disk is still asked for.
    CDevice* pRecorder = Device(30, "NVR");
    ASSERT_NE(pRecorder, nullptr);
    // The failure key is the request kind and method joined by a colon; here every per-disk info
    // request fails with 0x80000002.
    ASSERT_TRUE(BK_SimSetFailure("SIMS1001", "JsonRpc:workDirectory.getInfo", 0x80000002u));
    EXPECT_FALSE(pRecorder->GetStorageInfo(true));
    EXPECT_TRUE(HasMessage(OPERATE_GET_STORAGE, 1, 0x80000002));
    // The list still yields three disks, and disk 2 still gets its file system, even though the
    // read as a whole reports failure.
    EXPECT_EQ(pRecorder->m_nDiskCount, 3);
    EXPECT_EQ(pRecorder->GetDisk(2)->strFileSystem, "xfs");

    // Without a session: the message only, no request.
    CDevice* pOffline = Device(20, "IPC", false);
    ASSERT_NE(pOffline, nullptr);
    EXPECT_FALSE(pOffline->GetStorageInfo(true));
    // Without a session the read posts ERR_FAILED, and the request log stays empty because nothing
    // is sent.
    EXPECT_TRUE(HasMessage(OPERATE_GET_STORAGE, 1, static_cast<int>(ERR_FAILED)));
    EXPECT_EQ(RequestParams(), "");
}

TEST_F(DeviceStorageTest, CameraCardCarriesCidAndSmartAndFormatsAsFat32)
{
    CDevice* pCamera = Device(20, "IPC");
    ASSERT_NE(pCamera, nullptr);
    ASSERT_TRUE(pCamera->GetStorageInfo(false));
    ASSERT_EQ(pCamera->m_nDiskCount, 1);
    const STORAGE_DISK_INFO* pCard = pCamera->GetDisk(0);
    // CID and SMART are kept as JSON values, read here by field name from the card's record.
    EXPECT_EQ(pCard->jsCID["ProductDate"].asString(), "2025-3");
    EXPECT_EQ(pCard->jsSMART["dwActiveTime"].asInt(), 202505);
    EXPECT_EQ(pCard->strFileSystem, "FAT32");

    // The log is cleared so that only the format's own requests are compared below.
    BK_SimClearRequestLog();
    EXPECT_TRUE(pCamera->FormatStorage(0));
    EXPECT_TRUE(HasMessage(OPERATE_FORMAT, 0));
    const std::string strParams = RequestParams();
    // For a camera, the instance request names no disk and the format targets every partition with
    // "*", using the card's FAT32 file system.
    EXPECT_TRUE(Contains(strParams, "devStorage.factory.instance|{\"name\":\"\"}\n")) << strParams;
    EXPECT_TRUE(Contains(strParams, "devStorage.formatPatition|{\"fs\":\"FAT32\",\"part\":\"*\"}\n")) << strParams;
}

TEST_F(DeviceStorageTest, RecorderFormatSendsItsPasswordOnlyToTheDevice)
{
    CDevice* pRecorder = Device(30, "NVR");
    ASSERT_NE(pRecorder, nullptr);
    ASSERT_TRUE(pRecorder->GetStorageInfo(false));
    BK_SimClearRequestLog();
    EXPECT_TRUE(pRecorder->FormatStorage(1));
    EXPECT_TRUE(HasMessage(OPERATE_FORMAT, 0));
    const std::string strParams = RequestParams();
    // Index 1 picks sdb, so both the instance name and the part are sdb, and fs is sdb's ext4.
    EXPECT_TRUE(Contains(strParams, "devStorage.factory.instance|{\"name\":\"sdb\"}\n")) << strParams;
    // In the logged text the authN value appears as six asterisks, not as the real password.
    EXPECT_TRUE(Contains(strParams, "devStorage.formatPatition|{\"authN\":\"******\",\"fs\":\"ext4\",\"part\":\"sdb\"}"))
        << strParams;
    EXPECT_FALSE(Contains(strParams, PASSWORD));

    // The device checks the password it receives.
    m_vecMessages.clear();
    // FormatStorage sends whatever m_szPassword holds, so overwriting it makes the simulated
    // device refuse the format with status 1.
    std::strcpy(pRecorder->m_szPassword, "Wrong-Pass-99");
    EXPECT_FALSE(pRecorder->FormatStorage(0));
    EXPECT_TRUE(HasMessage(OPERATE_FORMAT, 1));
    // After the clear, every message posted by the refused format must carry a non-zero code.
    for (const STMESSAGE& stMsg : m_vecMessages)
        EXPECT_NE(stMsg.nErrCode, 0);
}

TEST_F(DeviceStorageTest, FormatWithoutADiskOrAnObjectSendsNoFormat)
{
    struct CASE
    {
        const char* szName;
        int nOffset;
        const char* szKind;
        int nIndex;
        bool bInstanceFails;
        // The expected log text is compared whole, so "" also asserts that no request was sent at
        // all.
        const char* szSent; // what the sim was asked, "" for nothing
    };
    const CASE CASES[] = {
        {"index past the disks", 30, "NVR", 3, false, ""},
        {"negative index", 30, "NVR", -1, false, ""},
        {"camera without a card", 21, "IPC", 0, false, ""},
        {"instance 0", 30, "NVR", 0, true, "devStorage.factory.instance|{\"name\":\"sda\"}\n"},
    };
    for (const CASE& c : CASES) {
        SCOPED_TRACE(c.szName);
        CDevice* pDevice = Device(c.nOffset, c.szKind);
        ASSERT_NE(pDevice, nullptr);
        // The result is ignored because offset 21 is a camera without a card, and its read is not
        // what this case tests.
        pDevice->GetStorageInfo(false);
        // SIMS1001 belongs to offset 30 and SIMS1004 to offset 21; a code of 0 lifts an earlier
        // injection, so only the "instance 0" case fails the instance request.
        BK_SimSetFailure(c.nOffset == 30 ? "SIMS1001" : "SIMS1004", "JsonRpc:devStorage.factory.instance",
                         c.bInstanceFails ? 0x80000002u : 0u);
        BK_SimClearRequestLog();
        m_vecMessages.clear();
        EXPECT_FALSE(pDevice->FormatStorage(c.nIndex));
        EXPECT_TRUE(HasMessage(OPERATE_FORMAT, 1));
        // In the "instance 0" case, the instance request for sda is logged but no formatPatition
        // follows it.
        EXPECT_EQ(RequestParams(), c.szSent);
        // Every refused format must leave the format flag released.
        EXPECT_FALSE(pDevice->IsFormatting());
    }
}

TEST_F(DeviceStorageTest, OneFormatAtATime)
{
    CDevice* pCamera = Device(20, "IPC");
    ASSERT_NE(pCamera, nullptr);
    ASSERT_TRUE(pCamera->GetStorageInfo(false));
    // A second BeginFormat is refused while the first claim is held.
    EXPECT_TRUE(pCamera->BeginFormat());
    EXPECT_FALSE(pCamera->BeginFormat());
    // FormatStorage still succeeds while that claim is held and leaves IsFormatting false
    // afterwards, so a new BeginFormat succeeds, and EndFormat releases it at the end.
    EXPECT_TRUE(pCamera->FormatStorage(0));
    EXPECT_FALSE(pCamera->IsFormatting());
    EXPECT_TRUE(pCamera->BeginFormat());
    pCamera->EndFormat();
}
