/*
 * Simulates a firmware upgrade of a farm device. SimStartUpgrade checks the session and the file,
 * copies the device's "upgrade" script and registers a handle, and SimSendUpgrade starts one
 * worker thread per handle that runs RunUpgrade. The worker reports byte progress for the send,
 * checks the package against the device's model, reports the device's write percentages and a
 * final code, and may take the device offline for a reboot. Each UPGRADE's flags live under its
 * own mutex and condition variable, while g_mutex guards the handle map and the thread list,
 * always taken before an upgrade's mutex; finished workers are joined on the next start.
 */
#include "SimUpgrade.h"

#include "CSimNetwork.h"
#include "SimFirmwarePackage.h"
#include "SimLastError.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// What a device does with an upgrade; read from its "upgrade" script.
struct UPGRADE_SCRIPT
{
    // Defaults kept for any field the script leaves out: nStepMs is the pause before each report,
    // nSendSteps the number of byte-progress reports, and vecDeviceSteps the percentages reported
    // while the device writes.
    int nStepMs = 30;
    int nSendSteps = 10;
    std::vector<int> vecDeviceSteps = {25, 50, 75, 100};
    std::string strFail;      // "", "write", "silent", "lostMidSend", "silentAfterSent"
    bool bReboot = true;
    int nRebootMs = 300;
};

// One handle's state, shared through a shared_ptr by the caller's thread and the worker, so it
// outlives its removal from g_mapUpgrades; bStop, bShutdown, bInCallback and idThread are read and
// written under mutex.
struct UPGRADE
{
    BK_HANDLE lHandle = 0;
    BK_HANDLE lLoginID = 0;
    SIM_DEVICE_PTR pDevice;
    std::string strPath;
    BK_UPGRADE_CALLBACK cb32 = nullptr;
    BK_UPGRADE_CALLBACK64 cb64 = nullptr;
    void* pUser = nullptr;
    UPGRADE_SCRIPT stScript;

    std::mutex mutex;
    std::condition_variable cv;
    bool bStop = false;     // no more callbacks
    bool bShutdown = false; // end the thread now, reboot included
    // True while Report runs a callback outside the lock; SimStopUpgrade waits on cv until it
    // turns false.
    bool bInCallback = false;
    // Set by the worker as its first step; compared with the current thread so a stop or stop-all
    // from inside the worker does not wait for or join itself.
    std::thread::id idThread;
    std::thread thread;
    // Makes a second SimSendUpgrade on the same handle fail as an invalid handle.
    bool bSent = false;
};
using UPGRADE_PTR = std::shared_ptr<UPGRADE>;

std::mutex g_mutex;
BK_HANDLE g_lNextHandle = 0x5000;
std::map<BK_HANDLE, UPGRADE_PTR> g_mapUpgrades; // started and not stopped
std::vector<UPGRADE_PTR> g_vecThreads;          // every upgrade with a thread, until joined

// The only fields SimCheckUpgradeScript accepts.
const std::set<std::string> SCRIPT_KEYS = {"stepMs", "sendSteps", "deviceSteps", "fail", "reboot", "rebootMs"};
const std::set<std::string> FAIL_KINDS = {"", "write", "silent", "lostMidSend", "silentAfterSent"};

// A non-object gives all defaults; each present field replaces its default as the JSON value
// converts, with no range check here.
UPGRADE_SCRIPT ReadScript(const Json::Value& js)
{
    UPGRADE_SCRIPT st;
    if (!js.isObject())
        return st;
    st.nStepMs = js.get("stepMs", st.nStepMs).asInt();
    st.nSendSteps = js.get("sendSteps", st.nSendSteps).asInt();
    // A present deviceSteps replaces the whole default list, so an empty array means no device
    // percentages are reported.
    if (js.isMember("deviceSteps")) {
        st.vecDeviceSteps.clear();
        for (const Json::Value& jsStep : js["deviceSteps"])
            st.vecDeviceSteps.push_back(jsStep.asInt());
    }
    st.strFail = js.get("fail", "").asString();
    st.bReboot = js.get("reboot", true).asBool();
    st.nRebootMs = js.get("rebootMs", st.nRebootMs).asInt();
    return st;
}

// Waits nMs unless the upgrade is ended; false when it was.
bool Wait(const UPGRADE_PTR& p, int nMs, bool bUntilShutdownOnly)
{
    // With bUntilShutdownOnly a stop is ignored and only a shutdown cuts the wait short; the
    // result is true when the full time passed with no ending flag set.
    std::unique_lock<std::mutex> lock(p->mutex);
    p->cv.wait_for(lock, std::chrono::milliseconds(nMs),
                   [&] { return p->bShutdown || (!bUntilShutdownOnly && p->bStop); });
    return !(p->bShutdown || (!bUntilShutdownOnly && p->bStop));
}

// Reports progress unless the upgrade was stopped; a stop waits for a report that runs.
bool Report(const UPGRADE_PTR& p, int64_t nTotal, int64_t nSent)
{
    {
        // Checking the flags and setting bInCallback in one locked step means a stop that takes
        // the lock afterwards sees the callback running and waits for it.
        std::lock_guard<std::mutex> lock(p->mutex);
        if (p->bStop || p->bShutdown)
            return false;
        p->bInCallback = true;
    }
    // The callback runs without the lock, so it may call SimStopUpgrade on its own handle.
    if (p->cb64)
        p->cb64(p->lLoginID, p->lHandle, nTotal, nSent, p->pUser);
    else if (p->cb32)
        p->cb32(p->lLoginID, p->lHandle, static_cast<int32_t>(nTotal), static_cast<int32_t>(nSent), p->pUser);
    {
        std::lock_guard<std::mutex> lock(p->mutex);
        p->bInCallback = false;
    }
    // Wakes a SimStopUpgrade waiting for bInCallback to clear.
    p->cv.notify_all();
    return true;
}

// Worker body. Send reports pass (file size, bytes so far), device reports pass (-1, percentage),
// and endings pass 0 with a negative code: -1 done, -2 write failure, -3 wrong model, -4 package
// failed the check.
void RunUpgrade(const UPGRADE_PTR& p)
{
    CSimNetwork& net = CSimNetwork::Instance();
    const UPGRADE_SCRIPT& s = p->stScript;
    const std::string strSerial = p->pDevice->strSerial;
    int64_t nSize = 0;
    {
        std::ifstream file(p->strPath, std::ios::binary | std::ios::ate);
        // Opened at its end so tellg gives the size; a file that cannot be opened counts as 0
        // bytes.
        nSize = file ? static_cast<int64_t>(file.tellg()) : 0;
    }
    // At least one send report even when sendSteps is 0 or negative. Example: 1000 bytes in 10
    // steps reports 100, 200, ... 1000.
    const int nSteps = std::max(1, s.nSendSteps);
    for (int i = 1; i <= nSteps; ++i) {
        if (!Wait(p, s.nStepMs, false))
            return;
        // The loss comes before that step's report: with 10 steps it happens at step 5, after 4
        // reports; with 1 step nothing is reported at all.
        if (s.strFail == "lostMidSend" && i == (nSteps + 1) / 2) {
            // The device drops off the network in the middle of the file and reports nothing more.
            net.LogRequest("UpgradeLost", strSerial, "");
            net.SetDeviceOnline(strSerial, false);
            return;
        }
        if (!Report(p, nSize, nSize * i / nSteps))
            return;
    }
    SIM_FIRMWARE_PACKAGE stPackage;
    const SIM_FIRMWARE_CHECK eCheck = CheckFirmwarePackageFile(p->strPath, stPackage);
    std::string strModel;
    net.ChangeDevice(p->pDevice, [&](SIM_DEVICE& d) { strModel = d.strModel; });
    if (eCheck != SIM_FIRMWARE_OK || stPackage.strModel != strModel) {
        // The device refuses a package that is not for it, or whose digest does not fit.
        net.LogRequest("UpgradeRejected", strSerial, eCheck == SIM_FIRMWARE_OK ? "model" : "package");
        // One step's pause, then -3 when only the model differs or -4 when the package check
        // failed; a stop during the pause makes Report drop the code.
        Wait(p, s.nStepMs, false);
        Report(p, 0, eCheck == SIM_FIRMWARE_OK ? -3 : -4);
        return;
    }
    // After the send phase nothing more is reported; the thread ends and the handle stays
    // registered.
    if (s.strFail == "silent")
        return;
    for (size_t i = 0; i < s.vecDeviceSteps.size(); ++i) {
        if (!Wait(p, s.nStepMs, false))
            return;
        // With the default four steps the failure hits at i = 1, since (4 + 1) / 2 = 2: 25 is
        // reported, then -2 instead of 50.
        if (s.strFail == "write" && i + 1 == (s.vecDeviceSteps.size() + 1) / 2) {
            net.LogRequest("UpgradeWriteFailed", strSerial, "");
            Report(p, 0, -2);
            return;
        }
        if (!Report(p, -1, s.vecDeviceSteps[i]))
            return;
        // Only the first device percentage is ever reported in this mode.
        if (s.strFail == "silentAfterSent")
            return; // the file counts as sent; the device never answers again
    }
    if (!Wait(p, s.nStepMs, false))
        return;
    // The version is stored before the final -1 report, and a zero build date in the package keeps
    // the device's old one.
    net.ChangeDevice(p->pDevice, [&](SIM_DEVICE& d) {
        d.strVersion = stPackage.strVersion;
        if (stPackage.nBuildDate != 0)
            d.nBuildDate = stPackage.nBuildDate;
    });
    net.LogRequest("UpgradeDone", strSerial, stPackage.strVersion);
    Report(p, 0, -1);
    if (!s.bReboot)
        return;
    // The reboot goes on after the caller stopped the upgrade; only the shutdown ends it.
    if (!Wait(p, s.nStepMs, true))
        return;
    // The device stays offline for rebootMs; a shutdown cuts that wait short, but the device is
    // still set back online.
    net.SetDeviceOnline(strSerial, false);
    Wait(p, s.nRebootMs, true);
    net.SetDeviceOnline(strSerial, true);
}

// Joins workers whose bShutdown is set and are not the current thread, taking them out of
// g_vecThreads under the lock and joining after g_mutex is released.
void JoinEnded()
{
    std::vector<UPGRADE_PTR> vecJoin;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (auto it = g_vecThreads.begin(); it != g_vecThreads.end();) {
            std::lock_guard<std::mutex> lockUp((*it)->mutex);
            if ((*it)->bShutdown && (*it)->thread.joinable() && (*it)->idThread != std::this_thread::get_id()) {
                vecJoin.push_back(*it);
                it = g_vecThreads.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const UPGRADE_PTR& p : vecJoin)
        p->thread.join();
}

} // namespace

BK_HANDLE SimStartUpgrade(BK_HANDLE lLoginID, bool bWide, const char* szFilePath, BK_UPGRADE_CALLBACK cbUpgrade,
                          BK_UPGRADE_CALLBACK64 cbUpgrade64, void* pUser)
{
    // Each start first reaps workers that have finished.
    JoinEnded();
    if (!szFilePath || (bWide ? cbUpgrade64 == nullptr : cbUpgrade == nullptr)) {
        SimSetLastError(BK_ERR_ILLEGAL_PARAM);
        return 0;
    }
    SIM_DEVICE_PTR pDevice;
    if (!CSimNetwork::Instance().BeginSessionCall(lLoginID, bWide ? "StartUpgrade64" : "StartUpgrade", pDevice))
        return 0;
    if (!std::ifstream(szFilePath, std::ios::binary)) {
        SimSetLastError(BK_ERR_OPEN_FILE);
        return 0;
    }
    auto p = std::make_shared<UPGRADE>();
    p->lLoginID = lLoginID;
    p->pDevice = pDevice;
    p->strPath = szFilePath;
    p->cb32 = bWide ? nullptr : cbUpgrade;
    p->cb64 = bWide ? cbUpgrade64 : nullptr;
    p->pUser = pUser;
    // The script is copied now, so later changes to the device's script do not affect this
    // upgrade.
    CSimNetwork::Instance().ChangeDevice(pDevice, [&](SIM_DEVICE& d) { p->stScript = ReadScript(d.jsUpgrade); });
    std::lock_guard<std::mutex> lock(g_mutex);
    p->lHandle = g_lNextHandle;
    // Handles run from 0x5000 up to 0x5FFFFFFF and then start again at 0x5000.
    g_lNextHandle = g_lNextHandle >= 0x5FFFFFFF ? 0x5000 : g_lNextHandle + 1;
    g_mapUpgrades[p->lHandle] = p;
    return p->lHandle;
}

bool SimSendUpgrade(BK_HANDLE lUpgradeHandle)
{
    UPGRADE_PTR p;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_mapUpgrades.find(lUpgradeHandle);
        if (it != g_mapUpgrades.end())
            p = it->second;
    }
    // A stopped handle is no longer in the map, so a send after a stop fails as invalid.
    if (!p || p->bSent) {
        SimSetLastError(BK_ERR_INVALID_HANDLE);
        return false;
    }
    SIM_DEVICE_PTR pDevice;
    if (!CSimNetwork::Instance().BeginSessionCall(p->lLoginID, "SendUpgrade", pDevice))
        return false;
    p->bSent = true;
    std::lock_guard<std::mutex> lock(g_mutex);
    // Holding p->mutex while the thread is created makes the worker's first step wait until the
    // handle is in g_vecThreads and both locks are released.
    std::lock_guard<std::mutex> lockUp(p->mutex);
    p->thread = std::thread([p]() {
        {
            std::lock_guard<std::mutex> lockRun(p->mutex);
            p->idThread = std::this_thread::get_id();
        }
        RunUpgrade(p);
        std::lock_guard<std::mutex> lockEnd(p->mutex);
        // The last step, so JoinEnded only joins a worker that is about to return.
        p->bShutdown = true;
    });
    g_vecThreads.push_back(p);
    return true;
}

// The handle is removed at once so later sends and stops fail; the worker ends at its next Wait or
// Report, except during the reboot wait, which only a shutdown ends.
bool SimStopUpgrade(BK_HANDLE lUpgradeHandle)
{
    UPGRADE_PTR p;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto it = g_mapUpgrades.find(lUpgradeHandle);
        if (it != g_mapUpgrades.end()) {
            p = it->second;
            g_mapUpgrades.erase(it);
        }
    }
    if (!p) {
        SimSetLastError(BK_ERR_INVALID_HANDLE);
        return false;
    }
    CSimNetwork::Instance().LogRequest("StopUpgrade", p->pDevice->strSerial, "");
    std::unique_lock<std::mutex> lockUp(p->mutex);
    p->bStop = true;
    p->cv.notify_all();
    // No progress callback runs once this returns (a stop from inside the callback cannot wait for itself).
    if (p->idThread != std::this_thread::get_id())
        p->cv.wait(lockUp, [&] { return !p->bInCallback; });
    return true;
}

// Every handle is dropped and every thread taken; setting bShutdown as well as bStop also ends
// reboot waits. A worker that calls this from its own callback is detached rather than joined.
void SimStopAllUpgrades()
{
    std::vector<UPGRADE_PTR> vecAll;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_mapUpgrades.clear();
        vecAll.swap(g_vecThreads);
    }
    for (const UPGRADE_PTR& p : vecAll) {
        {
            std::lock_guard<std::mutex> lockUp(p->mutex);
            p->bStop = true;
            p->bShutdown = true;
        }
        p->cv.notify_all();
    }
    for (const UPGRADE_PTR& p : vecAll) {
        if (p->thread.joinable()) {
            if (p->thread.get_id() == std::this_thread::get_id())
                p->thread.detach();
            else
                p->thread.join();
        }
    }
}

// Returns at the first problem. Example: {"stepMs": 70000} fails the 0 to 60000 range, while
// {"fail": "write", "reboot": false} gives the empty text.
std::string SimCheckUpgradeScript(const Json::Value& js)
{
    if (!js.isObject())
        return "must be an object";
    for (const std::string& strKey : js.getMemberNames()) {
        if (SCRIPT_KEYS.count(strKey) == 0)
            return "unknown field \"" + strKey + "\"";
    }
    for (const char* szKey : {"stepMs", "sendSteps", "rebootMs"}) {
        if (js.isMember(szKey) && (!js[szKey].isInt() || js[szKey].asInt() < 0 || js[szKey].asInt() > 60000))
            return std::string("field \"") + szKey + "\" must be an integer from 0 to 60000";
    }
    if (js.isMember("deviceSteps")) {
        if (!js["deviceSteps"].isArray())
            return "field \"deviceSteps\" must be an array of percentages";
        for (const Json::Value& jsStep : js["deviceSteps"]) {
            if (!jsStep.isInt() || jsStep.asInt() < 0 || jsStep.asInt() > 100)
                return "field \"deviceSteps\" must be an array of percentages";
        }
    }
    // An empty string is also accepted, since FAIL_KINDS contains it.
    if (js.isMember("fail") && (!js["fail"].isString() || FAIL_KINDS.count(js["fail"].asString()) == 0))
        return "field \"fail\" must be \"write\", \"silent\", \"lostMidSend\" or \"silentAfterSent\"";
    if (js.isMember("reboot") && !js["reboot"].isBool())
        return "field \"reboot\" must be true or false";
    return std::string();
}
