/*
 * Tests the start-up helpers: the app folder, style sheets, settings with the log switch,
 * translations, the single-instance check and the application font. These helpers write
 * process-wide state: g_strAppDir, g_strLanguage, g_InitInfoCfg.values, the two translators and
 * the debug log. SetUp saves that state, TearDown restores it, and each test gets its own runtime
 * folder for the lock.
 */
#include "shell/StartUp.h"

#include "foundation/CInitInfoCfg.h"
#include "foundation/DebugLogHandler.h"
#include "os/CSingleInstanceLock.h"

#include "CVdTestBase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// The system Qt Chinese catalogue, which the translation test copies under the name the loader
// looks for.
const char* const QT_ZH_SOURCE = "/usr/share/qt5/translations/qtbase_zh_CN.qm";

class StartUpTest : public CVdTestBase
{
protected:
    void SetUp() override
    {
        CVdTestBase::SetUp();
        ASSERT_TRUE(m_dirRuntime.isValid());
        m_baOldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", m_dirRuntime.path().toUtf8());
        // A copy taken here, so settings changed by a test are put back in TearDown.
        m_stOldValues = g_InitInfoCfg.values;
    }
    void TearDown() override
    {
        // A test may switch the log on, so it is switched off before the next test.
        EnableDebugLog(false);
        QCoreApplication::removeTranslator(&g_translatorApp);
        QCoreApplication::removeTranslator(&g_translatorQt);
        g_InitInfoCfg.values = m_stOldValues;
        g_strAppDir.clear();
        g_strLanguage.clear();
        if (m_baOldRuntime.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", m_baOldRuntime);
        CVdTestBase::TearDown();
    }

    static bool WriteFile(const QString& strPath, const QByteArray& baData)
    {
        // Creates missing parent folders first, for example Config.
        QDir().mkpath(QFileInfo(strPath).absolutePath());
        QFile file(strPath);
        // True only when every byte was written.
        return file.open(QIODevice::WriteOnly) && file.write(baData) == baData.size();
    }

    QTemporaryDir m_dirRuntime;
    QByteArray m_baOldRuntime;
    UIConfigValues m_stOldValues;
};

TEST_F(StartUpTest, PrepareAppDirMakesTheLogFolder)
{
    // Precondition: a fresh app folder has no Log folder yet.
    ASSERT_FALSE(QDir(AppDir() + "/Log").exists());
    PrepareAppDir();
    EXPECT_EQ(g_strAppDir, AppDir());
    EXPECT_TRUE(QDir(AppDir() + "/Log").exists());
    PrepareAppDir();  // an existing folder is fine
    EXPECT_TRUE(QDir(AppDir() + "/Log").exists());
}

TEST_F(StartUpTest, StyleSheetIsReadUpToItsFirstZeroByte)
{
    const QString strOld = qApp->styleSheet();
    const QString strPath = AppDir() + "/style.qss";
    // The explicit size keeps the bytes after the zero byte, which a plain C-string constructor
    // would drop.
    ASSERT_TRUE(WriteFile(strPath, QByteArray("QLabel { color: #1f6fd1; } /* caf\xe9 */\0QLabel { color: red; }", 61)));
    EXPECT_TRUE(LoadStyleSheet(*qApp, strPath));
    // Only the text before the zero byte is applied. The one non-ASCII byte must come back as the
    // character that the two-byte UTF-8 sequence encodes.
    EXPECT_EQ(qApp->styleSheet(), QString::fromUtf8("QLabel { color: #1f6fd1; } /* caf\xc3\xa9 */"));

    qApp->setStyleSheet(strOld);
    // A missing file gives false and leaves the sheet as it was.
    EXPECT_FALSE(LoadStyleSheet(*qApp, AppDir() + "/missing.qss"));
    EXPECT_EQ(qApp->styleSheet(), strOld) << "nothing is applied without a file";
}

TEST_F(StartUpTest, EmbeddedStyleSheetLoads)
{
    const QString strOld = qApp->styleSheet();
    // A Qt resource path, so the sheet comes from the binary, not from the app folder.
    EXPECT_TRUE(LoadStyleSheet(*qApp, ":/VdProvix/Resources/mainstyle.qss"));
    EXPECT_TRUE(qApp->styleSheet().contains("#BtnClose"));
    qApp->setStyleSheet(strOld);
}

TEST_F(StartUpTest, SettingsClearTheRuntimeFlagsAndSwitchTheLogOn)
{
    PrepareAppDir();
    // The file switches only the log on. The runtime flags set below must be cleared by
    // LoadSettings, and the language must be copied to g_strLanguage.
    ASSERT_TRUE(WriteFile(AppDir() + "/Config/InitInfoCfg.xml",
                          "<Setting>\n <PrintLogEnable Value=\"1\" Default=\"0\"/>\n</Setting>\n"));
    g_InitInfoCfg.values.UserNameEdited = true;
    g_InitInfoCfg.values.PasswordEdited = true;
    g_InitInfoCfg.values.SearchTipOff = true;
    g_InitInfoCfg.values.Language = "zh";

    LoadSettings();
    EXPECT_EQ(g_strLanguage, "zh");
    EXPECT_FALSE(g_InitInfoCfg.values.UserNameEdited);
    EXPECT_FALSE(g_InitInfoCfg.values.PasswordEdited);
    EXPECT_FALSE(g_InitInfoCfg.values.SearchTipOff);
    EXPECT_TRUE(g_InitInfoCfg.values.PrintLogEnable);

    // The log file is named from the test clock and must not exist until the first message is
    // logged.
    const QString strLog = LogFilePath(m_clock.Now());
    EXPECT_FALSE(QFile::exists(strLog)) << "the first message writes the first line";
    qDebug("first message");
    QFile file(strLog);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Debug: first message"));
}

TEST_F(StartUpTest, WithoutLogSwitchNoLogFileIsMade)
{
    PrepareAppDir();
    g_InitInfoCfg.values.PrintLogEnable = false;
    LoadSettings();  // no settings file: the defaults stay
    qDebug("nobody writes this");
    // With the switch off, the message must leave the Log folder empty.
    EXPECT_TRUE(QDir(AppDir() + "/Log").isEmpty());
}

TEST_F(StartUpTest, TranslationsLoadForTheLanguageCode)
{
    // The build's own translation is copied into the app folder, because the loader searches there
    // and not in the build folder.
    const QString strAppQm = QString(VD_BIN_DIR) + "/Resources/Lang/vdprovix_zh.qm";
    ASSERT_TRUE(QFile::exists(strAppQm));
    ASSERT_TRUE(QFile::exists(QT_ZH_SOURCE));
    QDir().mkpath(AppDir() + "/Resources/Lang");
    QDir().mkpath(AppDir() + "/translations");
    ASSERT_TRUE(QFile::copy(strAppQm, AppDir() + "/Resources/Lang/vdprovix_zh.qm"));
    ASSERT_TRUE(QFile::copy(QT_ZH_SOURCE, AppDir() + "/translations/qt_zh.qm"));

    // szPlainCopy names an extra copy made before the case runs. bLoaded says whether the app
    // translator ends up non-empty, and szShown is the expected result of tr().
    struct LANG_CASE { const char* szName; const char* szLanguage; const char* szPlainCopy; bool bLoaded; const char* szShown; };
    // The plain copy stays once made, so its case must come last.
    const LANG_CASE CASES[] = {
        {"Chinese", "zh", nullptr, true, "\xe7\xb3\xbb\xe7\xbb\x9f\xe9\x94\x99\xe8\xaf\xaf\xe3\x80\x82"},
        {"no language", "", nullptr, false, "System Error."},
        {"unknown language", "fr", nullptr, false, "System Error."},
        {"no language, file without a language part", "", "vdprovix.qm", true,
         "\xe7\xb3\xbb\xe7\xbb\x9f\xe9\x94\x99\xe8\xaf\xaf\xe3\x80\x82"},
    };
    for (const LANG_CASE& c : CASES)
    {
        SCOPED_TRACE(c.szName);
        if (c.szPlainCopy)
        {
            ASSERT_TRUE(QFile::copy(strAppQm, AppDir() + "/Resources/Lang/" + c.szPlainCopy));
        }
        PrepareAppDir();
        g_strLanguage = c.szLanguage;
        LoadTranslations();
        EXPECT_EQ(!g_translatorApp.isEmpty(), c.bLoaded);
        // tr() goes through the installed translators, so this checks that the translation was
        // installed and not only loaded.
        EXPECT_EQ(QObject::tr("System Error."), QString::fromUtf8(c.szShown));
        if (!c.szPlainCopy)
        {
            EXPECT_EQ(!g_translatorQt.isEmpty(), c.bLoaded);
        }
        // Both translators are removed so the next case starts with none installed.
        QCoreApplication::removeTranslator(&g_translatorApp);
        QCoreApplication::removeTranslator(&g_translatorQt);
    }
}

TEST_F(StartUpTest, SecondLockTellsTheUserAndEndsTheStart)
{
    // Free: this instance runs, nothing is shown.
    {
        CSingleInstanceLock lock("Tavrin Provix");
        // The lock is free, so the start goes on and no dialog is requested.
        EXPECT_TRUE(CheckSingleInstance(lock));
        EXPECT_TRUE(m_answerer.Requests().isEmpty());

        // Held by another open of the same lock file.
        CSingleInstanceLock lockSecond("Tavrin Provix");
        // The queued answer closes the message box without a user.
        m_answerer.Queue("OK");
        EXPECT_FALSE(CheckSingleInstance(lockSecond));
        EXPECT_EQ(m_answerer.ShownTexts(), QStringList{"Tavrin Provix is already running"});
        EXPECT_EQ(m_answerer.Requests().value(0).lstButtons, QStringList{"OK"});
    }

    // The lock file cannot be made.
    m_answerer.Clear();
    // The block above has ended, so both earlier locks are gone.
    CSingleInstanceLock lockBroken("Tavrin Provix");
    QFile::remove(lockBroken.LockFilePath());
    // A folder at the lock file's path stops the file from being made.
    ASSERT_TRUE(QDir().mkpath(lockBroken.LockFilePath()));
    m_answerer.Queue("OK");
    EXPECT_FALSE(CheckSingleInstance(lockBroken));
    EXPECT_EQ(m_answerer.ShownTexts(), QStringList{"System Error."});
}

} // namespace

TEST_F(StartUpTest, ApplicationFontFallsBackToTheSansSerifCJKFace)
{
    const QFont fontOld = qApp->font();
    const QString strOldSheet = qApp->styleSheet();
    // For both languages the font lists two families with the CJK face among them, but the CJK
    // face comes first only for "zh".
    for (const char* szLanguage : {"", "zh"})
    {
        SCOPED_TRACE(szLanguage);
        ApplyApplicationFont(*qApp, szLanguage);
        const QStringList lstFamilies = qApp->font().families();
        ASSERT_EQ(lstFamilies.size(), 2);
        EXPECT_EQ(lstFamilies.first(), QString(szLanguage) == "zh" ? "Noto Sans CJK SC" : "Noto Sans");
        EXPECT_TRUE(lstFamilies.contains("Noto Sans CJK SC"));
        // The message box's face and the style sheet's find Chinese glyphs in the sans-serif CJK face.
        EXPECT_TRUE(QFont::substitutes("Arial").contains("Noto Sans CJK SC", Qt::CaseInsensitive));
        EXPECT_TRUE(QFont::substitutes("Noto Sans").contains("Noto Sans CJK SC", Qt::CaseInsensitive));
        // Restores the font and the style sheet so the next language starts from the same state.
        qApp->setFont(fontOld);
        qApp->setStyleSheet(strOldSheet);
    }
}
