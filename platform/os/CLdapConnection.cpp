/*
 * Opens the TCP connection itself, trying each resolved address with a non-blocking connect under
 * one shared deadline, then hands the socket to an OpenLDAP handle. A watcher thread shuts the
 * socket's read side if that deadline passes, and m_bExpired records that it did. Open comes
 * first, then RequireCheckedTls, then InstallTls or StartTls, then SimpleBind; the last two set
 * the library's result timeout from the milliseconds the caller passes. Close joins the watcher
 * before unbinding, so the thread never acts on a descriptor after it is closed, and the
 * destructor calls Close.
 */
#include "CLdapConnection.h"

#include <ldap.h>
#include <openldap.h>

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Truncates to whole milliseconds and clamps at zero once past: 1200.7 ms left gives 1200, and any
// time after tEnd gives 0.
int LeftMs(Clock::time_point tEnd)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(tEnd - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// One non-blocking connect, bounded by the time left; the socket is blocking again on success.
int ConnectOne(const addrinfo* pAddr, Clock::time_point tEnd, int* pFd)
{
    const int nFd = ::socket(pAddr->ai_family, pAddr->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                             pAddr->ai_protocol);
    if (nFd < 0)
        return LDAP_SERVER_DOWN;
    int nRet = ::connect(nFd, pAddr->ai_addr, pAddr->ai_addrlen);
    // A non-blocking connect normally reports EINPROGRESS; POLLOUT then signals completion, and
    // SO_ERROR tells success from refusal.
    if (nRet != 0 && errno == EINPROGRESS)
    {
        pollfd stPoll = {nFd, POLLOUT, 0};
        do
        {
            // Recomputed on every EINTR retry, so interrupted polls never wait past tEnd.
            const int nLeft = LeftMs(tEnd);
            if (nLeft <= 0)
            {
                ::close(nFd);
                return LDAP_TIMEOUT;
            }
            nRet = ::poll(&stPoll, 1, nLeft);
        } while (nRet < 0 && errno == EINTR);
        if (nRet == 0)
        {
            ::close(nFd);
            return LDAP_TIMEOUT;
        }
        int nError = 0;
        socklen_t nLen = sizeof(nError);
        // A poll error other than EINTR, a failed getsockopt or a nonzero SO_ERROR all become -1
        // and end below as LDAP_SERVER_DOWN.
        nRet = (nRet > 0 && ::getsockopt(nFd, SOL_SOCKET, SO_ERROR, &nError, &nLen) == 0 && nError == 0) ? 0 : -1;
    }
    if (nRet != 0)
    {
        ::close(nFd);
        return LDAP_SERVER_DOWN;
    }
    ::fcntl(nFd, F_SETFL, ::fcntl(nFd, F_GETFL) & ~O_NONBLOCK);
    *pFd = nFd;
    return LDAP_SUCCESS;
}

} // namespace

CLdapConnection::~CLdapConnection()
{
    Close();
}

int CLdapConnection::Open(const QByteArray& baUrl, const QString& strHost, int nPort, int nTimeoutMs)
{
    // Any earlier handle and watcher are released first, so ArmDeadline never starts a thread
    // while another is still joinable.
    Close();
    if (nTimeoutMs <= 0)
        return LDAP_TIMEOUT;
    const Clock::time_point tEnd = Clock::now() + std::chrono::milliseconds(nTimeoutMs);

    addrinfo stHints = {};
    stHints.ai_family = AF_UNSPEC;
    stHints.ai_socktype = SOCK_STREAM;
    addrinfo* pAddrs = nullptr;
    const QByteArray baHost = strHost.toUtf8();
    const QByteArray baPort = QByteArray::number(nPort);
    if (::getaddrinfo(baHost.constData(), baPort.constData(), &stHints, &pAddrs) != 0 || !pAddrs)
        return LDAP_SERVER_DOWN;
    int nFd = -1;
    int nRet = LDAP_SERVER_DOWN;
    // Addresses are tried in resolver order; a refused one moves on to the next, but a timeout
    // stops the loop because the shared deadline is spent.
    for (const addrinfo* pAddr = pAddrs; pAddr && nRet != LDAP_SUCCESS && nRet != LDAP_TIMEOUT;
         pAddr = pAddr->ai_next)
        nRet = ConnectOne(pAddr, tEnd, &nFd);
    ::freeaddrinfo(pAddrs);
    if (nRet != LDAP_SUCCESS)
        return nRet;

    LDAP* pLdap = nullptr;
    nRet = ldap_init_fd(nFd, LDAP_PROTO_TCP, baUrl.constData(), &pLdap);
    // The handle did not take the socket here, so it is closed now; a success code with no handle
    // still reports LDAP_PARAM_ERROR.
    if (nRet != LDAP_SUCCESS || !pLdap)
    {
        ::close(nFd);
        return nRet != LDAP_SUCCESS ? nRet : LDAP_PARAM_ERROR;
    }
    m_pLdap = pLdap;
    m_nFd = nFd;
    // The watcher gets only what remains of Open's deadline, so StartTls and bind run within the
    // same total.
    ArmDeadline(LeftMs(tEnd));
    const int nVersion = LDAP_VERSION3;
    nRet = ldap_set_option(m_pLdap, LDAP_OPT_PROTOCOL_VERSION, &nVersion);
    if (nRet == LDAP_SUCCESS)
        nRet = ldap_set_option(m_pLdap, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
    // A signal to this thread (a child process ending, say) must not fail a wait on the network.
    if (nRet == LDAP_SUCCESS)
        nRet = ldap_set_option(m_pLdap, LDAP_OPT_RESTART, LDAP_OPT_ON);
    return nRet;
}

void CLdapConnection::ArmDeadline(int nTimeoutMs)
{
    m_bDisarmed = false;
    m_bExpired = false;
    const Clock::time_point tEnd = Clock::now() + std::chrono::milliseconds(nTimeoutMs);
    // The thread captures this, so it must be joined by DisarmDeadline before the object is
    // destroyed or rearmed.
    m_thDeadline = std::thread([this, tEnd]() {
        std::unique_lock<std::mutex> lock(m_mtxDeadline);
        // Returns true only if disarmed before tEnd; the predicate also guards against spurious
        // wakeups.
        if (m_cvDeadline.wait_until(lock, tEnd, [this]() { return m_bDisarmed; }))
            return;
        // Wakes a read blocked on a silent server (a write of our small requests never blocks); the
        // descriptor stays open until Close.
        m_bExpired = true;
        ::shutdown(m_nFd, SHUT_RD);
    });
}

void CLdapConnection::DisarmDeadline()
{
    // No watcher running means nothing to stop, so Close may run repeatedly, including from the
    // destructor.
    if (!m_thDeadline.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mtxDeadline);
        // Set under the mutex so the watcher cannot miss it between checking the predicate and
        // starting to wait.
        m_bDisarmed = true;
    }
    m_cvDeadline.notify_all();
    m_thDeadline.join();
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

int CLdapConnection::SetResultTimeout(int nTimeoutMs)
{
    if (nTimeoutMs <= 0)
        return LDAP_TIMEOUT;
    // Splits milliseconds into seconds and microseconds: 2500 ms gives 2 s and 500000 us.
    timeval tv;
    tv.tv_sec = nTimeoutMs / 1000;
    tv.tv_usec = (nTimeoutMs % 1000) * 1000;
    return ldap_set_option(m_pLdap, LDAP_OPT_TIMEOUT, &tv);
}

int CLdapConnection::InstallTls()
{
    return m_pLdap ? ldap_install_tls(m_pLdap) : LDAP_PARAM_ERROR;
}

int CLdapConnection::StartTls(int nTimeoutMs)
{
    if (!m_pLdap)
        return LDAP_PARAM_ERROR;
    const int nRet = SetResultTimeout(nTimeoutMs);
    return nRet == LDAP_SUCCESS ? ldap_start_tls_s(m_pLdap, nullptr, nullptr) : nRet;
}

int CLdapConnection::SimpleBind(const QByteArray& baDn, const QByteArray& baPassword, int nTimeoutMs)
{
    if (!m_pLdap)
        return LDAP_PARAM_ERROR;
    const int nRet = SetResultTimeout(nTimeoutMs);
    if (nRet != LDAP_SUCCESS)
        return nRet;
    berval stCred;
    // The library's berval is non-const, but the bytes are only read; the QByteArray must outlive
    // this synchronous call.
    stCred.bv_val = const_cast<char*>(baPassword.constData());
    stCred.bv_len = static_cast<ber_len_t>(baPassword.size());
    return ldap_sasl_bind_s(m_pLdap, baDn.constData(), LDAP_SASL_SIMPLE, &stCred, nullptr, nullptr, nullptr);
}

void CLdapConnection::Close()
{
    DisarmDeadline();
    if (!m_pLdap)
        return;
    // Closes the socket as well.
    ldap_unbind_ext_s(m_pLdap, nullptr, nullptr);
    m_pLdap = nullptr;
    m_nFd = -1;
}
