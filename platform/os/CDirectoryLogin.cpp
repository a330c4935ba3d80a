/*
 * Checks a user's password against an LDAP directory with a simple bind. Bind wraps BindChecked:
 * it catches exceptions, wipes its copy of the password and logs the outcome with the library's
 * code. BindChecked checks the name, parses the server URL, builds the user's DN from a template
 * with exactly one placeholder, refuses to send a password in plain text to a server that is not
 * on loopback, then opens the connection, sets up TLS and binds. A single CDeadline spreads one
 * time budget over these steps, and CSigPipeBlock keeps SIGPIPE from ending the process while they
 * run.
 */
#include "CDirectoryLogin.h"

#include "CLdapConnection.h"

#include <QDebug>
#include <QHostAddress>

#include <ldap.h>

#include <chrono>
#include <cstring>
#include <exception>
#include <pthread.h>
#include <signal.h>
#include <string.h>

namespace {

// Text for the log only; the numeric result is logged next to it.
const char* OutcomeText(CDirectoryLogin::LOGIN_RESULT eResult)
{
    switch (eResult)
    {
    case CDirectoryLogin::LOGIN_OK: return "bound";
    case CDirectoryLogin::LOGIN_NO_HANDLE: return "malformed address or entry template";
    case CDirectoryLogin::LOGIN_CONNECT_FAILED: return "connection failed";
    case CDirectoryLogin::LOGIN_BIND_FAILED: return "bind refused";
    case CDirectoryLogin::LOGIN_TIMEOUT: return "timed out";
    }
    return "unknown";
}

// The time left of the attempt's one deadline.
class CDeadline
{
public:
    // The clock starts at construction; steady_clock keeps wall-clock changes from moving the end.
    explicit CDeadline(int nMs)
        : m_tEnd(std::chrono::steady_clock::now() + std::chrono::milliseconds(nMs))
    {
    }
    int LeftMs() const
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            m_tEnd - std::chrono::steady_clock::now());
        // 0 once the end has passed, never negative.
        return left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }

private:
    std::chrono::steady_clock::time_point m_tEnd;
};

// Holds SIGPIPE for this thread while it lives, and drops one that came meanwhile.
class CSigPipeBlock
{
public:
    CSigPipeBlock()
    {
        sigemptyset(&m_setPipe);
        sigaddset(&m_setPipe, SIGPIPE);
        sigset_t setPending;
        sigpending(&setPending);
        // Remembered so that a SIGPIPE already pending before this scope is left alone, and only
        // one raised during the scope is consumed.
        m_bWasPending = sigismember(&setPending, SIGPIPE) == 1;
        m_bBlocked = pthread_sigmask(SIG_BLOCK, &m_setPipe, &m_setOld) == 0;
    }
    ~CSigPipeBlock()
    {
        if (!m_bBlocked)
            return;
        sigset_t setPending;
        sigpending(&setPending);
        if (!m_bWasPending && sigismember(&setPending, SIGPIPE) == 1)
        {
            const timespec stNoWait = {0, 0};
            // A zero timeout takes the pending SIGPIPE without blocking.
            sigtimedwait(&m_setPipe, nullptr, &stNoWait);
        }
        // Restores the previous mask, which may itself have blocked SIGPIPE.
        pthread_sigmask(SIG_SETMASK, &m_setOld, nullptr);
    }
    CSigPipeBlock(const CSigPipeBlock&) = delete;
    CSigPipeBlock& operator=(const CSigPipeBlock&) = delete;

private:
    sigset_t m_setPipe;
    sigset_t m_setOld;
    bool m_bWasPending = false;
    bool m_bBlocked = false;
};

} // namespace

CDirectoryLogin::CDirectoryLogin(const DIRECTORY_LOGIN_SETTINGS& stSettings)
    : m_stSettings(stSettings)
{
}

bool CDirectoryLogin::IsAcceptableUser(const QString& strUser)
{
    // Empty names, names longer than MAX_USER_BYTES in UTF-8 and names with control characters are
    // refused.
    if (strUser.isEmpty() || strUser.toUtf8().size() > MAX_USER_BYTES)
        return false;
    for (const QChar ch : strUser)
    {
        if (ch.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool CDirectoryLogin::ParseUrl(const QString& strUrl, LDAP_URL_PARTS* pParts)
{
    const QByteArray baUrl = strUrl.trimmed().toUtf8();
    // One URL only: the library would otherwise take a blank-separated list of servers.
    if (baUrl.isEmpty() || baUrl.contains(' ') || baUrl.contains('\t'))
        return false;
    LDAPURLDesc* pDesc = nullptr;
    // Anything the library does not parse as an LDAP URL is refused.
    if (ldap_url_parse(baUrl.constData(), &pDesc) != LDAP_URL_SUCCESS || !pDesc)
        return false;
    const QString strScheme = QString::fromUtf8(pDesc->lud_scheme ? pDesc->lud_scheme : "").toLower();
    LDAP_URL_PARTS stParts;
    stParts.strHost = QString::fromUtf8(pDesc->lud_host ? pDesc->lud_host : "");
    stParts.nPort = pDesc->lud_port;
    // Scheme, host and port are copied before the descriptor is freed.
    ldap_free_urldesc(pDesc);
    if ((strScheme != "ldap" && strScheme != "ldaps") || stParts.strHost.isEmpty())
        return false;
    stParts.bLdaps = strScheme == "ldaps";
    if (stParts.nPort <= 0)
        stParts.nPort = stParts.bLdaps ? LDAPS_PORT : LDAP_PORT;
    const QHostAddress addr(stParts.strHost);
    stParts.bLoopback =
        addr.isNull() ? stParts.strHost.compare("localhost", Qt::CaseInsensitive) == 0 : addr.isLoopback();
    if (pParts)
        *pParts = stParts;
    return true;
}

bool CDirectoryLogin::BuildUserDn(const QString& strTemplate, const QString& strUser, QByteArray* pDn)
{
    const QByteArray baTemplate = strTemplate.toUtf8();
    QByteArray baUser = strUser.toUtf8();
    LDAPDN pDnParts = nullptr;
    if (baTemplate.isEmpty()
        || ldap_str2dn(baTemplate.constData(), &pDnParts, LDAP_DN_FORMAT_LDAPV3) != LDAP_SUCCESS || !pDnParts)
        return false;

    // The name replaces the placeholder as a value inside the parsed DN, so the library escapes it when it
    // writes the DN back out; it can never add or change an attribute or an RDN.
    LDAPAVA* pPlaceholder = nullptr;
    int nPlaceholders = 0;
    for (int i = 0; pDnParts[i]; ++i)
    {
        for (int j = 0; pDnParts[i][j]; ++j)
        {
            LDAPAVA* pAva = pDnParts[i][j];
            const berval& stValue = pAva->la_value;
            // A placeholder is a value equal byte for byte to USER_PLACEHOLDER; a value that only
            // contains it does not count.
            if (stValue.bv_len == std::strlen(USER_PLACEHOLDER)
                && std::memcmp(stValue.bv_val, USER_PLACEHOLDER, stValue.bv_len) == 0)
            {
                pPlaceholder = pAva;
                ++nPlaceholders;
            }
        }
    }
    bool bOk = false;
    // Exactly one placeholder is required, and its value must not be flagged as binary; zero or
    // several fail.
    if (nPlaceholders == 1 && !(pPlaceholder->la_flags & LDAP_AVA_BINARY))
    {
        // The library's own value and flags are put back after the DN is written, so ldap_dnfree
        // frees what the library allocated and not baUser.
        const berval stSaved = pPlaceholder->la_value;
        const unsigned uSavedFlags = pPlaceholder->la_flags;
        pPlaceholder->la_value.bv_val = baUser.data();
        pPlaceholder->la_value.bv_len = static_cast<ber_len_t>(baUser.size());
        // Our buffer, not the library's: it must not free it.
        pPlaceholder->la_flags = LDAP_AVA_STRING | LDAP_AVA_NONPRINTABLE;
        char* szDn = nullptr;
        if (ldap_dn2str(pDnParts, &szDn, LDAP_DN_FORMAT_LDAPV3) == LDAP_SUCCESS && szDn)
        {
            *pDn = QByteArray(szDn);
            bOk = true;
        }
        ldap_memfree(szDn);
        pPlaceholder->la_value = stSaved;
        pPlaceholder->la_flags = uSavedFlags;
    }
    ldap_dnfree(pDnParts);
    return bOk;
}

CDirectoryLogin::LOGIN_RESULT CDirectoryLogin::Bind(const QString& strUser, const QString& strPassword) const
{
    // A writable copy, so it can be wiped whatever the bind does.
    QByteArray baPassword = strPassword.toUtf8();
    LOGIN_RESULT eResult = LOGIN_BIND_FAILED;
    int nLdapCode = LDAP_SUCCESS;
    try
    {
        eResult = BindChecked(strUser, baPassword, &nLdapCode);
    }
    catch (const std::exception& e)
    {
        qWarning("DirectoryLogin: exception while binding: %s", e.what());
        eResult = LOGIN_BIND_FAILED;
    }
    catch (...)
    {
        qWarning("DirectoryLogin: unknown exception while binding");
        eResult = LOGIN_BIND_FAILED;
    }
    explicit_bzero(baPassword.data(), static_cast<size_t>(baPassword.size()));
    // The log names the server URL, the outcome and the library code, but not the user or the
    // password.
    qInfo("DirectoryLogin: server %s: %s (code %d; library %d, %s)", qUtf8Printable(m_stSettings.strUrl),
          OutcomeText(eResult), static_cast<int>(eResult), nLdapCode, ldap_err2string(nLdapCode));
    return eResult;
}

CDirectoryLogin::LOGIN_RESULT CDirectoryLogin::BindChecked(const QString& strUser, QByteArray& baPassword,
                                                         int* pLdapCode) const
{
    // The deadline starts before any check, so parsing and DN building count against it too.
    const CDeadline deadline(m_stSettings.nDeadlineMs);
    // An empty password makes a simple bind unauthenticated, which servers accept for any name.
    if (baPassword.isEmpty() || !IsAcceptableUser(strUser))
        return LOGIN_BIND_FAILED;

    LDAP_URL_PARTS stUrl;
    QByteArray baDn;
    if (!ParseUrl(m_stSettings.strUrl, &stUrl) || !BuildUserDn(m_stSettings.strUserDnTemplate, strUser, &baDn))
        return LOGIN_NO_HANDLE;
    const bool bStartTls = !stUrl.bLdaps && m_stSettings.bStartTls;
    // The password never travels in the clear beyond this machine.
    if (!stUrl.bLdaps && !bStartTls && !stUrl.bLoopback)
        return LOGIN_CONNECT_FAILED;

    // A server that has closed its end makes the library's writes raise SIGPIPE, which would end the
    // program; on this thread it is held and dropped instead.
    const CSigPipeBlock sigPipeBlock;
    CLdapConnection conn;
    // nRet refers to the caller's code, so the last library result reaches the log in Bind.
    int& nRet = *pLdapCode;
    nRet = conn.Open(m_stSettings.strUrl.trimmed().toUtf8(), stUrl.strHost, stUrl.nPort, deadline.LeftMs());
    if (nRet == LDAP_TIMEOUT)
        return LOGIN_TIMEOUT;
    if (nRet == LDAP_SERVER_DOWN || nRet == LDAP_CONNECT_ERROR)
        return LOGIN_CONNECT_FAILED;
    if (nRet != LDAP_SUCCESS)
        return LOGIN_NO_HANDLE;
    // Certificate checking against strCaFile is required first; then ldaps installs the TLS layer,
    // while ldap sends StartTLS with the time left.
    if (stUrl.bLdaps || bStartTls)
    {
        nRet = conn.RequireCheckedTls(m_stSettings.strCaFile);
        if (nRet == LDAP_SUCCESS)
            nRet = stUrl.bLdaps ? conn.InstallTls() : conn.StartTls(deadline.LeftMs());
        // A passed deadline counts as a timeout even when the call returned another error.
        if (nRet == LDAP_TIMEOUT || conn.DeadlinePassed())
            return LOGIN_TIMEOUT;
        if (nRet != LDAP_SUCCESS)
            return LOGIN_CONNECT_FAILED;
    }
    nRet = conn.SimpleBind(baDn, baPassword, deadline.LeftMs());
    if (nRet == LDAP_SUCCESS)
        return LOGIN_OK;
    // Any other refused bind counts as a wrong name or password, unless the deadline has passed.
    return (nRet == LDAP_TIMEOUT || conn.DeadlinePassed()) ? LOGIN_TIMEOUT : LOGIN_BIND_FAILED;
}
