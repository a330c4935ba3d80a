#include "CLdapConnection.h"

#include <ldap.h>

#include <sys/time.h>

namespace {

timeval ToTimeval(int nMs)
{
    timeval tv;
    tv.tv_sec = nMs / 1000;
    tv.tv_usec = (nMs % 1000) * 1000;
    return tv;
}

} // namespace

CLdapConnection::~CLdapConnection()
{
    Close();
}

int CLdapConnection::Initialize(const QByteArray& baUrl)
{
    Close();
    LDAP* pLdap = nullptr;
    int nRet = ldap_initialize(&pLdap, baUrl.constData());
    if (nRet != LDAP_SUCCESS || !pLdap)
        return nRet != LDAP_SUCCESS ? nRet : LDAP_PARAM_ERROR;
    m_pLdap = pLdap;
    const int nVersion = LDAP_VERSION3;
    nRet = ldap_set_option(m_pLdap, LDAP_OPT_PROTOCOL_VERSION, &nVersion);
    if (nRet == LDAP_SUCCESS)
        nRet = ldap_set_option(m_pLdap, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
    return nRet;
}

int CLdapConnection::RequireCheckedTls(const QString& strCaFile)
{
    if (!m_pLdap)
        return LDAP_PARAM_ERROR;
    int nRet = LDAP_SUCCESS;
    if (!strCaFile.isEmpty())
    {
        const QByteArray baCa = strCaFile.toLocal8Bit();
        nRet = ldap_set_option(m_pLdap, LDAP_OPT_X_TLS_CACERTFILE, baCa.constData());
    }
    const int nDemand = LDAP_OPT_X_TLS_DEMAND;
    if (nRet == LDAP_SUCCESS)
        nRet = ldap_set_option(m_pLdap, LDAP_OPT_X_TLS_REQUIRE_CERT, &nDemand);
    // The handle's own TLS context takes the options above instead of the process-wide one.
    const int nClient = 0;
    if (nRet == LDAP_SUCCESS)
        nRet = ldap_set_option(m_pLdap, LDAP_OPT_X_TLS_NEWCTX, &nClient);
    return nRet;
}

int CLdapConnection::SetTimeouts(int nTimeoutMs)
{
    if (nTimeoutMs <= 0)
        return LDAP_TIMEOUT;
    // The network time-out bounds the TCP connect and the TLS handshake, the API time-out every wait for a
    // result: a server that accepts and then never answers cannot hold the caller longer.
    const timeval tv = ToTimeval(nTimeoutMs);
    int nRet = ldap_set_option(m_pLdap, LDAP_OPT_NETWORK_TIMEOUT, &tv);
    if (nRet == LDAP_SUCCESS)
        nRet = ldap_set_option(m_pLdap, LDAP_OPT_TIMEOUT, &tv);
    return nRet;
}

int CLdapConnection::Connect(int nTimeoutMs)
{
    if (!m_pLdap)
        return LDAP_PARAM_ERROR;
    const int nRet = SetTimeouts(nTimeoutMs);
    return nRet == LDAP_SUCCESS ? ldap_connect(m_pLdap) : nRet;
}

int CLdapConnection::StartTls(int nTimeoutMs)
{
    if (!m_pLdap)
        return LDAP_PARAM_ERROR;
    const int nRet = SetTimeouts(nTimeoutMs);
    return nRet == LDAP_SUCCESS ? ldap_start_tls_s(m_pLdap, nullptr, nullptr) : nRet;
}

int CLdapConnection::SimpleBind(const QByteArray& baDn, const QByteArray& baPassword, int nTimeoutMs)
{
    if (!m_pLdap)
        return LDAP_PARAM_ERROR;
    const int nRet = SetTimeouts(nTimeoutMs);
    if (nRet != LDAP_SUCCESS)
        return nRet;
    berval stCred;
    stCred.bv_val = const_cast<char*>(baPassword.constData());
    stCred.bv_len = static_cast<ber_len_t>(baPassword.size());
    return ldap_sasl_bind_s(m_pLdap, baDn.constData(), LDAP_SASL_SIMPLE, &stCred, nullptr, nullptr, nullptr);
}

void CLdapConnection::Close()
{
    if (!m_pLdap)
        return;
    ldap_unbind_ext_s(m_pLdap, nullptr, nullptr);
    m_pLdap = nullptr;
}
