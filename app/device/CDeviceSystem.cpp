/*
 * Runs the system page's settings reads and device operations for one CDevice, and each public
 * entry point posts one MSG_SYSTEM message when a CDeviceManager exists. OperateDevice first makes
 * sure a login exists (and, for the password-rule query, first tests and saves the old password),
 * then RunSystemOperation sends the request to a file-local helper or a CDevice method.
 * GetSystemSettings runs several reads and reports the first failure among them. Helpers reach the
 * device in three ways: JSON-RPC through SystemRpc, named configurations packed and parsed by the
 * SDK, and typed SDK calls, each made under the device's call lock. The saved password and the
 * search record are read and written under the manager's global lock.
 */
#include "CDevice.h"

#include "CDeviceManager.h"
#include "DeviceConstants.h"
#include "FieldText.h"
#include "JsonAccess.h"

#include "foundation/AddressHelpers.h"
#include "foundation/CInitInfoCfg.h"
#include "foundation/ResultCodes.h"
#include "foundation/TextChecks.h"
#include "os/CFdGuard.h"

#include "bkcamera.h"
#include "bkconfigsdk.h"
#include "bknetsdk.h"

#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <new>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// System settings and operations of the system page: one settings read and one operation per call, each ending
// with exactly one MSG_SYSTEM message. Requests may carry passwords: only method and configuration names are
// logged.

// The packer fills the device-layer records byte for byte.
static_assert(sizeof(AutoMaintainRecord) == sizeof(BK_CFG_AUTO_MAINTAIN), "AutoMaintain layout");
// If any pair differs in size the build stops, so a byte copy from a page record into a
// device-layer record can never run past or fall short of its end.
static_assert(sizeof(LocalesRecord) == sizeof(BK_CFG_LOCALES), "Locales layout");
static_assert(sizeof(NtpRecord) == sizeof(BK_CFG_NTP), "NTP layout");
static_assert(sizeof(PasswordRuleRecord) == sizeof(BK_OUT_PASSWORD_RULES), "password-rule layout");
static_assert(sizeof(SystemTimeRecord) == sizeof(BK_DEVICE_TIME), "time layout");

namespace {

// Configuration names that configManager.restoreExcept keeps when the device type is exactly SD;
// the names are joined by && and split apart by SplitNames before they are sent.
const char RESTORE_NAMES_SD[] =
    "Network&&IPv6&&VideoInSensor&&Multicast&&Web&&Https&&DVRIP&&VideoStandard&&VSP_GAYS&&VSP_GAYS_SERVER&&"
    "AccessPoint&&DeviceInfo&&Telnet&&WLan&&PtzDevice&&MasterSlaveGroup&&MasterSlaveGlobal&&CalibrateMatrix&&"
    "RemoteDevice&&NetAccessPriority&&NetAccessPriorityIPv6&&_LoraConnectInfo_&&LoginRestriction&&"
    "__DigCertManager&&GeneralCertInfo&&FocusDebugParam&&DevPlaceMode&&CoordinatesSwitch";
// Kept names for any type whose text holds one of DevConst::THERMAL_LINE_KEYWORDS; this list wins
// over the SD and IPC lists because it is checked first.
const char RESTORE_NAMES_THERMAL[] =
    "Network&&IPv6&&VideoInSensor&&Multicast&&Web&&Https&&DVRIP&&VideoStandard&&VSP_GAYS&&DeviceInfo&&Telnet&&"
    "WLan&&PtzDevice&&MasterSlaveGroup&&MasterSlaveGlobal&&CalibrateMatrix&&RemoteDevice&&NetAccessPriority&&"
    "NetAccessPriorityIPv6&&_LoraConnectInfo_&&CalibratePoints&&ThermographyVideoMode&&ThermoAlgo&&"
    "VideoInFocusOptions";
// Kept names for a device whose type is exactly IPC.
const char RESTORE_NAMES_IPC[] =
    "Network&&IPv6&&VideoInSensor&&Multicast&&Web&&Https&&DVRIP&&VideoStandard&&VSP_GAYS&&DeviceInfo&&Telnet&&"
    "WLan&&PtzDevice&&MasterSlaveGroup&&MasterSlaveGlobal&&CalibrateMatrix&&RemoteDevice";

// The most bytes SavePassword copies. TestLoginAndSavePassword and ModifyPassword refuse longer
// passwords before they reach SavePassword, so no password saved from this file is ever cut short.
const size_t SAVED_TEXT_MAX = 63;

// The code of a failed SDK call: its last error, never 0.
uint32_t SdkFailure()
{
    // BK_GetLastError may report 0 after a failed call, and ERR_FAILED is returned instead so
    // callers, which treat 0 as success, still see a failure.
    const uint32_t nError = BK_GetLastError();
    return nError != 0 ? nError : static_cast<uint32_t>(ERR_FAILED);
}

// A login error as the message carries it, never 0.
uint32_t LoginFailure(int nErr)
{
    // A failed login that carries no error code still maps to ERR_FAILED, so the posted message
    // never reads as a success.
    return nErr != 0 ? static_cast<uint32_t>(nErr) : static_cast<uint32_t>(ERR_FAILED);
}

// Zeroes the whole field, then copies the text as CutUtf8 cuts it to N-1 bytes, so the field
// always ends in a zero byte; for a 16-byte field a 20-byte name keeps at most 15 bytes.
template <size_t N>
void PutText(char (&szField)[N], const std::string& strText)
{
    std::memset(szField, 0, N);
    const std::string strCut = CutUtf8(strText, N - 1);
    std::memcpy(szField, strCut.data(), strCut.size());
}

// A substring test used on device-type text, so a keyword such as NVR also matches any longer type
// text that holds it.
bool Contains(const std::string& strText, const char* szPart)
{
    return strText.find(szPart) != std::string::npos;
}

// Splits on each &&; the text after the last separator is always pushed, so "A&&B" gives A and B,
// and a list without separators gives one name.
std::vector<std::string> SplitNames(const char* szList)
{
    std::vector<std::string> vecNames;
    std::string strList = szList;
    size_t nStart = 0;
    while (true) {
        const size_t nAt = strList.find("&&", nStart);
        // When no separator remains, substr up to npos takes the rest of the text as the last
        // name.
        vecNames.push_back(strList.substr(nStart, nAt == std::string::npos ? std::string::npos : nAt - nStart));
        if (nAt == std::string::npos)
            break;
        // Skips both characters of the separator.
        nStart = nAt + 2;
    }
    return vecNames;
}

// The program's process-wide network parameters; only the wait field is ever changed here.
std::mutex& NetParamLock()
{
    // A function-local static is built on first use, and C++11 makes that construction
    // thread-safe.
    static std::mutex s_mutex;
    return s_mutex;
}

// One parameter block for the whole process, shared by every device; ImportConfigFile changes it
// only while holding NetParamLock.
BK_NET_PARAM& ProcessNetParam()
{
    // Starts all zero, so each field this file never sets is zero every time the block goes to the
    // SDK.
    static BK_NET_PARAM s_stParam = {};
    return s_stParam;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Transports with result codes: an SDK failure gives its last error; a reply that does not hold gives the
// program's own code (0x60000001 for "result" false, else 0x60000000).
// ---------------------------------------------------------------------------------------------------------------

namespace {

// Sends one request and parses the reply into jsReply; it returns 0 only when the transport
// succeeds, the reply parses and its result is true. nReplySize and nTimeoutMs go straight to
// SendJsonRpc.
uint32_t SystemRpc(CDevice& device, const Json::Value& jsRequest, int nReplySize, int nTimeoutMs, Json::Value& jsReply)
{
    std::vector<char> vecReply;
    if (!device.SendJsonRpc(WriteJson(jsRequest), nReplySize, nTimeoutMs, vecReply)) {
        const uint32_t nCode = SdkFailure();
        qDebug("CDevice: %s failed, error 0x%x", jsRequest["method"].asCString(), nCode);
        return nCode;
    }
    if (!ParseJson(vecReply.data(), jsReply))
        return ERR_FAILED;
    const Json::Value* pResult = JsonPath(jsReply, {"result"});
    if (!JsonIsTrue(pResult))
        return pResult && pResult->isBool() ? ERR_DEVICE_RETURN_FALSE : ERR_FAILED;
    return 0;
}

// Reads configuration szName from params.table of the reply. A successful reply without that path
// counts as a failure, and jsTable is left untouched on any failure.
uint32_t GetConfigRpc(CDevice& device, const char* szName, Json::Value& jsTable)
{
    Json::Value jsRequest;
    jsRequest["method"] = "configManager.getConfig";
    jsRequest["params"]["name"] = szName;
    Json::Value jsReply;
    const uint32_t nCode =
        SystemRpc(device, jsRequest, DevConst::SYSTEM_CONFIG_BUFFER, DevConst::SYSTEM_TIMEOUT_MS, jsReply);
    if (nCode != 0)
        return nCode;
    const Json::Value* pTable = JsonPath(jsReply, {"params", "table"});
    if (!pTable)
        return ERR_FAILED;
    jsTable = *pTable;
    return 0;
}

// Writes the whole table back under the same name; callers read, change a few keys and write, so
// keys they do not touch keep the device's values.
uint32_t SetConfigRpc(CDevice& device, const char* szName, const Json::Value& jsTable)
{
    Json::Value jsRequest;
    jsRequest["method"] = "configManager.setConfig";
    jsRequest["params"]["name"] = szName;
    jsRequest["params"]["table"] = jsTable;
    Json::Value jsReply;
    return SystemRpc(device, jsRequest, DevConst::SYSTEM_CONFIG_BUFFER, DevConst::SYSTEM_TIMEOUT_MS, jsReply);
}

// Appends and never clears, so vecLanguages keeps what the caller already had. Entries that are
// not strings are skipped: a definition of ["English", 3] adds only English.
uint32_t GetLanguages(CDevice& device, std::vector<std::string>& vecLanguages)
{
    Json::Value jsRequest;
    jsRequest["method"] = "magicBox.getProductDefinition";
    jsRequest["params"]["name"] = "Languages";
    Json::Value jsReply;
    const uint32_t nCode =
        SystemRpc(device, jsRequest, DevConst::SYSTEM_CONFIG_BUFFER, DevConst::SYSTEM_TIMEOUT_MS, jsReply);
    if (nCode != 0)
        return nCode;
    const Json::Value* pList = JsonPath(jsReply, {"params", "definition"});
    if (!pList || !pList->isArray())
        return ERR_FAILED;
    for (const Json::Value& jsItem : *pList) {
        if (jsItem.isString())
            vecLanguages.push_back(jsItem.asString());
    }
    return 0;
}

// Named configuration read into a record; the record's own size fields stay as the caller set them.
uint32_t NamedRead(CDevice& device, const char* szName, int nBufferSize, int nTimeoutMs, void* pRecord,
                   uint32_t nSize)
{
    // One zero byte past the size given to the SDK keeps the buffer a terminated string for
    // BK_ParseConfig, even when the device fills the whole buffer.
    std::vector<char> vecBuffer(static_cast<size_t>(nBufferSize) + 1, '\0');
    int32_t nError = 0;
    {
        // The lock covers only the device call; parsing runs after the lock is released, so it
        // does not hold up other calls on this device.
        std::lock_guard<std::mutex> lock(device.CallLock());
        if (!BK_GetNamedConfig(device.GetLoginHandle(), szName, -1, vecBuffer.data(),
                               static_cast<uint32_t>(nBufferSize), &nError, nTimeoutMs)) {
            const uint32_t nCode = SdkFailure();
            qDebug("CDevice: read of %s failed, error 0x%x", szName, nCode);
            return nCode;
        }
    }
    if (!BK_ParseConfig(szName, vecBuffer.data(), pRecord, nSize, nullptr)) {
        qDebug("CDevice: parse of %s failed", szName);
        return ERR_FAILED;
    }
    return 0;
}

uint32_t NamedWrite(CDevice& device, const char* szName, int nBufferSize, int nTimeoutMs, const void* pRecord,
                    uint32_t nSize)
{
    // The buffer starts zero-filled, so the packed text is followed by zeros where strlen stops
    // when the length is taken below.
    std::vector<char> vecBuffer(static_cast<size_t>(nBufferSize), '\0');
    if (!BK_PackConfig(szName, pRecord, nSize, vecBuffer.data(), static_cast<uint32_t>(nBufferSize)))
        return ERR_FAILED;
    int32_t nError = 0;
    int32_t nRestart = 0;
    // This lock is held until return, so it covers both the write and the error lookup that
    // follows a failure.
    std::lock_guard<std::mutex> lock(device.CallLock());
    if (BK_SetNamedConfig(device.GetLoginHandle(), szName, -1, vecBuffer.data(),
                          static_cast<uint32_t>(std::strlen(vecBuffer.data())), &nError, &nRestart, nTimeoutMs))
        return 0;
    const uint32_t nCode = SdkFailure();
    qDebug("CDevice: write of %s failed, error 0x%x", szName, nCode);
    return nCode;
}

// ---------------------------------------------------------------------------------------------------------------
// The operations
// ---------------------------------------------------------------------------------------------------------------

uint32_t SetDeviceName(CDevice& device, const SystemSettings& st)
{
    // A read-modify-write: the full General record is read, so every field except the machine name
    // goes back as the device had it.
    BK_GENERAL_CFG stGeneral = {};
    uint32_t nCode = NamedRead(device, "General", DevConst::SYSTEM_CONFIG_BUFFER, DevConst::SYSTEM_TIMEOUT_MS,
                               &stGeneral, sizeof(stGeneral));
    if (nCode != 0)
        return nCode;
    // Cut at a character boundary: a split UTF-8 character would corrupt the name on the device.
    PutText(stGeneral.szMachineName, st.strDeviceName);
    return NamedWrite(device, "General", DevConst::SYSTEM_CONFIG_BUFFER, DevConst::SYSTEM_TIMEOUT_MS, &stGeneral,
                      sizeof(stGeneral));
}

// A language that is not in the device's offered list is refused before anything is written. A
// failed list read also returns ERR_LANGUAGE_NOT_OFFERED, not the transport's code.
uint32_t SetLanguage(CDevice& device, const SystemSettings& st)
{
    std::vector<std::string> vecOffered;
    const uint32_t nCode = GetLanguages(device, vecOffered);
    bool bOffered = false;
    for (const std::string& strLanguage : vecOffered)
        bOffered = bOffered || strLanguage == st.strLanguage;
    if (nCode != 0 || !bOffered)
        return ERR_LANGUAGE_NOT_OFFERED;
    // The Language table is a bare JSON string, not an object.
    return SetConfigRpc(device, "Language", Json::Value(st.strLanguage));
}

// Only Enable and Period change, and all other keys of the object go back as read. A table that is
// not an object is refused before any key is set on it.
uint32_t SetTimeCalibration(CDevice& device, const SystemSettings& st)
{
    Json::Value jsTable;
    const uint32_t nCode = GetConfigRpc(device, "RemoteDeviceTimeSynchronization", jsTable);
    if (nCode != 0)
        return nCode;
    if (!jsTable.isObject())
        return ERR_FAILED;
    jsTable["Enable"] = st.bRemoteTimeSync;
    jsTable["Period"] = st.nRemoteTimeSyncPeriod;
    return SetConfigRpc(device, "RemoteDeviceTimeSynchronization", jsTable);
}

uint32_t SaveVideoStandard(CDevice& device, const SystemSettings& st)
{
    // nothrow new turns a failed allocation into ERR_ALLOC_MEMORY instead of an exception.
    std::unique_ptr<BK_DEVICE_CAPABILITY> pCaps(new (std::nothrow) BK_DEVICE_CAPABILITY());
    if (!pCaps)
        return ERR_ALLOC_MEMORY;
    pCaps->dwSize = sizeof(BK_DEVICE_CAPABILITY);
    {
        std::lock_guard<std::mutex> lock(device.CallLock());
        if (!BK_QueryCapability(device.GetLoginHandle(), pCaps.get(), DevConst::SYSTEM_TIMEOUT_MS))
            return SdkFailure();
    }
    // nVideoStandard 1 asks for PAL and 2 asks for NTSC. Any other value, or a standard missing
    // from the capability bits, gives ERR_STANDARD_UNSUPPORTED; for example, 2 on a device whose
    // byVideoStandards has only BK_CAPS_STANDARD_PAL is refused.
    const bool bSupported = (st.nVideoStandard == 1 && (pCaps->byVideoStandards & BK_CAPS_STANDARD_PAL) != 0) ||
                            (st.nVideoStandard == 2 && (pCaps->byVideoStandards & BK_CAPS_STANDARD_NTSC) != 0);
    if (!bSupported)
        return ERR_STANDARD_UNSUPPORTED;
    BK_VIDEO_STANDARD_RECORD stRecord = {};
    stRecord.dwSize = sizeof(stRecord);
    // This lock stays held through both the read and the write, so no other call on this device
    // can come between them.
    std::lock_guard<std::mutex> lock(device.CallLock());
    uint32_t nReturned = 0;
    if (!BK_GetDevConfig(device.GetLoginHandle(), BK_DEV_VIDEO_STANDARD_CFG, -1, &stRecord, sizeof(stRecord),
                         &nReturned, DevConst::SYSTEM_TIMEOUT_MS))
        return SdkFailure();
    const int32_t nWanted = st.nVideoStandard == 1 ? EM_VIDEO_STANDARD_PAL : EM_VIDEO_STANDARD_NTSC;
    // If the device already uses the wanted standard, nothing is written and the result is 0.
    if (stRecord.nStandard == nWanted)
        return 0;
    // dwSize is set again before the write, whatever the read left in it.
    stRecord.dwSize = sizeof(stRecord);
    stRecord.nStandard = nWanted;
    if (!BK_SetDevConfig(device.GetLoginHandle(), BK_DEV_VIDEO_STANDARD_CFG, -1, &stRecord, sizeof(stRecord),
                         DevConst::SYSTEM_TIMEOUT_MS))
        return SdkFailure();
    return 0;
}

uint32_t SetDeviceTime(CDevice& device, const SystemSettings& st)
{
    // The page's time is copied byte for byte, and the static_assert above makes the two records
    // the same size. Both sync modes reach here; the caller chooses the time.
    BK_DEVICE_TIME stTime = {};
    std::memcpy(&stTime, &st.stTime, sizeof(stTime));
    std::lock_guard<std::mutex> lock(device.CallLock());
    if (!BK_SetDevConfig(device.GetLoginHandle(), BK_DEV_TIME_CFG, -1, &stTime, sizeof(stTime),
                         DevConst::SYSTEM_TIME_WRITE_MS))
        return SdkFailure();
    return 0;
}

uint32_t SetAutoReboot(CDevice& device, const SystemSettings& st)
{
    BK_CFG_AUTO_MAINTAIN stRecord = {};
    const uint32_t nCode = NamedRead(device, "AutoMaintain", DevConst::SYSTEM_SMALL_CONFIG_BUFFER,
                                     DevConst::SYSTEM_TIMEOUT_MS, &stRecord, sizeof(stRecord));
    if (nCode != 0)
        return nCode;
    stRecord.bEnable = st.stAutoMaintain.nEnable;
    // With auto maintain off, the reboot day is sent as -1 whatever the page held; with it on, the
    // page's day goes through unchanged.
    stRecord.nAutoRebootDay = st.stAutoMaintain.nEnable != 0 ? st.stAutoMaintain.nRebootDay : -1;
    stRecord.nAutoRebootHour = st.stAutoMaintain.nRebootHour;
    stRecord.nAutoRebootMinute = st.stAutoMaintain.nRebootMinute;
    return NamedWrite(device, "AutoMaintain", DevConst::SYSTEM_SMALL_CONFIG_BUFFER,
                      DevConst::SYSTEM_AUTO_MAINTAIN_WRITE_MS, &stRecord, sizeof(stRecord));
}

uint32_t SaveDst(CDevice& device, const SystemSettings& st)
{
    BK_CFG_LOCALES stRecord = {};
    // The outer record and both DST points carry their sizes before NamedRead parses into them.
    stRecord.dwSize = sizeof(stRecord);
    stRecord.stuDstStart.dwSize = sizeof(BK_CFG_DST_POINT);
    stRecord.stuDstEnd.dwSize = sizeof(BK_CFG_DST_POINT);
    const uint32_t nCode = NamedRead(device, "Locales", DevConst::SYSTEM_SMALL_CONFIG_BUFFER,
                                     DevConst::SYSTEM_TIMEOUT_MS, &stRecord, sizeof(stRecord));
    if (nCode != 0)
        return nCode;
    // Bytes 4 to 95 come from the page, except the two year fields, which stay the device's.
    const int32_t nStartYear = stRecord.stuDstStart.nYear;
    const int32_t nEndYear = stRecord.stuDstEnd.nYear;
    // The page record has the same size as this record by the static_assert, so copying 92 bytes
    // from offset 4 stays inside both records.
    std::memcpy(reinterpret_cast<char*>(&stRecord) + 4, reinterpret_cast<const char*>(&st.stLocales) + 4, 92);
    stRecord.stuDstStart.nYear = nStartYear;
    stRecord.stuDstEnd.nYear = nEndYear;
    // The copy may have overwritten size fields inside the record, so all three are set again
    // before packing.
    stRecord.dwSize = sizeof(stRecord);
    stRecord.stuDstStart.dwSize = sizeof(BK_CFG_DST_POINT);
    stRecord.stuDstEnd.dwSize = sizeof(BK_CFG_DST_POINT);
    return NamedWrite(device, "Locales", DevConst::SYSTEM_SMALL_CONFIG_BUFFER, DevConst::SYSTEM_TIMEOUT_MS,
                      &stRecord, sizeof(stRecord));
}

uint32_t SaveTimeZone(CDevice& device, const SystemSettings& st)
{
    BK_CFG_NTP stRecord = {};
    const uint32_t nCode = NamedRead(device, "NTP", DevConst::SYSTEM_SMALL_CONFIG_BUFFER, DevConst::SYSTEM_TIMEOUT_MS,
                                     &stRecord, sizeof(stRecord));
    if (nCode != 0)
        return nCode;
    // Only the zone is the page's: the device keeps its own server and NTP switch.
    stRecord.nTimeZone = st.stNtp.nTimeZone;
    // The description is zeroed, then filled from the page field up to its first zero and at most
    // one byte short of that field's size, so the copy never reads past the page's field.
    std::memset(stRecord.szTimeZoneDesc, 0, sizeof(stRecord.szTimeZoneDesc));
    std::memcpy(stRecord.szTimeZoneDesc, st.stNtp.szTimeZoneDesc,
                strnlen(st.stNtp.szTimeZoneDesc, sizeof(st.stNtp.szTimeZoneDesc) - 1));
    return NamedWrite(device, "NTP", DevConst::SYSTEM_SMALL_CONFIG_BUFFER, DevConst::SYSTEM_TIMEOUT_MS, &stRecord,
                      sizeof(stRecord));
}

uint32_t GetPasswordRules(CDevice& device, const SystemSettings& st)
{
    // Aggregate initialisation sets only the first member, the size, and zeroes the rest.
    BK_IN_PASSWORD_RULES stIn = {static_cast<int32_t>(sizeof(BK_IN_PASSWORD_RULES))};
    BK_OUT_PASSWORD_RULES stOut = {};
    stOut.dwSize = sizeof(stOut);
    bool bOk = false;
    {
        std::lock_guard<std::mutex> lock(device.CallLock());
        bOk = BK_QueryByType(device.GetLoginHandle(), BK_QUERY_PASSWORD_RULES, &stIn, &stOut,
                             DevConst::SYSTEM_TIMEOUT_MS);
    }
    if (!bOk)
        return SdkFailure();
    // The rule text is read only up to the record's end.
    stOut.szCharTypes[sizeof(stOut.szCharTypes) - 1] = '\0';
    if (st.pPasswordRule) {
        // A default unique_lock owns no mutex, so when no pPasswordRuleLock is given the copy runs
        // without a lock.
        std::unique_lock<std::mutex> lock;
        if (st.pPasswordRuleLock)
            lock = std::unique_lock<std::mutex>(*st.pPasswordRuleLock);
        // Copies sizeof(BK_OUT_PASSWORD_RULES) bytes, which the static_assert makes equal to the
        // size of PasswordRuleRecord.
        std::memcpy(st.pPasswordRule, &stOut, sizeof(stOut));
        if (st.pPasswordRuleFilled)
            *st.pPasswordRuleFilled = true;
    }
    return 0;
}

uint32_t RebootDevice(CDevice& device)
{
    std::lock_guard<std::mutex> lock(device.CallLock());
    return BK_RebootDev(device.GetLoginHandle()) ? 0 : SdkFailure();
}

// Looks up the page's map by this device's saved IPv4 text, an exact string match; a device with
// no entry gets ERR_CONFIG_INFO_NOT_FOUND.
uint32_t ConfigureGB28181(CDevice& device, const SystemSettings& st)
{
    const std::string strIP = device.SavedIPv4();
    const auto it = st.mapGB28181.find(strIP);
    if (it == st.mapGB28181.end())
        return ERR_CONFIG_INFO_NOT_FOUND;
    // The entry is copied, so the caller's map is not handed to SetGB28181Config.
    GB28181_DEVICE_CONFIG stRecord = it->second;
    return static_cast<uint32_t>(device.SetGB28181Config(stRecord));
}

} // namespace

// ---------------------------------------------------------------------------------------------------------------
// Saved account
// ---------------------------------------------------------------------------------------------------------------

void CDevice::SavePassword(const std::string& strPassword)
{
    // The manager's global lock guards m_szPassword together with the search record and the user
    // name; SavedPassword, SavedIPv4 and LoginWithPassword take the same lock.
    std::lock_guard<std::mutex> lockList(CDeviceManager::GlobalLock());
    std::memset(m_szPassword, 0, sizeof(m_szPassword));
    // Text longer than SAVED_TEXT_MAX would be cut here, but both callers in this file refuse such
    // text first.
    std::memcpy(m_szPassword, strPassword.data(), std::min(strPassword.size(), SAVED_TEXT_MAX));
}

std::string CDevice::SavedPassword()
{
    std::lock_guard<std::mutex> lockList(CDeviceManager::GlobalLock());
    // strnlen bounds the read to the field, so even a field with no zero byte gives a bounded
    // string.
    return std::string(m_szPassword, strnlen(m_szPassword, sizeof(m_szPassword)));
}

std::string CDevice::SavedIPv4()
{
    std::lock_guard<std::mutex> lockList(CDeviceManager::GlobalLock());
    return std::string(m_stSearchInfo.szIP, strnlen(m_stSearchInfo.szIP, sizeof(m_stSearchInfo.szIP)));
}

// Copies address, port and user under the global lock, then logs in outside it so a slow login
// does not hold the lock. g_InitInfoCfg chooses the secure or the plain login. The returned handle
// is not stored here; the caller owns it.
BK_HANDLE CDevice::LoginWithPassword(const std::string& strPassword, int* pErr)
{
    std::string strIP;
    int nPort = 0;
    std::string strUser;
    {
        std::lock_guard<std::mutex> lockList(CDeviceManager::GlobalLock());
        strIP.assign(m_stSearchInfo.szIP, strnlen(m_stSearchInfo.szIP, sizeof(m_stSearchInfo.szIP)));
        nPort = m_stSearchInfo.nPort;
        strUser.assign(m_szUserName, strnlen(m_szUserName, sizeof(m_szUserName)));
    }
    if (g_InitInfoCfg.values.SecurityLogin)
        return LoginDeviceSafe(strIP, nPort, strUser, strPassword, m_nLoginMode.load(), pErr);
    return LoginDevice(strIP, nPort, strUser, strPassword, m_nLoginMode.load(), pErr);
}

uint32_t CDevice::TestLoginAndSavePassword(const std::string& strPassword)
{
    // A password that does not fit the saved field is refused, never cut into another password.
    if (strPassword.size() > SAVED_TEXT_MAX)
        return RESULT_LOGIN_BASE | BK_LOGIN_ERR_PASSWORD;
    // Proves the password with a throwaway login that is logged out at once, leaving the device's
    // own login handle untouched.
    int nErr = 0;
    const BK_HANDLE lTest = LoginWithPassword(strPassword, &nErr);
    // A handle of 0 means the login failed, and nErr then holds the reason.
    if (lTest == 0)
        return LoginFailure(nErr);
    LogoutHandle(lTest);
    // Only a password the device accepted replaces the saved one (operation 59 changes from it).
    SavePassword(strPassword);
    return 0;
}

// ---------------------------------------------------------------------------------------------------------------
// Read and operate
// ---------------------------------------------------------------------------------------------------------------

bool CDevice::GetSystemSettings(SystemSettings& stSettings)
{
    // GetExisting may give null; nothing is posted then, but the result is still returned.
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    auto post = [&](int nStatus, uint32_t nCode) {
        if (pManager)
            pManager->PostDeviceMessage(this, MSG_SYSTEM, OPERATE_GET_SYSTEM_SETTINGS, nStatus,
                                        static_cast<int>(nCode));
    };
    // Without a login handle, one ReLogin is tried. If it fails, status 1 is posted with the login
    // error and nothing is read.
    if (GetLoginHandle() == 0) {
        int nErr = 0;
        if (ReLogin(&nErr) == 0) {
            post(1, LoginFailure(nErr));
            return false;
        }
    }
    qDebug("CDevice: reading system settings");
    // Reads go on after a failure, so every field that can be read is filled; only the first
    // non-zero code is kept and posted.
    uint32_t nFirstFailure = 0;
    auto note = [&](uint32_t nCode) {
        if (nCode != 0 && nFirstFailure == 0)
            nFirstFailure = nCode;
    };

    std::unique_ptr<BK_GENERAL_CFG> pGeneral(new (std::nothrow) BK_GENERAL_CFG());
    if (!pGeneral) {
        note(ERR_ALLOC_MEMORY);
    } else {
        const uint32_t nCode = NamedRead(*this, "General", DevConst::SYSTEM_CONFIG_BUFFER, DevConst::SYSTEM_TIMEOUT_MS,
                                         pGeneral.get(), sizeof(BK_GENERAL_CFG));
        note(nCode);
        if (nCode == 0)
            stSettings.strDeviceName = FieldText(pGeneral->szMachineName);
    }
    // Languages are appended to whatever vecLanguages already held.
    note(GetLanguages(*this, stSettings.vecLanguages));
    Json::Value jsLanguage;
    const uint32_t nLanguageCode = GetConfigRpc(*this, "Language", jsLanguage);
    // A Language value that is not a string counts as ERR_FAILED, even when the call itself
    // succeeded.
    note(nLanguageCode != 0 ? nLanguageCode : (jsLanguage.isString() ? 0u : static_cast<uint32_t>(ERR_FAILED)));
    if (nLanguageCode == 0 && jsLanguage.isString())
        stSettings.strLanguage = jsLanguage.asString();
    // Remote time sync is read only when the type is exactly NVR; on other devices both fields
    // stay as the caller set them.
    if (m_strDevType == "NVR") {
        Json::Value jsSync;
        const uint32_t nCode = GetConfigRpc(*this, "RemoteDeviceTimeSynchronization", jsSync);
        note(nCode);
        if (nCode == 0 && jsSync.isObject()) {
            const Json::Value* pEnable = JsonPath(jsSync, {"Enable"});
            const Json::Value* pPeriod = JsonPath(jsSync, {"Period"});
            stSettings.bRemoteTimeSync = JsonIsTrue(pEnable);
            // A missing period, or one that is not an int, reads as 0.
            stSettings.nRemoteTimeSyncPeriod = pPeriod && pPeriod->isInt() ? pPeriod->asInt() : 0;
        }
    }
    const bool bOk = nFirstFailure == 0;
    qDebug("CDevice: system settings read %s, code 0x%x", bOk ? "done" : "failed", nFirstFailure);
    // Status is 0 for success and 1 for failure; the code is 0 when every read succeeded.
    post(bOk ? 0 : 1, nFirstFailure);
    return bOk;
}

bool CDevice::OperateDevice(EMUN_OPERATE_TYPE emOp, SystemSettings& stSettings)
{
    CDeviceManager* pManager = CDeviceManager::GetExisting();
    auto post = [&](int nOperate, uint32_t nCode) {
        if (pManager)
            pManager->PostDeviceMessage(this, MSG_SYSTEM, nOperate, nCode == 0 ? 0 : 1, static_cast<int>(nCode));
    };
    qDebug("CDevice: system operation %d starts", static_cast<int>(emOp));
    // For the password-rule query the old password is tested first. A refusal is posted under
    // OPERATE_LOGIN, not under the query's own operation, and nothing else runs.
    if (emOp == OPERATE_GET_PASSWORD_RULES) {
        const uint32_t nCode = TestLoginAndSavePassword(stSettings.strOldPassword);
        if (nCode != 0) {
            post(OPERATE_LOGIN, nCode);
            return false;
        }
    }
    // As in GetSystemSettings, a missing handle gets one ReLogin; a failure is posted as
    // OPERATE_LOGIN with the login error.
    if (GetLoginHandle() == 0) {
        int nErr = 0;
        if (ReLogin(&nErr) == 0) {
            post(OPERATE_LOGIN, LoginFailure(nErr));
            return false;
        }
    }
    uint32_t nCode = 0;
    // A bad_alloc thrown while an operation builds JSON or buffers becomes ERR_ALLOC_MEMORY, so a
    // message is still posted; other exceptions pass out without a post.
    try {
        nCode = RunSystemOperation(emOp, stSettings);
    } catch (const std::bad_alloc&) {
        nCode = ERR_ALLOC_MEMORY;
    }
    qDebug("CDevice: system operation %d ends, code 0x%x", static_cast<int>(emOp), nCode);
    // The message carries the requested operation; its status is 0 only when the code is 0.
    post(emOp, nCode);
    return nCode == 0;
}

uint32_t CDevice::RunSystemOperation(EMUN_OPERATE_TYPE emOp, SystemSettings& st)
{
    switch (emOp) {
    case OPERATE_SET_DEVICE_NAME: return SetDeviceName(*this, st);
    case OPERATE_SET_LANGUAGE: return SetLanguage(*this, st);
    case OPERATE_SET_TIME_CALIBRATION: return SetTimeCalibration(*this, st);
    case OPERATE_SAVE_VIDEO_STANDARD: return SaveVideoStandard(*this, st);
    case OPERATE_SYNC_PC:
    // Both sync modes write stTime as given.
    case OPERATE_MANUAL_SYNC: return SetDeviceTime(*this, st);
    case OPERATE_AUTO_REBOOT: return SetAutoReboot(*this, st);
    case OPERATE_MANUAL_REBOOT: return RebootDevice(*this);
    case OPERATE_RESTORE_FACTORY: return RestoreFactory();
    case OPERATE_RESTORE_DEFAULT: return RestoreDefaults();
    case OPERATE_DST_SAVE: return SaveDst(*this, st);
    case OPERATE_NTP_SAVE: return SaveTimeZone(*this, st);
    case OPERATE_GET_PASSWORD_RULES: return GetPasswordRules(*this, st);
    case OPERATE_MODIFY_PASSWORD: return ModifyPassword(st);
    case OPERATE_GB28181_CONFIG: return ConfigureGB28181(*this, st);
    // Export and import first refresh the class record and build date, which ImportConfigFile uses
    // to build its backup-file key. A failed refresh is ignored and the operation runs anyway.
    case OPERATE_EXPORT_PACK_CONFIG:
        RefreshIdentity();
        return ExportConfigFile(st);
    case OPERATE_IMPORT_PACK_CONFIG:
        RefreshIdentity();
        return ImportConfigFile(st);
    default:
        // 47 ("Sync NVR Enable") and every other number have no operation.
        return static_cast<uint32_t>(-1);
    }
}

uint32_t CDevice::RestoreFactory()
{
    BK_IN_RESET_FACTORY stIn = {4};
    BK_OUT_RESET_FACTORY stOut = {4};
    bool bOk = false;
    uint32_t nError = 0;
    {
        std::lock_guard<std::mutex> lock(m_mtxCall);
        bOk = BK_ResetToFactory(GetLoginHandle(), &stIn, &stOut, DevConst::SYSTEM_RESET_FACTORY_MS);
        if (!bOk)
            nError = SdkFailure();
    }
    if (!bOk) {
        // Any type text holding DVR, NVR, XVR or the recorder-line keyword counts as a recorder.
        const bool bRecorder = Contains(m_strDevType, "DVR") || Contains(m_strDevType, "NVR") ||
                               Contains(m_strDevType, "XVR") || Contains(m_strDevType, DevConst::RECORDER_LINE_KEYWORD);
        // A device that resets drops the connection before it answers: that is its success.
        if (nError == BK_ERR_NETWORK) {
            bOk = true;
        } else if (nError == BK_ERR_NO_RIGHT || !bRecorder) {
            return nError;
        } else {
            int32_t nParam = -1;
            std::lock_guard<std::mutex> lock(m_mtxCall);
            if (!BK_ControlDevice(GetLoginHandle(), BK_CTRL_RECORDER_RESET, &nParam, DevConst::SYSTEM_RESET_FACTORY_MS))
                return SdkFailure();
        }
    }
    // After any success the device is rebooted. The reboot's own result is ignored, so a reset
    // that succeeded returns 0 even if the reboot call fails.
    std::lock_guard<std::mutex> lock(m_mtxCall);
    BK_RebootDev(GetLoginHandle());
    return 0;
}

uint32_t CDevice::RestoreDefaults()
{
    // ARC types use only the control call. All other types first try BK_ResetToDefault and fall
    // back by type when it fails.
    if (Contains(m_strDevType, "ARC")) {
        int32_t nParam = 0;
        std::lock_guard<std::mutex> lock(m_mtxCall);
        return BK_ControlDevice(GetLoginHandle(), BK_CTRL_RECORDER_RESET, &nParam, DevConst::SYSTEM_RESET_FACTORY_MS)
                   ? 0
                   : SdkFailure();
    }
    uint32_t nCode = 0;
    {
        BK_IN_RESET_DEFAULT stIn = {8, 1};
        BK_OUT_RESET_DEFAULT stOut = {4};
        std::lock_guard<std::mutex> lock(m_mtxCall);
        if (BK_ResetToDefault(GetLoginHandle(), &stIn, &stOut, DevConst::SYSTEM_RESET_DEFAULT_MS))
            return 0;
        // nCode keeps the reset's error, to be returned when no type-specific fallback applies.
        nCode = SdkFailure();
    }
    Json::Value jsReply;
    // ITC is matched exactly and falls back to the traffic reset method alone.
    if (m_strDevType == "ITC") {
        Json::Value jsRequest;
        jsRequest["method"] = "TrafficDeviceFunc.resetSystem";
        jsRequest["params"]["type"] = 1;
        jsRequest["object"] = 0;
        return SystemRpc(*this, jsRequest, DevConst::JSON_REPLY_BUFFER, DevConst::SYSTEM_TRAFFIC_RESET_MS, jsReply);
    }
    // Types other than NVR fall back to restoreExcept with a keep-list chosen by type. The thermal
    // keywords are checked first, so a thermal type gets the thermal list even if it would also
    // match SD or IPC.
    if (m_strDevType != "NVR") {
        const char* szNames = nullptr;
        for (const char* szKeyword : DevConst::THERMAL_LINE_KEYWORDS) {
            if (Contains(m_strDevType, szKeyword))
                szNames = RESTORE_NAMES_THERMAL;
        }
        if (!szNames && m_strDevType == "SD")
            szNames = RESTORE_NAMES_SD;
        if (!szNames && m_strDevType == "IPC")
            szNames = RESTORE_NAMES_IPC;
        // A type with no list returns the BK_ResetToDefault error.
        if (!szNames)
            return nCode;
        Json::Value jsRequest;
        jsRequest["method"] = "configManager.restoreExcept";
        jsRequest["params"]["names"] = Json::Value(Json::arrayValue);
        for (const std::string& strName : SplitNames(szNames))
            jsRequest["params"]["names"].append(strName);
        return SystemRpc(*this, jsRequest, DevConst::JSON_REPLY_BUFFER, DevConst::SYSTEM_RESTORE_RPC_MS, jsReply);
    }
    // For NVR, checkRestoreModule with modules 1 to 5 must succeed before restoreModule is sent.
    // Only the method name changes between the two requests, so both carry the same module list.
    Json::Value jsRequest;
    jsRequest["method"] = "ConfigRestore.checkRestoreModule";
    for (int nModule = 1; nModule <= 5; ++nModule)
        jsRequest["params"]["modules"].append(nModule);
    const uint32_t nCheck =
        SystemRpc(*this, jsRequest, DevConst::JSON_REPLY_BUFFER, DevConst::SYSTEM_CHECK_RESTORE_MS, jsReply);
    if (nCheck != 0)
        return nCheck;
    jsRequest["method"] = "ConfigRestore.restoreModule";
    return SystemRpc(*this, jsRequest, DevConst::JSON_REPLY_BUFFER, DevConst::SYSTEM_RESTORE_MODULE_MS, jsReply);
}

uint32_t CDevice::ModifyPassword(const SystemSettings& st)
{
    // The old password sent to the device is the saved one, not one typed on the page. It matches
    // the device only after a successful TestLoginAndSavePassword or an earlier successful change
    // has saved it.
    const std::string strOld = SavedPassword();
    if (st.strNewPassword == strOld)
        return ERR_SAME_PASSWORD;
    // Never cut a password into a shorter one the user did not choose.
    if (st.strNewPassword.size() > SAVED_TEXT_MAX)
        return ERR_PASSWORD_RULES_MISMATCH;
    std::unique_ptr<BK_USER_MANAGE_INFO> pInfo(new (std::nothrow) BK_USER_MANAGE_INFO());
    if (!pInfo)
        return ERR_ALLOC_MEMORY;
    pInfo->dwSize = sizeof(BK_USER_MANAGE_INFO);
    // Every array entry gets its size set before the query fills the record.
    for (BK_USER_RIGHT& stEntry : pInfo->stuRights)
        stEntry.dwSize = sizeof(stEntry);
    for (BK_USER_GROUP& stEntry : pInfo->stuGroups)
        stEntry.dwSize = sizeof(stEntry);
    for (BK_USER_ENTRY& stEntry : pInfo->stuUsers)
        stEntry.dwSize = sizeof(stEntry);
    for (BK_USER_EXTRA& stEntry : pInfo->stuExtra)
        stEntry.dwSize = sizeof(stEntry);
    {
        std::lock_guard<std::mutex> lock(m_mtxCall);
        if (!BK_QueryUserInfo(GetLoginHandle(), pInfo.get(), DevConst::SYSTEM_TIMEOUT_MS))
            return SdkFailure();
    }
    // nUserCount is clamped to 0..BK_USER_MAX, so a bad count from the device cannot index past
    // stuUsers; -3 gives 0, and BK_USER_MAX+5 gives BK_USER_MAX.
    const int nCount = std::max(0, std::min<int>(pInfo->nUserCount, BK_USER_MAX));
    uint32_t nCode = RESULT_LOGIN_BASE | BK_LOGIN_ERR_NO_USER; // no matching user
    for (int n = 0; n < nCount; ++n) {
        const BK_USER_ENTRY& stEntry = pInfo->stuUsers[n];
        // Entries with another name are skipped, and nCode ends as the result for the last
        // matching entry.
        if (FieldText(stEntry.szName) != st.strUser)
            continue;
        // Both entries start as the device's copy, so every field except the password goes back
        // unchanged.
        BK_USER_ENTRY stNew = stEntry;
        BK_USER_ENTRY stOld = stEntry;
        std::memset(stNew.szPassword, 0, sizeof(stNew.szPassword));
        std::memcpy(stNew.szPassword, st.strNewPassword.data(), st.strNewPassword.size());
        std::memset(stOld.szPassword, 0, sizeof(stOld.szPassword));
        std::memcpy(stOld.szPassword, strOld.data(), strOld.size());
        bool bOk = false;
        {
            std::lock_guard<std::mutex> lock(m_mtxCall);
            bOk = BK_OperateUserInfo(GetLoginHandle(), BK_USER_OP_MODIFY_PASSWORD, &stNew, &stOld,
                                     DevConst::SYSTEM_TIMEOUT_MS);
            nCode = bOk ? 0 : SdkFailure();
        }
        // The password bytes are wiped from both stack copies once the call is done.
        std::memset(stNew.szPassword, 0, sizeof(stNew.szPassword));
        std::memset(stOld.szPassword, 0, sizeof(stOld.szPassword));
        // Only a change the device accepted replaces the saved password, so it can serve as the
        // old password for the next change.
        if (bOk)
            SavePassword(st.strNewPassword);
    }
    return nCode;
}

// Re-reads the device class record. On success it copies the build date and version into this
// device and its search record, then asks the manager to update the device's entry. The lambda
// captures the version by value.
bool CDevice::RefreshIdentity()
{
    if (!GetDeviceClass())
        return false;
    m_nBuildDate = m_stDevClass.nBuildDate;
    const std::string strVersion = FieldText(m_stDevClass.szVersion);
    UpdateSearchRecord([strVersion](DEVICE_SEARCH_RECORD& stRecord) {
        std::memset(stRecord.szVersion, 0, sizeof(stRecord.szVersion));
        // The memset left the field zero, and the copy leaves room for one terminating zero byte.
        std::memcpy(stRecord.szVersion, strVersion.data(), std::min(strVersion.size(), sizeof(stRecord.szVersion) - 1));
    });
    if (CDeviceManager* pManager = CDeviceManager::GetExisting())
        pManager->PostUpdateDevice(this);
    return true;
}

uint32_t CDevice::ExportConfigFile(const SystemSettings& st)
{
    const std::string strIP = SavedIPv4();
    // The address names the file: anything but a dotted quad could lead the name elsewhere.
    if (!IsValidIPv4(strIP.c_str()))
        return ERR_CHECK_IP;
    const std::string& strFolder = st.strExportPath;
    size_t nSep = strFolder.rfind('\\');
    if (nSep == std::string::npos)
        nSep = strFolder.rfind('/');
    const std::string strPath =
        (nSep == std::string::npos ? std::string() : strFolder.substr(0, nSep + 1)) + "DeviceConfig" + strIP + ".backup";
    std::vector<char> vecBuffer(static_cast<size_t>(DevConst::SYSTEM_CONFIG_FILE_MAX), '\0');
    int32_t nLength = 0;
    {
        std::lock_guard<std::mutex> lock(m_mtxCall);
        if (!BK_ExportConfigFile(GetLoginHandle(), vecBuffer.data(), DevConst::SYSTEM_CONFIG_FILE_MAX, &nLength,
                                 DevConst::SYSTEM_CONFIG_EXPORT_MS))
            return SdkFailure();
    }
    // A length outside 0..SYSTEM_CONFIG_FILE_MAX is refused, so the write loop never reads past
    // the buffer.
    if (nLength < 0 || nLength > DevConst::SYSTEM_CONFIG_FILE_MAX)
        return ERR_FAILED;
    // A backup may hold secrets: owner-only, written to a temporary name and moved into place whole.
    const std::string strTemp = strPath + ".part";
    // O_CLOEXEC keeps the descriptor out of child processes. The mode given here applies only when
    // the file is newly created.
    CFdGuard fd(::open(strTemp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, S_IRUSR | S_IWUSR));
    if (fd.Get() < 0)
        return ERR_CONFIG_FILE_SAVE;
    ::fchmod(fd.Get(), S_IRUSR | S_IWUSR);
    size_t nDone = 0;
    while (nDone < static_cast<size_t>(nLength)) {
        const ssize_t nWritten = ::write(fd.Get(), vecBuffer.data() + nDone, static_cast<size_t>(nLength) - nDone);
        // An interrupted write is retried. A zero or failed write removes the partial file.
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0) {
            ::unlink(strTemp.c_str());
            return ERR_CONFIG_FILE_SAVE;
        }
        nDone += static_cast<size_t>(nWritten);
    }
    // Release hands the descriptor to close so CFdGuard does not close it a second time; a close
    // error also discards the file. rename replaces any earlier backup with the same name in one
    // step.
    if (::close(fd.Release()) != 0 || ::rename(strTemp.c_str(), strPath.c_str()) != 0) {
        ::unlink(strTemp.c_str());
        return ERR_CONFIG_FILE_SAVE;
    }
    return 0;
}

uint32_t CDevice::ImportConfigFile(const SystemSettings& st)
{
    std::string strDetailType;
    std::string strSearchVersion;
    {
        std::lock_guard<std::mutex> lockList(CDeviceManager::GlobalLock());
        strDetailType = FieldText(m_stSearchInfo.szDetailType);
        strSearchVersion = FieldText(m_stSearchInfo.szVersion);
    }
    const std::string strClassVersion = FieldText(m_stDevClass.szVersion);
    // The search record's version may still be waiting for the GUI thread: the class record has the new text.
    const std::string strRawVersion = strClassVersion.empty() ? strSearchVersion : strClassVersion;
    const std::string strFormatted = FormatVersionText(m_nBuildDate.load(), strRawVersion.c_str()).toStdString();
    // Backup files are keyed as type:detail:version. The formatted version is tried first, then
    // the raw text: for type IPC and detail X1, both keys start with "IPC:X1:".
    const std::string strPrefix = m_strDevType + ":" + strDetailType + ":";
    auto it = st.mapBackupFiles.find(strPrefix + strFormatted);
    if (it == st.mapBackupFiles.end())
        it = st.mapBackupFiles.find(strPrefix + strRawVersion);
    if (it == st.mapBackupFiles.end())
        return ERR_FILE_CONFIG_NOT_FOUND;
    // A missing file and an unreadable file both report ERR_FILE_CONFIG_NOT_FOUND.
    CFdGuard fd(::open(it->second.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.Get() < 0)
        return ERR_FILE_CONFIG_NOT_FOUND;
    // One byte more than the limit tells a file that would be sent cut.
    std::vector<char> vecBuffer(static_cast<size_t>(DevConst::SYSTEM_CONFIG_FILE_MAX) + 1, '\0');
    size_t nRead = 0;
    // Reads until end of file or until the buffer is full; an interrupted read is retried.
    while (nRead < vecBuffer.size()) {
        const ssize_t n = ::read(fd.Get(), vecBuffer.data() + nRead, vecBuffer.size() - nRead);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return ERR_FILE_CONFIG_NOT_FOUND;
        if (n == 0)
            break;
        nRead += static_cast<size_t>(n);
    }
    // For a limit of 1000, a 1001-byte file fills the buffer and is refused, while a 1000-byte
    // file passes.
    if (nRead > static_cast<size_t>(DevConst::SYSTEM_CONFIG_FILE_MAX))
        return ERR_CONFIG_FILE_TOO_LARGE;
    {
        // The wait time is set in the shared block under its own lock, so imports on different
        // devices do not interleave their updates of it.
        std::lock_guard<std::mutex> lockParam(NetParamLock());
        ProcessNetParam().nWaitTimeMs = DevConst::SYSTEM_IMPORT_NET_WAIT_MS;
        BK_SetNetworkParam(&ProcessNetParam());
    }
    std::lock_guard<std::mutex> lock(m_mtxCall);
    // nRead is at most SYSTEM_CONFIG_FILE_MAX after the check above, so the cast to int32_t keeps
    // its value.
    if (!BK_ImportConfigFile(GetLoginHandle(), vecBuffer.data(), static_cast<int32_t>(nRead),
                             DevConst::SYSTEM_CONFIG_IMPORT_MS))
        return SdkFailure();
    return 0;
}
