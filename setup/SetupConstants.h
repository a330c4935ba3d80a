#pragma once

// Names, keys and limits of the installer.
namespace SetupConst {

constexpr const char* PRODUCT_TITLE = "Tavrin Provix";
// The version the installer shows; there is no version record on this system.
constexpr const char* SETUP_VERSION = "2.0.1.3";
constexpr const char* USER_KEY = "HKEY_CURRENT_USER\\Software\\Tavrin Provix";
constexpr const char* USER_KEY_PARENT = "HKEY_CURRENT_USER\\Software";
constexpr const char* VALUE_LANGUAGE = "Language";
constexpr const char* VALUE_INSTALLED = "installed";
constexpr const char* VALUE_DEFAULT = "Default";
constexpr const char* VALUE_ENV = "env";
constexpr const char* UNINSTALL_KEY_PARENT = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
constexpr const char* UNINSTALL_KEY =
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tavrin Provix";
// The version written to the registry, apart from the one shown.
constexpr const char* REGISTRY_VERSION = "V2.000.0000001.4";
// The program in the install folder and the script that uninstalls it.
constexpr const char* PROGRAM_FILE = "VdProvix";
constexpr const char* UNINSTALLER_FILE = "uninst";
constexpr const char* DEFAULT_INSTALL_PARENT = "C:/Program Files (x86)/";
constexpr const char* LICENSE_FOLDER = "/Resources/License";
constexpr const char* START_MENU_UNINSTALL = "Uninstall";

// Executable names of the main program. VDPROVIX_SETUP_PROGRAM_NAMES ("a;b") replaces them in tests, so
// no test can stop a program it did not start.
constexpr const char* PROGRAM_NAME = "VdProvix";
constexpr const char* PROGRAM_NAME_OLD = "Provix";

constexpr const char* PUBLIC_DESKTOP = "C:/Users/Public/Desktop";
constexpr const char* COMMON_START_MENU = "C:/ProgramData/Microsoft/Windows/Start Menu/Programs";
constexpr const char* PUBLIC_DATA_ROOT = "/Users/Public";

constexpr int MAX_FOLDER_LENGTH = 100;
constexpr long long MIN_FREE_BYTES = 104857600;
constexpr int MAX_PROCESS_NAME = 259;

constexpr const char* STYLE_SHEET = ":/qss/VdSetup.css";
constexpr const char* LANG_FOLDER = "/Resources/Lang";

constexpr const char* MODE_INSTALL = "install";
constexpr const char* MODE_COVER = "cover";
constexpr const char* MODE_UNINSTALL = "uninstall";
constexpr const char* MODE_INSTALL_RUNNING = "install_running";

constexpr const char* PAGE_INSTALL_START = "page_id_install_start";
constexpr const char* PAGE_INSTALL_ING = "page_id_install_ing";
constexpr const char* PAGE_INSTALL_END = "page_id_install_end";
constexpr const char* PAGE_UNINSTALL_START = "page_id_uninstall_start";
constexpr const char* PAGE_UNINSTALL_ING = "page_id_uninstall_ing";
constexpr const char* PAGE_UNINSTALL_END = "page_id_uninstall_end";

} // namespace SetupConst
