/*
 * Tests the result details dialog by replacing the seam's answerer with one that records what each
 * dialog showed while it was open, then closes it. The answerer finds each dialog among the
 * top-level widgets and notes its geometry, key caption, buttons and the line height of its result
 * text. From these, the tests check the caption chosen from the form of the key and the dialog
 * size for short, long and multi-line results. They also check centring on a window named
 * MainWindow or on the desktop, the cascade of dialogs opened on top of one another, and the round
 * trip of the pipe-separated result text.
 */
#include "widgets/CResultDetailsDlg.h"
#include "widgets/ResultCellText.h"

#include "CVdTestBase.h"

#include "foundation/DialogSeam.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QRect>

#include <functional>

namespace {

// Closes each result dialog as the seam's answer and notes where it was placed and what it showed.
class CResultDialogAnswerer final : public IDialogAnswerer
{
public:
    // What one dialog showed, captured before the answer closes it.
    struct SHOWN
    {
        QString strKey;
        QRect rcGeometry;
        QString strCaption;
        QStringList lstButtons;
        // The larger of the font's line spacing and height, never below 18; the expected heights
        // in the tests are built from it.
        int nLineHeight = 0;
        int nValueMinHeight = 0;
    };

    bool Answer(const DIALOG_REQUEST& stRequest, QString& strAnswer) override
    {
        SHOWN stShown;
        QString strOperation;
        QString strResult;
        // The request text must split into three parts; the key is then used to find the dialog.
        EXPECT_TRUE(SplitResultText(stRequest.strText, stShown.strKey, strOperation, strResult));
        stShown.lstButtons = stRequest.lstButtons;
        // When no open dialog shows this key, only the key and buttons are filled in.
        if (const CResultDetailsDlg* pDlg = FindDialog(stShown.strKey))
        {
            stShown.rcGeometry = pDlg->geometry();
            stShown.strCaption = pDlg->KeyCaption()->text();
            const QFontMetrics fm(pDlg->ResultValue()->font());
            stShown.nLineHeight = qMax(qMax(fm.lineSpacing(), fm.height()), 18);
            stShown.nValueMinHeight = pDlg->ResultValue()->minimumHeight();
        }
        m_lstShown << stShown;
        // Every dialog is ended with its Close button.
        strAnswer = "Close";
        if (m_fnDuring)
        {
            // The hook is copied and cleared before it runs, so a nested show inside it can
            // install the next hook without that hook being wiped afterwards.
            const std::function<void()> fn = m_fnDuring;
            m_fnDuring = nullptr;
            fn();
        }
        return true;
    }

    // Matches a dialog by any label other than the key caption whose text equals the key. Returns
    // the first match among the top-level widgets, or nullptr.
    static const CResultDetailsDlg* FindDialog(const QString& strKey)
    {
        for (QWidget* pTop : QApplication::topLevelWidgets())
        {
            const auto* pDlg = qobject_cast<CResultDetailsDlg*>(pTop);
            if (!pDlg)
                continue;
            for (const QLabel* pLabel : pDlg->findChildren<QLabel*>())
            {
                if (pLabel != pDlg->KeyCaption() && pLabel->text() == strKey)
                    return pDlg;
            }
        }
        return nullptr;
    }

    QList<SHOWN> m_lstShown;
    // Runs once, while the next dialog is open (to open another on top of it).
    std::function<void()> m_fnDuring;
};

class CResultDetailsDlgTest : public CVdTestBase
{
protected:
    void SetUp() override
    {
        CVdTestBase::SetUp();
        // The recording answerer replaces the one the base installed.
        SetDialogAnswerer(&m_resultAnswerer);
    }

    // The key and operation are short, so the result alone decides the size.
    CResultDialogAnswerer::SHOWN Show(const QString& strKey, const QString& strResult)
    {
        // Each show must return 0 and leave no dialog open. The latest record is taken, or a
        // default SHOWN when none was made.
        EXPECT_EQ(CResultDetailsDlg::ShowResult(strKey, "Op", strResult), 0);
        EXPECT_EQ(CResultDetailsDlg::OpenCount(), 0);
        return m_resultAnswerer.m_lstShown.isEmpty() ? CResultDialogAnswerer::SHOWN()
                                                      : m_resultAnswerer.m_lstShown.takeLast();
    }

    CResultDialogAnswerer m_resultAnswerer;
};

struct CAPTION_CASE
{
    const char* szKey;
    const char* szCaption;
};

// IP: PORT needs four octets of at most 255 and a port; port 123456 and octet 256 fall back to
// Serial Number. MAC needs six two-digit hex groups split by colons, dashes or dots, in any letter
// case; five groups, a G, or an empty key fall back too.
const CAPTION_CASE CAPTION_CASES[] = {
    {"192.168.1.108:37777", "IP: PORT"},
    {"10.0.0.1:1", "IP: PORT"},
    {"192.168.1.108", "Serial Number"},
    {"192.168.1.108:123456", "Serial Number"},
    {"256.1.1.1:80", "Serial Number"},
    {"02:1A:2b:3C:4d:5E", "MAC"},
    {"02-1a-2b-3c-4d-5e", "MAC"},
    {"02.1A.2B.3C.4D.5E", "MAC"},
    {"02:1A:2B:3C:4D", "Serial Number"},
    {"02:1A:2B:3C:4D:5G", "Serial Number"},
    {"SN4F21A0099", "Serial Number"},
    {"", "Serial Number"},
};

} // namespace

TEST_F(CResultDetailsDlgTest, KeyCaptionFollowsTheFormOfTheKey)
{
    // One dialog is reused, so each SetResult must replace the previous caption.
    CResultDetailsDlg dlg(nullptr);
    for (const CAPTION_CASE& c : CAPTION_CASES)
    {
        SCOPED_TRACE(c.szKey);
        dlg.SetResult(c.szKey, "Initialize", "Done");
        EXPECT_EQ(dlg.KeyCaption()->text(), QString(c.szCaption));
    }
}

TEST_F(CResultDetailsDlgTest, ShortResultGetsTheSmallestDialogCentredOnTheDesktop)
{
    const CResultDialogAnswerer::SHOWN stShown = Show("SN1", "OK");
    const int nWidth = CResultDetailsDlg::DesktopAvailableWidth();
    const int nHeight = CResultDetailsDlg::DesktopAvailableHeight();
    // The smallest size, 300 x 250, is centred on the desktop, so its top left is half the desktop
    // size minus (150, 125).
    EXPECT_EQ(stShown.rcGeometry, QRect(nWidth / 2 - 150, nHeight / 2 - 125, 300, 250));
    EXPECT_EQ(stShown.lstButtons, QStringList{"Close"});
}

TEST_F(CResultDetailsDlgTest, LongResultWidensThenGrowsDownToTheDesktopEdge)
{
    // Fifteen copies of a 16-character phrase make 240 characters, enough to reach the 550 width
    // and grow past 250 in height. Twenty-five copies grow taller still, and 2000 copies stop at
    // the desktop height minus 40.
    const CResultDialogAnswerer::SHOWN stLong = Show("SN1", QString("Network timeout ").repeated(15));
    EXPECT_EQ(stLong.rcGeometry.width(), 550);
    EXPECT_GT(stLong.rcGeometry.height(), 250);

    const CResultDialogAnswerer::SHOWN stLonger = Show("SN1", QString("Network timeout ").repeated(25));
    EXPECT_EQ(stLonger.rcGeometry.width(), 550);
    EXPECT_GT(stLonger.rcGeometry.height(), stLong.rcGeometry.height());

    const CResultDialogAnswerer::SHOWN stHuge = Show("SN1", QString("Network timeout ").repeated(2000));
    EXPECT_EQ(stHuge.rcGeometry.height(), CResultDetailsDlg::DesktopAvailableHeight() - 40);
}

TEST_F(CResultDetailsDlgTest, EachLineBreakCountsAndAnEmptyLineCountsOnce)
{
    // The second text counts as six lines: the empty line and the trailing break each add one. So
    // it is two line heights taller, its height is eight line heights plus 130, and its value's
    // minimum height is seven line heights.
    const CResultDialogAnswerer::SHOWN stFour = Show("SN1", "a\nb\nc\nd");
    const CResultDialogAnswerer::SHOWN stSix = Show("SN1", "a\n\nb\nc\nd\n");
    ASSERT_GT(stFour.nLineHeight, 0);
    EXPECT_EQ(stSix.rcGeometry.height() - stFour.rcGeometry.height(), 2 * stFour.nLineHeight);
    EXPECT_EQ(stFour.rcGeometry.height(), stFour.nLineHeight * (4 + 4) + 130);
    EXPECT_EQ(stSix.nValueMinHeight, stSix.nLineHeight * (6 + 1));
}

TEST_F(CResultDetailsDlgTest, CentresOnTheMainWindow)
{
    QWidget mainWindow;
    mainWindow.setObjectName("MainWindow");
    // Found by its object name "MainWindow"; its centre in local coordinates is (250, 200).
    mainWindow.setGeometry(100, 60, 500, 400);
    mainWindow.show();
    const CResultDialogAnswerer::SHOWN stShown = Show("SN1", "OK");
    const QPoint ptCentre = mainWindow.mapToGlobal(QPoint(250, 200));
    EXPECT_EQ(stShown.rcGeometry, QRect(ptCentre.x() - 150, ptCentre.y() - 125, 300, 250));
}

TEST_F(CResultDetailsDlgTest, DialogsOpenedOnTopOfEachOtherCascadeInFives)
{
    int nDepth = 0;
    // Each call opens the next dialog from inside the answer to the current one, so the dialogs
    // nest; the chain stops when the depth reaches 6.
    std::function<void()> fnOpenNext = [&] {
        if (++nDepth >= 6)
            return;
        // The hook is armed again because Answer clears it before running it.
        m_resultAnswerer.m_fnDuring = fnOpenNext;
        CResultDetailsDlg::ShowResult(QString("SN%1").arg(nDepth), "Modify IP", "OK");
    };
    m_resultAnswerer.m_fnDuring = fnOpenNext;
    EXPECT_EQ(CResultDetailsDlg::ShowResult("SN0", "Modify IP", "OK"), 0);
    EXPECT_EQ(CResultDetailsDlg::OpenCount(), 0);

    const QList<CResultDialogAnswerer::SHOWN>& lstShown = m_resultAnswerer.m_lstShown;
    ASSERT_EQ(lstShown.size(), 6);
    // Each nested dialog moves 30 px right and down from the first, and the sixth returns to the
    // first position, so the cascade restarts after five.
    const int OFFSETS[] = {0, 30, 60, 90, 120, 0};
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(lstShown[i].strKey, QString("SN%1").arg(i));
        EXPECT_EQ(lstShown[i].rcGeometry.topLeft(), lstShown[0].rcGeometry.topLeft() + QPoint(OFFSETS[i], OFFSETS[i]));
    }
}

struct RESULT_TEXT_CASE
{
    const char* szName;
    const char* szKey;
    const char* szOperation;
    const char* szResult;
};

// A result holding the separator itself must come back whole.
const RESULT_TEXT_CASE RESULT_TEXT_CASES[] = {
    {"address key", "192.168.1.108:37777", "Modify IP", "Succeeded."},
    {"empty parts", "", "", ""},
    {"result holding separators", "SN1", "Initialize", "a|b||c"},
    {"result with line breaks", "02:1A:2B:3C:4D:5E", "Upgrade", "line 1\nline 2"},
};

TEST_F(CResultDetailsDlgTest, ResultTextRoundTrips)
{
    for (const RESULT_TEXT_CASE& c : RESULT_TEXT_CASES)
    {
        SCOPED_TRACE(c.szName);
        const QString strText = MakeResultText(c.szKey, c.szOperation, c.szResult);
        QString strKey;
        QString strOperation;
        QString strResult;
        ASSERT_TRUE(SplitResultText(strText, strKey, strOperation, strResult));
        EXPECT_EQ(strKey, QString(c.szKey));
        EXPECT_EQ(strOperation, QString(c.szOperation));
        EXPECT_EQ(strResult, QString(c.szResult));
    }
    // The three parts are joined with '|', in the order key, operation, result.
    EXPECT_EQ(MakeResultText("SN1", "Login", "OK"), QString("SN1|Login|OK"));
}

TEST_F(CResultDetailsDlgTest, TextWithoutThreePartsShowsNothing)
{
    QString strKey = "x";
    QString strOperation = "y";
    QString strResult = "z";
    // A failed split clears all three outputs rather than leaving their earlier values.
    EXPECT_FALSE(SplitResultText("SN1|Login", strKey, strOperation, strResult));
    EXPECT_TRUE(strKey.isEmpty() && strOperation.isEmpty() && strResult.isEmpty());

    // Text without three parts returns 0 and raises no dialog.
    EXPECT_EQ(CResultDetailsDlg::ShowResultText("no result yet"), 0);
    EXPECT_TRUE(m_resultAnswerer.m_lstShown.isEmpty());
    EXPECT_EQ(CResultDetailsDlg::ShowResultText("10.0.0.9:37777|Modify IP|Timed out"), 0);
    ASSERT_EQ(m_resultAnswerer.m_lstShown.size(), 1);
    EXPECT_EQ(m_resultAnswerer.m_lstShown[0].strCaption, QString("IP: PORT"));
}
