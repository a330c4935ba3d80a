/*
 * Holds the process-wide seams of the storage layer: the per-thread last error, the clock, the
 * random source and the backend. Each replaceable piece lives in an atomic pointer that falls back
 * to a built-in default when null, so tests can swap and restore it from any thread. While no
 * backend override is set, the default is chosen from VDPROVIX_CARDREADER on every lookup.
 */
#include "StorageIo.h"

#include "IStorageBackend.h"

#include "CSgIoBackend.h"
#include "sim/CSimCardReader.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// thread_local, so a failure on one thread never overwrites the code another thread is about to
// read.
thread_local uint32_t t_nLastError = SIO_OK;

class CRealSioClock final : public ISioClock
{
public:
    uint64_t TickMs() override
    {
        return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                         std::chrono::steady_clock::now().time_since_epoch())
                                         .count());
    }
    void SleepMs(uint32_t nMs) override { std::this_thread::sleep_for(std::chrono::milliseconds(nMs)); }
};

CRealSioClock g_realClock;
std::atomic<ISioClock*> g_pClock{nullptr};

std::mutex g_mtxRand;
uint32_t g_nRandState = 1;
std::atomic<int (*)()> g_pfnRand{nullptr};

std::atomic<IStorageBackend*> g_pBackend{nullptr};

IStorageBackend& DefaultBackend()
{
    const char* szKind = std::getenv("VDPROVIX_CARDREADER");
    // Only the exact value "sgio" picks the SG_IO backend, created on the first such call; any
    // other value, or none, gives the simulator.
    if (szKind && std::strcmp(szKind, "sgio") == 0) {
        static CSgIoBackend s_sgio;
        return s_sgio;
    }
    return CSimCardReader::Instance();
}

}  // namespace

uint32_t SioGetLastError()
{
    return t_nLastError;
}

void SioSetLastError(uint32_t nError)
{
    t_nLastError = nError;
}

ISioClock::~ISioClock() = default;

ISioClock& SioClock()
{
    ISioClock* p = g_pClock.load();
    return p ? *p : g_realClock;
}

void SetSioClock(ISioClock* pClock)
{
    g_pClock.store(pClock);
}

int SioRand()
{
    if (auto pfn = g_pfnRand.load())
        return pfn() & 0x7FFF;
    std::lock_guard<std::mutex> lock(g_mtxRand);
    // The classic linear congruential generator: callers only need a spread of command tags.
    g_nRandState = g_nRandState * 1103515245u + 12345u;
    // Example: from the initial state 1 the state becomes 1103527590, and 1103527590 / 65536 =
    // 16838 is the first value returned.
    return static_cast<int>((g_nRandState / 65536u) % 32768u);
}

void SetSioRandom(int (*pfnRand)())
{
    g_pfnRand.store(pfnRand);
}

IStorageBackend::~IStorageBackend() = default;

bool IStorageBackend::ScsiBuffered(SIO_HANDLE h, const SIO_SCSI_REQUEST& req, SIO_SCSI_RESULT* pResult)
{
    std::vector<uint8_t> vecBounce(req.nLength);
    // Outgoing data is staged into the bounce buffer; for incoming data the buffer starts zeroed.
    if (req.nLength && req.pData && !req.bDataIn)
        std::memcpy(vecBounce.data(), req.pData, req.nLength);
    SIO_SCSI_REQUEST inner = req;
    inner.pData = req.nLength ? vecBounce.data() : nullptr;
    const bool bOk = ScsiDirect(h, inner, pResult);
    // Copied back whatever ScsiDirect returned, so data from a failed read still reaches the
    // caller.
    if (req.nLength && req.pData && req.bDataIn)
        std::memcpy(req.pData, vecBounce.data(), req.nLength);
    return bOk;
}

IStorageBackend& GetStorageBackend()
{
    IStorageBackend* p = g_pBackend.load();
    return p ? *p : DefaultBackend();
}

void SetStorageBackend(IStorageBackend* pBackend)
{
    g_pBackend.store(pBackend);
}
