/*
 * Keeps each installer test inside its own temporary folder. SetUp builds the folder tree, points
 * home, XDG, registry and drive-root variables into it through SetEnv, gives the main program
 * names unique to this process and run, asserts that every folder the installer resolves lies
 * inside, and installs the fake platform. TearDown kills started processes and restores every
 * changed variable.
 */
#include "CSetupTestBase.h"

#include "ISetupPlatform.h"
#include "SetupGlobals.h"

#include "os/CKnownFolders.h"
#include "os/CRegistry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>

#include <unistd.h>

namespace {

// Counts fixtures in this process; together with the process id it makes each run's names
// distinct, e.g. "VdProvixT1234x0" and then "VdProvixT1234x1".
std::atomic<int> g_nRun{0};

// ChildEnvironment copies these from this process's current values, so a child sees the same
// redirected folders.
const char* const ISOLATED_VARS[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DESKTOP_DIR",
                                     "VDPROVIX_REGISTRY_DIR", "VDPROVIX_DRIVE_ROOT",
                                     "VDPROVIX_SETUP_PROGRAM_NAMES", "XDG_RUNTIME_DIR"};

} // namespace

void CSetupTestBase::SetEnv(const char* szName, const QString& strValue)
{
    // Only the first change of a name records its prior state, so repeated SetEnv calls still
    // restore the value from before the test.
    if (!m_mapSavedEnv.contains(szName) && !m_lstUnsetEnv.contains(szName))
    {
        if (qEnvironmentVariableIsSet(szName))
            m_mapSavedEnv.insert(szName, qgetenv(szName));
        else
            m_lstUnsetEnv.append(szName);
    }
    qputenv(szName, strValue.toUtf8());
}

void CSetupTestBase::SetUp()
{
    CVdTestBase::SetUp();
    ASSERT_TRUE(m_dirRoot.isValid());
    const QString strRoot = m_dirRoot.path();
    for (const char* szDir : {"home", "config", "data", "desktop", "registry", "drives", "runtime"})
        ASSERT_TRUE(QDir().mkpath(strRoot + "/" + szDir));
    // XDG_RUNTIME_DIR is expected to be usable by its owner only, hence owner read, write and
    // execute alone.
    QFile::setPermissions(strRoot + "/runtime", QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ExeOwner);
    SetEnv("HOME", strRoot + "/home");
    SetEnv("XDG_CONFIG_HOME", strRoot + "/config");
    SetEnv("XDG_DATA_HOME", strRoot + "/data");
    SetEnv("XDG_DESKTOP_DIR", strRoot + "/desktop");
    SetEnv("XDG_RUNTIME_DIR", strRoot + "/runtime");
    SetEnv("VDPROVIX_REGISTRY_DIR", strRoot + "/registry");
    SetEnv("VDPROVIX_DRIVE_ROOT", strRoot + "/drives");
    const QString strTag = QString("%1x%2").arg(getpid()).arg(g_nRun.fetch_add(1));
    m_lstNames = QStringList{"VdProvixT" + strTag, "ProvixT" + strTag};
    SetEnv("VDPROVIX_SETUP_PROGRAM_NAMES", m_lstNames.join(';'));

    // Every folder the installer resolves must lie inside the test's own folder.
    for (const QString& strResolved :
         {QDir::homePath(), CKnownFolders::DesktopDir(), CKnownFolders::ApplicationsDir(),
          CKnownFolders::DriveRoot(), CRegistry::RootDir(), CKnownFolders::MapPath("C:/Program Files (x86)"),
          CKnownFolders::MapPath("C:/ProgramData/Microsoft/Windows/Start Menu/Programs"),
          CKnownFolders::MapPath("C:/Users/Public/Desktop")})
        ASSERT_TRUE(IsInside(strResolved)) << strResolved.toStdString();

    // The three setup globals are cleared so no earlier test's language, mode or path carries
    // over.
    SetSetupPlatform(&m_platform);
    g_strSetupLanguage.clear();
    g_strSetupMode.clear();
    g_strSetupPath.clear();
}

void CSetupTestBase::TearDown()
{
    for (auto& pProcess : m_vecProcesses)
    {
        if (pProcess->state() != QProcess::NotRunning)
        {
            pProcess->kill();
            // Each killed process gets up to 30 seconds to end before the list and its QProcess
            // objects are destroyed.
            pProcess->waitForFinished(30000);
        }
    }
    m_vecProcesses.clear();
    SetSetupPlatform(nullptr);
    QCoreApplication::removeTranslator(&g_setupTranslator);
    // Saved values are put back and variables that were unset are removed again, whatever the test
    // set them to.
    for (auto it = m_mapSavedEnv.cbegin(); it != m_mapSavedEnv.cend(); ++it)
        qputenv(it.key().constData(), it.value());
    for (const QByteArray& baName : m_lstUnsetEnv)
        qunsetenv(baName.constData());
    m_mapSavedEnv.clear();
    m_lstUnsetEnv.clear();
    CVdTestBase::TearDown();
}

QProcessEnvironment CSetupTestBase::ChildEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* szName : ISOLATED_VARS)
        env.insert(szName, qEnvironmentVariable(szName));
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The dialog answer and log variables are dropped so a child does not inherit them from this
    // process.
    env.remove("VDPROVIX_DIALOG_ANSWERS");
    env.remove("VDPROVIX_DIALOG_LOG");
    return env;
}

QProcess* CSetupTestBase::StartNamedProcess(const QString& strName)
{
    const QString strBinDir = Root() + "/bin";
    QDir().mkpath(strBinDir);
    const QString strExe = strBinDir + "/" + strName;
    if (!QFileInfo::exists(strExe))
    {
        // A copy of /bin/sleep under the requested name, so the process runs under that name; an
        // existing copy is reused.
        if (!QFile::copy("/bin/sleep", strExe))
            return nullptr;
        QFile::setPermissions(strExe, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    auto pProcess = std::make_unique<QProcess>();
    // Sleeps 60 seconds unless TearDown kills it first; if the copy or the start fails, null is
    // returned and the fixture keeps nothing.
    pProcess->start(strExe, {"60"});
    if (!pProcess->waitForStarted(30000))
        return nullptr;
    m_vecProcesses.push_back(std::move(pProcess));
    return m_vecProcesses.back().get();
}

bool CSetupTestBase::IsInside(const QString& strPath) const
{
    // Both sides end in a slash, so "/tmp/abcX" is not inside "/tmp/abc", while the root itself
    // counts as inside.
    const QString strRoot = QDir::cleanPath(m_dirRoot.path()) + "/";
    return (QDir::cleanPath(strPath) + "/").startsWith(strRoot);
}
