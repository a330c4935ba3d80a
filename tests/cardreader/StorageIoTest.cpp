/*
 * Tests the storage I/O layer under the card-reader code: drive letters in the volume catalogue,
 * the mass-storage device's pass-through retries, its locking, opening and naming, and the
 * requests built by the SG_IO backend. The first three tests run against the simulated reader
 * through the shared fixture, whose clock records each sleep. The SG_IO test builds a backend with
 * FakeIoctl in place of the system call. FakeIoctl records each header in g_lastHdr, then either
 * fails with g_nIoctlErrno or answers from g_reply, and the test sets both before each call.
 */
#include "CCardReaderTestBase.h"

#include "CMassStorageDevice.h"
#include "CSgIoBackend.h"
#include "IStorageBackend.h"

#include <scsi/sg.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

using CStorageIoTest = CCardReaderTestBase;

TEST_F(CStorageIoTest, CatalogueGivesLettersFromDAndKeepsThem)
{
    const int nStick = Plug(R"({"kind": "plain", "serial": "S1"})");
    const int nReader = Plug(READER_JSON);
    const int nFixedUsb = Plug(R"({"kind": "plain", "removable": false})");
    const int nInternal = Plug(R"({"kind": "plain", "usb": false})");
    // Only removable USB disks get letters, handed out from D in plug order. A non-removable USB
    // disk and a non-USB disk get 0.
    EXPECT_EQ(LetterOf(nStick), 'D');
    EXPECT_EQ(LetterOf(nReader), 'E');
    EXPECT_EQ(LetterOf(nFixedUsb), 0);
    EXPECT_EQ(LetterOf(nInternal), 0);
    SIO_VOLUME root;
    // C names the root file system, with root path "C:/".
    ASSERT_TRUE(CVolumeCatalog::Instance().Find('C', &root));
    EXPECT_EQ(root.strRoot, "C:/");
    EXPECT_TRUE(root.disk.bRootFs);

    // The stick goes: the reader keeps E; the next disk takes the free D, the one after that F.
    SimReader_Unplug(nStick);
    CVolumeCatalog::Instance().Refresh();
    EXPECT_EQ(LetterOf(nReader), 'E');
    const int nSecond = Plug(R"({"kind": "plain"})");
    const int nThird = Plug(R"({"kind": "plain"})");
    EXPECT_EQ(LetterOf(nSecond), 'D');
    EXPECT_EQ(LetterOf(nThird), 'F');
    // Find fills the volume record with the disk's reported vendor, product and flags.
    ASSERT_TRUE(CVolumeCatalog::Instance().Find('E', &root));
    EXPECT_EQ(root.strRoot, "E:/");
    EXPECT_EQ(root.disk.strVendor, "Sunny");
    EXPECT_EQ(root.disk.strProduct, "TFCard Mptool001");
    EXPECT_TRUE(root.disk.bRemovable && root.disk.bUsb);
}

// The pass-through's retries: three errors of a busy or vanishing device are tried five times, 80 ms apart.
TEST_F(CStorageIoTest, PassThroughRetriesOnlyTransientErrors)
{
    const int nReader = Plug(READER_JSON);
    struct CASE
    {
        const char* szName;
        uint32_t nError;
        int nFailures;
        bool bResult;
        size_t nAttempts;
        uint64_t nSleptMs;
    };
    // A failure count of -1 keeps failing. Five failed tries take 400 ms, so a sleep follows every
    // failure including the last, and two failures before a success give 160 ms over three
    // attempts. Access denied and a bad parameter fail at the first try with no sleep.
    const CASE CASES[] = {
        {"general failure", SIO_ERROR_GEN_FAILURE, -1, false, 5, 400},
        {"device not there", SIO_ERROR_DEV_NOT_EXIST, -1, false, 5, 400},
        {"not connected", SIO_ERROR_DEVICE_NOT_CONNECTED, -1, false, 5, 400},
        {"not connected twice, then fine", SIO_ERROR_DEVICE_NOT_CONNECTED, 2, true, 3, 160},
        {"access denied", SIO_ERROR_ACCESS_DENIED, -1, false, 1, 0},
        {"bad parameter", SIO_ERROR_INVALID_PARAMETER, -1, false, 1, 0},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.szName);
        CMassStorageDevice dev;
        // A new device is opened for each case. Faults, the log and the sleeps are cleared after
        // the open, so the open's own traffic is not counted.
        ASSERT_TRUE(dev.Open(LetterOf(nReader)));
        SimReader_ClearFaults(nReader);
        SimReader_ClearCdbLog(nReader);
        m_clock.ClearSleeps();
        Fault(nReader, SIM_FAULT_ERROR, 0xB3, c.nFailures, c.nError);
        const uint8_t arrCdb[16] = {0xB3};
        uint8_t arrReply[512];
        // Preset to 0xEE so that a success must overwrite it with SIO_SCSI_GOOD.
        uint8_t nStatus = 0xEE;
        EXPECT_EQ(dev.ScsiCommand(arrCdb, arrReply, 512, 1, 10, 16, &nStatus, nullptr), c.bResult);
        EXPECT_EQ(Log(nReader).size(), c.nAttempts);
        EXPECT_EQ(m_clock.SleptMs(), c.nSleptMs);
        if (c.bResult)
            EXPECT_EQ(nStatus, SIO_SCSI_GOOD);
        else
            EXPECT_EQ(SioGetLastError(), c.nError);
    }
    // No handle or no CDB: fails at once, whatever error an earlier call left.
    CMassStorageDevice closed;
    const uint8_t arrCdb[16] = {0xB3};
    // GEN_FAILURE is one of the retried errors, so an empty sleep list shows that these early
    // failures do not retry on it.
    SioSetLastError(SIO_ERROR_GEN_FAILURE);
    m_clock.ClearSleeps();
    EXPECT_FALSE(closed.ScsiCommand(arrCdb, nullptr, 0, 1, 10, 16, nullptr, nullptr));
    CMassStorageDevice open;
    ASSERT_TRUE(open.Open(LetterOf(nReader)));
    EXPECT_FALSE(open.ScsiCommand(nullptr, nullptr, 0, 1, 10, 16, nullptr, nullptr));
    EXPECT_TRUE(m_clock.Sleeps().empty());
}

TEST_F(CStorageIoTest, VolumeDeviceLockOpenAndName)
{
    const int nReader = Plug(READER_JSON);
    const char cLetter = LetterOf(nReader);
    CMassStorageDevice dev;
    EXPECT_FALSE(dev.Lock(true)) << "no handle";
    ASSERT_TRUE(dev.Open(cLetter));
    // Opening again closes the held handle first.
    ASSERT_TRUE(dev.Open(cLetter));
    EXPECT_EQ(SimReader_OpenHandles(nReader), 1);

    SimReader_ClearCdbLog(nReader);
    EXPECT_TRUE(dev.Lock(true));
    EXPECT_TRUE(dev.Lock(true));
    EXPECT_EQ(Opcodes(nReader), std::vector<int>{0xFF}) << "a second lock sends nothing";
    // Unlocking succeeds twice as well.
    EXPECT_TRUE(dev.Lock(false));
    EXPECT_TRUE(dev.Lock(false));

    // Another holder keeps the lock: 100 refusals, 20 ms apart.
    CMassStorageDevice other;
    ASSERT_TRUE(other.Open(cLetter));
    ASSERT_TRUE(other.Lock(true));
    m_clock.ClearSleeps();
    EXPECT_FALSE(dev.Lock(true));
    EXPECT_EQ(m_clock.SleptMs(), 2000u);
    // Closing the other device frees the lock, so the next Lock(true) succeeds.
    other.Close();
    EXPECT_TRUE(dev.Lock(true));

    SIO_DEVICE_NUMBER number;
    // An invalid handle passed explicitly fails even though the device holds an open handle.
    EXPECT_FALSE(dev.GetDeviceNumber(SIO_INVALID_HANDLE, &number, sizeof(number)));
    char szName[64];
    ASSERT_TRUE(dev.GetVolumeName(szName, sizeof(szName)));
    const std::string strName = szName;
    EXPECT_EQ(strName, "/dev/sim-sd" + std::to_string(nReader));
    EXPECT_FALSE(dev.GetVolumeName(szName, uint32_t(strName.size()))) << "no room for the terminating zero";
    EXPECT_TRUE(dev.GetVolumeName(szName, uint32_t(strName.size() + 1)));
    EXPECT_TRUE(dev.Dismount());
    EXPECT_TRUE(dev.Offline());
    EXPECT_TRUE(dev.Online());
    dev.Close();
    // Once the device is closed, Dismount fails.
    EXPECT_FALSE(dev.Dismount());
    EXPECT_EQ(SimReader_OpenHandles(nReader), 0);

    m_clock.ClearSleeps();
    // A drive path with no volume behind it is retried five times with 200 ms sleeps before
    // failing.
    EXPECT_FALSE(dev.OpenByPath("\\\\.\\Q:"));
    EXPECT_EQ(m_clock.Sleeps(), std::vector<uint32_t>(5, 200));
    // Both the drive-letter form and the device node path open the reader, and the handle count of
    // one shows that the earlier handle was closed.
    EXPECT_TRUE(dev.OpenByPath((std::string("\\\\.\\") + cLetter + ":").c_str()));
    EXPECT_TRUE(dev.OpenByPath(("/dev/sim-sd" + std::to_string(nReader)).c_str()));
    EXPECT_EQ(SimReader_OpenHandles(nReader), 1);
}

// ---- SG_IO backend: the request it builds and how it reads the answer, through an injected ioctl.

sg_io_hdr_t g_lastHdr;
int g_nIoctlErrno = 0;
sg_io_hdr_t g_reply;

// Answers only SG_IO requests. The header is copied before any injected errno is applied, so
// requests can be checked even for failing calls. The status fields and duration come from
// g_reply, and the sense buffer gets sb_len_wr bytes of 0x70.
int FakeIoctl(int /*nFd*/, unsigned long nRequest, void* pArg)
{
    if (nRequest != SG_IO)
        return errno = EINVAL, -1;
    auto* pHdr = static_cast<sg_io_hdr_t*>(pArg);
    g_lastHdr = *pHdr;
    if (g_nIoctlErrno) {
        errno = g_nIoctlErrno;
        return -1;
    }
    pHdr->status = g_reply.status;
    pHdr->host_status = g_reply.host_status;
    pHdr->driver_status = g_reply.driver_status;
    pHdr->duration = g_reply.duration;
    pHdr->sb_len_wr = g_reply.sb_len_wr;
    if (g_reply.sb_len_wr)
        std::memset(pHdr->sbp, 0x70, g_reply.sb_len_wr);
    return 0;
}

TEST(CSgIoBackendTest, MapsRequestsAndResults)
{
    CSgIoBackend backend(&FakeIoctl);
    // Adopt takes two descriptors opened on /dev/null, and FakeIoctl ignores the descriptor it is
    // given.
    const SIO_HANDLE h = backend.Adopt(::open("/dev/null", O_RDWR), ::open("/dev/null", O_RDONLY));
    ASSERT_NE(h, SIO_INVALID_HANDLE);
    EXPECT_TRUE(backend.TryLock(h));
    EXPECT_TRUE(backend.Unlock(h));

    const uint8_t arrCdb[16] = {0xEE, 0x00, 0x00, 0x01};
    uint8_t arrData[512];
    SIO_SCSI_REQUEST req;
    req.pCdb = arrCdb;
    req.nCdbLength = 16;
    req.pData = arrData;
    req.nLength = 512;
    req.bDataIn = 1;
    req.nTimeoutSec = 10;
    SIO_SCSI_RESULT result;

    struct CASE
    {
        const char* szName;
        int nErrno;
        uint8_t nStatus;
        uint16_t nHost, nDriver;
        bool bOk;
        uint32_t nError;
    };
    // Errno values and some host or driver statuses map to SIO errors. A CHECK CONDITION with
    // driver status 0x08 still succeeds and passes back the sense length and duration.
    const CASE CASES[] = {
        {"good", 0, 0, 0, 0, true, SIO_OK},
        {"check condition with sense", 0, SIO_SCSI_CHECK_CONDITION, 0, 0x08, true, SIO_OK},
        {"vendor opcode without the capability", EPERM, 0, 0, 0, false, SIO_ERROR_PRIVILEGE_NOT_HELD},
        {"no access to the node", EACCES, 0, 0, 0, false, SIO_ERROR_ACCESS_DENIED},
        {"unplugged", ENODEV, 0, 0, 0, false, SIO_ERROR_DEVICE_NOT_CONNECTED},
        {"host: no connect", 0, 0, 0x01, 0, false, SIO_ERROR_DEVICE_NOT_CONNECTED},
        {"host: time-out", 0, 0, 0x03, 0, false, SIO_ERROR_SEM_TIMEOUT},
        {"driver error", 0, 0, 0, 0x06, false, SIO_ERROR_GEN_FAILURE},
        {"i/o error", EIO, 0, 0, 0, false, SIO_ERROR_GEN_FAILURE},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.szName);
        g_nIoctlErrno = c.nErrno;
        std::memset(&g_reply, 0, sizeof(g_reply));
        g_reply.status = c.nStatus;
        g_reply.host_status = c.nHost;
        g_reply.driver_status = c.nDriver;
        g_reply.duration = 42;
        // Sense bytes are reported only when a status is set: 18 for CHECK CONDITION, 0 otherwise.
        g_reply.sb_len_wr = c.nStatus ? 18 : 0;
        result = SIO_SCSI_RESULT();
        EXPECT_EQ(backend.ScsiDirect(h, req, &result), c.bOk);
        EXPECT_EQ(g_lastHdr.interface_id, 'S');
        EXPECT_EQ(g_lastHdr.cmd_len, 16);
        EXPECT_EQ(g_lastHdr.cmdp[0], 0xEE);
        EXPECT_EQ(g_lastHdr.dxfer_direction, SG_DXFER_FROM_DEV);
        EXPECT_EQ(g_lastHdr.dxfer_len, 512u);
        EXPECT_EQ(g_lastHdr.dxferp, arrData) << "data is passed in place";
        // The request's 10-second timeout is passed in milliseconds.
        EXPECT_EQ(g_lastHdr.timeout, 10000u);
        if (c.bOk) {
            EXPECT_EQ(result.nScsiStatus, c.nStatus);
            EXPECT_EQ(result.nSenseLength, c.nStatus ? 18 : 0);
            EXPECT_EQ(result.nElapsedMs, 42u);
        } else {
            EXPECT_EQ(SioGetLastError(), c.nError);
        }
    }
    g_nIoctlErrno = 0;
    req.nLength = 0;
    req.pData = nullptr;
    EXPECT_TRUE(backend.ScsiDirect(h, req, &result));
    // A zero data length gives SG_DXFER_NONE.
    EXPECT_EQ(g_lastHdr.dxfer_direction, SG_DXFER_NONE);
    req.bDataIn = 0;
    req.nLength = 512;
    req.pData = arrData;
    // ScsiBuffered with bDataIn 0 writes to the device from its own copy of the data.
    EXPECT_TRUE(backend.ScsiBuffered(h, req, &result));
    EXPECT_EQ(g_lastHdr.dxfer_direction, SG_DXFER_TO_DEV);
    EXPECT_NE(g_lastHdr.dxferp, arrData) << "buffered goes through a copy";
    EXPECT_NE(CSgIoBackend::ErrorText(SIO_ERROR_PRIVILEGE_NOT_HELD).find("CAP_SYS_RAWIO"), std::string::npos);
    backend.Close(h);
}

}  // namespace
