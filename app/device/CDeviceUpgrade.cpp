// Firmware upgrade of one device (the device's upgrade family).
#include "CDevice.h"

#include "CDeviceManager.h"

#include "foundation/CInitInfoCfg.h"
#include "foundation/IClock.h"
#include "foundation/PathChecks.h"
#include "foundation/ResultCodes.h"

#include "bknetsdk.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryFile>

#include <cstring>
#include <memory>

namespace {

// Files of this size and more use the 64-bit progress variant (unless the slow upgrade speed is chosen).
constexpr int32_t WIDE_PROGRESS_SIZE = 0x6400000;
// Above this total, 32-bit progress is computed as sent / (total / 100) so that sent * 100 cannot overflow.
constexpr int64_t NARROW_PERCENT_LIMIT = 21474837;
// The wait loop in UpgradeDevice sleeps this long per tick. It adds one to m_nUpgradeSeconds per
// tick and compares the tick count against the configured minutes times 60, so each tick counts as
// one second.
constexpr int UPGRADE_POLL_MS = 1000;
// This and the next value go to BK_SetNetworkParam before the upgrade login.
constexpr int UPGRADE_NET_WAIT_MS = 10000;
constexpr int UPGRADE_NET_DEVINFO_MS = 7000;

// These are the nStatus values posted with MSG_UPGRADE by the progress callback and by
// UpgradeDevice.
enum UPGRADE_STATUS
{
    UPGRADE_DONE = 0,
    UPGRADE_PROGRESS = 4,
    UPGRADE_LOGIN_FAILED = 5,
    UPGRADE_START_FAILED = 6,
    UPGRADE_SEND_FAILED = 7,
    UPGRADE_FAILED = 8,
    UPGRADE_TIMED_OUT = 9,
    UPGRADE_OFFLINE = 10,
    UPGRADE_STOPPED = 11,
};

// Both SDK callbacks treat pUser as the CDevice passed to BK_StartUpgrade or BK_StartUpgrade64.
// Both widths feed the same 64-bit handler.
void UpgradeCallback32(BK_HANDLE, BK_HANDLE, int32_t nTotal, int32_t nSent, void* pUser)
{
    if (pUser)
        static_cast<CDevice*>(pUser)->OnUpgradeProgress(nTotal, nSent);
}

void UpgradeCallback64(BK_HANDLE, BK_HANDLE, int64_t nTotal, int64_t nSent, void* pUser)
{
    if (pUser)
        static_cast<CDevice*>(pUser)->OnUpgradeProgress(nTotal, nSent);
}

int LastError()
{
    return static_cast<int>(BK_GetLastError());
}

} // namespace

// Progress is reported in two halves. The file transfer maps 0–100% onto 0–50, and the phase where
// nTotal is -1 maps nSent onto 50–100. When nTotal is 0, nSent carries an end event instead of
// progress.
void CDevice::OnUpgradeProgress(int64_t nTotal, int64_t nSent)
{
    qDebug("CDevice::OnUpgradeProgress total %lld sent %lld", static_cast<long long>(nTotal),
           static_cast<long long>(nSent));
    m_nUpgradeTotal = static_cast<int32_t>(nTotal);
    m_nUpgradeSent = static_cast<int32_t>(nSent);
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    // The post is skipped when no device manager exists.
    const auto fnPost = [&](int nStatus, int nValue) {
        if (pManager)
            pManager->PostDeviceMessage(this, MSG_UPGRADE, OPERATE_DEVICE_UPGRADE, nStatus, nValue);
    };
    double dPercent = 0;
    // End events return without a progress post. The wait loop in UpgradeDevice polls the fields
    // set here.
    if (nTotal == 0) {
        // Result 2 makes the wait loop stop, and UpgradeDevice then returns true because
        // m_bUpgradeFailed is still false.
        if (nSent == -1) {
            m_nUpgradeResult = 2;
            m_bUpgradeSent = 1;
            fnPost(UPGRADE_DONE, LastError());
        } else if (nSent == -2) {
            // Only the state code is set here. The wait loop stops on it, and since the result is
            // not 2, UpgradeDevice posts UPGRADE_FAILED itself.
            m_nStateCode = UPGRADE_FAILED;
        } else if (nSent == -3 || nSent == -4) {
            // Marked before the result, which the wait loop reads as the end.
            m_bUpgradeFailed = true;
            m_nUpgradeResult = 2;
            m_nSendPhase = 0;
            fnPost(UPGRADE_FAILED, LastError());
        }
        return;
    }
    if (nTotal == -1) {
        // For example, nSent 40 gives 40 * 0.5 + 50 = 70.
        dPercent = static_cast<double>(nSent) * 0.5 + 50;
    } else {
        int64_t nPercent = 0;
        // For example, a total of 30,000,000 and 15,000,000 sent gives 15,000,000 / 300,000 = 50
        // on the narrow path. A total of 1,000 and 500 sent gives 50 on the plain path.
        if (m_bWideProgress.load() == 0 && nTotal >= NARROW_PERCENT_LIMIT)
            nPercent = nSent / (nTotal / 100);
        else
            nPercent = nSent * 100 / nTotal;
        // Only an exact 100 marks the transfer finished (phase 2). Any other value keeps phase 1.
        if (nPercent == 100) {
            m_nSendPhase = 2;
            m_bUpgradeSent = 1;
        } else {
            m_nSendPhase = 1;
        }
        // Transfer percent is halved, so 50 reaches 25.
        dPercent = static_cast<double>(nPercent) * 0.5;
    }
    // No progress is posted once a stop is requested, though end events above still are.
    if (!m_bStopUpgrade.load())
        fnPost(UPGRADE_PROGRESS, static_cast<int>(dPercent));
}

// Whichever caller runs second gets handle 0 from the exchange.
bool CDevice::StopUpgradeHandleOnce()
{
    // Taken out first, so a stop from the page and one from the worker never stop the same handle twice.
    const BK_HANDLE lHandle = m_lUpgradeHandle.exchange(0);
    return StopUpgradeHandle(lHandle);
}

// The handle is stopped only if one is still held. The send phase, result and upgrading flag are
// reset only when the stop flag has already been set.
bool CDevice::StopUpgrade()
{
    bool bOk = true;
    if (m_lUpgradeHandle.load() != 0)
        bOk = StopUpgradeHandleOnce();
    if (m_bStopUpgrade.load()) {
        m_nSendPhase = 0;
        m_nUpgradeResult = 0;
        m_bUpgrading = false;
    }
    return bOk;
}

// The saved-account login is tried first. The fallback logs in on the AOL port and returns 0
// without trying when either port is unknown or both ports are the same.
BK_HANDLE CDevice::LoginForUpgrade(int* pErr)
{
    BK_HANDLE lHandle = LoginBySavedAccount(pErr);
    if (lHandle != 0)
        return lHandle;
    std::string strIP;
    int nPort = 0;
    std::string strUser;
    std::string strPassword;
    {
        std::lock_guard<std::mutex> lockList(CDeviceManager::GlobalLock());
        // strnlen keeps each copy within its array even if the array has no terminator.
        strIP.assign(m_stSearchInfo.szIP, strnlen(m_stSearchInfo.szIP, sizeof(m_stSearchInfo.szIP)));
        nPort = m_stSearchInfo.nPort;
        strUser.assign(m_szUserName, strnlen(m_szUserName, sizeof(m_szUserName)));
        strPassword.assign(m_szPassword, strnlen(m_szPassword, sizeof(m_szPassword)));
    }
    const int nAOLPort = m_nAOLPort.load();
    if (nPort == 0 || nAOLPort == 0 || nPort == nAOLPort)
        return 0;
    // The configuration chooses between the secure and the plain login call, with the same
    // arguments.
    if (g_InitInfoCfg.values.SecurityLogin)
        return LoginDeviceSafe(strIP, nAOLPort, strUser, strPassword, m_nLoginMode.load(), pErr);
    return LoginDevice(strIP, nAOLPort, strUser, strPassword, m_nLoginMode.load(), pErr);
}

// Runs the whole upgrade on the calling thread: check the file, pick the progress width, log in,
// start, send, then poll until end, stop, offline or timeout. Failures are posted here. A
// successful or refused end was already posted by the callback.
bool CDevice::UpgradeDevice(std::string strFirmwarePath)
{
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    const auto fnPost = [&](int nStatus, int nErr) {
        if (pManager)
            pManager->PostDeviceMessage(this, MSG_UPGRADE, OPERATE_DEVICE_UPGRADE, nStatus, nErr);
    };

    // The path is tried as UTF-8 first, then in the local 8-bit encoding.
    QString strPath = QString::fromUtf8(strFirmwarePath.c_str());
    if (!QFileInfo(strPath).isFile())
        strPath = QString::fromLocal8Bit(strFirmwarePath.c_str());
    if (!QFileInfo(strPath).isFile()) {
        qDebug("CDevice::UpgradeDevice: no firmware file");
        fnPost(UPGRADE_START_FAILED, 2);
        return false;
    }
    qDebug("CDevice::UpgradeDevice start");
    {
        QFile file(strPath);
        const bool bOpened = file.open(QIODevice::ReadOnly);
        // A file that cannot be opened gets the 32-bit variant.
        m_bWideProgress = bOpened && static_cast<int32_t>(file.size()) >= WIDE_PROGRESS_SIZE &&
                                  !g_InitInfoCfg.values.UpgradeSpeedLow
                              ? 1
                              : 0;
    }
    // The stop flag is the starter's: it clears it before the worker starts, so a stop made since then holds.
    m_bUpgradeSent = 0;
    m_nUpgradeSeconds = 0;
    m_nUpgradeResult = 0;
    m_nStateCode = 0;
    m_bUpgradeFailed = false;
    // The counters above are reset before the SDK starts, because callbacks may begin as soon as
    // the upgrade starts.
    m_nUpgradeStart = static_cast<int32_t>(GetClock().ElapsedMs());

    BK_NET_PARAM stNet = {};
    stNet.nWaitTimeMs = UPGRADE_NET_WAIT_MS;
    stNet.nDevInfoTimeMs = UPGRADE_NET_DEVINFO_MS;
    BK_SetNetworkParam(&stNet);

    int nLoginErr = 0;
    const BK_HANDLE lLogin = LoginForUpgrade(&nLoginErr);
    if (lLogin == 0) {
        qDebug("CDevice::UpgradeDevice: login failed 0x%x", static_cast<unsigned>(nLoginErr));
        fnPost(UPGRADE_LOGIN_FAILED, nLoginErr != 0 ? nLoginErr : static_cast<int>(RESULT_LOGIN_BASE));
        return false;
    }
    // A reconnect after a reboot may hand this session to the device; then it is the device's to keep.
    const auto fnCloseLogin = [this, lLogin]() {
        if (GetLoginHandle() != lLogin)
            LogoutHandle(lLogin);
    };

    // pTempCopy owns whatever temporary file the path conversion creates. It lives until return,
    // so strSdkPath stays valid for the whole upgrade.
    std::unique_ptr<QTemporaryFile> pTempCopy;
    const std::string strSdkPath = ToLocal8BitFilePath(strPath, &pTempCopy);
    const BK_HANDLE lUpgrade =
        m_bWideProgress.load() != 0
            ? BK_StartUpgrade64(lLogin, BK_UPGRADE_TYPE_FIRMWARE, strSdkPath.c_str(), UpgradeCallback64, this)
            : BK_StartUpgrade(lLogin, BK_UPGRADE_TYPE_FIRMWARE, strSdkPath.c_str(), UpgradeCallback32, this);
    // The handle is stored before the check so that StopUpgrade on another thread can find it.
    m_lUpgradeHandle = lUpgrade;
    if (lUpgrade == 0) {
        const int nErr = LastError();
        qDebug("CDevice::UpgradeDevice: start failed 0x%x", static_cast<unsigned>(nErr));
        fnCloseLogin();
        fnPost(UPGRADE_START_FAILED, nErr);
        return false;
    }
    if (!BK_SendUpgrade(lUpgrade)) {
        const int nErr = LastError();
        qDebug("CDevice::UpgradeDevice: send failed 0x%x", static_cast<unsigned>(nErr));
        StopUpgradeHandleOnce();
        fnCloseLogin();
        fnPost(UPGRADE_SEND_FAILED, nErr);
        return false;
    }

    m_bUpgrading = true;
    // For example, 5 minutes gives 300 ticks. A limit of 0 or less skips the loop and counts as
    // timed out.
    const int nLimit = g_InitInfoCfg.values.nUpdateTimeout_Minute * 60;
    bool bTimedOut = nLimit <= 0;
    int nCounted = 0;
    while (nLimit > 0) {
        GetClock().SleepFor(UPGRADE_POLL_MS);
        ++m_nUpgradeSeconds;
        // A stop is checked before the end conditions, so a stop wins in the same tick.
        if (m_bStopUpgrade.load()) {
            StopUpgradeHandleOnce();
            break;
        }
        if (m_nUpgradeResult.load() == 2 || !m_bOnline.load() || m_nStateCode.load() == UPGRADE_FAILED)
            break;
        if (++nCounted >= nLimit) {
            bTimedOut = true;
            break;
        }
    }
    m_bUpgrading = false;

    // The end report first: a device that reboots after it has reported success is not "offline".
    if (m_nUpgradeResult.load() == 2) {
        if (!StopUpgradeHandleOnce())
            qDebug("CDevice::UpgradeDevice: closing the finished upgrade failed 0x%x",
                   static_cast<unsigned>(LastError()));
        fnCloseLogin();
        const bool bOk = !m_bUpgradeFailed.load();
        qDebug("CDevice::UpgradeDevice end: %s", bOk ? "done" : "refused by the device");
        return bOk;
    }
    // The status is chosen in this order: offline, stopped, timed out. Anything else, such as the
    // failed state code, stays UPGRADE_FAILED.
    int nStatus = UPGRADE_FAILED;
    if (!m_bOnline.load()) {
        nStatus = UPGRADE_OFFLINE;
    } else if (m_bStopUpgrade.load()) {
        m_nSendPhase = 0;
        m_nUpgradeResult = 0;
        nStatus = UPGRADE_STOPPED;
    } else if (bTimedOut) {
        nStatus = UPGRADE_TIMED_OUT;
    }
    // The error is read before the stop call so that the stop's own error does not replace it.
    const int nErr = LastError();
    StopUpgradeHandleOnce();
    fnCloseLogin();
    qDebug("CDevice::UpgradeDevice end: status %d, error 0x%x", nStatus, static_cast<unsigned>(nErr));
    fnPost(nStatus, nErr);
    return false;
}
