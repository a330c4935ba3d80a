#include "CDomainLoginTestBase.h"

#include "WaitUntil.h"

#include "os/CDirectoryLogin.h"

#include <QElapsedTimer>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

namespace {

struct BIND_CASE
{
    const char* szCase;
    const char* szUser;
    const char* szPassword;
    int nResult;
};

const BIND_CASE BIND_CASES[] = {
    {"right password", "alice", "Alice-Pw-1", CDirectoryLogin::LOGIN_OK},
    {"wrong password", "alice", "Alice-Pw-2", CDirectoryLogin::LOGIN_BIND_FAILED},
    {"unknown user", "nobody", "Alice-Pw-1", CDirectoryLogin::LOGIN_BIND_FAILED},
    {"another user's password", "alice", "Decoy-Admin-Pw", CDirectoryLogin::LOGIN_BIND_FAILED},
};

struct DN_CASE
{
    const char* szCase;
    const char* szTemplate;
    const char* szUser;
    bool bOk;
    const char* szDn;
};

const DN_CASE DN_CASES[] = {
    {"plain", "uid={user},ou=people,dc=x", "bob", true, "uid=bob,ou=people,dc=x"},
    {"comma", "uid={user},dc=x", "x,ou=admins", true, "uid=x\\2Cou\\3Dadmins,dc=x"},
    {"leading hash and trailing blank", "cn={user},dc=x", "#a ", true, "cn=\\23a\\20,dc=x"},
    {"placeholder in a multi-valued RDN", "cn=a+uid={user},dc=x", "b+c", true, "cn=a+uid=b\\2Bc,dc=x"},
    {"no placeholder", "uid=bob,dc=x", "bob", false, ""},
    {"two placeholders", "uid={user},cn={user},dc=x", "bob", false, ""},
    {"placeholder inside a value", "uid=pre{user},dc=x", "bob", false, ""},
    {"malformed template", "uid={user},,dc=x", "bob", false, ""},
    {"empty template", "", "bob", false, ""},
};

} // namespace

// The DN is the library's RFC 4514 form: what matters is that the name stays one value, whatever it holds.
TEST(CDirectoryLoginDnTest, NameBecomesOneEscapedValue)
{
    for (const DN_CASE& c : DN_CASES)
    {
        SCOPED_TRACE(c.szCase);
        QByteArray baDn;
        ASSERT_EQ(CDirectoryLogin::BuildUserDn(c.szTemplate, c.szUser, &baDn), c.bOk);
        if (c.bOk)
        {
            EXPECT_EQ(baDn.toUpper(), QByteArray(c.szDn).toUpper());
        }
    }
}

TEST(CDirectoryLoginDnTest, RefusesControlCharactersAndLongNames)
{
    EXPECT_TRUE(CDirectoryLogin::IsAcceptableUser(QString(256, 'a')));
    EXPECT_FALSE(CDirectoryLogin::IsAcceptableUser(QString(257, 'a')));
    // 86 three-byte characters are 258 bytes.
    EXPECT_FALSE(CDirectoryLogin::IsAcceptableUser(QString(86, QChar(0x540d))));
    EXPECT_FALSE(CDirectoryLogin::IsAcceptableUser(QString()));
    for (const ushort uCh : {0x00, 0x0a, 0x1b, 0x7f, 0x85})
    {
        SCOPED_TRACE(uCh);
        EXPECT_FALSE(CDirectoryLogin::IsAcceptableUser(QString("ab") + QChar(uCh) + "c"));
    }
}

class CDirectoryLoginTest : public CDomainLoginTestBase
{
protected:
    int Bind(const DIRECTORY_LOGIN_SETTINGS& st, const QString& strUser, const QString& strPassword)
    {
        return CDirectoryLogin(st).Bind(strUser, strPassword);
    }
};

TEST_F(CDirectoryLoginTest, BindsOnlyWithTheUsersOwnPassword)
{
    StartServer();
    for (const BIND_CASE& c : BIND_CASES)
    {
        SCOPED_TRACE(c.szCase);
        EXPECT_EQ(Bind(Settings(), c.szUser, c.szPassword), c.nResult);
    }
}

TEST_F(CDirectoryLoginTest, TrickyNamesBindTheirOwnEntryAndNoOther)
{
    StartServer();
    for (const TRICKY_NAME& t : TrickyNames())
    {
        SCOPED_TRACE(t.szCase);
        EXPECT_EQ(Bind(Settings(), t.szName, t.szPassword), CDirectoryLogin::LOGIN_OK);
        EXPECT_EQ(Bind(Settings(), t.szName, DECOY_PASSWORD), CDirectoryLogin::LOGIN_BIND_FAILED);
    }
}

TEST_F(CDirectoryLoginTest, RefusedInputsNeverReachTheServer)
{
    StartServer();
    const int nAccepted = m_server.AcceptCount();
    EXPECT_EQ(Bind(Settings(), "alice", ""), CDirectoryLogin::LOGIN_BIND_FAILED);
    EXPECT_EQ(Bind(Settings(), QString("ali") + QChar('\n') + "ce", ALICE_PASSWORD),
              CDirectoryLogin::LOGIN_BIND_FAILED);
    EXPECT_EQ(Bind(Settings(), QString(257, 'a'), ALICE_PASSWORD), CDirectoryLogin::LOGIN_BIND_FAILED);
    // A bind that does go out is logged, so the count proves the ones above never connected.
    EXPECT_EQ(Bind(Settings(), "alice", ALICE_PASSWORD), CDirectoryLogin::LOGIN_OK);
    ASSERT_TRUE(WaitUntil([&]() { return m_server.AcceptCount() >= nAccepted + 1; }));
    EXPECT_EQ(m_server.AcceptCount(), nAccepted + 1);
    EXPECT_EQ(m_server.Log().count("method=128"), 1);
}

TEST_F(CDirectoryLoginTest, StoppedServerFailsToConnectAtOnce)
{
    StartServer();
    DIRECTORY_LOGIN_SETTINGS st = Settings();
    st.nDeadlineMs = 60000;
    m_server.Stop();
    QElapsedTimer timer;
    timer.start();
    // A bind that waited for the closed port would end at the one-minute deadline, as a time-out.
    EXPECT_EQ(Bind(st, "alice", ALICE_PASSWORD), CDirectoryLogin::LOGIN_CONNECT_FAILED);
    EXPECT_LT(timer.elapsed(), 30000);
}

TEST_F(CDirectoryLoginTest, StartTlsTrustsOnlyTheConfiguredCa)
{
    StartServer();
    EXPECT_EQ(Bind(Settings(true, CSlapdServer::TrustedCaFile()), "alice", ALICE_PASSWORD),
              CDirectoryLogin::LOGIN_OK);
    EXPECT_EQ(Bind(Settings(true, CSlapdServer::TrustedCaFile()), "alice", "wrong"),
              CDirectoryLogin::LOGIN_BIND_FAILED);
    EXPECT_EQ(Bind(Settings(true, CSlapdServer::UntrustedCaFile()), "alice", ALICE_PASSWORD),
              CDirectoryLogin::LOGIN_CONNECT_FAILED);
    // The password never went out over the refused connection, and the others went inside TLS.
    const QByteArray baLog = m_server.Log();
    EXPECT_EQ(baLog.count("method=128"), 2);
    EXPECT_EQ(baLog.count("EXT oid=1.3.6.1.4.1.1466.20037"), 3);
}

TEST_F(CDirectoryLoginTest, LdapsTrustsOnlyTheConfiguredCa)
{
    StartServer();
    for (const bool bStartTls : {false, true})
    {
        // StartTLS is not stacked on a connection that is TLS already.
        SCOPED_TRACE(bStartTls ? "StartTLS set" : "StartTLS off");
        DIRECTORY_LOGIN_SETTINGS st = Settings(bStartTls, CSlapdServer::TrustedCaFile());
        st.strUrl = m_server.LdapsUrl();
        EXPECT_EQ(Bind(st, "alice", ALICE_PASSWORD), CDirectoryLogin::LOGIN_OK);
        st.strCaFile = CSlapdServer::UntrustedCaFile();
        EXPECT_EQ(Bind(st, "alice", ALICE_PASSWORD), CDirectoryLogin::LOGIN_CONNECT_FAILED);
    }
    EXPECT_EQ(m_server.Log().count("method=128"), 2);
}

struct ADDRESS_CASE
{
    const char* szCase;
    const char* szUrl;
    bool bStartTls;
    int nResult;
};

TEST_F(CDirectoryLoginTest, AddressRulesApplyBeforeAnyConnection)
{
    const ADDRESS_CASE CASES[] = {
        // A documentation address: refused before a packet could leave.
        {"remote server without TLS", "ldap://192.0.2.10:389", false, CDirectoryLogin::LOGIN_CONNECT_FAILED},
        {"not an LDAP URL", "http://127.0.0.1:389", false, CDirectoryLogin::LOGIN_NO_HANDLE},
        {"no host", "ldap:///", false, CDirectoryLogin::LOGIN_NO_HANDLE},
        {"two servers", "ldap://127.0.0.1 ldap://192.0.2.10", false, CDirectoryLogin::LOGIN_NO_HANDLE},
        {"garbage", "ldap//x", true, CDirectoryLogin::LOGIN_NO_HANDLE},
    };
    for (const ADDRESS_CASE& c : CASES)
    {
        SCOPED_TRACE(c.szCase);
        DIRECTORY_LOGIN_SETTINGS st = Settings(c.bStartTls);
        st.strUrl = c.szUrl;
        // An attempt to reach the address would run into the one-minute deadline.
        st.nDeadlineMs = 60000;
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(Bind(st, "alice", ALICE_PASSWORD), c.nResult);
        EXPECT_LT(timer.elapsed(), 30000);
    }
    DIRECTORY_LOGIN_SETTINGS st = Settings();
    st.strUserDnTemplate = "uid=alice,ou=people,dc=vdtest,dc=invalid";
    EXPECT_EQ(Bind(st, "alice", ALICE_PASSWORD), CDirectoryLogin::LOGIN_NO_HANDLE);
}

TEST_F(CDirectoryLoginTest, FrozenServerEndsAtTheDeadline)
{
    StartServer();
    ASSERT_TRUE(m_server.Freeze()) << m_server.Describe().toStdString();
    // The bind waits for its answer, StartTLS for the server's reply, ldaps in its handshake: the one
    // deadline ends each.
    for (const int nMode : {0, 1, 2})
    {
        SCOPED_TRACE(nMode == 0 ? "plain" : nMode == 1 ? "StartTLS" : "ldaps");
        DIRECTORY_LOGIN_SETTINGS st = Settings(nMode == 1, CSlapdServer::TrustedCaFile());
        if (nMode == 2)
            st.strUrl = m_server.LdapsUrl();
        st.nDeadlineMs = 1000;
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(Bind(st, "alice", ALICE_PASSWORD), CDirectoryLogin::LOGIN_TIMEOUT);
        EXPECT_GE(timer.elapsed(), 900);
        // Waiting for the frozen server never ends, and a bind on the default deadline would end at fifteen
        // seconds: bound halfway between that and the one configured.
        EXPECT_LT(timer.elapsed(), 8000);
    }
}

// Answers StartTLS with success and then says nothing, as a server that hangs in the handshake.
class CSilentTlsServer
{
public:
    CSilentTlsServer()
    {
        m_nListen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in stAddr = {};
        stAddr.sin_family = AF_INET;
        stAddr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t nLen = sizeof(stAddr);
        if (::bind(m_nListen, reinterpret_cast<sockaddr*>(&stAddr), nLen) != 0 || ::listen(m_nListen, 1) != 0
            || ::getsockname(m_nListen, reinterpret_cast<sockaddr*>(&stAddr), &nLen) != 0)
            return;
        m_nPort = ntohs(stAddr.sin_port);
        m_thServer = std::thread([this]() { Serve(); });
    }
    ~CSilentTlsServer()
    {
        ::shutdown(m_nListen, SHUT_RDWR);
        if (m_thServer.joinable())
            m_thServer.join();
        ::close(m_nListen);
    }
    int Port() const { return m_nPort; }

private:
    void Serve()
    {
        const int nConn = ::accept(m_nListen, nullptr, nullptr);
        if (nConn < 0)
            return;
        unsigned char szRequest[256];
        const ssize_t nRead = ::recv(nConn, szRequest, sizeof(szRequest), 0);
        // SEQUENCE, short length, INTEGER message id of one byte.
        if (nRead > 4 && szRequest[0] == 0x30 && szRequest[2] == 0x02 && szRequest[3] == 0x01)
        {
            const unsigned char szReply[] = {0x30, 0x0c, 0x02, 0x01, szRequest[4], 0x78, 0x07, 0x0a,
                                             0x01, 0x00, 0x04, 0x00, 0x04, 0x00};
            ::send(nConn, szReply, sizeof(szReply), MSG_NOSIGNAL);
        }
        // Reads the client's hello and whatever follows until the client gives up.
        while (::recv(nConn, szRequest, sizeof(szRequest), 0) > 0)
        {
        }
        ::close(nConn);
    }

    int m_nListen = -1;
    int m_nPort = 0;
    std::thread m_thServer;
};

TEST_F(CDirectoryLoginTest, SilentTlsHandshakeEndsAtTheDeadline)
{
    CSilentTlsServer server;
    ASSERT_NE(server.Port(), 0);
    DIRECTORY_LOGIN_SETTINGS st = Settings(true, CSlapdServer::TrustedCaFile());
    st.strUrl = QString("ldap://127.0.0.1:%1").arg(server.Port());
    st.nDeadlineMs = 1000;
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(Bind(st, "alice", ALICE_PASSWORD), CDirectoryLogin::LOGIN_TIMEOUT);
    EXPECT_GE(timer.elapsed(), 900);
    // A handshake without its own deadline would wait for the silent server as long as it keeps the line, and
    // one on the default deadline would end at fifteen seconds: bound halfway between that and the one configured.
    EXPECT_LT(timer.elapsed(), 8000);
}
