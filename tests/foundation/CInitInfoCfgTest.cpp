#include "CVdTestBase.h"

#include "foundation/CInitInfoCfg.h"
#include "foundation/FoundationConstants.h"

#include "os/CRegistry.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>

namespace {

class CInitInfoCfgTest : public CVdTestBase
{
protected:
    QString CfgPath() const { return AppDir() + "/Config/InitInfoCfg.xml"; }

    void WriteCfg(const QByteArray& baXml)
    {
        QDir().mkpath(AppDir() + "/Config");
        QFile file(CfgPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(baXml);
    }

    QStringList ElementNames()
    {
        QFile file(CfgPath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QDomDocument doc;
        EXPECT_TRUE(doc.setContent(&file));
        QStringList lst;
        for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            lst.append(e.tagName());
        return lst;
    }
};

const QStringList KEY_ORDER = {
    "NoticePassword", "ShowUserExperience", "SearchBoadcast", "SearchByIp", "SearchIpS",
    "SearchIpE", "User", "SecurityLogin", "nUpdateTimeout_Minute", "nUpdateOnlineTime_Miniute",
    "nUpdateParallel", "nUpdateWaittime_Sec", "UpgradeSpeedLow", "PrintLogEnable", "ShowSerialNo"};

} // namespace

TEST_F(CInitInfoCfgTest, MissingFileKeepsDefaultsAndSaveCreatesFolderAndAllKeys)
{
    CInitInfoCfg cfg(CfgPath());
    EXPECT_FALSE(cfg.Load(CfgPath()));
    EXPECT_EQ(cfg.values.SearchIpS, "192.168.1.1");
    EXPECT_EQ(cfg.values.SearchIpE, "192.168.1.255");
    EXPECT_TRUE(cfg.values.SecurityLogin);
    EXPECT_EQ(cfg.values.nUpdateTimeout_Minute, 20);
    EXPECT_EQ(cfg.values.nUpdateParallel, 5);
    EXPECT_FALSE(cfg.values.PrintLogEnable);
    EXPECT_TRUE(cfg.values.ShowSerialNo);

    // No Config folder yet: saving must create it rather than lose the settings.
    cfg.Save();
    ASSERT_TRUE(QFile::exists(CfgPath()));
    EXPECT_EQ(ElementNames(), KEY_ORDER);

    QFile file(CfgPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray baText = file.readAll();
    EXPECT_FALSE(baText.startsWith("<?xml"));
    EXPECT_TRUE(baText.contains("\n <NoticePassword"));
    EXPECT_FALSE(baText.contains("Password\"") && baText.contains("<Password"));
}

TEST_F(CInitInfoCfgTest, LoadAppliesFileRules)
{
    WriteCfg("<Setting>\n"
             " <!-- a comment -->\n"
             " <SearchIpS Value=\"10.1.2.3\" Default=\"10.0.0.1\"/>\n"
             " <searchipe Value=\"10.9.9.9\" Default=\"10.9.9.9\"/>\n"
             " <SecurityLogin Value=\"true\" Default=\"1\"/>\n"
             " <nUpdateParallel Value=\"abc\" Default=\"5\"/>\n"
             " <User Default=\"admin\"/>\n"
             " <ShowSerialNo Value=\"0\" Default=\"1\"/>\n"
             " <ShowSerialNo Value=\"7\" Default=\"1\"/>\n"
             " <Unknown Value=\"1\"/>\n"
             "</Setting>\n");
    CInitInfoCfg cfg(CfgPath());
    EXPECT_EQ(cfg.values.SearchIpS, "10.1.2.3");
    EXPECT_EQ(cfg.defaults.SearchIpS, "10.0.0.1");
    EXPECT_EQ(cfg.values.SearchIpE, "192.168.1.255") << "element names are case-sensitive";
    EXPECT_FALSE(cfg.values.SecurityLogin) << "\"true\" is not a number";
    EXPECT_EQ(cfg.values.nUpdateParallel, 0);
    EXPECT_EQ(cfg.values.User, "");
    EXPECT_EQ(cfg.defaults.User, "admin");
    EXPECT_TRUE(cfg.values.ShowSerialNo) << "the later element wins";
    EXPECT_EQ(cfg.values.nUpdateTimeout_Minute, 20);

    // Save drops the comment and the unknown element, restores registration order and keeps defaults.
    cfg.Save();
    EXPECT_EQ(ElementNames(), KEY_ORDER);
    CInitInfoCfg second(CfgPath());
    EXPECT_EQ(second.defaults.SearchIpS, "10.0.0.1");
    EXPECT_EQ(second.defaults.User, "admin");
    EXPECT_EQ(second.values.SearchIpS, "10.1.2.3");
}

TEST_F(CInitInfoCfgTest, SaveRoundTripReadBySecondStore)
{
    {
        CInitInfoCfg cfg(CfgPath());
        cfg.values.SearchBoadcast = true;
        cfg.values.SearchByIp = true;
        cfg.values.SearchIpE = "192.168.7.20";
        cfg.values.User = "installer";
        cfg.values.Password = "never-saved";
        cfg.values.nUpdateTimeout_Minute = 7;
        cfg.values.PrintLogEnable = true;
        cfg.values.P2PEnabled = true;
        cfg.Save();
    }
    CInitInfoCfg second(CfgPath());
    EXPECT_TRUE(second.values.SearchBoadcast);
    EXPECT_TRUE(second.values.SearchByIp);
    EXPECT_EQ(second.values.SearchIpE, "192.168.7.20");
    EXPECT_EQ(second.values.User, "installer");
    EXPECT_EQ(second.values.Password, "");
    EXPECT_EQ(second.values.nUpdateTimeout_Minute, 7);
    EXPECT_TRUE(second.values.PrintLogEnable);
    EXPECT_FALSE(second.values.P2PEnabled);

    QFile file(CfgPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().contains("never-saved"));
}

namespace {

QStringList g_lstWarnings;

void CollectWarning(QtMsgType eType, const QMessageLogContext&, const QString& strText)
{
    if (eType == QtWarningMsg)
        g_lstWarnings.append(strText);
}

} // namespace

TEST_F(CInitInfoCfgTest, DamagedFileKeepsTheDefaultsSaysSoAndStaysUntouched)
{
    const QByteArray baDeep = "<Setting><User Value=\"deep\"/>" + QByteArray("<a>").repeated(50000)
        + QByteArray("</a>").repeated(50000) + "</Setting>";
    struct DAMAGE_CASE
    {
        const char* szName;
        QByteArray baXml;
    };
    const DAMAGE_CASE cases[] = {
        {"nested 50,000 deep", baDeep},
        {"cut short after a setting", "<Setting>\n <User Value=\"cut\" Default=\"\"/>\n <SearchIpS Va"},
        {"end tag of another element", "<Setting><User Value=\"mixed\"></Users></Setting>"},
        {"empty", ""},
        {"second root", "<Setting><User Value=\"two\"/></Setting><Setting/>"},
    };
    for (const DAMAGE_CASE& c : cases) {
        SCOPED_TRACE(c.szName);
        WriteCfg(c.baXml);
        CInitInfoCfg cfg{QString()};
        g_lstWarnings.clear();
        const QtMessageHandler previous = qInstallMessageHandler(CollectWarning);
        const bool bLoaded = cfg.Load(CfgPath());
        qInstallMessageHandler(previous);
        EXPECT_FALSE(bLoaded);
        EXPECT_EQ(cfg.values.User, "") << "nothing of a damaged file applies";
        EXPECT_EQ(cfg.values.SearchIpS, "192.168.1.1");
        ASSERT_EQ(g_lstWarnings.size(), 1);
        EXPECT_TRUE(g_lstWarnings.front().contains("cannot be read")) << g_lstWarnings.front().toStdString();
        QFile file(CfgPath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.baXml);
    }
    // Settings nested within reason are still read: only the root's own children count.
    WriteCfg("<Setting><User Value=\"kept\"><note><more/></note></User></Setting>");
    CInitInfoCfg cfg(CfgPath());
    EXPECT_EQ(cfg.values.User, "kept");
}

TEST_F(CInitInfoCfgTest, LanguageComesFromRegistry)
{
    {
        CInitInfoCfg cfg(CfgPath());
        EXPECT_EQ(cfg.values.Language, "");
    }
    ASSERT_TRUE(CRegistry::SetValue(VdConst::REGISTRY_USER_KEY, VdConst::REGISTRY_LANGUAGE, "zh"));
    CInitInfoCfg cfg(CfgPath());
    EXPECT_EQ(cfg.values.Language, "zh");
    EXPECT_TRUE(QFile::exists(RegistryDir() + "/HKEY_CURRENT_USER.ini"));
}

TEST_F(CInitInfoCfgTest, DefaultSearchPasswordComesFromInstallSettings)
{
    EXPECT_EQ(CInitInfoCfg::DefaultSearchPassword(), "");
    QDir().mkpath(AppDir() + "/Config");
    QFile file(AppDir() + VdConst::INSTALL_SETTINGS_FILE);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Search]\nDefaultPassword=qorvu\n");
    file.close();
    EXPECT_EQ(CInitInfoCfg::DefaultSearchPassword(), "qorvu");
}
