/*
 * Exercises the installer pages one at a time against the fixture's fake platform and dialog
 * answerer. The fixture makes the language and license folders, selects English, and copies the
 * built translation files in on request. CCallbackAnswerer lets a test act while a dialog is open.
 * The tests cover which languages the start page offers, how a language change or browsing affects
 * the folder and the agreement, the checks before installing, retry and suspend after a failed
 * copy, the exit question during an install, and the finish page.
 */
#include "CSetupTestBase.h"

#include "ISetupPlatform.h"
#include "PageInstallEnd.h"
#include "PageInstallStart.h"
#include "PageInstalling.h"
#include "SetupConstants.h"
#include "SetupGlobals.h"

#include "WaitUntil.h"

#include "foundation/DialogSeam.h"
#include "os/CKnownFolders.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include <functional>

namespace {

// Answers each dialog by running the test's callback first, for work that must happen while it is open.
class CCallbackAnswerer final : public IDialogAnswerer
{
public:
    // Records each dialog's text and answers with the callback's result, or "OK" when none is set;
    // it always reports the dialog as answered.
    bool Answer(const DIALOG_REQUEST& stRequest, QString& strAnswer) override
    {
        m_lstShown << stRequest.strText;
        strAnswer = m_fnAnswer ? m_fnAnswer(stRequest) : QString("OK");
        return true;
    }
    std::function<QString(const DIALOG_REQUEST&)> m_fnAnswer;
    QStringList m_lstShown;
};

// Every language ShipLanguages may copy, in the order the start page's combo is expected to list
// them.
const char* const ALL_LANGUAGES[] = {"zh", "en", "id", "th", "vi", "tr"};

class InstallPagesTest : public CSetupTestBase
{
protected:
    void SetUp() override
    {
        CSetupTestBase::SetUp();
        ASSERT_TRUE(QDir().mkpath(LangDir()));
        ASSERT_TRUE(QDir().mkpath(AppDir() + "/Resources/License"));
        // Each test starts in English; the start page selects the combo item whose data matches
        // this global.
        g_strSetupLanguage = "en";
    }
    QString LangDir() const { return AppDir() + "/Resources/Lang"; }
    // The real translation files the build made, except those named.
    void ShipLanguages(const QStringList& lstMissing = QStringList())
    {
        for (const char* szCode : ALL_LANGUAGES)
        {
            // Withheld codes let a test check that the page drops languages whose file is absent.
            if (lstMissing.contains(szCode))
                continue;
            const QString strName = QString("/VdSetup_%1.qm").arg(szCode);
            // Copies from the build's language folder; a file missing from the build fails the
            // test at this assertion.
            ASSERT_TRUE(QFile::copy(QString(VD_BIN_DIR) + "/Resources/Lang" + strName, LangDir() + strName));
        }
    }
    static QStringList ComboCodes(const QComboBox* pCombo)
    {
        QStringList lst;
        for (int i = 0; i < pCombo->count(); ++i)
            lst << pCombo->itemData(i).toString();
        return lst;
    }
    static bool WriteFile(const QString& strPath, const QByteArray& baData = "data")
    {
        QFile file(strPath);
        // True only if the whole buffer was written.
        return file.open(QIODevice::WriteOnly) && file.write(baData) == baData.size();
    }
    void Shot(QWidget& widget, const QString& strName)
    {
        // Screenshots are saved only when VDPROVIX_TEST_SHOTS names a folder; otherwise Shot does
        // nothing.
        const QString strDir = qEnvironmentVariable("VDPROVIX_TEST_SHOTS");
        if (!strDir.isEmpty())
            widget.grab().save(strDir + "/setup-" + strName + ".png");
    }
};

// One case: its trace name, the languages withheld, and the codes the combo must then offer, in
// order.
struct PRUNE_CASE
{
    const char* szName;
    QStringList lstMissing;
    QStringList lstOffered;
};

} // namespace

TEST_F(InstallPagesTest, OffersOnlyLanguagesThatShip)
{
    const PRUNE_CASE CASES[] = {
        {"all", {}, {"zh", "en", "id", "th", "vi", "tr"}},
        {"thai missing", {"th"}, {"zh", "en", "id", "vi", "tr"}},
        {"two neighbours missing", {"id", "th"}, {"zh", "en", "vi", "tr"}},
    };
    for (const auto& c : CASES)
    {
        SCOPED_TRACE(c.szName);
        // The language folder is emptied before each case, so files from the previous case do not
        // carry over.
        for (const QString& strFile : QDir(LangDir()).entryList(QDir::Files))
            QFile::remove(LangDir() + "/" + strFile);
        ShipLanguages(c.lstMissing);
        PageInstallStart page;
        auto* pCombo = page.findChild<QComboBox*>("combLang");
        EXPECT_EQ(ComboCodes(pCombo), c.lstOffered);
        // English stays selected in every case, since no case withholds it.
        EXPECT_EQ(pCombo->currentData().toString(), "en");
    }
    // A language code matching no item selects none.
    g_strSetupLanguage = "xx";
    PageInstallStart page;
    EXPECT_EQ(page.findChild<QComboBox*>("combLang")->currentIndex(), -1);
}

TEST_F(InstallPagesTest, LanguageChangeResetsFolderAndAgreement)
{
    ShipLanguages();
    PageInstallStart page;
    Shot(page, "start");
    auto* pCombo = page.findChild<QComboBox*>("combLang");
    auto* pAgreement = page.findChild<QLabel*>("labelProtocol");
    // The default is the mapped Program Files (x86) folder under the drive root, plus the product
    // folder.
    EXPECT_EQ(page.InstallFolder(), Root() + "/drives/C/Program Files (x86)/Tavrin Provix");
    EXPECT_TRUE(pAgreement->text().contains(AppDir() + "/Resources/License/license_en.txt"));

    const QString strChosen = Root() + "/chosen";
    ASSERT_TRUE(QDir().mkpath(strChosen));
    // The fake dialog returns this folder; the page appends the product folder name to it.
    m_platform.m_lstFolderAnswers << strChosen;
    page.findChild<QPushButton*>("btnBrowse")->click();
    EXPECT_EQ(page.InstallFolder(), strChosen + "/Tavrin Provix");

    pCombo->setCurrentIndex(pCombo->findData("zh"));
    // Waits for the global, since the checks below need the page to have acted on the combo
    // change.
    ASSERT_TRUE(WaitUntil([&] { return g_strSetupLanguage == "zh"; }));
    // A language change resets a browsed folder to the default and points the agreement at the new
    // language's license.
    EXPECT_EQ(page.InstallFolder(), PageInstallStart::DefaultInstallFolder());
    EXPECT_TRUE(pAgreement->text().contains("license_zh.txt"));
    EXPECT_EQ(page.findChild<QPushButton*>("btnInstall")->text(), QString::fromUtf8("立即安装"));
    Shot(page, "start-zh");

    pCombo->setCurrentIndex(pCombo->findData("vi"));
    ASSERT_TRUE(WaitUntil([&] { return g_strSetupLanguage == "vi"; }));
    // For vi the agreement still links license_en.txt, while zh gets its own.
    EXPECT_TRUE(pAgreement->text().contains("license_en.txt"));

    // Activating the link opens the file through the platform's OpenFile, which the fake records.
    emit pAgreement->linkActivated(AppDir() + "/Resources/License/license_en.txt");
    EXPECT_EQ(m_platform.m_lstOpened, QStringList({AppDir() + "/Resources/License/license_en.txt"}));
}

TEST_F(InstallPagesTest, BrowseAppendsTheProductFolderAndRefusesBadFolders)
{
    PageInstallStart page;
    const QString strHasTitle = Root() + "/apps/Tavrin Provix";
    ASSERT_TRUE(QDir().mkpath(strHasTitle));
    m_platform.m_lstFolderAnswers << strHasTitle;
    page.findChild<QPushButton*>("btnBrowse")->click();
    // A chosen folder that already ends in the product folder is used as it is, not appended to
    // again.
    EXPECT_EQ(page.InstallFolder(), strHasTitle);

    // Cancelled: nothing changes. Refused: the check's text, the folder stays.
    page.findChild<QPushButton*>("btnBrowse")->click();
    EXPECT_EQ(page.InstallFolder(), strHasTitle);
    m_platform.m_lstFolderAnswers << Root() + "/apps";
    // A refused probe fails the write check, so the page shows its permission message and keeps
    // the earlier folder.
    m_platform.m_bRefuseProbe = true;
    m_answerer.Queue("OK");
    page.findChild<QPushButton*>("btnBrowse")->click();
    EXPECT_EQ(m_answerer.ShownTexts(), QStringList({"Dir has no permission."}));
    EXPECT_EQ(page.InstallFolder(), strHasTitle);
}

TEST_F(InstallPagesTest, InstallNowNeedsTheAgreementAndACheckedFolder)
{
    PageInstallStart page;
    QSignalSpy spyNext(&page, qOverload<QString, QString>(&PageBase::SignalNextPage));
    m_answerer.Queue("OK");
    page.findChild<QPushButton*>("btnInstall")->click();
    // With the agreement unticked, the page shows this message and emits no next-page signal.
    EXPECT_EQ(m_answerer.ShownTexts(), QStringList({"Please read and agree to the \"Tavrin Provix Service Agreement\""}));
    EXPECT_EQ(spyNext.size(), 0);

    page.findChild<QCheckBox*>("btnProtocol")->setChecked(true);
    // 1000 bytes is below the 100M in the message, so the page refuses again.
    m_platform.m_nFreeBytes = 1000;
    m_answerer.Queue("OK");
    page.findChild<QPushButton*>("btnInstall")->click();
    EXPECT_EQ(m_answerer.ShownTexts().last(), "The disk space is less than 100M, please clean the disk.");
    EXPECT_EQ(spyNext.size(), 0);

    // A fresh drive root: the folders are made later, the checks run on the nearest one that exists.
    m_platform.m_nFreeBytes = -1;
    page.findChild<QPushButton*>("btnInstall")->click();
    ASSERT_EQ(spyNext.size(), 1);
    EXPECT_EQ(spyNext[0][0].toString(), "page_id_install_ing");
    EXPECT_EQ(spyNext[0][1].toString(), PageInstallStart::DefaultInstallFolder());
    // The last probe file lies directly in the drives folder, the nearest existing ancestor of the
    // default install folder.
    EXPECT_EQ(QFileInfo(m_platform.m_lstProbed.last()).path(), Root() + "/drives");
}

TEST_F(InstallPagesTest, FailedCopyRetriesOrSuspends)
{
    const QString strTemp = Root() + "/pkg";
    const QString strInstall = Root() + "/inst/Tavrin Provix";
    ASSERT_TRUE(QDir().mkpath(strTemp + "/Tavrin Provix"));
    ASSERT_TRUE(WriteFile(strTemp + "/Tavrin Provix/VdProvix"));
    // A folder in the program's place cannot be replaced: code 1 until it is gone.
    ASSERT_TRUE(QDir().mkpath(strInstall + "/VdProvix/held"));
    // The globals tell the worker where the package is and that it is installing.
    g_strSetupPath = strTemp;
    g_strSetupMode = "install";

    CCallbackAnswerer answerer;
    int nPrompts = 0;
    answerer.m_fnAnswer = [&](const DIALOG_REQUEST&) {
        // The second prompt removes the blocking folder, so the retry after it succeeds and
        // nPrompts ends at 2.
        if (++nPrompts == 2)
            QDir(strInstall + "/VdProvix").removeRecursively();
        return QString("OK");
    };
    SetDialogAnswerer(&answerer);
    PageInstalling page;
    QSignalSpy spyNext(&page, qOverload<QString, QString>(&PageBase::SignalNextPage));
    // Starts the copy into Root()/inst, which already holds the blocking folder.
    page.SetPageParam(Root() + "/inst");
    const bool bDone = WaitUntil([&] { return spyNext.size() == 1; }, 10000);
    // The fixture's answerer is restored before asserting, so a failed wait does not leave the
    // local answerer installed after it goes out of scope.
    SetDialogAnswerer(&m_answerer);
    ASSERT_TRUE(bDone);
    EXPECT_EQ(nPrompts, 2);
    EXPECT_EQ(answerer.m_lstShown.first(), "VdProvix file failed to install and may be occupied by other programs, "
                                           "please close it and try again");
    EXPECT_EQ(page.findChild<QLabel*>("labelProcess")->text(), "installed 100%");
    EXPECT_EQ(page.findChild<QProgressBar*>("progressBar")->value(), 100);
    EXPECT_EQ(spyNext[0][0].toString(), "page_id_install_end");
    EXPECT_TRUE(QFileInfo(strInstall + "/VdProvix").isFile());
    Shot(page, "installing");

    // Suspend ends the installer.
    ASSERT_TRUE(QDir().mkpath(Root() + "/inst2/Tavrin Provix/VdProvix/held"));
    PageInstalling page2;
    QSignalSpy spyClose(&page2, &PageBase::SignalPageClose);
    // Cancel is the answer to the failure prompt here, and the page then emits SignalPageClose.
    m_answerer.Queue("Cancel");
    page2.SetPageParam(Root() + "/inst2");
    ASSERT_TRUE(WaitUntil([&] { return spyClose.size() == 1; }));
}

TEST_F(InstallPagesTest, CancelledExitQuestionResumesWithQueuedResults)
{
    PageInstalling page;
    QSignalSpy spyClose(&page, &PageBase::SignalPageClose);
    CCallbackAnswerer answerer;
    // A progress result arrives while the exit question is open; the page must be paused at that
    // moment.
    answerer.m_fnAnswer = [&](const DIALOG_REQUEST&) {
        InstallResultInfo stInfo;
        stInfo.iType = InstallResultInfo::TYPE_PROGRESS;
        stInfo.iProcess = 50;
        page.OnInstallRes(stInfo);
        EXPECT_TRUE(page.IsPaused());
        // Cancel declines the exit, so the page resumes instead of closing.
        return QString("Cancel");
    };
    SetDialogAnswerer(&answerer);
    page.OnPageClose();
    SetDialogAnswerer(&m_answerer);
    EXPECT_EQ(answerer.m_lstShown, QStringList({"Exit will interrupt the installation process, confirm to exit?"}));
    EXPECT_FALSE(page.IsPaused());
    // On resume the held result is not applied at once; the label reaches 50% only later, within
    // 30 seconds.
    EXPECT_NE(page.findChild<QLabel*>("labelProcess")->text(), "installed 50%");
    EXPECT_TRUE(WaitUntil([&] { return page.findChild<QLabel*>("labelProcess")->text() == "installed 50%"; }, 30000));
    EXPECT_EQ(spyClose.size(), 0);
}

TEST_F(InstallPagesTest, FinishPageMakesTheShortcutAndStartsTheProgram)
{
    {
        // A stand-in program that leaves a marker beside itself, started for real.
        const QString strExe = Root() + "/inst/Tavrin Provix/VdProvix";
        ASSERT_TRUE(QDir().mkpath(QFileInfo(strExe).path()));
        ASSERT_TRUE(WriteFile(strExe, "#!/bin/sh\ntouch \"$(dirname \"$0\")/marker\"\n"));
        ASSERT_TRUE(QFile::setPermissions(strExe, QFile::permissions(strExe) | QFileDevice::ExeOwner));
        PageInstallEnd page;
        Shot(page, "end");
        page.SetPageParam(Root() + "/inst");
        QSignalSpy spyClose(&page, &PageBase::SignalPageClose);
        // The real platform handles the click so the program is truly started; the fake is put
        // back straight after.
        SetSetupPlatform(nullptr);
        page.findChild<QPushButton*>("btnFinished")->click();
        SetSetupPlatform(&m_platform);
        // With Root()/inst as the parameter, the executable is Root()/inst, then the product
        // folder, then VdProvix.
        EXPECT_EQ(page.Executable(), strExe);
        EXPECT_TRUE(QFileInfo::exists(CKnownFolders::DesktopDir() + "/Tavrin Provix.desktop"));
        EXPECT_TRUE(WaitUntil([&] { return QFileInfo::exists(Root() + "/inst/Tavrin Provix/marker"); }));
        // Finishing closes the page exactly once.
        EXPECT_EQ(spyClose.size(), 1);
    }
    // The shortcut from the first part is removed, so the second part can show that none is made.
    QFile::remove(CKnownFolders::DesktopDir() + "/Tavrin Provix.desktop");
    m_platform.m_lstStarted.clear();
    PageInstallEnd page;
    // This time the parameter already names the product folder.
    page.SetPageParam(Root() + "/inst/Tavrin Provix");
    page.findChild<QCheckBox*>("btnOpenApp")->setChecked(false);
    page.findChild<QCheckBox*>("btnCreateDesktop")->setChecked(false);
    QSignalSpy spyClose(&page, &PageBase::SignalPageClose);
    page.findChild<QPushButton*>("btnFinished")->click();
    EXPECT_FALSE(QFileInfo::exists(CKnownFolders::DesktopDir() + "/Tavrin Provix.desktop"));
    // With both boxes unticked, no shortcut is made and the fake platform records no started
    // program.
    EXPECT_TRUE(m_platform.m_lstStarted.isEmpty());
    EXPECT_EQ(spyClose.size(), 1);
}
