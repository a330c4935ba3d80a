#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The device SDK calls of the batch-workbook engine, so that the engine (app/system) never includes an SDK
// header. Handles are the SDK's login handles (0: none). Every call is synchronous on the calling thread.
namespace BatchSdk {

// Size of the search record that SearchByIP copies out (the unicast part of the device's search record).
constexpr int SEARCH_RECORD_SIZE = 1124;

// The "AccessFilter" record as the configuration packer reads and writes it (204,820 bytes).
constexpr int ACCESS_FILTER_MAX = 1024;
struct ACCESS_FILTER_RECORD
{
    int32_t dwSize;
    int32_t bEnable;
    int32_t nType; // 1 allow list, 0 block list
    int32_t nAllowCount;
    char szAllow[ACCESS_FILTER_MAX][96];
    int32_t nBlockCount;
    char szBlock[ACCESS_FILTER_MAX][96];
    int32_t bAllowEnable[ACCESS_FILTER_MAX];
    int32_t bBlockEnable[ACCESS_FILTER_MAX];
};

// The packer's "Encode" record of a channel and the fields the batch engine sets; "SmartEncode" record.
constexpr uint32_t ENCODE_RECORD_SIZE = 2832;
constexpr int ENCODE_COMPRESSION_OFFSET = 92; // int32: 7 H.264, 8 H.265
constexpr int ENCODE_MAIN_STREAM_OFFSET = 108;
constexpr int ENCODE_PROFILE_OFFSET = 128;
constexpr uint32_t SMART_ENCODE_RECORD_SIZE = 260; // int32 switch at 0
constexpr int CHANNEL_CONNECTED = 2;

struct LOGIN_RESULT
{
    int32_t lHandle = 0;
    int32_t nChannels = 0; // limited to DevConst::MAX_CHANNELS
    uint32_t nError = 0;   // 0x70000000 | the SDK's login error, on failure
};

// Secure login with records (bTls: TLS mode) when bRecords is set, else the plain login. Port 0 is the
// default port. The password copies made here are wiped after the call.
LOGIN_RESULT Login(const std::string& strIP, int nPort, const std::string& strUser, const std::string& strPassword,
                   bool bRecords, bool bTls);
bool Logout(int32_t lHandle);
// The calling thread's last SDK error.
uint32_t LastError();

// Searches the one address (nWaitMs) and copies the first answer whose address equals it, byte for byte,
// into pRecord (SEARCH_RECORD_SIZE bytes). False when nobody answered.
bool SearchByIP(const char* szIP, void* pRecord, int nWaitMs);

bool GetNamedConfig(int32_t lHandle, const char* szName, int nChannel, char* szBuffer, uint32_t nSize, int nWaitMs);
bool SetNamedConfig(int32_t lHandle, const char* szName, int nChannel, const char* szBuffer, uint32_t nSize,
                    int nWaitMs);
// The configuration packer: text to record and back.
bool ParseConfig(const char* szName, const char* szText, void* pRecord, uint32_t nRecordSize);
bool PackConfig(const char* szName, const void* pRecord, uint32_t nRecordSize, char* szBuffer, uint32_t nSize);

// System-information query of a type with its in and out records.
bool QuerySystemInfo(int32_t lHandle, int nType, const void* pIn, void* pOut, int nWaitMs);
bool Reboot(int32_t lHandle);
// The user list into a zeroed user-information record with its size fields set (USER_INFO_SIZE bytes).
constexpr uint32_t USER_INFO_SIZE = 1129684;
bool QueryUserInfo(int32_t lHandle, void* pInfo, int nWaitMs);
// User operation (6: change password) with the new and old user entries.
bool OperateUser(int32_t lHandle, int nOperation, void* pNew, void* pOld, int nWaitMs);
// Another account's password: the 388-byte record (size, account, new password, old password).
constexpr uint32_t ACCOUNT_PASSWORD_SIZE = 388;
bool ModifyAccountPassword(int32_t lHandle, const void* pRecord, int nWaitMs);
// Connection state of every channel (system-information type 14) for up to nCapacity channels; the states in
// channel order. False when the device refuses the query.
bool QueryChannelStates(int32_t lHandle, int nCapacity, std::vector<int32_t>& vecStates, int nWaitMs);

// Upgrade progress as the engine reads it: login handle, upgrade handle, the two reported values (32-bit ones
// sign-extended) and the value given at the start.
using UPGRADE_SINK = void (*)(int32_t lLogin, int32_t lUpgrade, int64_t nFirst, int64_t nSecond, intptr_t nUser);
// The one receiver of every upgrade started here (nullptr: reports are dropped).
void SetUpgradeSink(UPGRADE_SINK fnSink);
// Starts a firmware upgrade (type 1) with 64-bit progress when bWide; the upgrade handle or 0.
int32_t StartUpgrade(int32_t lHandle, const char* szPath, bool bWide, intptr_t nUser);
bool SendUpgrade(int32_t lUpgrade);
bool StopUpgrade(int32_t lUpgrade);
// Process-wide waits of later calls: first int32 and the one at offset 16 of the network-parameter record.
void SetNetworkParams(int nWaitMs, int nDevInfoMs);

} // namespace BatchSdk
