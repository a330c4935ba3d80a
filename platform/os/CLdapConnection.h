#pragma once

#include <QByteArray>
#include <QString>

struct ldap;

// Owns one OpenLDAP client handle and unbinds it on every path (destructor or Close). The calls return the
// library's result codes; each blocking call is bounded by the time given. One thread at a time.
class CLdapConnection final
{
public:
    CLdapConnection() = default;
    ~CLdapConnection();
    CLdapConnection(const CLdapConnection&) = delete;
    CLdapConnection& operator=(const CLdapConnection&) = delete;

    // Creates the handle for one URL (no connection yet) and sets protocol 3 without referral chasing.
    int Initialize(const QByteArray& baUrl);
    bool IsOpen() const { return m_pLdap != nullptr; }

    // Certificates are always checked (against strCaFile when given, else the library's default CAs);
    // needed before Connect for ldaps and before StartTls.
    int RequireCheckedTls(const QString& strCaFile);
    int Connect(int nTimeoutMs);
    int StartTls(int nTimeoutMs);
    // Simple bind; the password buffer is only read.
    int SimpleBind(const QByteArray& baDn, const QByteArray& baPassword, int nTimeoutMs);
    void Close();

private:
    int SetTimeouts(int nTimeoutMs);

    struct ldap* m_pLdap = nullptr;
};
