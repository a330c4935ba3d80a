/*
 * Tests CUpgradeFileUI, the dialog that picks a firmware file for a number of devices. It covers
 * browsing, checking the chosen file, enabling OK and resetting between runs. File dialogs and
 * message boxes are answered from m_answerer's queue in the order the dialog asks, and the
 * requests the queue recorded are checked afterwards. The second test loads the application style
 * sheet and compares the ink contrast of the OK button when it is off and when it is on.
 */
#include "CVdTestBase.h"
#include "InkContrast.h"

#include "devlist/CUpgradeFileUI.h"
#include "widgets/StyleSheetLoader.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

class CUpgradeFileUITest : public CVdTestBase
{
protected:
    // Writes the bytes under AppDir(), creating the folders first, and returns the full path so it
    // can be queued as a file dialog's answer.
    QString Write(const QString& strRelative, const QByteArray& baBytes)
    {
        const QString strPath = AppDir() + "/" + strRelative;
        QDir().mkpath(QFileInfo(strPath).absolutePath());
        QFile file(strPath);
        file.open(QIODevice::WriteOnly);
        file.write(baBytes);
        return strPath;
    }
};

TEST_F(CUpgradeFileUITest, BrowseAcceptsOnlyFirmwareAndOKHandsOnACheckedPath)
{
    QWidget wndPage;
    CUpgradeFileUI dlg(&wndPage);
    dlg.SetDeviceCount(QVariant(3));
    EXPECT_EQ(dlg.CountLabel()->text(), "Selected number of devices: 3");
    EXPECT_FALSE(dlg.OKButton()->isEnabled());

    const QString strGood = Write("fw/a/good.bin", QByteArray("PK\x03\x04\x14\x00\x00\x00", 8));
    const QString strText = Write("fw/b/notes.bin", QByteArray("just some notes"));

    // A refused file: its text, and OK stays off.
    m_answerer.Queue(strText);
    // Answers are used in order: the file dialog takes the path queued above, then the message box
    // that refuses the file takes this "OK".
    m_answerer.Queue("OK");
    dlg.SlotBtnBrowseClicked();
    EXPECT_EQ(m_answerer.ShownTexts().last(), "Not BIOS upgrade file.");
    EXPECT_FALSE(dlg.OKButton()->isEnabled());
    EXPECT_TRUE(dlg.PathEdit()->text().isEmpty());

    // An accepted file fills the path; the next dialog opens in its folder.
    m_answerer.Queue(strGood);
    // No "OK" is queued here, because the file is accepted and no message box is shown.
    dlg.SlotBtnBrowseClicked();
    EXPECT_EQ(dlg.PathEdit()->text(), strGood);
    EXPECT_TRUE(dlg.OKButton()->isEnabled());
    // An empty answer stands for a cancelled dialog, so the request that dialog made can be
    // checked without changing the choice.
    m_answerer.Queue(QString()); // cancelled
    dlg.SlotBtnBrowseClicked();
    const QList<DIALOG_REQUEST> lstRequests = m_answerer.Requests();
    EXPECT_EQ(lstRequests.last().eKind, DIALOG_OPEN_FILE);
    EXPECT_EQ(lstRequests.last().strTitle, "Select Upgrade File");
    // The start folder is the folder of the last accepted file, with a trailing slash.
    EXPECT_EQ(lstRequests.last().strText, QFileInfo(strGood).absolutePath() + "/");
    EXPECT_EQ(lstRequests.last().lstButtons, QStringList{"*bin"});
    EXPECT_TRUE(dlg.OKButton()->isEnabled()) << "cancelling keeps the choice";
    EXPECT_EQ(dlg.PathEdit()->text(), strGood);

    // An edited path is checked again on OK.
    dlg.PathEdit()->setText(strText);
    // OK checks the typed path again, so the refusal shows a message box that needs this answer.
    m_answerer.Queue("OK");
    dlg.SlotBtnOKClicked();
    EXPECT_EQ(m_answerer.ShownTexts().last(), "Not BIOS upgrade file.");
    EXPECT_TRUE(dlg.GetFilePath().isEmpty());
    dlg.PathEdit()->setText(AppDir() + "/fw/missing.bin");
    m_answerer.Queue("OK");
    dlg.SlotBtnOKClicked();
    EXPECT_EQ(m_answerer.ShownTexts().last(), "Failed to open the file.");
    EXPECT_TRUE(dlg.GetFilePath().isEmpty());

    dlg.PathEdit()->setText(strGood);
    // With a good path no box is shown and nothing is queued; the Pending() check at the end
    // proves every queued answer was used.
    dlg.SlotBtnOKClicked();
    EXPECT_EQ(dlg.GetFilePath(), strGood);

    // The next run starts empty.
    dlg.SetDeviceCount(QVariant(2));
    EXPECT_TRUE(dlg.GetFilePath().isEmpty());
    EXPECT_TRUE(dlg.PathEdit()->text().isEmpty());
    EXPECT_FALSE(dlg.OKButton()->isEnabled());
    EXPECT_EQ(m_answerer.Pending(), 0);
}

TEST_F(CUpgradeFileUITest, OKLooksDisabledUntilAFileIsChosen)
{
    // The old sheet is kept so it can be restored at the end, since the application's sheet
    // outlives this test.
    const QString strOldSheet = qApp->styleSheet();
    ASSERT_TRUE(LoadStyleSheet(*qApp, ":/VdProvix/Resources/mainstyle.qss"));
    QWidget wndPage;
    CUpgradeFileUI dlg(&wndPage);
    dlg.SetDeviceCount(QVariant(2));
    dlg.show();
    // Typed in by hand, the path leaves OK off, and OK must look it.
    dlg.PathEdit()->setText("/tmp/typed.bin");
    ASSERT_FALSE(dlg.OKButton()->isEnabled());
    const int nDisabled = InkContrast(*dlg.OKButton());
    // Screenshots are saved only when the variable names a folder.
    const QString strShots = qEnvironmentVariable("VDPROVIX_TEST_SHOTS");
    if (!strShots.isEmpty())
        dlg.grab().save(strShots + "/upgrade-file-ok-disabled.png");

    m_answerer.Queue(Write("fw/good.bin", QByteArray("BK\x01\x02\x03\x04\x05\x06", 8)));
    dlg.SlotBtnBrowseClicked();
    ASSERT_TRUE(dlg.OKButton()->isEnabled());
    const int nEnabled = InkContrast(*dlg.OKButton());
    if (!strShots.isEmpty())
        dlg.grab().save(strShots + "/upgrade-file-ok-enabled.png");
    // The disabled contrast must be under two thirds of the enabled one: with 90 when enabled, 59
    // passes (177 < 180) and 60 fails (180 < 180 is false).
    EXPECT_LT(nDisabled * 3, nEnabled * 2) << nEnabled << " -> " << nDisabled;
    qApp->setStyleSheet(strOldSheet);
}
