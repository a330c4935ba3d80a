/*
 * Layout tests, run once per language, that open the configuration frame for a device from a
 * search farm and measure widget geometry. The frame is squeezed to the main window's share, and
 * each test opens a tab. SetUp loads the program's style sheet and, for "zh", installs the
 * translator before any frame exists. TearDown restores both after the base class has torn down.
 * OpenTab waits until the page reports no pending reads and then processes events, so measurements
 * see loaded values. RectIn maps widgets into a common ancestor so gaps and overlaps can be
 * compared, and Grab saves optional screenshots for a check by eye.
 */
#include "CConfigTestBase.h"

#include "WaitUntil.h"

#include "config/CDevIPCConfigUI.h"
#include "config/CNetworkCfg.h"
#include "config/ExceptionHandleCfg.h"
#include "media/CStorageInfo.h"
#include "media/CVideoConfig.h"
#include "remote/CRemoteSetDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTranslator>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

// The configuration frame's share of the main window at its default 1200 x 760.
constexpr int FRAME_WIDTH = 1010;
constexpr int FRAME_HEIGHT = 672;

// The pages as a user sees them in each language: the program's style sheet and, for "zh", its translations,
// both in place before the frame is built.
class ConfigLayoutTest : public CConfigTestBase, public ::testing::WithParamInterface<const char*>
{
protected:
    // The style sheet in force before the test is kept so TearDown can restore it. A style file or
    // translator that fails to load is a fatal failure here, so gtest skips the test body.
    void SetUp() override
    {
        CConfigTestBase::SetUp();
        m_strStyleBefore = qApp->styleSheet();
        QFile fileStyle(QString(VD_TEST_DATA) + "/../../resources/mainstyle.qss");
        ASSERT_TRUE(fileStyle.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(fileStyle.readAll()));
        // Only the Chinese run installs a translator; without one, tr() returns the source text,
        // which the English expectations rely on.
        if (Language() == "zh") {
            ASSERT_TRUE(m_translator.load(QCoreApplication::applicationDirPath() + "/Resources/Lang/vdprovix_zh.qm"));
            QCoreApplication::installTranslator(&m_translator);
        }
    }

    void TearDown() override
    {
        CConfigTestBase::TearDown();
        // In the "en" run no translator was installed, and removeTranslator then simply returns
        // false.
        QCoreApplication::removeTranslator(&m_translator);
        qApp->setStyleSheet(m_strStyleBefore);
    }

    // GetParam() is static in gtest's WithParamInterface, which lets this helper be static as
    // well.
    static QString Language() { return GetParam(); }

    // Every test calls this before touching Page(). The window is sized before OpenDevice, so the
    // device's pages are laid out into the FRAME_WIDTH x FRAME_HEIGHT area.
    void OpenFrame(int nOffset)
    {
        SearchFarm("farm-camera-tabs.json");
        // As in the main window, the frame gets this size even when its pages would ask for more.
        m_pWindow->layout()->setSizeConstraint(QLayout::SetNoConstraint);
        m_pWindow->setMinimumSize(0, 0);
        m_pWindow->resize(FRAME_WIDTH, FRAME_HEIGHT);
        ASSERT_TRUE(OpenDevice(nOffset));
    }

    CDevIPCConfigUI* Page() { return m_pFrame->GetConfigPage(); }

    // Clicks the tab's navigation button and polls up to 30 seconds for the page's pending reads
    // to reach zero. The extra processEvents lets queued layout updates land before the caller
    // measures. It returns false on timeout so callers can ASSERT on it.
    bool OpenTab(int nTab)
    {
        Page()->NavButton(nTab)->click();
        if (!WaitUntil([&] { return Page()->GetPendingReadCount() == 0; }, 30000))
            return false;
        QCoreApplication::processEvents();
        return true;
    }

    // A picture for a look by eye, only when VDPROVIX_TEST_SHOTS names a folder.
    void Grab(const char* szName)
    {
        const QString strDir = qEnvironmentVariable("VDPROVIX_TEST_SHOTS");
        if (strDir.isEmpty())
            return;
        QDir().mkpath(strDir);
        // Names combine shot and language, for example layout-video-zh.png, so both runs can share
        // one folder.
        m_pWindow->grab().save(QString("%1/layout-%2-%3.png").arg(strDir, szName, Language()));
    }

    // pAncestor has to be on pWidget's parent chain, as QWidget::mapTo requires; the result is the
    // widget's rectangle in the ancestor's coordinates.
    static QRect RectIn(const QWidget* pWidget, const QWidget* pAncestor)
    {
        return QRect(pWidget->mapTo(pAncestor, QPoint(0, 0)), pWidget->size());
    }

    QTranslator m_translator;
    QString m_strStyleBefore;
};

} // namespace

// Hidden buttons are skipped. With the 8 pixels of inset, a 100-pixel-wide button allows at most
// 92 pixels of text advance.
TEST_P(ConfigLayoutTest, NavigationLabelsFitOnOneLine)
{
    OpenFrame(9);
    Grab("video");
    for (int nTab = 0; nTab < CDevIPCConfigUI::TAB_COUNT; ++nTab) {
        QAbstractButton* pButton = Page()->NavButton(nTab);
        if (pButton->isHidden())
            continue;
        SCOPED_TRACE(pButton->text().toStdString());
        // The button paints its text 4 pixels in from either side.
        EXPECT_LE(pButton->fontMetrics().horizontalAdvance(pButton->text()), pButton->width() - 8);
    }
}

// The label is found by its translated prefix because its full text differs per language. In
// English it must mention "left" and in Chinese it must not.
TEST_P(ConfigLayoutTest, VideoLabelsKeepApartFromTheirBoxes)
{
    OpenFrame(9);
    CVideoConfig* pVideo = Page()->VideoTab();
    QLabel* pLabel = nullptr;
    for (QLabel* pCandidate : pVideo->findChildren<QLabel*>()) {
        if (pCandidate->text().startsWith(CVideoConfig::tr("Channel Name Rect")))
            pLabel = pCandidate;
    }
    ASSERT_NE(pLabel, nullptr);
    EXPECT_EQ(pLabel->text().contains("left"), Language() == "en") << pLabel->text().toStdString();
    // Both rectangles are in the video tab's coordinates, so a label ending at x=200 needs the
    // name-rect edit to start at x=206 or later.
    const QRect rcLabel = RectIn(pLabel, pVideo);
    const QRect rcEdit = RectIn(pVideo->EditNameRect(), pVideo);
    EXPECT_GE(rcEdit.left() - rcLabel.right(), 6);
    // Every line of the label fits its width, so nothing wraps into the box.
    for (const QString& strLine : pLabel->text().split('\n'))
        EXPECT_LE(pLabel->fontMetrics().horizontalAdvance(strLine), pLabel->width()) << strLine.toStdString();
}

// Checks a 6-pixel gap between Default and Save. It then picks the last bit-rate entry, which
// reveals the custom box, and checks that the mode combo's left edge stays put and that the custom
// box keeps clear of the bit-rate combo.
TEST_P(ConfigLayoutTest, EncodeButtonsApartAndRightColumnStill)
{
    OpenFrame(9);
    ASSERT_TRUE(OpenTab(CDevIPCConfigUI::TAB_ENCODE));
    QWidget* pTab = Page()->EncodeSaveButton()->parentWidget();
    const QRect rcDefault = RectIn(Page()->EncodeDefaultButton(), pTab);
    const QRect rcOk = RectIn(Page()->EncodeSaveButton(), pTab);
    EXPECT_GE(rcOk.left() - rcDefault.right(), 6);

    const CDevIPCConfigUI::ENCODE_CONTROLS& c = Page()->EncodeControls(true);
    const int nColumnBefore = RectIn(c.pMode, pTab).left();
    // The last entry is the one that shows the custom bit-rate edit, as the ASSERT below confirms
    // before anything is measured.
    c.pBitRate->setCurrentIndex(c.pBitRate->count() - 1);
    ASSERT_FALSE(c.pCustomBitRate->isHidden());
    QCoreApplication::processEvents();
    Grab("encode-customized");
    EXPECT_EQ(RectIn(c.pMode, pTab).left(), nColumnBefore);
    EXPECT_GE(RectIn(c.pCustomBitRate, pTab).left() - RectIn(c.pBitRate, pTab).right(), 6);
}

// The function tab's save button must keep at least its minimum height, stay clear of the
// exception page and lie wholly inside the function widget.
TEST_P(ConfigLayoutTest, FunctionSaveSitsAboveTheExceptionSection)
{
    OpenFrame(9);
    ASSERT_TRUE(OpenTab(CDevIPCConfigUI::TAB_FUNCTION));
    Grab("function");
    QPushButton* pSave = Page()->FunctionSaveButton();
    QWidget* pTab = Page()->FunctionWidget()->parentWidget();
    const QRect rcSave = RectIn(pSave, pTab);
    EXPECT_GE(rcSave.height(), pSave->minimumHeight());
    EXPECT_FALSE(rcSave.intersects(RectIn(Page()->ExceptionPage(), pTab)));
    // The button is whole inside its own section, not drawn past its edge.
    EXPECT_TRUE(Page()->FunctionWidget()->rect().contains(RectIn(pSave, Page()->FunctionWidget())));
}

TEST_P(ConfigLayoutTest, FunctionTabFitsItsViewWithoutASidewaysBar)
{
    OpenFrame(9);
    ASSERT_TRUE(OpenTab(CDevIPCConfigUI::TAB_FUNCTION));
    auto* pScroll = Page()->findChild<QScrollArea*>("functionScrollArea");
    ASSERT_NE(pScroll, nullptr);
    Grab("function-fit");
    // On failure, the message compares the scroll content's minimum width with the viewport width
    // and lists both sections' minimums, so a failing run shows which part is too wide.
    EXPECT_FALSE(pScroll->horizontalScrollBar()->isVisible())
        << "content needs " << pScroll->widget()->minimumSizeHint().width() << " px, the view has "
        << pScroll->viewport()->width() << " (switches " << Page()->FunctionWidget()->minimumSizeHint().width()
        << ", exceptions " << Page()->ExceptionPage()->minimumSizeHint().width() << ")";
}

// Only meaningful when the network tab overflows the frame, hence the ASSERT that its vertical bar
// is visible.
TEST_P(ConfigLayoutTest, NetworkScrollThumbStandsOut)
{
    OpenFrame(9);
    ASSERT_TRUE(OpenTab(CDevIPCConfigUI::TAB_NETWORK));
    QScrollBar* pBar = Page()->NetworkTab()->ScrollArea()->verticalScrollBar();
    ASSERT_TRUE(pBar->isVisible()) << "the tab is taller than the frame";
    Grab("network");
    // Down the middle of the bar the two commonest shades are the thumb's and the groove's.
    const QImage image = pBar->grab().toImage();
    // Counts grey levels in one pixel column down the centre of the bar image.
    std::map<int, int> mapCount;
    for (int y = 0; y < image.height(); ++y)
        ++mapCount[qGray(image.pixel(image.width() / 2, y))];
    // Pairs are stored as (count, grey), so sorting through reverse iterators orders them by
    // count, most frequent first. For example, counts of grey 200:120, 160:60 and 90:5 pick 200
    // and 160, a difference of 40, which just passes.
    std::vector<std::pair<int, int>> vecByCount;
    for (const auto& stEntry : mapCount)
        vecByCount.emplace_back(stEntry.second, stEntry.first);
    std::sort(vecByCount.rbegin(), vecByCount.rend());
    ASSERT_GE(vecByCount.size(), 2u);
    EXPECT_GE(std::abs(vecByCount[0].second - vecByCount[1].second), 40);
}

TEST_P(ConfigLayoutTest, RemoteHeadersShowTheirWholeText)
{
    OpenFrame(30);
    ASSERT_TRUE(OpenTab(CDevIPCConfigUI::TAB_REMOTE));
    // A factory-new camera and a set-up one in the search results, as a search lists them.
    CRemoteSetDlg* pRemote = Page()->RemoteTab();
    // Two rows with init states 1 and 2 give the state column both texts to fit.
    REMOTE_SEARCH_RESULT stNew{};
    // Own serials and ports: a late channel list drops search rows that match a listed channel.
    std::strcpy(stNew.szIP, "192.168.7.101");
    std::strcpy(stNew.szSerialNo, "LAYOUT0101");
    stNew.nPort = 37777;
    stNew.dwInitState = 1;
    REMOTE_SEARCH_RESULT stSetUp{};
    std::strcpy(stSetUp.szIP, "192.168.7.102");
    std::strcpy(stSetUp.szSerialNo, "LAYOUT0102");
    stSetUp.nPort = 37777;
    stSetUp.dwInitState = 2;
    pRemote->FillSearchResultRow(0, stNew);
    pRemote->FillSearchResultRow(1, stSetUp);
    QCoreApplication::processEvents();
    Grab("remote");
    // Each state shows whole in its cell.
    QTableView* pSearch = pRemote->SearchTable();
    // State 1 must read as the translated "Not initialized" in column 3.
    EXPECT_EQ(pSearch->model()->index(0, 3).data().toString(), CRemoteSetDlg::tr("Not initialized"));
    for (int nRow : {0, 1}) {
        const QModelIndex index = pSearch->model()->index(nRow, 3);
        SCOPED_TRACE(index.data().toString().toStdString());
        // The +1 leaves room for the grid line, so a text hint of 90 needs a column at least 91
        // wide.
        EXPECT_LE(pSearch->sizeHintForIndex(index).width() + 1, pSearch->columnWidth(3)) << "with the grid line";
    }
    // Every header section of both tables must be at least its size hint, whichever language is
    // loaded.
    for (QTableView* pTable : {Page()->RemoteTab()->SearchTable(), Page()->RemoteTab()->ChannelTable()}) {
        QHeaderView* pHeader = pTable->horizontalHeader();
        for (int i = 0; i < pHeader->count(); ++i) {
            const QString strText = pTable->model()->headerData(i, Qt::Horizontal).toString();
            SCOPED_TRACE(strText.toStdString());
            EXPECT_GE(pHeader->sectionSize(i), pHeader->sectionSizeHint(i));
        }
    }
}

// Waits up to 30 seconds for the disk model to get rows. Each header must then be at least its
// hint and strictly wider than its text. A name header hinting 64 keeps 80 pixels, and one hinting
// 95 gets exactly 95.
TEST_P(ConfigLayoutTest, StorageDiskHeadersShowTheirWholeText)
{
    OpenFrame(30);
    ASSERT_TRUE(OpenTab(CDevIPCConfigUI::TAB_STORAGE));
    CStorageInfo* pStorage = Page()->StorageTab();
    ASSERT_TRUE(WaitUntil([&] { return pStorage->DiskModel()->rowCount() > 0; }, 30000));
    QCoreApplication::processEvents();
    Grab("storage");
    QTableView* pTable = pStorage->DiskTable();
    QHeaderView* pHeader = pTable->horizontalHeader();
    ASSERT_TRUE(pHeader->isVisible());
    for (int i = 0; i < pHeader->count(); ++i) {
        const QString strText = pTable->model()->headerData(i, Qt::Horizontal).toString();
        SCOPED_TRACE(strText.toStdString());
        EXPECT_GE(pHeader->sectionSize(i), pHeader->sectionSizeHint(i));
        EXPECT_LT(pHeader->fontMetrics().horizontalAdvance(strText), pHeader->sectionSize(i));
    }
    // The name column keeps its 80 pixels where its header fits in them, and grows no further than it needs.
    EXPECT_EQ(pHeader->sectionSize(0), std::max(80, pHeader->sectionSizeHint(0)));
}

// Each test runs once with "en" and once with "zh" as its parameter.
INSTANTIATE_TEST_SUITE_P(Languages, ConfigLayoutTest, ::testing::Values("en", "zh"));
