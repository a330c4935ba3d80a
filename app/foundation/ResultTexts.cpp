/*
 * Turns numeric results and operation kinds into user text in the current language. Result codes
 * sit in a table sorted by ascending code and are found with a binary search. Several codes share
 * one text, and a code without a row gets a message showing the number in decimal and hex.
 * Operation kinds index a second table directly, one slot per EMUN_OPERATE_TYPE value from 0 to
 * OPERATE_CGI_COMMAND. A null slot gives an empty string. Every text is marked with
 * QT_TRANSLATE_NOOP in the QObject context and translated only when returned, so a language switch
 * shows on the next call.
 */
#include "ResultTexts.h"

#include <QObject>

#include <algorithm>
#include <iterator>

namespace {

// One row of the result table pairs a code with the untranslated source text shown for it. As a
// plain aggregate, the whole table is a constant array of code and pointer pairs.
struct RESULT_TEXT
{
    // Codes compare as unsigned 32-bit values, so 0x80000000 and above sort after the 0x7 codes
    // and 0xFFFFFFFF comes last. The binary search depends on this order.
    uint32_t nCode;
    // This string is the key QObject::tr looks up in the QObject context. Changing its wording
    // changes which translation is found, even when the meaning stays the same.
    const char* szText;
};

// Sorted by code for the binary search; the same text may serve several codes.
const RESULT_TEXT RESULT_TEXTS[] = {
    {0x00000000u, QT_TRANSLATE_NOOP("QObject", "Succeed.")},
    {0x10000000u, QT_TRANSLATE_NOOP("QObject", "Succeed.")},
    {0x10000001u, QT_TRANSLATE_NOOP("QObject", "Failed.")},
    {0x10000002u, QT_TRANSLATE_NOOP("QObject", "Failed to get current proxy client status.")},
    {0x10000003u, QT_TRANSLATE_NOOP("QObject", "Failed to query the status of the remote proxy server.")},
    {0x10000004u, QT_TRANSLATE_NOOP("QObject", "Failed to query the P2P channel status of the forwarding port.")},
    {0x10000005u, QT_TRANSLATE_NOOP("QObject", "Unknown type.")},
    {0x10000006u, QT_TRANSLATE_NOOP("QObject", "Failed to initialize the link.")},
    {0x10000007u, QT_TRANSLATE_NOOP("QObject", "Service authentication failed (invalid serial number or key).")},
    {0x10000008u, QT_TRANSLATE_NOOP("QObject", "Service login is forbidden (same device ID or rejected by the server).")},
    {0x10000009u, QT_TRANSLATE_NOOP("QObject", "Service offline.")},
    {0x1000000Au, QT_TRANSLATE_NOOP("QObject", "Client request failed.")},
    {0x1000000Bu, QT_TRANSLATE_NOOP("QObject", "The port is still initializing.")},
    {0x1000000Cu, QT_TRANSLATE_NOOP("QObject", "The P2P channel does not exist.")},
    {0x1000000Du, QT_TRANSLATE_NOOP("QObject", "P2P channel authentication failed.")},
    {0x1000000Eu, QT_TRANSLATE_NOOP("QObject", "Failed to verify device login password.")},
    {0x1000000Fu, QT_TRANSLATE_NOOP("QObject", "Incorrect device random salt value.")},
    {0x10000010u, QT_TRANSLATE_NOOP("QObject", "Restricted devices.")},
    {0x10000011u, QT_TRANSLATE_NOOP("QObject", "Failed to add the port.")},
    {0x10000012u, QT_TRANSLATE_NOOP("QObject", "Failed to delete the port.")},
    {0x10000013u, QT_TRANSLATE_NOOP("QObject", "Failed to connect to the port.")},
    {0x10000014u, QT_TRANSLATE_NOOP("QObject", "Port connection timed out.")},
    {0x60000000u, QT_TRANSLATE_NOOP("QObject", "Failed.")},
    {0x60000001u, QT_TRANSLATE_NOOP("QObject", "Device return false.")},
    {0x60000002u, QT_TRANSLATE_NOOP("QObject", "Failed to allocate memory.")},
    {0x60000003u, QT_TRANSLATE_NOOP("QObject", "Device network card IP not match.")},
    {0x60000004u, QT_TRANSLATE_NOOP("QObject", "Not initialized.")},
    {0x60000005u, QT_TRANSLATE_NOOP("QObject", "Methods of password reset do not match.")},
    {0x60000006u, QT_TRANSLATE_NOOP("QObject", "Password rules do not match.")},
    {0x60000007u, QT_TRANSLATE_NOOP("QObject", "Failed to get password rules.")},
    {0x60000008u, QT_TRANSLATE_NOOP("QObject", "Failed to get partial parameters.")},
    {0x60000009u, QT_TRANSLATE_NOOP("QObject", "Invalid IP or MAC address.")},
    {0x6000000Au, QT_TRANSLATE_NOOP("QObject", "Invalid IP or MAC address.")},
    {0x6000000Bu, QT_TRANSLATE_NOOP("QObject", "Invalid IP or MAC address.")},
    {0x6000000Cu, QT_TRANSLATE_NOOP("QObject", "Unknown type.")},
    {0x6000000Du, QT_TRANSLATE_NOOP("QObject", "Unsupported device.")},
    {0x6000000Eu, QT_TRANSLATE_NOOP("QObject", "Invalid IP or MAC address.")},
    {0x6000000Fu, QT_TRANSLATE_NOOP("QObject", "Information verification failed.")},
    {0x60000010u, QT_TRANSLATE_NOOP("QObject", "Duplicate IP, MAC or serial number.")},
    {0x60000011u, QT_TRANSLATE_NOOP("QObject", "Duplicate IP, MAC or serial number.")},
    {0x60000012u, QT_TRANSLATE_NOOP("QObject", "Duplicate IP, MAC or serial number.")},
    {0x60000013u, QT_TRANSLATE_NOOP("QObject", "Duplicate devices.")},
    {0x60000014u, QT_TRANSLATE_NOOP("QObject", "Duplicate IP, MAC or serial number.")},
    {0x60000015u, QT_TRANSLATE_NOOP("QObject", "Invaliad IP or port.")},
    {0x60000016u, QT_TRANSLATE_NOOP("QObject", "File config is not found")},
    {0x60000017u, QT_TRANSLATE_NOOP("QObject", "The new password is not allowed to be the same as the old password.")},
    {0x60000018u, QT_TRANSLATE_NOOP("QObject", "The device does not support this standard.")},
    {0x60000019u, QT_TRANSLATE_NOOP("QObject", "Config info not found")},
    {0x6000001Au, QT_TRANSLATE_NOOP("QObject", "The device does not offer this language.")},
    {0x6000001Bu, QT_TRANSLATE_NOOP("QObject", "The configuration file is too large.")},
    {0x6000001Cu, QT_TRANSLATE_NOOP("QObject", "Failed to save the configuration file.")},
    {0x6000001Du, QT_TRANSLATE_NOOP("QObject", "The configuration has not been read from the device.")},
    {0x6000001Eu, QT_TRANSLATE_NOOP("QObject", "Not BIOS upgrade file.")},
    {0x60000020u, QT_TRANSLATE_NOOP("QObject", "Upgrade is canceled.")},
    {0x70000001u, QT_TRANSLATE_NOOP("QObject", "Incorrect username or password.")},
    {0x70000002u, QT_TRANSLATE_NOOP("QObject", "Account doesn't exist.")},
    {0x70000003u, QT_TRANSLATE_NOOP("QObject", "Login timed out.")},
    {0x70000004u, QT_TRANSLATE_NOOP("QObject", "Account is already logged in.")},
    {0x70000005u, QT_TRANSLATE_NOOP("QObject", "Account has been locked.")},
    {0x70000006u, QT_TRANSLATE_NOOP("QObject", "Account is in the blocklist.")},
    {0x70000007u, QT_TRANSLATE_NOOP("QObject", "System is busy.")},
    {0x70000008u, QT_TRANSLATE_NOOP("QObject", "Sub-connection failed.")},
    {0x70000009u, QT_TRANSLATE_NOOP("QObject", "Connection failed.")},
    {0x7000000Au, QT_TRANSLATE_NOOP("QObject", "No more user can be connected.")},
    {0x7000000Bu, QT_TRANSLATE_NOOP("QObject", "Only supports the third generation protocol.")},
    {0x7000000Cu, QT_TRANSLATE_NOOP("QObject", "Device does not insert U shield or u shield information error.")},
    {0x7000000Du, QT_TRANSLATE_NOOP("QObject", "Client IP address does not have login permission.")},
    {0x70000012u, QT_TRANSLATE_NOOP("QObject", "Device account not initialized, unable to log in.")},
    {0x70000013u, QT_TRANSLATE_NOOP("QObject", "Login blocked, might be the restriction of IP, schedule or period of validity.")},
    {0x70000014u, QT_TRANSLATE_NOOP("QObject", "The device only supports high security level login.")},
    {0x70000015u, QT_TRANSLATE_NOOP("QObject", "Password expiration.")},
    {0x80000001u, QT_TRANSLATE_NOOP("QObject", "System Error.")},
    {0x80000002u, QT_TRANSLATE_NOOP("QObject", "Network error. Might be timed out.")},
    {0x80000004u, QT_TRANSLATE_NOOP("QObject", "Invalid handle.")},
    {0x80000005u, QT_TRANSLATE_NOOP("QObject", "Failed to open the channel.")},
    {0x80000006u, QT_TRANSLATE_NOOP("QObject", "Failed to close the channel.")},
    {0x80000007u, QT_TRANSLATE_NOOP("QObject", "Illegal parameter.")},
    {0x80000008u, QT_TRANSLATE_NOOP("QObject", "Failed to initialize SDK.")},
    {0x80000009u, QT_TRANSLATE_NOOP("QObject", "SDK cleanup error.")},
    {0x8000000Au, QT_TRANSLATE_NOOP("QObject", "Render error.")},
    {0x80000013u, QT_TRANSLATE_NOOP("QObject", "Failed to open the file.")},
    {0x80000015u, QT_TRANSLATE_NOOP("QObject", "Failed to verify the returned data.")},
    {0x80000017u, QT_TRANSLATE_NOOP("QObject", "Device does not support this operation.")},
    {0x80000019u, QT_TRANSLATE_NOOP("QObject", "Not authorized.")},
    {0x8000001Fu, QT_TRANSLATE_NOOP("QObject", "Result is empty.")},
    {0x80000038u, QT_TRANSLATE_NOOP("QObject", "Failed to set up network config.")},
    {0x8000004Eu, QT_TRANSLATE_NOOP("QObject", "Data is too long.")},
    {0x8000004Fu, QT_TRANSLATE_NOOP("QObject", "Device does not support this operation.")},
    {0x80000050u, QT_TRANSLATE_NOOP("QObject", "Device is busy.")},
    {0x80000053u, QT_TRANSLATE_NOOP("QObject", "Incorrect serial number.")},
    {0x80000056u, QT_TRANSLATE_NOOP("QObject", "Too many failed password attempts.")},
    {0x80000064u, QT_TRANSLATE_NOOP("QObject", "Incorrect password.")},
    {0x80000065u, QT_TRANSLATE_NOOP("QObject", "Account does not exist.")},
    {0x80000066u, QT_TRANSLATE_NOOP("QObject", "Login timed out.")},
    {0x80000067u, QT_TRANSLATE_NOOP("QObject", "Account is already logged in.")},
    {0x80000068u, QT_TRANSLATE_NOOP("QObject", "Account has been locked.")},
    {0x80000069u, QT_TRANSLATE_NOOP("QObject", "Account is in the blocklist.")},
    {0x8000006Au, QT_TRANSLATE_NOOP("QObject", "Insufficient resources. System is busy.")},
    {0x8000006Bu, QT_TRANSLATE_NOOP("QObject", "Login timed out. Please check the network and try again.")},
    {0x8000006Cu, QT_TRANSLATE_NOOP("QObject", "Network connection error.")},
    {0x8000006Eu, QT_TRANSLATE_NOOP("QObject", "Connections reach the limit.")},
    {0x8000006Fu, QT_TRANSLATE_NOOP("QObject", "Only supports the third generation protocol.")},
    {0x80000075u, QT_TRANSLATE_NOOP("QObject", "Incorrect account or password.")},
    {0x80000093u, QT_TRANSLATE_NOOP("QObject", "Account does not exist.")},
    {0x80000094u, QT_TRANSLATE_NOOP("QObject", "User permissions exceed group permissions.")},
    {0x80000095u, QT_TRANSLATE_NOOP("QObject", "Keep account, Password is not allowed.")},
    {0x80000096u, QT_TRANSLATE_NOOP("QObject", "Incorrect password.")},
    {0x80000097u, QT_TRANSLATE_NOOP("QObject", "Passwords do not match.")},
    {0x80000098u, QT_TRANSLATE_NOOP("QObject", "Account is being used.")},
    {0x800000CFu, QT_TRANSLATE_NOOP("QObject", "Failed to search the matching network card.")},
    {0x800000D0u, QT_TRANSLATE_NOOP("QObject", "The IP address, the gateway or the subnet mask is not valid.")},
    {0x800000D1u, QT_TRANSLATE_NOOP("QObject", "The IP address, the gateway or the subnet mask does not match.")},
    {0x800000D2u, QT_TRANSLATE_NOOP("QObject", "The Section1_S IP addres is not valid.")},
    {0x800000D3u, QT_TRANSLATE_NOOP("QObject", "The Section1_E IP addres is not valid.")},
    {0x800000D4u, QT_TRANSLATE_NOOP("QObject", "The Section2_S IP addres is not valid.")},
    {0x800000D5u, QT_TRANSLATE_NOOP("QObject", "The Section2_E IP addres is not valid.")},
    {0x800000D6u, QT_TRANSLATE_NOOP("QObject", "The Section3_S IP addres is not valid.")},
    {0x800000D7u, QT_TRANSLATE_NOOP("QObject", "The Section3_E IP addres is not valid.")},
    {0x800000D8u, QT_TRANSLATE_NOOP("QObject", "The Section4_S IP addres is not valid.")},
    {0x800000D9u, QT_TRANSLATE_NOOP("QObject", "The Section4_E IP addres is not valid.")},
    {0x800000DAu, QT_TRANSLATE_NOOP("QObject", "The Section5_S IP addres is not valid.")},
    {0x800000DBu, QT_TRANSLATE_NOOP("QObject", "The Section5_E IP addres is not valid.")},
    {0x800000DCu, QT_TRANSLATE_NOOP("QObject", "The Section6_S IP addres is not valid.")},
    {0x800000DDu, QT_TRANSLATE_NOOP("QObject", "The Section6_E IP addres is not valid.")},
    {0x800000DEu, QT_TRANSLATE_NOOP("QObject", "The Section1_S IP addres greater than Section1_E IP addres.")},
    {0x800000DFu, QT_TRANSLATE_NOOP("QObject", "The Section2_S IP addres greater than Section2_E IP addres.")},
    {0x800000E0u, QT_TRANSLATE_NOOP("QObject", "The Section3_S IP addres greater than Section3_E IP addres.")},
    {0x800000E1u, QT_TRANSLATE_NOOP("QObject", "The Section4_S IP addres greater than Section4_E IP addres.")},
    {0x800000E2u, QT_TRANSLATE_NOOP("QObject", "The Section5_S IP addres greater than Section5_E IP addres.")},
    {0x800000E3u, QT_TRANSLATE_NOOP("QObject", "The Section6_S IP addres greater than Section6_E IP addres.")},
    {0x800000E4u, QT_TRANSLATE_NOOP("QObject", "Config Compression input error, Only support H.264 and H.265.")},
    {0x800000E5u, QT_TRANSLATE_NOOP("QObject", "Enable Smart Encode error, Only support TRUE and FALSE.")},
    {0x800000E6u, QT_TRANSLATE_NOOP("QObject", "Main Stream Value error,Please re-enter.")},
    {0x80000190u, QT_TRANSLATE_NOOP("QObject", "Device does not support.")},
    {0x800001F4u, QT_TRANSLATE_NOOP("QObject", "User name length more than 31 characters.")},
    {0x800001F5u, QT_TRANSLATE_NOOP("QObject", "Password length more than 32 characters.")},
    {0x800001F6u, QT_TRANSLATE_NOOP("QObject", "New Password length more than 32 characters or less than 1 characters.")},
    {0x800001F7u, QT_TRANSLATE_NOOP("QObject", "File send completed, OverTime(Check whether the upgrade is succeed).")},
    {0x800001F8u, QT_TRANSLATE_NOOP("QObject", "File send Timeout, Please check the network.")},
    {0x800001F9u, QT_TRANSLATE_NOOP("QObject", "File send failed.")},
    {0x800001FAu, QT_TRANSLATE_NOOP("QObject", "File send completed, upgrade failed.")},
    {0x80000201u, QT_TRANSLATE_NOOP("QObject", "Password strength is insufficient.")},
    {0x80000204u, QT_TRANSLATE_NOOP("QObject", "Failed to send data.")},
    {0x800003F2u, QT_TRANSLATE_NOOP("QObject", "Data serialization error.")},
    {0x800003F3u, QT_TRANSLATE_NOOP("QObject", "Data deserialization error.")},
    {0x800003F7u, QT_TRANSLATE_NOOP("QObject", "Failed to load data.")},
    {0x800003F8u, QT_TRANSLATE_NOOP("QObject", "New password format is invalid.")},
    {0x800003F9u, QT_TRANSLATE_NOOP("QObject", "Device has been initialized.")},
    {0x800003FAu, QT_TRANSLATE_NOOP("QObject", "Incorrect security code.")},
    {0x80000400u, QT_TRANSLATE_NOOP("QObject", "Invalid RPC request.")},
    {0x80000458u, QT_TRANSLATE_NOOP("QObject", "This contact information is not supported.")},
    {0x80000481u, QT_TRANSLATE_NOOP("QObject", "Login failed. Device program version is low. Please upgrade the device or enable [Provix] Compatibility Mode.")},
    {0x90002002u, QT_TRANSLATE_NOOP("QObject", "Failed to connect to the Host.")},
    {0xFFFFFFFFu, QT_TRANSLATE_NOOP("QObject", "The device does not support high security level login.")},
};

// Slot 63 and slots 69 to 75 share this text, so all eight operations show the same name and the
// string is marked for translation once.
constexpr const char* IMPORT_LICENSE_TEXT = QT_TRANSLATE_NOOP("QObject", "Import License");

// Indexed by EMUN_OPERATE_TYPE; nullptr means no text.
const char* const OPERATE_TEXTS[] = {
    QT_TRANSLATE_NOOP("QObject", "No Operation"), // 0 OPERATE_NONE
    QT_TRANSLATE_NOOP("QObject", "Login"), // 1 OPERATE_LOGIN
    QT_TRANSLATE_NOOP("QObject", "Get P2P Forwarding Port"), // 2 OPERATE_GET_P2P_PORT
    QT_TRANSLATE_NOOP("QObject", "Modify IP"), // 3 OPERATE_MODIFY_IP
    QT_TRANSLATE_NOOP("QObject", "Device Initialization"), // 4 OPERATE_DEVICE_INIT
    QT_TRANSLATE_NOOP("QObject", "Device Upgrade"), // 5 OPERATE_DEVICE_UPGRADE
    nullptr, // 6 OPERATE_STREAM_STARTED
    QT_TRANSLATE_NOOP("QObject", "Get Encode Config"), // 7 OPERATE_GET_ENCODE
    QT_TRANSLATE_NOOP("QObject", "Get Default Encode Config"), // 8 OPERATE_GET_DEFAULT_ENCODE
    QT_TRANSLATE_NOOP("QObject", "Set Encode Config"), // 9 OPERATE_SET_ENCODE
    QT_TRANSLATE_NOOP("QObject", "Get Video Config"), // 10 OPERATE_GET_VIDEO
    QT_TRANSLATE_NOOP("QObject", "Set Video Config"), // 11 OPERATE_SET_VIDEO
    QT_TRANSLATE_NOOP("QObject", "Get Config Profile"), // 12 OPERATE_GET_CONFIG_PROFILE
    QT_TRANSLATE_NOOP("QObject", "Set Config Profile"), // 13 OPERATE_SET_CONFIG_PROFILE
    QT_TRANSLATE_NOOP("QObject", "Get Function Config"), // 14 OPERATE_GET_FUNCTION
    QT_TRANSLATE_NOOP("QObject", "Set Function Config"), // 15 OPERATE_SET_FUNCTION
    QT_TRANSLATE_NOOP("QObject", "Format"), // 16 OPERATE_FORMAT
    QT_TRANSLATE_NOOP("QObject", "Get Storage Parameters"), // 17 OPERATE_GET_STORAGE
    QT_TRANSLATE_NOOP("QObject", "Set Storage Parameters"), // 18 OPERATE_SET_STORAGE
    QT_TRANSLATE_NOOP("QObject", "Get Network Parameters"), // 19 OPERATE_GET_NETWORK
    QT_TRANSLATE_NOOP("QObject", "Set Network Parameters"), // 20 OPERATE_SET_NETWORK
    nullptr, // 21
    nullptr, // 22
    QT_TRANSLATE_NOOP("QObject", "Get ONVIF Parameters"), // 23 OPERATE_GET_ONVIF
    QT_TRANSLATE_NOOP("QObject", "Set ONVIF Parameters"), // 24 OPERATE_SET_ONVIF
    QT_TRANSLATE_NOOP("QObject", "Get RTSP Parameters"), // 25 OPERATE_GET_RTSP
    QT_TRANSLATE_NOOP("QObject", "Set RTSP Parameters"), // 26 OPERATE_SET_RTSP
    QT_TRANSLATE_NOOP("QObject", "Get WeakAuthentication Parameters"), // 27 OPERATE_GET_WEAK_AUTH
    QT_TRANSLATE_NOOP("QObject", "Set WeakAuthentication Parameters"), // 28 OPERATE_SET_WEAK_AUTH
    QT_TRANSLATE_NOOP("QObject", "Get DVRIP Parameters"), // 29 OPERATE_GET_DVRIP
    QT_TRANSLATE_NOOP("QObject", "Set DVRIP Parameters"), // 30 OPERATE_SET_DVRIP
    QT_TRANSLATE_NOOP("QObject", "Get RTMP Parameters"), // 31 OPERATE_GET_RTMP
    QT_TRANSLATE_NOOP("QObject", "Set RTMP Parameters"), // 32 OPERATE_SET_RTMP
    QT_TRANSLATE_NOOP("QObject", "Get 4G Parameters"), // 33 OPERATE_GET_4G
    QT_TRANSLATE_NOOP("QObject", "Set 4G Parameters"), // 34 OPERATE_SET_4G
    QT_TRANSLATE_NOOP("QObject", "Get Record Parameters"), // 35 OPERATE_GET_RECORD
    QT_TRANSLATE_NOOP("QObject", "Set Record Parameters"), // 36 OPERATE_SET_RECORD
    QT_TRANSLATE_NOOP("QObject", "Get Port Parameters"), // 37 OPERATE_GET_PORT
    QT_TRANSLATE_NOOP("QObject", "Set Port Parameters"), // 38 OPERATE_SET_PORT
    QT_TRANSLATE_NOOP("QObject", "Get Remote Cameras"), // 39 OPERATE_GET_REMOTE_CAMERAS
    QT_TRANSLATE_NOOP("QObject", "Set Remote Cameras"), // 40 OPERATE_SET_REMOTE_CAMERAS
    QT_TRANSLATE_NOOP("QObject", "Search Device"), // 41 OPERATE_SEARCH_DEVICE
    QT_TRANSLATE_NOOP("QObject", "Get Exception Handle Config"), // 42 OPERATE_GET_EXCEPTION_HANDLE
    QT_TRANSLATE_NOOP("QObject", "Set Exception Handle Config"), // 43 OPERATE_SET_EXCEPTION_HANDLE
    QT_TRANSLATE_NOOP("QObject", "Get System Settings"), // 44 OPERATE_GET_SYSTEM_SETTINGS
    QT_TRANSLATE_NOOP("QObject", "Set Device Name"), // 45 OPERATE_SET_DEVICE_NAME
    QT_TRANSLATE_NOOP("QObject", "Set Language"), // 46 OPERATE_SET_LANGUAGE
    QT_TRANSLATE_NOOP("QObject", "Sync NVR Enable"), // 47 OPERATE_SYNC_NVR_ENABLE
    QT_TRANSLATE_NOOP("QObject", "Set Camera Time Calibration Configuration"), // 48 OPERATE_SET_TIME_CALIBRATION
    QT_TRANSLATE_NOOP("QObject", "Save Video Standard"), // 49 OPERATE_SAVE_VIDEO_STANDARD
    QT_TRANSLATE_NOOP("QObject", "Sync PC"), // 50 OPERATE_SYNC_PC
    QT_TRANSLATE_NOOP("QObject", "Manual Sync"), // 51 OPERATE_MANUAL_SYNC
    QT_TRANSLATE_NOOP("QObject", "Auto Reboot"), // 52 OPERATE_AUTO_REBOOT
    QT_TRANSLATE_NOOP("QObject", "Manual Reboot"), // 53 OPERATE_MANUAL_REBOOT
    QT_TRANSLATE_NOOP("QObject", "Restore to Factory Settings"), // 54 OPERATE_RESTORE_FACTORY
    QT_TRANSLATE_NOOP("QObject", "Default"), // 55 OPERATE_RESTORE_DEFAULT
    QT_TRANSLATE_NOOP("QObject", "DST Save"), // 56 OPERATE_DST_SAVE
    QT_TRANSLATE_NOOP("QObject", "NTP Save"), // 57 OPERATE_NTP_SAVE
    QT_TRANSLATE_NOOP("QObject", "Gets Password Rules"), // 58 OPERATE_GET_PASSWORD_RULES
    QT_TRANSLATE_NOOP("QObject", "Modify Password"), // 59 OPERATE_MODIFY_PASSWORD
    QT_TRANSLATE_NOOP("QObject", "Reset Password"), // 60 OPERATE_RESET_PASSWORD
    QT_TRANSLATE_NOOP("QObject", "Get Video Password"), // 61 OPERATE_GET_VIDEO_PASSWORD
    QT_TRANSLATE_NOOP("QObject", "Export License"), // 62 OPERATE_EXPORT_LICENSE
    IMPORT_LICENSE_TEXT, // 63 OPERATE_IMPORT_LICENSE
    QT_TRANSLATE_NOOP("QObject", "Select License File"), // 64 OPERATE_SELECT_LICENSE
    QT_TRANSLATE_NOOP("QObject", "One-click Update License"), // 65 OPERATE_UPDATE_LICENSE
    QT_TRANSLATE_NOOP("QObject", "One-click Reset License"), // 66 OPERATE_RESET_LICENSE
    QT_TRANSLATE_NOOP("QObject", "GB28181 Configure"), // 67 OPERATE_GB28181_CONFIG
    QT_TRANSLATE_NOOP("QObject", "Export License Request"), // 68 OPERATE_EXPORT_LICENSE_REQUEST
    IMPORT_LICENSE_TEXT, // 69
    IMPORT_LICENSE_TEXT, // 70
    IMPORT_LICENSE_TEXT, // 71
    IMPORT_LICENSE_TEXT, // 72
    IMPORT_LICENSE_TEXT, // 73
    IMPORT_LICENSE_TEXT, // 74
    IMPORT_LICENSE_TEXT, // 75
    QT_TRANSLATE_NOOP("QObject", "Server Info"), // 76 OPERATE_SERVER_INFO
    QT_TRANSLATE_NOOP("QObject", "Export PackConfig"), // 77 OPERATE_EXPORT_PACK_CONFIG
    QT_TRANSLATE_NOOP("QObject", "Import PackConfig"), // 78 OPERATE_IMPORT_PACK_CONFIG
    QT_TRANSLATE_NOOP("QObject", "CGI Command"), // 79 OPERATE_CGI_COMMAND
};
// The table length must equal OPERATE_CGI_COMMAND plus one, so a dropped or extra entry stops the
// build. Such a slip would otherwise shift every later name onto the wrong operation. Only the
// length is checked, not that each text sits at its enum value, so the index notes beside the
// entries have to be kept right by hand.
static_assert(std::size(OPERATE_TEXTS) == OPERATE_CGI_COMMAND + 1, "one entry per operation");

} // namespace

// Finds the text for a result code in logarithmic time. For example, 0x60000020 finds its row and
// returns the translated "Upgrade is canceled.". 0x6000001F has no row: the search stops on the
// 0x60000020 row, the equality test fails and the fallback message is built.
QString GetErrorText(uint32_t nCode)
{
    const auto itEnd = std::end(RESULT_TEXTS);
    // lower_bound returns the first row whose code is not less than nCode, which only works if
    // RESULT_TEXTS is in ascending order. A row inserted out of place can make codes near it
    // unfindable, and they would then show the fallback.
    const auto it = std::lower_bound(std::begin(RESULT_TEXTS), itEnd, nCode,
                                     [](const RESULT_TEXT& st, uint32_t n) { return st.nCode < n; });
    // The search also stops on a larger code or at the end, so equality must be tested. If a code
    // were listed twice, the first row would win.
    if (it != itEnd && it->nCode == nCode)
        return QObject::tr(it->szText);
    // A code without a row shows the number twice: first in decimal, then in lowercase hex without
    // padding. Code 255 reads "Unknown error, code: 255(0xff)". The template is translated before
    // the numbers go in, so translations must keep both placeholders.
    return QObject::tr("Unknown error, code: %1(0x%2)").arg(nCode).arg(nCode, 0, 16);
}

// Returns the translated name of an operation, or an empty string. The string is empty for slot 6,
// for slots 21 and 22, and for any value outside 0 to OPERATE_CGI_COMMAND.
QString GetOperateTypeText(EMUN_OPERATE_TYPE eType)
{
    // The value is converted to int first, so a number cast into the enum from outside its range
    // still meets the bounds test.
    const int nType = static_cast<int>(eType);
    // The bounds are tested before indexing, so a bad value never reads past the array. A null
    // slot is treated like an out-of-range value.
    if (nType < 0 || nType >= static_cast<int>(std::size(OPERATE_TEXTS)) || OPERATE_TEXTS[nType] == nullptr)
        return QString();
    // The name is translated at each call from the literal in the slot, so it always follows the
    // language loaded at that moment.
    return QObject::tr(OPERATE_TEXTS[nType]);
}
