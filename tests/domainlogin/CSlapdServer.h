#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class QProcess;

// One directory entry of the test server: its DN as written (escaped by hand) and its password.
struct SLAPD_ENTRY
{
    QByteArray baDn;
    QByteArray baUid;
    QByteArray baPassword;
};

// A throw-away slapd on 127.0.0.1 at a free port: its own configuration, database, certificates and log in a
// temporary folder. The system's own directory service is never used.
class CSlapdServer
{
public:
    static constexpr const char* SUFFIX = "dc=vdtest,dc=invalid";
    static constexpr const char* PEOPLE = "ou=people,dc=vdtest,dc=invalid";

    CSlapdServer();
    ~CSlapdServer();
    CSlapdServer(const CSlapdServer&) = delete;
    CSlapdServer& operator=(const CSlapdServer&) = delete;

    // Loads the entries (beside the suffix and its people unit) and starts the server; false with a reason.
    bool Start(const std::vector<SLAPD_ENTRY>& vecEntries, QString* pError);
    // Continues a frozen server first, so it can end; safe to call twice.
    void Stop();
    // True once the server is stopped (a dead server cannot be frozen, and says so).
    bool Freeze();
    void Thaw();

    int Port() const { return m_nPort; }
    QString Url() const;
    // The same server with TLS from the start.
    QString LdapsUrl() const;
    // Connections the server has accepted so far, from its log.
    int AcceptCount() const;
    QByteArray Log() const;
    // Whether the server still runs, or how it ended, and the end of its log: for a failed test's output.
    QString Describe() const;

    // The test's CA (signed the server certificate) and a CA that signed nothing the server has.
    static QString TrustedCaFile();
    static QString UntrustedCaFile();

private:
    bool WriteConfig(QString* pError);
    bool LoadEntries(const std::vector<SLAPD_ENTRY>& vecEntries, QString* pError);
    bool Launch(QString* pError);

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_pProcess;
    int m_nPort = 0;
    int m_nLdapsPort = 0;
    bool m_bFrozen = false;
};
