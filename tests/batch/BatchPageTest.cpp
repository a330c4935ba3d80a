/*
 * Drives the batch page of CSystemConfigUI along with two of its helpers: the rule that decides
 * when a sheet cell counts as a set flag, and the mapping from combo index to batch operation. The
 * fixture builds the page with Qt's standard-path test mode on and finds its combo and two buttons
 * by object name. Dialog answers are queued on m_answerer, opened URLs are read from m_urlOpener,
 * and the page's notify dialog gives the last message.
 */
#include "CBatchTestBase.h"

#include "WaitUntil.h"

#include "system/BatchCells.h"
#include "system/CSystemConfigUI.h"
#include "widgets/CNotifyDlg.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTranslator>

#include <memory>

namespace {

const QString TEMPLATE_NAME = QStringLiteral("Batch Operate Template.xlsx");

QByteArray FileBytes(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class BatchPageTest : public CBatchTestBase
{
protected:
    void SetUp() override
    {
        CBatchTestBase::SetUp();
        // Test mode points Qt's writable standard locations at test folders, so template copies
        // never land in the user's real documents folder.
        QStandardPaths::setTestModeEnabled(true);
        m_pPage = std::make_unique<CSystemConfigUI>(nullptr);
        m_pCombo = m_pPage->findChild<QComboBox*>("combOperationType");
        m_pBtnRun = m_pPage->findChild<QPushButton*>("btnOperateXlsx");
        m_pBtnTemplate = m_pPage->findChild<QPushButton*>("btnOpenTemplate");
        ASSERT_TRUE(m_pCombo && m_pBtnRun && m_pBtnTemplate);
    }
    void TearDown() override
    {
        // The page is destroyed before test mode is switched off and before the base fixture's own
        // TearDown runs.
        m_pPage.reset();
        QStandardPaths::setTestModeEnabled(false);
        CBatchTestBase::TearDown();
    }
    QString PageMessage() const
    {
        // The dialog is found by object name. An empty string means no such dialog exists yet.
        auto* pDlg = m_pPage->findChild<CNotifyDlg*>("batchNotifyDlg");
        return pDlg ? pDlg->Message() : QString();
    }

    std::unique_ptr<CSystemConfigUI> m_pPage;
    QComboBox* m_pCombo = nullptr;
    QPushButton* m_pBtnRun = nullptr;
    QPushButton* m_pBtnTemplate = nullptr;
};

TEST(BatchFlagCellTest, WhatCountsAsSet)
{
    struct CASE
    {
        QVariant varCell;
        bool bSet;
    };
    // Text is trimmed and compared without case: 0, false, no, N and off are unset, while 1, yes,
    // y and true are set. Null and empty count as unset, and any non-zero number, even 0.5, counts
    // as set.
    const CASE cases[] = {
        {QVariant(), false},         {QVariant(QString()), false},      {QVariant("0"), false},
        {QVariant("false"), false},  {QVariant(" FALSE "), false},      {QVariant("no"), false},
        {QVariant("N"), false},      {QVariant("off"), false},          {QVariant(0), false},
        {QVariant(0.0), false},      {QVariant(false), false},          {QVariant("1"), true},
        {QVariant(" yes "), true},   {QVariant("y"), true},             {QVariant("TRUE"), true},
        {QVariant(2), true},         {QVariant(0.5), true},             {QVariant(true), true},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(IsBatchFlagSet(c.varCell), c.bSet) << c.varCell.toString().toStdString();
}

TEST(BatchComboTest, ItemsMapToOperations)
{
    // Indexes 0 to 5 each pick an operation. Index 6 and -1 fall back to BATCH_OP_MODIFY_IP.
    const int expected[][2] = {{0, BATCH_OP_MODIFY_IP},     {1, BATCH_OP_GENERATE_PASSWORD},
                               {2, BATCH_OP_MODIFY_PASSWORD}, {3, BATCH_OP_ADD_ALLOWLIST},
                               {4, BATCH_OP_ADD_BLOCKLIST}, {5, BATCH_OP_MODIFY_ENCODE},
                               {6, BATCH_OP_MODIFY_IP},     {-1, BATCH_OP_MODIFY_IP}};
    for (const auto& pair : expected)
        EXPECT_EQ(CSystemConfigUI::BatchOpFromComboIndex(pair[0]), pair[1]) << pair[0];
}

TEST_F(BatchPageTest, PasswordItemsAreOnAndABusyEngineRefuses)
{
    auto* pModel = qobject_cast<QStandardItemModel*>(m_pCombo->model());
    ASSERT_NE(pModel, nullptr);
    EXPECT_TRUE(pModel->item(1)->isEnabled());
    EXPECT_TRUE(pModel->item(2)->isEnabled());
    EXPECT_TRUE(pModel->item(5)->isEnabled());
    // The flag is raised only around the click, so the page sees a busy engine while the rest of
    // the test and teardown see an idle one. The refusal must come before any file dialog is
    // requested.
    Engine()->m_bBusy.store(true);
    m_pBtnRun->click();
    Engine()->m_bBusy.store(false);
    EXPECT_EQ(PageMessage(), QStringLiteral("Batch operation is processing. Please wait..."));
    EXPECT_TRUE(m_answerer.Requests().isEmpty()) << "no file dialog while busy";
}

TEST_F(BatchPageTest, PathRefusedBeforeAnyDeviceCall)
{
    LoadFarm("farm-batch.json");
    // A path inside a folder that does not exist must be refused with a message, leaving the
    // engine not busy and no device contacted.
    m_answerer.Queue(QStringLiteral("/no-such-folder-of-the-test/book.xlsx"));
    m_pBtnRun->click();
    EXPECT_FALSE(PageMessage().isEmpty());
    EXPECT_FALSE(Engine()->m_bBusy.load());
    EXPECT_EQ(RequestLog(), std::string());
}

TEST_F(BatchPageTest, RunsTheChosenOperationAndReportsOnce)
{
    LoadFarm("farm-batch.json");
    // The book has only an Add to Blocklist sheet, with a one-cell header and one device row; that
    // row's result lands in column 18.
    const QJsonObject jsBook{
        {"sheets", QJsonArray{QJsonObject{
                       {"name", "Add to Blocklist"},
                       {"rows", QJsonArray{QJsonArray{"IP"}, QJsonArray{"192.168.7.41", 37777, "TCP", "admin",
                                                                        "Batch-Pass-1", "10.1.1.1", "10.1.1.2"}}}}}}};
    const QString strPath = MakeBook("page.xlsx", jsBook);
    struct CASE
    {
        int nIndex;
        const char* szMessage;
    };
    // "Add to Blocklist" runs on its sheet; "Encode Configure" finds no sheet of its own.
    const CASE cases[] = {{4, "Batch operation complete. Please check the config file."},
                          {5, "Read file data failed."}};
    // Each round queues the book path for the file dialog and OK for the closing message. Index 4
    // runs on the blocklist sheet, while index 5 finds no encode sheet and must report a read
    // failure. Each text must be shown exactly once.
    for (const CASE& c : cases) {
        m_answerer.Clear();
        m_pCombo->setCurrentIndex(c.nIndex);
        m_answerer.Queue(strPath);
        m_answerer.Queue(QStringLiteral("OK"));
        m_pBtnRun->click();
        // Processing events inside the wait lets the run's outcome reach the page, which then uses
        // up the remaining queued answers.
        ASSERT_TRUE(WaitUntil([this]() {
            QCoreApplication::processEvents();
            return m_answerer.Pending() == 0;
        }, 30000));
        const QStringList lstShown = m_answerer.ShownTexts();
        EXPECT_EQ(lstShown.count(QString::fromLatin1(c.szMessage)), 1) << lstShown.join("|").toStdString();
    }
    EXPECT_EQ(Cell(SheetRows(strPath, "Add to Blocklist"), 2, 18), QStringLiteral("Succeed."));
}

TEST_F(BatchPageTest, TemplateOpensAsACopyInTheDocumentsFolder)
{
    // The template is copied from the build's resource folder into the application folder, where
    // the page looks for it. Its bytes and permissions are recorded before the clicks.
    const QString strDir = AppDir() + "/Resources/Template";
    ASSERT_TRUE(QDir().mkpath(strDir));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VD_BIN_DIR "/Resources/Template/") + TEMPLATE_NAME, strDir + "/" + TEMPLATE_NAME));
    const QString strTemplate = strDir + "/" + TEMPLATE_NAME;
    const QFile::Permissions permsBefore = QFile::permissions(strTemplate);
    const QByteArray baBefore = FileBytes(strTemplate);
    m_pBtnTemplate->click();
    m_pBtnTemplate->click();
    // Two clicks must open two different files, neither of them the template itself. The first
    // copy must match the template's bytes, and the template's permissions must stay unchanged.
    ASSERT_EQ(m_urlOpener.Opened().size(), 2);
    const QString strFirst = m_urlOpener.Opened().at(0).toLocalFile();
    const QString strSecond = m_urlOpener.Opened().at(1).toLocalFile();
    EXPECT_NE(strFirst, strTemplate);
    EXPECT_NE(strFirst, strSecond) << "a second copy never replaces the first";
    EXPECT_EQ(FileBytes(strFirst), baBefore);
    EXPECT_EQ(QFile::permissions(strTemplate), permsBefore);
    EXPECT_TRUE(QFile::remove(strFirst));
    EXPECT_TRUE(QFile::remove(strSecond));
    // The template's six sheets with their headers.
    const QStringList lstSheets{"Batch Modify IP",  "Batch Create-Modify Password", "Batch Upgrade",
                                "Add to Allowlist", "Add to Blocklist",             "Batch Modify Encode"};
    // The expected header widths follow the sheet order above, and each sheet must hold only its
    // header row.
    const int nColumns[] = {9, 13, 7, 18, 18, 9};
    for (int i = 0; i < lstSheets.size(); ++i) {
        const QJsonArray jsRows = SheetRows(strTemplate, lstSheets[i]);
        ASSERT_EQ(jsRows.size(), 1) << lstSheets[i].toStdString();
        EXPECT_EQ(jsRows.at(0).toArray().size(), nColumns[i]) << lstSheets[i].toStdString();
    }
}

TEST_F(BatchPageTest, MissingTemplateSaysSo)
{
    // No template was copied into the application folder here, so nothing may be opened.
    m_pBtnTemplate->click();
    EXPECT_TRUE(m_urlOpener.Opened().isEmpty());
    EXPECT_EQ(PageMessage(), QStringLiteral("Failed to open. Please confim you have installed Excel software."));
}

TEST_F(BatchPageTest, ChineseTextsAndTheChineseTemplate)
{
    LoadFarm("farm-batch.json");
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(VD_BIN_DIR "/Resources/Lang/vdprovix_zh.qm")));
    // The translator is installed before the page is built, so the combo's item texts come out
    // translated.
    QCoreApplication::installTranslator(&translator);
    CSystemConfigUI page(nullptr);
    auto* pCombo = page.findChild<QComboBox*>("combOperationType");
    ASSERT_NE(pCombo, nullptr);
    EXPECT_EQ(pCombo->itemText(3), QString::fromUtf8("添加到允许名单"));
    EXPECT_EQ(pCombo->itemText(5), QString::fromUtf8("编码配置"));
    // Screenshots are taken only when VDPROVIX_TEST_SHOTS names a folder. The style sheet is
    // applied only if its resource opens.
    const QString strShots = qEnvironmentVariable("VDPROVIX_TEST_SHOTS");
    if (!strShots.isEmpty()) {
        QFile fileStyle(":/VdProvix/Resources/mainstyle.qss");
        if (fileStyle.open(QIODevice::ReadOnly))
            page.setStyleSheet(QString::fromUtf8(fileStyle.readAll()));
        page.resize(900, 300);
        page.show();
        QDir().mkpath(strShots);
        page.grab().save(strShots + "/batch-page-zh.png");
    }
    // The Chinese template's sheets carry the translated names that the engine looks for first.
    const QString strTemplate = QStringLiteral(VD_BIN_DIR "/Resources/Template/") + QString::fromUtf8("批量操作模板.xlsx");
    const QString strSheet = QString::fromUtf8("批量修改IP");
    EXPECT_EQ(SheetRows(strTemplate, strSheet).size(), 1);
    // A book whose only sheet has the translated name still runs. Its row asks for an SSL login
    // and must get the Chinese result text, so row results pass through the installed translator.
    const QJsonObject jsBook{{"sheets", QJsonArray{QJsonObject{
                                            {"name", strSheet},
                                            {"rows", QJsonArray{QJsonArray{"IP"}, QJsonArray{"192.168.7.41", 37777, "SSL"}}}}}}};
    MakeBook("zh-rows.xlsx", jsBook);
    // Reaches the book through AppDir() rather than MakeBook's return value.
    const int nResult = Run(AppDir() + "/zh-rows.xlsx", BATCH_OP_MODIFY_IP);
    QCoreApplication::removeTranslator(&translator);
    ASSERT_EQ(nResult, BATCH_RESULT_OK);
    EXPECT_EQ(Cell(SheetRows(AppDir() + "/zh-rows.xlsx", strSheet), 2, 9), QString::fromUtf8("无效的登录方式。"));
}
