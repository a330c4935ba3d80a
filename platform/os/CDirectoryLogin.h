#pragma once

#include <QByteArray>
#include <QString>

// Where and how the directory login binds; read from the program's settings file by the caller.
struct DIRECTORY_LOGIN_SETTINGS
{
    // One ldap:// or ldaps:// URL.
    QString strUrl;
    // The user's entry: a DN whose one attribute value "{user}" takes the escaped user name.
    QString strUserDnTemplate;
    // StartTLS on an ldap:// URL; an ldaps:// URL is TLS from the start either way.
    bool bStartTls = true;
    // CA certificates the server's certificate must chain to; empty = the library's default CAs.
    QString strCaFile;
    // One deadline for the whole attempt: connect, StartTLS and bind share it.
    int nDeadlineMs = 15000;
};

// An ldap:// or ldaps:// URL taken apart.
struct LDAP_URL_PARTS
{
    QString strHost;
    int nPort = 0;
    bool bLdaps = false;
    // The host is this machine.
    bool bLoopback = false;
};

// Checks a user name and password by a simple bind on a directory server over the OpenLDAP client.
// Safe to use from any thread; each Bind opens and closes its own connection.
class CDirectoryLogin final
{
public:
    enum LOGIN_RESULT {
        LOGIN_OK = 0,
        LOGIN_NO_HANDLE = 1,       // the address or entry template is malformed
        LOGIN_CONNECT_FAILED = 2,  // unreachable, TLS failed or refused, or no TLS to a remote server
        LOGIN_BIND_FAILED = 3,     // credentials refused, or a name or password not sent at all
        LOGIN_TIMEOUT = 4,
    };

    static constexpr int MAX_USER_BYTES = 256;
    static constexpr const char* USER_PLACEHOLDER = "{user}";

    explicit CDirectoryLogin(const DIRECTORY_LOGIN_SETTINGS& stSettings);

    // The password is used for this call only, and its bytes are wiped afterwards.
    LOGIN_RESULT Bind(const QString& strUser, const QString& strPassword) const;

    // The user's DN with the name as one RFC 4514-escaped attribute value; false for a template without
    // exactly one "{user}" value.
    static bool BuildUserDn(const QString& strTemplate, const QString& strUser, QByteArray* pDn);
    static bool IsAcceptableUser(const QString& strUser);
    // One ldap:// or ldaps:// URL with a host; the port defaults by scheme.
    static bool ParseUrl(const QString& strUrl, LDAP_URL_PARTS* pParts);

private:
    // *pLdapCode: the library's code of the last call made, for the log.
    LOGIN_RESULT BindChecked(const QString& strUser, QByteArray& baPassword, int* pLdapCode) const;

    DIRECTORY_LOGIN_SETTINGS m_stSettings;
};
