#pragma once

#include "CSlapdServer.h"
#include "CVdTestBase.h"

#include "os/CDirectoryLogin.h"

#include <vector>

// A user name that must reach the directory as one escaped value: its entry's RDN value as written by hand.
struct TRICKY_NAME
{
    const char* szCase;
    const char* szName;
    const char* szRdnValue;
    const char* szPassword;
};

// Base of the domain login tests: the temporary program folder of every test plus a directory server that
// a test starts when it needs one and that TearDown always stops.
class CDomainLoginTestBase : public CVdTestBase
{
protected:
    void TearDown() override;

    // The people of every test directory: alice, the tricky names and a decoy that pasted text would reach.
    static std::vector<SLAPD_ENTRY> Entries();
    static constexpr const char* ALICE_PASSWORD = "Alice-Pw-1";
    static constexpr const char* DECOY_PASSWORD = "Decoy-Admin-Pw";
    static const std::vector<TRICKY_NAME>& TrickyNames();

    void StartServer();
    // Bind settings for the test server: plain on loopback, or StartTLS with the given CA file.
    DIRECTORY_LOGIN_SETTINGS Settings(bool bStartTls = false, const QString& strCaFile = QString()) const;
    // The program folder's Config/DomainLogin.ini pointing at the test server.
    void WriteSettingsFile(int nDeadlineMs, int nWatchdogMs, const QString& strUrl = QString());

    CSlapdServer m_server;
};
