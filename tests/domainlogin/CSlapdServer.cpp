/*
 * Runs a private OpenLDAP slapd on loopback for the tests. Certificates are made once per test run
 * with openssl. A config file and an LDIF of the given entries go into a temporary folder and are
 * loaded with slapadd. slapd is then launched in the foreground on a plain port and an ldaps port,
 * with its debug output written to a log file. Start must succeed before Url, Freeze or
 * AcceptCount mean anything. Freeze and Thaw suspend and resume the process with SIGSTOP and
 * SIGCONT. Stop resumes, terminates and, if needed, kills it. Describe and AcceptCount read the
 * log.
 */
#include "CSlapdServer.h"

#include "WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <signal.h>
#include <unistd.h>

namespace {

constexpr const char* SLAPD = "/usr/sbin/slapd";
constexpr const char* SLAPADD = "/usr/sbin/slapadd";
constexpr const char* SETPRIV = "/usr/bin/setpriv";
constexpr int START_WAIT_MS = 10000;

// Channels are merged so the error text carries the tool's own output. A run fails on a 20 s
// timeout, a crash or a nonzero exit.
bool RunTool(const QString& strProgram, const QStringList& lstArgs, QString* pError)
{
    QProcess proc;
    proc.setProcessChannelMode(QProcess::MergedChannels);
    proc.start(strProgram, lstArgs);
    if (!proc.waitForFinished(20000) || proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0)
    {
        if (pError)
            *pError = strProgram + " failed: " + QString::fromLocal8Bit(proc.readAll());
        return false;
    }
    return true;
}

// Two different free ports: both are held until both are known.
bool FreePorts(int* pFirst, int* pSecond)
{
    // Both sockets stay listening until both ports are read, so the second cannot receive the
    // first's port. Both are released on return, which is why Start retries Launch.
    QTcpServer first;
    QTcpServer second;
    if (!first.listen(QHostAddress::LocalHost, 0) || !second.listen(QHostAddress::LocalHost, 0))
        return false;
    *pFirst = first.serverPort();
    *pSecond = second.serverPort();
    return true;
}

QByteArray Base64Line(const char* szAttr, const QByteArray& baValue)
{
    return QByteArray(szAttr) + ":: " + baValue.toBase64() + "\n";
}

// Certificates made once per test run with the openssl command: a CA, a server certificate for 127.0.0.1
// signed by it, and a second CA that signed nothing.
class CTestCerts
{
public:
    // The && chain stops at the first failing step, leaving that tool's output in m_strError. Keys
    // are unencrypted P-256 and certificates last two days. The server certificate is signed by
    // ca.pem only, so other.pem can serve as a CA that does not match.
    CTestCerts()
    {
        const QString d = m_dir.path();
        const QStringList lstEc = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes"};
        m_bOk = m_dir.isValid()
            && RunTool("openssl", QStringList{"req", "-x509"} + lstEc
                           + QStringList{"-keyout", d + "/ca.key", "-out", d + "/ca.pem", "-days", "2", "-subj",
                                         "/CN=VdProvix Test CA"},
                       &m_strError)
            && RunTool("openssl", QStringList{"req", "-x509"} + lstEc
                           + QStringList{"-keyout", d + "/other.key", "-out", d + "/other.pem", "-days", "2",
                                         "-subj", "/CN=VdProvix Other CA"},
                       &m_strError)
            && RunTool("openssl", QStringList{"req"} + lstEc
                           + QStringList{"-keyout", d + "/server.key", "-out", d + "/server.csr", "-subj",
                                         "/CN=127.0.0.1"},
                       &m_strError)
            && WriteExt(d + "/server.ext")
            && RunTool("openssl",
                       {"x509", "-req", "-in", d + "/server.csr", "-CA", d + "/ca.pem", "-CAkey", d + "/ca.key",
                        "-CAcreateserial", "-out", d + "/server.pem", "-days", "2", "-extfile", d + "/server.ext"},
                       &m_strError);
    }
    QString File(const char* szName) const { return m_dir.filePath(szName); }
    bool Ok() const { return m_bOk; }
    QString Error() const { return m_strError; }

private:
    static bool WriteExt(const QString& strPath)
    {
        QFile file(strPath);
        return file.open(QIODevice::WriteOnly)
            && file.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n") > 0;
    }

    QTemporaryDir m_dir;
    bool m_bOk = false;
    QString m_strError;
};

// A function-local static is built on first use and then shared by every test in the process,
// including a failed build and its error.
const CTestCerts& Certs()
{
    static const CTestCerts certs;
    return certs;
}

} // namespace

CSlapdServer::CSlapdServer() = default;

CSlapdServer::~CSlapdServer()
{
    Stop();
}

QString CSlapdServer::TrustedCaFile()
{
    return Certs().File("ca.pem");
}

QString CSlapdServer::UntrustedCaFile()
{
    return Certs().File("other.pem");
}

QString CSlapdServer::Url() const
{
    return QString("ldap://127.0.0.1:%1").arg(m_nPort);
}

QString CSlapdServer::LdapsUrl() const
{
    return QString("ldaps://127.0.0.1:%1").arg(m_nLdapsPort);
}

// Folder, certificates, config and entries are prepared once; only Launch, which picks new ports
// each time, is repeated.
bool CSlapdServer::Start(const std::vector<SLAPD_ENTRY>& vecEntries, QString* pError)
{
    if (!m_dir.isValid() || !QDir().mkpath(m_dir.filePath("db")))
    {
        *pError = "no temporary folder";
        return false;
    }
    if (!Certs().Ok())
    {
        *pError = Certs().Error();
        return false;
    }
    if (!WriteConfig(pError) || !LoadEntries(vecEntries, pError))
        return false;
    // A port found free can be taken before slapd binds it; try a few.
    for (int nTry = 0; nTry < 3; ++nTry)
    {
        if (Launch(pError))
            return true;
    }
    return false;
}

bool CSlapdServer::WriteConfig(QString* pError)
{
    const QString d = m_dir.path();
    QFile file(m_dir.filePath("slapd.conf"));
    if (!file.open(QIODevice::WriteOnly))
    {
        *pError = "cannot write slapd.conf";
        return false;
    }
    // %1 is the temporary folder, %2 to %4 are the TLS files from Certs, and %5 is SUFFIX, used
    // for both the suffix and the rootdn.
    const QString strConf = QString("include /etc/ldap/schema/core.schema\n"
                                    "include /etc/ldap/schema/cosine.schema\n"
                                    "pidfile %1/slapd.pid\n"
                                    "argsfile %1/slapd.args\n"
                                    "modulepath /usr/lib/ldap\n"
                                    "moduleload back_mdb\n"
                                    "TLSCACertificateFile %2\n"
                                    "TLSCertificateFile %3\n"
                                    "TLSCertificateKeyFile %4\n"
                                    "database mdb\n"
                                    "maxsize 4194304\n"
                                    "suffix \"%5\"\n"
                                    "rootdn \"cn=admin,%5\"\n"
                                    "directory %1/db\n")
                                .arg(d, Certs().File("ca.pem"), Certs().File("server.pem"),
                                     Certs().File("server.key"), SUFFIX);
    file.write(strConf.toUtf8());
    return true;
}

bool CSlapdServer::LoadEntries(const std::vector<SLAPD_ENTRY>& vecEntries, QString* pError)
{
    // The suffix and PEOPLE entries come first because slapadd needs each parent before its
    // children.
    QByteArray baLdif = QByteArray("dn: ") + SUFFIX + "\nobjectClass: dcObject\nobjectClass: organization\n"
                        "o: vdtest\ndc: vdtest\n\n"
                        "dn: " + PEOPLE + "\nobjectClass: organizationalUnit\nou: people\n\n";
    for (const SLAPD_ENTRY& e : vecEntries)
    {
        // For example {"ou=admins,...", "admins", ""} becomes an organisational unit whose ou is
        // the baUid.
        if (e.baPassword.isEmpty())
        {
            // An organisational unit on the way to another entry.
            baLdif += Base64Line("dn", e.baDn) + "objectClass: organizationalUnit\n" + Base64Line("ou", e.baUid)
                      + "\n";
            continue;
        }
        baLdif += Base64Line("dn", e.baDn) + "objectClass: account\nobjectClass: simpleSecurityObject\n"
                  + Base64Line("uid", e.baUid) + Base64Line("userPassword", e.baPassword) + "\n";
    }
    QFile file(m_dir.filePath("entries.ldif"));
    // A short write counts as a failure, just like a failed open.
    if (!file.open(QIODevice::WriteOnly) || file.write(baLdif) != baLdif.size())
    {
        *pError = "cannot write entries.ldif";
        return false;
    }
    file.close();
    return RunTool(SLAPADD, {"-q", "-f", m_dir.filePath("slapd.conf"), "-l", file.fileName()}, pError);
}

bool CSlapdServer::Launch(QString* pError)
{
    // The kernel sends the death signal below when the thread that forked slapd ends, not the process; only
    // the main thread lives as long as the test.
    if (::gettid() != ::getpid())
    {
        *pError = "slapd must be started on the main thread";
        return false;
    }
    if (!FreePorts(&m_nPort, &m_nLdapsPort))
    {
        *pError = "no free port";
        return false;
    }
    // Removing the old log makes AcceptCount restart from zero and stops a previous try's "slapd
    // starting" from passing the check below.
    QFile::remove(m_dir.filePath("slapd.log"));
    m_pProcess = std::make_unique<QProcess>();
    m_pProcess->setProcessChannelMode(QProcess::MergedChannels);
    m_pProcess->setStandardOutputFile(m_dir.filePath("slapd.log"));
    // -d keeps it in the foreground, so it is our child; 256 logs each connection and operation.
    QStringList lstArgs = {SLAPD, "-f", m_dir.filePath("slapd.conf"), "-h", Url() + "/ " + LdapsUrl() + "/",
                           "-d", "256"};
    // Should the test process die without its TearDown, the kernel ends slapd with it.
    if (QFile::exists(SETPRIV))
        lstArgs = QStringList{SETPRIV, "--pdeathsig", "KILL", "--"} + lstArgs;
    // The program is setpriv when it exists; otherwise it is slapd itself.
    const QString strProgram = lstArgs.takeFirst();
    m_pProcess->start(strProgram, lstArgs);
    if (!m_pProcess->waitForStarted(30000))
    {
        *pError = "slapd did not start: " + m_pProcess->errorString();
        m_pProcess.reset();
        return false;
    }
    // slapd says it is starting before its daemon thread listens, so each port is also tried until it
    // takes a connection, and the log has both connections before a test counts its own.
    int nProbed = 0;
    // An exited process ends the wait early, and the state check after the wait sorts that case
    // out. Probe 0 targets the plain port and probe 1 the ldaps port, each with a 200 ms connect
    // attempt, and each probe adds one ACCEPT to the log.
    const bool bUp = WaitUntil([this, &nProbed]() {
        if (m_pProcess->state() != QProcess::Running)
            return true;
        if (nProbed < 2 && Log().contains("slapd starting"))
        {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(nProbed == 0 ? m_nPort : m_nLdapsPort));
            if (socket.waitForConnected(200))
                ++nProbed;
        }
        return nProbed == 2 && AcceptCount() == 2;
    }, START_WAIT_MS);
    if (bUp && m_pProcess->state() == QProcess::Running)
        return true;
    *pError = "slapd did not come up: " + QString::fromLocal8Bit(Log().right(2000));
    // Start then calls Launch again with newly chosen ports.
    Stop();
    return false;
}

// The state letter of /proc/<pid>/stat: 'T' once a stop signal has taken hold.
static char ProcessState(qint64 nPid)
{
    QFile file(QString("/proc/%1/stat").arg(nPid));
    if (!file.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray baStat = file.readAll();
    // The command name in parentheses may itself contain ')' or blanks, so the last ')' is used;
    // the state letter follows it after one blank.
    const int nEnd = baStat.lastIndexOf(')');
    return nEnd >= 0 && nEnd + 2 < baStat.size() ? baStat.at(nEnd + 2) : '?';
}

bool CSlapdServer::Freeze()
{
    // Collects an end nobody has waited for yet, so a dead server is not taken for a running one.
    if (m_pProcess && m_pProcess->state() == QProcess::Running)
        m_pProcess->waitForFinished(0);
    if (!m_pProcess || m_pProcess->state() != QProcess::Running)
        return false;
    // The pid is read only after the running check above, so it belongs to a live child.
    const qint64 nPid = m_pProcess->processId();
    ::kill(static_cast<pid_t>(nPid), SIGSTOP);
    // The flag is set before the wait, so Thaw and Stop still resume the process even if the wait
    // times out.
    m_bFrozen = true;
    // kill returns before the stop is complete; a connection made meanwhile would still be served.
    return WaitUntil([nPid]() { return ProcessState(nPid) == 'T'; }, 30000);
}

void CSlapdServer::Thaw()
{
    // Without a successful Freeze nothing is sent, so calling Thaw twice does nothing the second
    // time.
    if (m_pProcess && m_bFrozen)
    {
        ::kill(static_cast<pid_t>(m_pProcess->processId()), SIGCONT);
        m_bFrozen = false;
    }
}

void CSlapdServer::Stop()
{
    if (!m_pProcess)
        return;
    // The destructor and TearDown both end up here; after reset the next call returns at the check
    // above.
    if (m_pProcess->state() != QProcess::NotRunning)
    {
        // A stopped process keeps SIGTERM pending until it runs again.
        ::kill(static_cast<pid_t>(m_pProcess->processId()), SIGCONT);
        m_bFrozen = false;
        // terminate sends SIGTERM. kill follows only if slapd is still alive after 30 s.
        m_pProcess->terminate();
        if (!m_pProcess->waitForFinished(30000))
        {
            m_pProcess->kill();
            m_pProcess->waitForFinished(30000);
        }
    }
    m_pProcess.reset();
}

QByteArray CSlapdServer::Log() const
{
    // Before the first launch, or after a failed open, the log reads as empty.
    QFile file(m_dir.filePath("slapd.log"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString CSlapdServer::Describe() const
{
    if (!m_pProcess)
        return "slapd not running";
    // Collecting a pending exit first lets the text report an ended process rather than a running
    // one.
    if (m_pProcess->state() != QProcess::NotRunning)
        m_pProcess->waitForFinished(0);
    QString strState;
    const qint64 nPid = m_pProcess->processId();
    if (m_pProcess->state() != QProcess::NotRunning)
        strState = QString("slapd running, pid %1, state %2").arg(nPid).arg(ProcessState(nPid));
    else if (m_pProcess->exitStatus() == QProcess::CrashExit)
        strState = QString("slapd ended by signal %1").arg(m_pProcess->exitCode());
    else
        strState = QString("slapd exited with %1").arg(m_pProcess->exitCode());
    return strState + QString(" on ports %1/%2; log:\n").arg(m_nPort).arg(m_nLdapsPort)
           + QString::fromLocal8Bit(Log().right(3000));
}

// At -d 256 slapd logs one " ACCEPT from " line per connection, so the count includes the two
// startup probes from Launch.
int CSlapdServer::AcceptCount() const
{
    return Log().count(" ACCEPT from ");
}
