#pragma once

// Limits, delays and fixed values of the device layer, in one place.
namespace DevConst {

// The SDK's default login port; a port of 0 means this one.
constexpr int DEFAULT_LOGIN_PORT = 37777;
// Login-type value of the plain login and the safe login without TLS.
constexpr int LOGIN_SPEC = 20;
// Login mode that goes through the local end of a P2P mapping.
constexpr int LOGIN_MODE_P2P = 19;
constexpr const char* P2P_LOCAL_HOST = "127.0.0.1";
// Login method of the search record that means "log in by TLS on wTlsPort".
constexpr int LOGIN_METHOD_TLS = 4;
constexpr int MAX_CHANNELS = 1024;

// Release protocol: drains poll up to this many times with a 1 ms sleep.
constexpr int DRAIN_TRIES = 2000;
constexpr int DRAIN_SLEEP_MS = 1;
// Detach calls of the destructor.
constexpr int DETACH_TIMEOUT_MS = 15000;
// The logout of a deleted device runs on a worker; exit waits at most this long for such workers.
constexpr int WORKER_EXIT_WAIT_MS = 20000;

// Search.
constexpr int BROADCAST_WAIT_MS = 5000;
// The broadcast wait checks for a stop this often.
constexpr int BROADCAST_WAIT_SLICE_MS = 100;
constexpr int UNICAST_WAIT_MS = 5000;
constexpr int UNICAST_MAX_ADDRESSES = 256;
// The refresh accepts ranges up to this size; longer ranges are cut here.
constexpr int SEARCH_MAX_RANGE = 1000;

// Initialisation: each way of each step waits this long.
constexpr int INIT_TIMEOUT_MS = 10000;
// Mask used to find the local address of a device that reports none.
constexpr const char* INIT_DEFAULT_MASK = "255.255.255.0";
// Bit of the search record's byInitState that the program sets once it has initialised the device.
constexpr int INIT_STATE_DONE_BIT = 0x02;

// Reads made after a login.
constexpr int CONFIG_TIMEOUT_MS = 5000;
constexpr int NETWORK_CONFIG_BUFFER = 40960;
constexpr int DVRIP_CONFIG_BUFFER = 1024 * 1024;
constexpr int JSON_REPLY_BUFFER = 10240;
constexpr int DEVICE_CLASS_REPLY_BUFFER = 1024;
constexpr int DEVICE_STATE_DEVICE_CLASS = 15;
constexpr int CONFIG_COMMAND_ATTRIBUTE = 1;
constexpr int STATE_QUERY_DEFAULT_TIMEOUT_MS = 1000;
// "DVRIP" holds one 2864-byte entry per interface from offset 284; only the entries inside the record exist.
constexpr int DVRIP_IF_OFFSET = 284;
constexpr int DVRIP_IF_STRIDE = 2864;

// The foreign brand whose devices are not admitted, by the first three bytes of their MAC.
constexpr const char* FOREIGN_BRAND_MAC_PREFIX = "0A:C0:4E";

// P2P service, by UI language; hosts are not secrets, the credentials are settings (see CP2PSettings).
constexpr int P2P_SERVICE_PORT = 8800;
constexpr const char* P2P_SETTINGS_FILE = "/Config/P2PService.ini";

} // namespace DevConst

namespace DevConst {

// OpenSSL 3 libraries handed to the SDK by absolute path under the program folder (never the working folder).
constexpr const char* OPENSSL_SSL_LIBRARY = "libssl.so.3";
constexpr const char* OPENSSL_CRYPTO_LIBRARY = "libcrypto.so.3";

// P2P service defaults; each value is a setting of Config/P2PService.ini ([zh] and [other]).
constexpr const char* P2P_HOST_ZH = "p2p-cn.vdprovix.invalid";
constexpr const char* P2P_HOST_OTHER = "p2p.vdprovix.invalid";
constexpr const char* P2P_KEY1_ZH = "3f9a1c7e52b84d06a1e7c3b95f2d8a40";
constexpr const char* P2P_KEY2_ZH = "c8e21f6b0d7a4953b6f1e08a2c7d5b19";
constexpr const char* P2P_KEY1_OTHER = "71d4b09e6c2f48a3958e1b7c0a6f3d25";
constexpr const char* P2P_KEY2_OTHER = "a05e3c8d19b74f62e4c70d2b8f1a9e36";

} // namespace DevConst

namespace DevConst {

// IP change: the multicast request, the "Network" write, and the search that checks the device at its new
// address (attempts with a sleep between them; each search waits on its own).
constexpr int MODIFY_IP_MULTICAST_TIMEOUT_MS = 10000;
constexpr int MODIFY_IP_CONFIG_TIMEOUT_MS = 5000;
constexpr int MODIFY_IP_PACK_BUFFER = 10240;
constexpr int VERIFY_IP_ATTEMPTS = 6;
constexpr int VERIFY_IP_SLEEP_MS = 2000;
constexpr int VERIFY_IP_SEARCH_WAIT_MS = 3000;
constexpr const char* DEFAULT_SUBNET_MASK = "255.255.255.0";

} // namespace DevConst

namespace DevConst {

// Configuration access: the reply buffer of defaults, object instances, storage and the function tab, and the
// short wait of an object-instance request.
constexpr int CONFIG_LARGE_REPLY_BUFFER = 40960;
constexpr int OBJECT_INSTANCE_TIMEOUT_MS = 500;
// Storage: disk records a device keeps, the per-request wait, and the long wait of a format.
constexpr int STORAGE_DISK_MAX = 128;
constexpr int STORAGE_TIMEOUT_MS = 5000;
constexpr int STORAGE_FORMAT_TIMEOUT_MS = 60000;
// The configuration frame's login waits this long before it reports.
constexpr int CONFIG_LOGIN_SETTLE_MS = 300;

// System settings and operations.
constexpr int SYSTEM_CONFIG_BUFFER = 40960;
constexpr int SYSTEM_SMALL_CONFIG_BUFFER = 32 * 1024;
constexpr int SYSTEM_TIMEOUT_MS = 5000;
constexpr int SYSTEM_AUTO_MAINTAIN_WRITE_MS = 3000;
constexpr int SYSTEM_TIME_WRITE_MS = 6000;
constexpr int SYSTEM_RESET_DEFAULT_MS = 10000;
constexpr int SYSTEM_RESET_FACTORY_MS = 15000;
constexpr int SYSTEM_RESTORE_RPC_MS = 5000;
constexpr int SYSTEM_TRAFFIC_RESET_MS = 7000;
constexpr int SYSTEM_CHECK_RESTORE_MS = 10000;
constexpr int SYSTEM_RESTORE_MODULE_MS = 30000;
constexpr int SYSTEM_CONFIG_EXPORT_MS = 3000;
constexpr int SYSTEM_CONFIG_IMPORT_MS = 15000;
constexpr int SYSTEM_IMPORT_NET_WAIT_MS = 10000;
constexpr int SYSTEM_CONFIG_FILE_MAX = 1024 * 1024;
// Product-line keywords of the display type: the recorder line and the two thermal camera lines.
constexpr const char* RECORDER_LINE_KEYWORD = "BVR";
constexpr const char* THERMAL_LINE_KEYWORDS[] = {"THV", "THM"};

} // namespace DevConst
