/*
 * Shared fixture for the domain login tests: a fixed table of user names that need escaping inside
 * a DN, the directory entries built from that table plus alice and decoy accounts, bind settings,
 * and a settings file that points at the test server. Entries() and TrickyNames() read the same
 * static table, so a row added there becomes a directory entry too. TearDown prints the server's
 * state to stderr when a test has failed, then stops the server before the base teardown runs.
 */
#include "CDomainLoginTestBase.h"

#include <QDir>
#include <QFile>

#include <cstdio>

void CDomainLoginTestBase::TearDown()
{
    // What the server did is what a failed login here is usually about.
    if (HasFailure())
        std::fprintf(stderr, "%s\n", qUtf8Printable(m_server.Describe()));
    // Runs even when StartServer was never called; Stop returns at once when no slapd process
    // exists.
    m_server.Stop();
    CVdTestBase::TearDown();
}

const std::vector<TRICKY_NAME>& CDomainLoginTestBase::TrickyNames()
{
    // Each row gives a case label, the name as typed, its RDN value escaped by hand, and a
    // password. For example "a,b" is stored as "a\,b", while star and parentheses pass through
    // unchanged.
    static const std::vector<TRICKY_NAME> vec = {
        {"comma", "a,b", "a\\,b", "Pw-comma"},
        {"plus", "a+b", "a\\+b", "Pw-plus"},
        {"equals", "a=b", "a\\=b", "Pw-equals"},
        {"backslash", "a\\b", "a\\\\b", "Pw-backslash"},
        {"star", "a*b", "a*b", "Pw-star"},
        {"parentheses", "a)(b", "a)(b", "Pw-parentheses"},
        {"leading hash", "#lead", "\\#lead", "Pw-hash"},
        {"trailing blank", "trail ", "trail\\ ", "Pw-blank"},
        {"pasted RDN", "x,ou=admins", "x\\,ou=admins", "Pw-pasted"},
        {"non-ASCII", "J\u00f6rg-\u540d", "J\u00f6rg-\u540d", "P\u00e4sswort-\u5bc6\u7801"},
    };
    return vec;
}

std::vector<SLAPD_ENTRY> CDomainLoginTestBase::Entries()
{
    const QByteArray baPeople = CSlapdServer::PEOPLE;
    // The "a" and "uid=x,ou=admins" entries hold the decoy password. An entry with an empty
    // password is loaded as an organisational unit, so "ou=admins" serves as the parent that
    // "uid=x,ou=admins" needs.
    std::vector<SLAPD_ENTRY> vec = {
        {"uid=alice," + baPeople, "alice", ALICE_PASSWORD},
        // What "uid=x,ou=admins" pasted into the template would name.
        {"ou=admins," + baPeople, "admins", ""},
        {"uid=x,ou=admins," + baPeople, "x", DECOY_PASSWORD},
        {"uid=a," + baPeople, "a", DECOY_PASSWORD},
    };
    // Each tricky name becomes uid=<hand-escaped value> under PEOPLE and keeps its own password.
    for (const TRICKY_NAME& t : TrickyNames())
        vec.push_back({QByteArray("uid=") + t.szRdnValue + "," + baPeople, t.szName, t.szPassword});
    return vec;
}

void CDomainLoginTestBase::StartServer()
{
    QString strError;
    ASSERT_TRUE(m_server.Start(Entries(), &strError)) << strError.toStdString();
}

DIRECTORY_LOGIN_SETTINGS CDomainLoginTestBase::Settings(bool bStartTls, const QString& strCaFile) const
{
    DIRECTORY_LOGIN_SETTINGS st;
    st.strUrl = m_server.Url();
    st.strUserDnTemplate = QString("uid={user},") + CSlapdServer::PEOPLE;
    st.bStartTls = bStartTls;
    st.strCaFile = strCaFile;
    // Five seconds, unlike the shipped default that the dialog tests check against.
    st.nDeadlineMs = 5000;
    return st;
}

void CDomainLoginTestBase::WriteSettingsFile(int nDeadlineMs, int nWatchdogMs, const QString& strUrl)
{
    ASSERT_TRUE(QDir().mkpath(AppDir() + "/Config"));
    QFile file(AppDir() + "/Config/DomainLogin.ini");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An empty strUrl falls back to the running server's plain URL, and TlsMode=None matches that
    // plain port.
    const QString strText = QString("[Directory]\nUrl=%1\nUserDnTemplate=\"uid={user},%2\"\nTlsMode=None\n"
                                    "DeadlineMs=%3\nWatchdogMs=%4\n")
                                .arg(strUrl.isEmpty() ? m_server.Url() : strUrl, CSlapdServer::PEOPLE)
                                .arg(nDeadlineMs)
                                .arg(nWatchdogMs);
    file.write(strText.toUtf8());
}
