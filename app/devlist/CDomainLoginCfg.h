#pragma once

#include "os/CDirectoryLogin.h"

#include <QString>

// The domain login's settings file, Config/DomainLogin.ini: the directory server, the user's entry, TLS and
// the two time limits. Read once when the login dialog is made; a missing file gives the defaults.
class CDomainLoginCfg
{
public:
    static constexpr const char* FILE_NAME = "/Config/DomainLogin.ini";
    static constexpr const char* DEFAULT_URL = "ldap://directory.provix.invalid:389";
    static constexpr const char* DEFAULT_USER_DN = "uid={user},ou=people,dc=provix,dc=invalid";
    static constexpr int DEFAULT_DEADLINE_MS = 15000;
    static constexpr int DEFAULT_WATCHDOG_MS = 16000;

    // strAppDir's Config/DomainLogin.ini; a relative CA file is taken from strAppDir.
    static CDomainLoginCfg Load(const QString& strAppDir);

    DIRECTORY_LOGIN_SETTINGS stDirectory;
    int nWatchdogMs = DEFAULT_WATCHDOG_MS;
};
