#pragma once

// Product-wide names and file locations shared by the program and its installer.
namespace VdConst {

constexpr const char* PRODUCT_TITLE = "Tavrin Provix";
constexpr const char* REGISTRY_USER_KEY = "HKEY_CURRENT_USER\\Software\\Tavrin Provix";
constexpr const char* REGISTRY_LANGUAGE = "Language";
constexpr const char* SETTINGS_FILE = "/Config/InitInfoCfg.xml";
// Installation settings that the program reads and never writes (the default search password).
constexpr const char* INSTALL_SETTINGS_FILE = "/Config/Install.ini";
constexpr const char* LOG_FOLDER = "/Log";
constexpr const char* DUMP_FOLDER = "/Dump";
constexpr const char* STYLE_SHEET = ":/VdProvix/Resources/mainstyle.qss";
// The application's sans-serif faces: Latin, and CJK for Chinese text (Debian fonts-noto-core, fonts-noto-cjk).
constexpr const char* LATIN_FONT_FAMILY = "Noto Sans";
constexpr const char* CJK_FONT_FAMILY = "Noto Sans CJK SC";
// The devices' built-in administrator account name.
constexpr const char* DEFAULT_ADMIN_ACCOUNT = "admin";

} // namespace VdConst
