#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct ldap;

// Owns one OpenLDAP client connection and unbinds it on every path (destructor or Close). The calls return
// the library's result codes. The TCP connection is ours, so a deadline can cut it: the library's own
// time-outs do not cover a TLS handshake with a server that stops answering. One thread at a time.
class CLdapConnection final
{
public:
    CLdapConnection() = default;
    ~CLdapConnection();
    CLdapConnection(const CLdapConnection&) = delete;
    CLdapConnection& operator=(const CLdapConnection&) = delete;

    // Connects to strHost:nPort within nTimeoutMs and hands the socket to a new handle for baUrl
    // (protocol 3, no referral chasing). From then on the socket is shut down when the deadline passes.
    int Open(const QByteArray& baUrl, const QString& strHost, int nPort, int nTimeoutMs);
    bool IsOpen() const { return m_pLdap != nullptr; }
    // The deadline of Open has passed and the connection was cut.
    bool DeadlinePassed() const { return m_bExpired.load(); }

    // Certificates are always checked (against strCaFile when given, else the library's default CAs);
    // needed before InstallTls and StartTls.
    int RequireCheckedTls(const QString& strCaFile);
    // TLS from the start (ldaps).
    int InstallTls();
    int StartTls(int nTimeoutMs);
    // Simple bind; the password buffer is only read.
    int SimpleBind(const QByteArray& baDn, const QByteArray& baPassword, int nTimeoutMs);
    void Close();

private:
    int SetResultTimeout(int nTimeoutMs);
    void ArmDeadline(int nTimeoutMs);
    void DisarmDeadline();

    struct ldap* m_pLdap = nullptr;
    int m_nFd = -1;
    std::thread m_thDeadline;
    std::mutex m_mtxDeadline;
    std::condition_variable m_cvDeadline;
    bool m_bDisarmed = false;
    std::atomic<bool> m_bExpired{false};
};
