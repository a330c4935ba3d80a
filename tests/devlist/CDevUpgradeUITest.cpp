#include "CShortSecondClock.h"
#include "CSimCallHold.h"
#include "CVdTestBase.h"
#include "InkContrast.h"
#include "SessionCheck.h"
#include "WaitUntil.h"

#include "device/CDevice.h"
#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "devlist/CDevUpgradeUI.h"
#include "devlist/CUpgradeFileUI.h"
#include "foundation/CInitInfoCfg.h"
#include "os/LocalAddresses.h"
#include "widgets/CLookupWork.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/QElidedLabel.h"

#include "SimFirmwarePackage.h"
#include "bksim.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The batch farm's camera model. Packages built for it succeed; another model's package is refused
// by the devices.
const char* const MODEL = "VX-IPC-U100";
// The first text the answerer is expected to be shown when a batch starts.
const char* const RISK_TEXT =
    "Be aware that an unstable network connection or power outage can lead to device malfunction.";

} // namespace

// The upgrade page fed by a real device manager over the batch farm, with upgrades running on the simulated
// devices' threads.
class CDevUpgradeUITest : public CVdTestBase
{
protected:
    // The order matters. The clock, locale, config and local addresses are set before the farm
    // loads and the manager exists, so everything the page shows is built from them.
    void SetUp() override
    {
        CVdTestBase::SetUp();
        SetClock(&m_shortClock);
        m_localeBefore = QLocale();
        // English (United States) keeps the expected message texts and number formats fixed.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        g_InitInfoCfg.values = g_InitInfoCfg.defaults;
        // The address provider and the simulator get the same local address, so "local+N" farm
        // entries resolve to 192.168.7.N. For example, SIMB0053 shows as 192.168.7.53.
        SetLocalAddressProvider([]() { return QList<LOCAL_IPV4_ADDRESS>{{"192.168.7.5", "255.255.255.0"}}; });
        BK_SimSetLocalAddresses("192.168.7.5");
        // AllowCreation is called before GetInstance below.
        CDeviceManager::AllowCreation();
        // An empty path is passed when the default farm is asked for. A subclass's farm text, when
        // set, is loaded instead of any file.
        const std::string strFarm =
            m_bDefaultFarm ? std::string() : std::string(VD_TEST_DATA) + "/farms/farm-upgrade-batch.json";
        char szError[512] = {};
        if (m_strFarmText.empty())
            ASSERT_TRUE(BK_SimLoadFarm(strFarm.c_str(), szError, sizeof(szError))) << szError;
        else
            ASSERT_TRUE(BK_SimLoadFarmText(m_strFarmText.c_str(), szError, sizeof(szError))) << szError;
        m_pManager = CDeviceManager::GetInstance();
        ASSERT_NE(m_pManager, nullptr);
        m_pWindow = std::make_unique<QWidget>();
        m_pWindow->resize(1400, 700);
        auto* pLayout = new QVBoxLayout(m_pWindow.get());
        m_pPage = new CDevUpgradeUI(m_pWindow.get());
        pLayout->addWidget(m_pPage);
        // Queued, so the page handles inserts and messages only when the event loop turns. This is
        // why the tests process events or wait before reading the table.
        QObject::connect(m_pManager, &CDeviceManager::SigInsertDevice, m_pPage, &CDevUpgradeUI::AddDevice,
                         Qt::QueuedConnection);
        QObject::connect(
            m_pManager, &CDeviceManager::SigHandleDeviceMessage, m_pPage,
            [this](STMESSAGE stMsg) {
                m_pPage->HandleDeviceMessage(stMsg);
                // Keeps the highest running count seen after any message, for the parallel-limit
                // checks. The test's hook runs after the page has handled the message.
                m_nPeakRunning = std::max(m_nPeakRunning, m_pPage->RunningCount());
                if (m_fnOnMessage)
                    m_fnOnMessage(stMsg);
            },
            Qt::QueuedConnection);
        m_pWindow->show();
        ASSERT_TRUE(m_pManager->SearchDevice(SF_SEARCH_BROADCAST, 0, "", false));
        // Delivers the queued inserts from the search.
        QCoreApplication::processEvents();
        // The main window gives found devices the saved account; here the farm's.
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        // Each device's credentials are written under the manager's global lock, with the password
        // of whichever farm was loaded.
        for (IDevice* pDevice : m_pManager->DeviceListLocked()) {
            std::strcpy(pDevice->m_szUserName, "admin");
            std::strcpy(pDevice->m_szPassword, m_bDefaultFarm ? "Farm-Admin-01" : "Upg-pass-1");
        }
    }

    void TearDown() override
    {
        // The hook is cleared first so a late message cannot call a lambda that captured a
        // finished test's locals.
        m_fnOnMessage = nullptr;
        EXPECT_TRUE(WaitUntil([this]() { return m_pPage->GetUpgradingCount() == 0; }, 10000));
        // The page goes with the window before the workers are waited on. The last events are then
        // drained before the session check and the manager's release.
        m_pWindow.reset();
        m_pManager->WaitWorkersIdle(30000);
        QCoreApplication::processEvents();
        ExpectNoSessionLeftOpen(m_pManager);
        CDeviceManager::ReleaseInstance();
        BK_SimSetLocalAddresses(nullptr);
        SetLocalAddressProvider(nullptr);
        g_InitInfoCfg.values = g_InitInfoCfg.defaults;
        QLocale::setDefault(m_localeBefore);
        CVdTestBase::TearDown();
    }

    // Builds a simulator firmware package for the model: version "5.000.0000000.1.R", a packed
    // field made with shifts, and 2048 bytes of 0x33. It writes the package into the app directory
    // and returns the path.
    QString WritePackage(const QString& strName, const std::string& strModel)
    {
        SIM_FIRMWARE_PACKAGE stPackage{strModel, "5.000.0000000.1.R", (2026 << 16) | (12 << 8) | 1,
                                       std::vector<uint8_t>(2048, 0x33)};
        const std::vector<uint8_t> vecBytes = BuildFirmwarePackage(stPackage);
        const QString strPath = AppDir() + "/" + strName;
        QFile file(strPath);
        file.open(QIODevice::WriteOnly);
        file.write(reinterpret_cast<const char*>(vecBytes.data()), static_cast<qint64>(vecBytes.size()));
        return strPath;
    }

    QTableWidget* Table() const { return m_pPage->Table(); }
    QWidget* Cell(int nRow, int nCol) const { return Table()->cellWidget(nRow, nCol); }
    // Column 8 holds the row's result label and upgrade button, column 7 its folder button and
    // label, and column 5 the serial number.
    QLabel* Result(int nRow) const { return Cell(nRow, 8)->findChild<QLabel*>("labResult"); }
    QToolButton* UpgradeButton(int nRow) const { return Cell(nRow, 8)->findChild<QToolButton*>("btnUpgrde"); }
    QLabel* FolderLabel(int nRow) const { return Cell(nRow, 7)->findChild<QLabel*>("labFolder"); }
    int RowOfSerial(const char* szSerial) const
    {
        for (int nRow = 0; nRow < Table()->rowCount(); ++nRow) {
            if (Table()->item(nRow, 5)->text() == szSerial)
                return nRow;
        }
        return -1;
    }
    void CheckRow(int nRow)
    {
        // Emits cellClicked as a user's click would, so anything the page does on a click runs
        // too, such as updating the count label.
        Table()->item(nRow, 0)->setCheckState(Qt::Checked);
        emit Table()->cellClicked(nRow, 0);
    }
    QStringList Results() const
    {
        QStringList lst;
        for (int nRow = 0; nRow < Table()->rowCount(); ++nRow)
            lst << Result(nRow)->text();
        return lst;
    }
    // Checks the cameras' rows and runs a batch with the file the Upgrade Files dialog hands on.
    void RunCameraBatch(const QString& strPath)
    {
        // Every row except SIMB0060 and SIMB0059 is checked, which leaves 8 of the 10 rows.
        for (int nRow = 0; nRow < Table()->rowCount(); ++nRow) {
            const QString strSerial = Table()->item(nRow, 5)->text();
            if (strSerial != "SIMB0060" && strSerial != "SIMB0059")
                CheckRow(nRow);
        }
        // The queued "OK" answers the confirmation shown before the batch starts.
        m_answerer.Queue("OK");
        // The dialog runs its own loop: answered once it shows.
        QTimer timer;
        // The file dialog runs its own loop inside the batch click. A 5 ms timer polls until it
        // shows, then fills the path and presses OK. The timer stops when this function returns.
        QObject::connect(&timer, &QTimer::timeout, m_pPage, [this, strPath]() {
            if (!m_pPage->FileDialog()->isVisible())
                return;
            m_pPage->FileDialog()->PathEdit()->setText(strPath);
            m_pPage->FileDialog()->SlotBtnOKClicked();
        });
        timer.start(5);
        m_pPage->SlotBtnBatchUpgradeClicked();
    }

    // Pictures for a look by eye, only when VDPROVIX_TEST_SHOTS names a folder.
    void Grab(const char* szName, QWidget* pWidget = nullptr)
    {
        const QString strDir = qEnvironmentVariable("VDPROVIX_TEST_SHOTS");
        if (strDir.isEmpty())
            return;
        QDir().mkpath(strDir);
        (pWidget ? pWidget : m_pWindow.get())->grab().save(strDir + "/upgrade-" + szName + ".png");
    }

    // Set by a subclass before the base SetUp reads it.
    bool m_bDefaultFarm = false;
    // A farm given as text instead of the batch farm's file.
    std::string m_strFarmText;
    CShortSecondClock m_shortClock;
    QLocale m_localeBefore;
    CDeviceManager* m_pManager = nullptr;
    std::unique_ptr<QWidget> m_pWindow;
    CDevUpgradeUI* m_pPage = nullptr;
    int m_nPeakRunning = 0;
    std::function<void(const STMESSAGE&)> m_fnOnMessage;
};

TEST_F(CDevUpgradeUITest, ListsInitialisedDevicesWithTheirColumns)
{
    // Ten rows from the batch farm.
    EXPECT_EQ(Table()->rowCount(), 10) << "the factory-new camera is left out";
    EXPECT_EQ(Table()->objectName(), "tableTestInfo");
    EXPECT_EQ(Table()->horizontalHeaderItem(8)->text(), "Operate");
    EXPECT_FALSE(Table()->isColumnHidden(5));
    EXPECT_TRUE(Table()->isColumnHidden(6)) << "the serial number is shown instead of the version";
    EXPECT_FALSE(m_pPage->P2PButton()->isVisibleTo(m_pWindow.get()));
    const int nRow = RowOfSerial("SIMB0053");
    ASSERT_GE(nRow, 0);
    EXPECT_EQ(Table()->item(nRow, 3)->text(), "192.168.7.53");
    EXPECT_EQ(Table()->item(nRow, 4)->text(), "37777");
    EXPECT_EQ(Table()->item(nRow, 1)->text(), QString::number(nRow + 1));

    // Sorting: the same header twice turns the order, another column starts ascending.
    m_pPage->SlotTableDeviveHeaderClicked(3);
    EXPECT_EQ(Table()->item(0, 3)->text(), "192.168.7.51");
    m_pPage->SlotTableDeviveHeaderClicked(3);
    EXPECT_EQ(Table()->item(0, 3)->text(), "192.168.7.60");
    m_pPage->SlotTableDeviveHeaderClicked(5);
    EXPECT_EQ(Table()->item(0, 5)->text(), "SIMB0051");
    EXPECT_TRUE(UpgradeButton(0) != nullptr) << "the row's widgets move with it";

    // The filter matches the serial text while serial numbers are shown.
    m_pPage->SearchEdit()->setText("simb0057");
    m_pPage->SlotBtnFilterClicked();
    ASSERT_EQ(Table()->rowCount(), 1);
    EXPECT_EQ(Table()->item(0, 5)->text(), "SIMB0057");
}

TEST_F(CDevUpgradeUITest, RowPictureButtonsLookDisabledWhenDisabled)
{
    for (const char* szName : {"btnFolder", "btnUpgrde"})
    {
        SCOPED_TRACE(szName);
        auto* pButton = Table()->findChild<QToolButton*>(szName);
        ASSERT_NE(pButton, nullptr);
        const int nEnabled = InkContrast(*pButton);
        Grab((QString(szName) + "-enabled").toUtf8().constData(), pButton);
        pButton->setEnabled(false);
        const int nDisabled = InkContrast(*pButton);
        Grab((QString(szName) + "-disabled").toUtf8().constData(), pButton);
        // Disabled ink contrast must fall below two thirds of enabled: with 90 enabled, disabled
        // must be under 60.
        EXPECT_LT(nDisabled * 3, nEnabled * 2) << nEnabled << " -> " << nDisabled;
    }
}

TEST_F(CDevUpgradeUITest, BatchOfEightRunsAtMostFiveAtOnceAndEndsWithEveryResult)
{
    g_InitInfoCfg.values.nUpdateParallel = 5;
    const QString strPackage = WritePackage("cam.bin", MODEL);
    // The devices are held until five calls wait at them: then five upgrades run, and no sixth has started
    // (the page counts an upgrade as it starts it).
    int nRunningAtFull = -1;
    // SIMB0061 is on the list as a camera to hold; the two unchecked rows are not.
    CSimCallHold hold({"SIMB0051", "SIMB0052", "SIMB0053", "SIMB0054", "SIMB0055", "SIMB0056", "SIMB0057",
                       "SIMB0058", "SIMB0061"});
    hold.ReleaseWhenHeld(5, [&] { nRunningAtFull = m_pPage->RunningCount(); });
    RunCameraBatch(strPackage);
    ASSERT_TRUE(WaitUntil([this]() { return m_pPage->GetUpgradingCount() == 0; }));
    EXPECT_EQ(nRunningAtFull, 5);
    EXPECT_EQ(m_nPeakRunning, 5);
    EXPECT_EQ(m_answerer.ShownTexts().first(), RISK_TEXT);
    int nSucceeded = 0;
    for (int nRow = 0; nRow < Table()->rowCount(); ++nRow) {
        if (Table()->item(nRow, 5)->text() == "SIMB0060" || Table()->item(nRow, 5)->text() == "SIMB0059") {
            EXPECT_TRUE(Result(nRow)->text().isEmpty());
            continue;
        }
        // Every checked row must end with its result, a re-enabled button and the chosen file in
        // its folder label.
        EXPECT_EQ(Result(nRow)->text(), "Succeed.");
        EXPECT_TRUE(UpgradeButton(nRow)->isEnabled());
        EXPECT_EQ(FolderLabel(nRow)->text(), strPackage);
        EXPECT_EQ(FolderLabel(nRow)->toolTip(), "cam.bin");
        // A long path is cut in its middle, so the file name stays in view.
        EXPECT_TRUE(static_cast<QElidedLabel*>(FolderLabel(nRow))->ShownText().endsWith("cam.bin"));
        // The row's stored result text, kept on column 0 under Qt::UserRole, ends with the result
        // shown.
        EXPECT_TRUE(Table()->item(nRow, 0)->data(Qt::UserRole).toString().endsWith("|Succeed."));
        ++nSucceeded;
    }
    EXPECT_EQ(nSucceeded, 8);
    EXPECT_EQ(m_pPage->BatchButton()->text(), "Batch Upgrade");
    EXPECT_EQ(m_pPage->RunningCount(), 0);
}

TEST_F(CDevUpgradeUITest, AllFailingInOneSliceFreesEverySlot)
{
    g_InitInfoCfg.values.nUpdateParallel = 5;
    // A package for another model: every device refuses it.
    RunCameraBatch(WritePackage("nvr.bin", "VX-NVR-U200"));
    ASSERT_TRUE(WaitUntil([this]() { return m_pPage->GetUpgradingCount() == 0; }, 10000));
    EXPECT_EQ(Results().count("Failed to upgrade."), 8);
    EXPECT_EQ(m_pPage->BatchButton()->text(), "Batch Upgrade");
    EXPECT_EQ(m_pPage->RunningCount(), 0);
}

TEST_F(CDevUpgradeUITest, StopInTheStartLoopCancelsWaitingRowsAndStopsRunningOnes)
{
    g_InitInfoCfg.values.nUpdateParallel = 2;
    bool bStopped = false;
    // The hook acts once, on the first message whose status is 4, while the page is still starting
    // rows two at a time.
    m_fnOnMessage = [this, &bStopped](const STMESSAGE& stMsg) {
        if (bStopped || stMsg.nStatus != 4)
            return;
        bStopped = true;
        // A queued row's button is off while it waits, and starts nothing meanwhile.
        const int nQueued = RowOfSerial("SIMB0058");
        EXPECT_FALSE(UpgradeButton(nQueued)->isEnabled());
        // emit bypasses the disabled button, so the page's own limit is what refuses the start.
        emit UpgradeButton(nQueued)->clicked();
        EXPECT_EQ(m_pPage->NoticeBox()->Message().toStdString(),
                  "Up to 2 updates can be processed simultaneously. Please wait a minute.");
        EXPECT_EQ(m_pPage->RunningCount(), 2);
        EXPECT_NE(m_pPage->GetUpgradingCount(), 0) << "busy while the start loop runs";
        m_answerer.Queue("OK");
        // Two clicks during the run. The notice after them is the wait message for a stop already
        // requested, and IsStopRequested is expected false again once all has ended.
        m_pPage->SlotBtnBatchUpgradeClicked();
        m_pPage->SlotBtnBatchUpgradeClicked();
        EXPECT_EQ(m_pPage->NoticeBox()->Message().toStdString(), "Stop upgrading. Please wait...");
    };
    RunCameraBatch(WritePackage("cam.bin", MODEL));
    ASSERT_TRUE(WaitUntil([this]() { return m_pPage->GetUpgradingCount() == 0; }, 10000));
    EXPECT_TRUE(bStopped);
    // The two started may have finished before the stop reached them; every other row was cancelled unstarted.
    EXPECT_GE(Results().count("Upgrade is canceled."), 6);
    EXPECT_EQ(Results().count("Upgrade is canceled.") + Results().count("Succeed."), 8);
    EXPECT_EQ(m_pPage->BatchButton()->text(), "Batch Upgrade");
    EXPECT_FALSE(m_pPage->IsStopRequested());
}

TEST_F(CDevUpgradeUITest, SingleRowNeedsAPathAndItsChoiceIsChecked)
{
    const int nRow = RowOfSerial("SIMB0054");
    // The upgrade button with no file chosen gives the path notice.
    emit UpgradeButton(nRow)->clicked();
    EXPECT_EQ(m_pPage->NoticeBox()->Message().toStdString(), "Please select the path of upgrade files.");

    // The folder button: a refused file keeps the label, an accepted one fills it.
    const QString strText = AppDir() + "/readme.bin";
    {
        QFile file(strText);
        file.open(QIODevice::WriteOnly);
        file.write("not a firmware file");
    }
    QToolButton* pFolder = Cell(nRow, 7)->findChild<QToolButton*>();
    m_answerer.Queue(strText);
    emit pFolder->clicked();
    EXPECT_EQ(m_pPage->NoticeBox()->Message().toStdString(), "Not BIOS upgrade file.");
    EXPECT_TRUE(FolderLabel(nRow)->text().isEmpty());
    const QString strGood = WritePackage("cam.bin", MODEL);
    m_answerer.Queue(strGood);
    emit pFolder->clicked();
    EXPECT_EQ(FolderLabel(nRow)->text(), strGood);

    m_answerer.Queue("OK");
    // A single row's run also turns the batch button into its stop form.
    emit UpgradeButton(nRow)->clicked();
    EXPECT_EQ(m_pPage->BatchButton()->text(), "Stop Upgrade");
    ASSERT_TRUE(WaitUntil([this]() { return m_pPage->GetUpgradingCount() == 0; }, 10000));
    EXPECT_EQ(Result(nRow)->text(), "Succeed.");
    EXPECT_EQ(m_pPage->BatchButton()->text(), "Batch Upgrade");
}

TEST_F(CDevUpgradeUITest, RefusalsAndUnknownResults)
{
    // Two display types checked.
    CheckRow(RowOfSerial("SIMB0051"));
    CheckRow(RowOfSerial("SIMB0060"));
    EXPECT_EQ(m_pPage->CountLabel()->text(), "You have selected 2 device(s).");
    m_pPage->SlotBtnBatchUpgradeClicked();
    EXPECT_EQ(m_pPage->NoticeBox()->Message().toStdString(), "Please select devices that are of the same type.");

    // A final status the page does not know.
    IDevice* pDevice = m_pPage->Devices().at(RowOfSerial("SIMB0052"));
    // A message built by hand, with final status 3, reaches the page directly. An unknown status
    // is shown with its code.
    m_pPage->HandleDeviceMessage(STMESSAGE{pDevice, MSG_UPGRADE, OPERATE_DEVICE_UPGRADE, 3, 0, QString()});
    EXPECT_EQ(Result(RowOfSerial("SIMB0052"))->text(), "Unknown error, code: 3");
}

TEST_F(CDevUpgradeUITest, ClosingStopsARunningUpgradeWithItsCancelResult)
{
    const int nRow = RowOfSerial("SIMB0059");
    m_answerer.Queue(WritePackage("cam.bin", MODEL));
    emit Cell(nRow, 7)->findChild<QToolButton*>()->clicked();
    m_answerer.Queue("OK");
    emit UpgradeButton(nRow)->clicked();
    IDevice* pDevice = m_pPage->Devices().at(nRow);
    // Waits until the device is in its sending phase, so the stop reaches a running upgrade, not a
    // queued one.
    ASSERT_TRUE(WaitUntil([pDevice]() { return pDevice->m_bUpgrading.load() && pDevice->m_nSendPhase.load() == 1; }));
    // What the main window does once the user confirmed closing.
    m_pPage->StopAllUpgrades();
    ASSERT_TRUE(WaitUntil([this]() { return m_pPage->GetUpgradingCount() == 0; }, 10000));
    EXPECT_EQ(Result(nRow)->text().toStdString(), "Upgrade is canceled.");
    // The device's upgrade handle is back to 0 after the cancel.
    EXPECT_EQ(pDevice->m_lUpgradeHandle.load(), 0);
}

// A header sort moves every row: a device's row, and a row's buttons, must follow.
TEST_F(CDevUpgradeUITest, RowsAreFoundByDeviceAfterAHeaderSort)
{
    const QVector<IDevice*> vecBefore = m_pPage->Devices();
    ASSERT_GT(vecBefore.size(), 2);
    // IP, twice: descending.
    m_pPage->SlotTableDeviveHeaderClicked(3);
    m_pPage->SlotTableDeviveHeaderClicked(3);
    const QVector<IDevice*> vecAfter = m_pPage->Devices();
    // The sort must really reorder the rows, or the FindRow check below would prove nothing.
    ASSERT_NE(vecAfter, vecBefore);
    for (int nRow = 0; nRow < vecAfter.size(); ++nRow)
        EXPECT_EQ(m_pPage->FindRow(vecAfter[nRow]), nRow);
    m_answerer.Queue(WritePackage("cam.bin", MODEL));
    // The folder button of row 1 after the sort must fill row 1's label only.
    emit Cell(1, 7)->findChild<QToolButton*>("btnFolder")->clicked();
    EXPECT_TRUE(FolderLabel(1)->text().endsWith("cam.bin"));
    EXPECT_TRUE(FolderLabel(0)->text().isEmpty());
}

class CDevUpgradeUIDefaultFarmTest : public CDevUpgradeUITest
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, which chooses the farm from it.
        m_bDefaultFarm = true;
        CDevUpgradeUITest::SetUp();
    }
};

TEST_F(CDevUpgradeUIDefaultFarmTest, DefaultFarmCamerasTakeTheirSamplePackageAndRefuseOthers)
{
    // The cameras of one model take its package as a batch, with progress on the way.
    const QString strPackage = WritePackage("VX-IPC-B2431_5.bin", "VX-IPC-B2431");
    QStringList lstModels;
    for (int nRow = 0; nRow < Table()->rowCount(); ++nRow) {
        if (Table()->item(nRow, 2)->text() == "IPC-B2431-S2")
            CheckRow(nRow);
    }
    bool bShot = false;
    m_fnOnMessage = [this, &bShot](const STMESSAGE& stMsg) {
        // Grabs one picture while a progress message is on its way.
        if (!bShot && stMsg.nStatus == 4 && stMsg.nErrCode >= 40) {
            bShot = true;
            Grab("batch-running");
        }
    };
    m_answerer.Queue("OK");
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, m_pPage, [this, strPackage]() {
        if (!m_pPage->FileDialog()->isVisible())
            return;
        m_pPage->FileDialog()->PathEdit()->setText(strPackage);
        Grab("batch-file", m_pPage->FileDialog());
        m_pPage->FileDialog()->SlotBtnOKClicked();
    });
    timer.start(5);
    m_pPage->SlotBtnBatchUpgradeClicked();
    ASSERT_TRUE(WaitUntil([this]() { return m_pPage->GetUpgradingCount() == 0; }, 20000));
    // Stopped so the poller no longer fires during the single-row part below.
    timer.stop();
    EXPECT_TRUE(bShot);
    int nSucceeded = 0;
    for (int nRow = 0; nRow < Table()->rowCount(); ++nRow) {
        if (Table()->item(nRow, 0)->checkState() == Qt::Checked) {
            EXPECT_EQ(Result(nRow)->text().toStdString(), "Succeed.");
            ++nSucceeded;
        }
    }
    EXPECT_GE(nSucceeded, 3);
    char szJson[4096] = {};
    // The simulator holds the package's version for a camera that took it.
    BK_SimGetDeviceJson("SIMC1001A0001", szJson, sizeof(szJson));
    EXPECT_NE(std::string(szJson).find("5.000.0000000.1.R"), std::string::npos) << szJson;
    Grab("batch-done");

    // One row: a file that is no firmware is refused at once; another model's package by the device.
    const int nRow = RowOfSerial("SIMC1002A0002");
    ASSERT_GE(nRow, 0);
    const QString strText = AppDir() + "/notes.bin";
    {
        QFile file(strText);
        file.open(QIODevice::WriteOnly);
        file.write("release notes, not firmware");
    }
    QToolButton* pFolder = Cell(nRow, 7)->findChild<QToolButton*>();
    m_answerer.Queue(strText);
    emit pFolder->clicked();
    EXPECT_EQ(m_pPage->NoticeBox()->Message().toStdString(), "Not BIOS upgrade file.");
    Grab("refused-file", m_pPage->NoticeBox());
    // Closes the refusal notice before the next file is chosen.
    m_pPage->NoticeBox()->Exit();
    m_answerer.Queue(strPackage);
    emit pFolder->clicked();
    m_answerer.Queue("OK");
    emit UpgradeButton(nRow)->clicked();
    ASSERT_TRUE(WaitUntil([this]() { return m_pPage->GetUpgradingCount() == 0; }, 20000));
    EXPECT_EQ(Result(nRow)->text().toStdString(), "Failed to upgrade.");
    Grab("refused-model");

    // Back from its reboot, a search shows the device's new version.
    ASSERT_TRUE(WaitUntil([]() {
        char szState[4096] = {};
        BK_SimGetDeviceJson("SIMC1001A0001", szState, sizeof(szState));
        return std::string(szState).find("\"online\":true") != std::string::npos;
    }));
    // As the main window refreshes: the page lets its rows go, then the list is searched anew.
    m_pPage->DoCommand("Refresh", QVariant());
    ASSERT_TRUE(m_pManager->SearchDevice(SF_SEARCH_BROADCAST, 0, "", false));
    QCoreApplication::processEvents();
    bool bSeen = false;
    for (IDevice* pDevice : m_pManager->GetDeviceList()) {
        if (std::string(pDevice->m_stSearchInfo.szSerialNo) == "SIMC1001A0001") {
            EXPECT_STREQ(pDevice->m_stSearchInfo.szVersion, "5.000.0000000.1.R");
            bSeen = true;
        }
    }
    EXPECT_TRUE(bSeen);
}

// More cameras than the page makes widgets for at once.
class CDevUpgradeUILargeFarmTest : public CDevUpgradeUITest
{
protected:
    // Far more rows than the page gives widgets to at once.
    static constexpr int CAMERAS = 700;

    void SetUp() override
    {
        std::string strDevices;
        for (int i = 1; i <= CAMERAS; ++i) {
            char szDevice[256];
            std::snprintf(szDevice, sizeof(szDevice),
                          R"(%s{"serial": "SIMW%05d", "mac": "02:64:00:00:%02x:%02x", "address": "10.9.%d.%d",)"
                          R"( "mask": "255.0.0.0", "answerMode": "Multicast", "model": "%s"})",
                          i == 1 ? "" : ",", i, i >> 8, i & 255, i >> 8, i & 255, MODEL);
            strDevices += szDevice;
        }
        m_strFarmText = R"({"defaultAccounts": [{"user": "admin", "password": "Upg-pass-1"}], "devices": [)" +
                        strDevices + "]}";
        CDevUpgradeUITest::SetUp();
    }

    // The page's table as the user sees it, without asking the page for every row's widgets.
    QTableWidget* ShownTable() const { return m_pPage->findChild<QTableWidget*>("tableTestInfo"); }

    int RowsWithWidgets() const
    {
        int nRows = 0;
        for (int nRow = 0; nRow < ShownTable()->rowCount(); ++nRow)
            nRows += ShownTable()->cellWidget(nRow, 8) ? 1 : 0;
        return nRows;
    }

    // Every row in view has its folder and upgrade buttons.
    void ExpectRowsInViewHaveWidgets() const
    {
        QTableWidget* pTable = ShownTable();
        // rowAt at the viewport's top and bottom pixel gives the first and last rows in view.
        const int nFirst = pTable->rowAt(0);
        const int nLast = pTable->rowAt(pTable->viewport()->height() - 1);
        ASSERT_GE(nFirst, 0);
        ASSERT_GE(nLast, nFirst);
        for (int nRow = nFirst; nRow <= nLast; ++nRow) {
            SCOPED_TRACE(nRow);
            ASSERT_NE(pTable->cellWidget(nRow, 7), nullptr);
            ASSERT_NE(pTable->cellWidget(nRow, 8), nullptr);
            EXPECT_NE(pTable->cellWidget(nRow, 7)->findChild<QToolButton*>("btnFolder"), nullptr);
            EXPECT_NE(pTable->cellWidget(nRow, 8)->findChild<QToolButton*>("btnUpgrde"), nullptr);
        }
    }
};

TEST_F(CDevUpgradeUILargeFarmTest, RowsGetTheirWidgetsAsTheyComeIntoViewAndWorkThere)
{
    ASSERT_TRUE(WaitUntil([this]() { return ShownTable()->rowCount() == CAMERAS; }, 20000));
    QCoreApplication::processEvents();
    ExpectRowsInViewHaveWidgets();
    // Rows far out of view have none yet: thousands of rows of widgets would cost seconds.
    EXPECT_LT(RowsWithWidgets(), CAMERAS);

    QTableWidget* pTable = ShownTable();
    // Scrolling to the end must give the newly shown rows their widgets once events are processed.
    pTable->verticalScrollBar()->setValue(pTable->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    ExpectRowsInViewHaveWidgets();

    // A button of a row made just now finds its row: the chosen file lands on that row.
    const int nRow = pTable->rowAt(pTable->viewport()->height() - 1);
    ASSERT_GE(nRow, 0);
    const QString strPackage = WritePackage("cam.bin", MODEL);
    m_answerer.Queue(strPackage);
    emit pTable->cellWidget(nRow, 7)->findChild<QToolButton*>("btnFolder")->clicked();
    EXPECT_EQ(pTable->cellWidget(nRow, 7)->findChild<QLabel*>("labFolder")->text(), strPackage);

    // Asking the page for its table makes the rest, for callers that walk every row.
    EXPECT_EQ(m_pPage->Table()->rowCount(), CAMERAS);
    EXPECT_EQ(RowsWithWidgets(), CAMERAS);
}

namespace {

enum ORDER_STEP_KIND
{
    STEP_FOUND,   // a device the search found is reported
    STEP_BY_HAND, // a device added by hand is reported
    STEP_AGAIN,   // the device is reported once more
    STEP_RENAME,  // the device answers with another key, then the page is told it changed
    STEP_HEADER,  // a click on the column's header
    STEP_FILTER,  // the filter with the text, over the devices the manager lists
};

// One step of an order case. szKey is the device's "address:port" key, and nColumn is used only by
// header steps (-1 otherwise).
struct ORDER_STEP
{
    ORDER_STEP_KIND eKind;
    // The device's serial number, which the table shows; the filter's text for a filter.
    const char* szName;
    const char* szKey;
    const char* szModel;
    const char* szType;
    int nColumn;
};

// A found device defaults to model VX-A1 and type IPC; a device added by hand is always IPC.
ORDER_STEP Found(const char* szName, const char* szKey, const char* szModel = "VX-A1", const char* szType = "IPC")
{
    return {STEP_FOUND, szName, szKey, szModel, szType, -1};
}

ORDER_STEP ByHand(const char* szName, const char* szKey, const char* szModel = "VX-A1")
{
    return {STEP_BY_HAND, szName, szKey, szModel, "IPC", -1};
}

ORDER_STEP Again(const char* szName)
{
    return {STEP_AGAIN, szName, "", "", "", -1};
}

ORDER_STEP Rename(const char* szName, const char* szKey)
{
    return {STEP_RENAME, szName, szKey, "", "", -1};
}

ORDER_STEP Header(int nColumn)
{
    return {STEP_HEADER, "", "", "", "", nColumn};
}

ORDER_STEP Filter(const char* szText)
{
    return {STEP_FILTER, szText, "", "", "", -1};
}

// Table columns for model, IP and port.
const int COLUMN_MODEL = 2;
const int COLUMN_IP = 3;
const int COLUMN_PORT = 4;

struct ORDER_CASE
{
    const char* szName;
    std::vector<ORDER_STEP> vecSteps;
    // Rows from the top as "serial address:port", written out from the step-by-step insertion and sort rules.
    std::vector<std::string> vecRows;
};

// Built once on first call. Case one works like this: d2 at .15 is placed above d1 at .20, and
// renaming d2 to .30 leaves it in that row. In the hand-added case, m2 and m1 lead with the later
// first, found cameras follow by address, and the NVRs come last.
const std::vector<ORDER_CASE>& OrderCases()
{
    static const std::vector<ORDER_CASE> s_vecCases = {
        {"a renamed device keeps the row it took when it was added",
         {Found("d1", "192.0.2.20:37777"), Found("d2", "192.0.2.15:37777"), Rename("d2", "192.0.2.30:37777")},
         {"d2 192.0.2.30:37777", "d1 192.0.2.20:37777"}},
        {"a rename does not move the row added before it",
         {Found("a", "192.0.2.10:80"), Found("b", "192.0.2.20:80"), Found("c", "192.0.2.15:80"),
          Rename("a", "192.0.2.30:80")},
         {"a 192.0.2.30:80", "c 192.0.2.15:80", "b 192.0.2.20:80"}},
        {"renames leave the rows out of order and each later device goes before the first greater found row",
         {Found("a", "192.0.2.10:80"), Found("b", "192.0.2.20:80"), Found("c", "192.0.2.30:80"),
          Found("d", "192.0.2.40:80"), Rename("a", "192.0.2.35:80"), Rename("b", "192.0.2.36:80"),
          Found("e", "192.0.2.32:80"), Found("f", "192.0.2.37:80"), Found("g", "192.0.2.36:81"),
          Found("h", "192.0.2.31:80")},
         {"h 192.0.2.31:80", "e 192.0.2.32:80", "a 192.0.2.35:80", "b 192.0.2.36:80", "c 192.0.2.30:80",
          "g 192.0.2.36:81", "f 192.0.2.37:80", "d 192.0.2.40:80"}},
        {"unsorted: devices added by hand lead, the last one first, found ones are passed over by type",
         {Found("n1", "192.0.2.5:80", "VX-N1", "NVR"), Found("f1", "192.0.2.20:80"), ByHand("m1", "192.0.2.50:80"),
          Found("f2", "192.0.2.10:80"), ByHand("m2", "192.0.2.5:80"), Found("f3", "192.0.2.30:80"),
          Found("n2", "192.0.2.1:80", "VX-N1", "NVR")},
         {"m2 192.0.2.5:80", "m1 192.0.2.50:80", "f2 192.0.2.10:80", "f1 192.0.2.20:80", "f3 192.0.2.30:80",
          "n2 192.0.2.1:80", "n1 192.0.2.5:80"}},
        {"rows appended before a header click are placed before the sort",
         {Found("a", "192.0.2.20:80"), Found("b", "192.0.2.10:80"), Found("c", "192.0.2.15:80"),
          Header(COLUMN_MODEL)},
         {"b 192.0.2.10:80", "c 192.0.2.15:80", "a 192.0.2.20:80"}},
        {"sorted by model, a device added by hand goes first among equal models",
         {Found("f1", "192.0.2.10:80", "VX-A1"), Header(COLUMN_MODEL), ByHand("m", "192.0.2.50:80", "VX-A1")},
         {"m 192.0.2.50:80", "f1 192.0.2.10:80"}},
        {"sorted by model in numeric order: by hand first among equals, found last",
         {Found("f1", "192.0.2.10:80", "VX-A10"), Found("f2", "192.0.2.20:80", "VX-A2"), Header(COLUMN_MODEL),
          ByHand("m1", "192.0.2.30:80", "VX-A2"), Found("f3", "192.0.2.5:80", "VX-A2"),
          ByHand("m2", "192.0.2.40:80", "VX-A10")},
         {"m1 192.0.2.30:80", "f2 192.0.2.20:80", "f3 192.0.2.5:80", "m2 192.0.2.40:80", "f1 192.0.2.10:80"}},
        {"sorted by address, a device added by hand goes first among equal addresses",
         {Found("f1", "192.0.2.10:80"), Found("f2", "192.0.2.20:80"), Header(COLUMN_IP),
          ByHand("m", "192.0.2.20:8000")},
         {"f1 192.0.2.10:80", "m 192.0.2.20:8000", "f2 192.0.2.20:80"}},
        {"sorted by address descending, by hand first and found last among equals",
         {Found("f1", "192.0.2.10:80"), Found("f2", "192.0.2.20:80"), Header(COLUMN_IP), Header(COLUMN_IP),
          ByHand("m", "192.0.2.10:81"), Found("f3", "192.0.2.10:82")},
         {"f2 192.0.2.20:80", "m 192.0.2.10:81", "f1 192.0.2.10:80", "f3 192.0.2.10:82"}},
        {"sorted by address, two rows that come to share an address keep the order of a sort after each update",
         {Found("p", "10.0.0.5:80"), Found("q", "10.0.0.6:80"), Header(COLUMN_IP), Rename("p", "10.0.0.9:80"),
          Rename("q", "10.0.0.9:80")},
         {"q 10.0.0.9:80", "p 10.0.0.9:80"}},
        {"sorted by address, rows appended before a rename are placed with the keys they met",
         {Found("a", "192.0.2.10:80"), Found("b", "192.0.2.20:80"), Found("c", "192.0.2.30:80"), Header(COLUMN_IP),
          Rename("c", "192.0.2.20:81"), Found("d", "192.0.2.20:82"), ByHand("m", "192.0.2.20:83"),
          Rename("b", "192.0.2.5:80")},
         {"b 192.0.2.5:80", "a 192.0.2.10:80", "m 192.0.2.20:83", "c 192.0.2.20:81", "d 192.0.2.20:82"}},
        {"sorted by model, a device added by hand that the filter left out goes first when reported again",
         {Filter("192.168.7."), Header(COLUMN_MODEL), Again("ORDR0003")},
         {"ORDR0003 192.168.9.30:37777", "ORDR0001 192.168.7.22:37777", "ORDR0002 192.168.7.21:37777"}},
        {"sorted by port, a device added by hand that the filter left out goes first when reported again",
         {Filter("192.168.7."), Header(COLUMN_PORT), Again("ORDR0003")},
         {"ORDR0003 192.168.9.30:37777", "ORDR0002 192.168.7.21:37777", "ORDR0001 192.168.7.22:37777"}},
    };
    return s_vecCases;
}

// The same steps are run at three paces; each must give the same table.
enum ORDER_PACE
{
    PACE_BURST,     // every step before the event loop turns
    PACE_READ_EACH, // the table is read after each step
    PACE_TURN_EACH, // the event loop turns after each step
};

} // namespace

// Two cameras found by the search, of two models, and one on another subnet that is added by hand.
class CDevUpgradeUIOrderTest : public CDevUpgradeUITest
{
protected:
    void SetUp() override
    {
        m_strFarmText = R"({"defaultAccounts": [{"user": "admin", "password": "Upg-pass-1"}], "devices": [
            {"serial": "ORDR0001", "mac": "02:32:00:00:00:01", "address": "local+22", "model": "VX-A1",
             "detailTypeEx": "VX-A1"},
            {"serial": "ORDR0002", "mac": "02:32:00:00:00:02", "address": "local+21", "model": "VX-B2",
             "detailTypeEx": "VX-B2"},
            {"serial": "ORDR0003", "mac": "02:32:00:00:00:03", "address": "192.168.9.30", "model": "VX-A1",
             "detailTypeEx": "VX-A1"}]})";
        CDevUpgradeUITest::SetUp();
    }

    // Returns null when the manager lists no device with that serial.
    IDevice* ListedDevice(const char* szSerial) const
    {
        for (IDevice* pDevice : m_pManager->GetDeviceList()) {
            if (std::string(pDevice->m_stSearchInfo.szSerialNo) == szSerial)
                return pDevice;
        }
        return nullptr;
    }

    // The rows as the user sees them, each also numbered from 1.
    std::vector<std::string> RowsShown() const
    {
        std::vector<std::string> vecRows;
        QTableWidget* pTable = m_pPage->Table();
        for (int nRow = 0; nRow < pTable->rowCount(); ++nRow) {
            // Each row's number column must match its position after every change of order.
            EXPECT_EQ(pTable->item(nRow, 1)->text(), QString::number(nRow + 1));
            vecRows.push_back((pTable->item(nRow, 5)->text() + " " + pTable->item(nRow, 3)->text() + ":" +
                               pTable->item(nRow, 4)->text())
                                  .toStdString());
        }
        return vecRows;
    }

    void RunStep(const ORDER_STEP& s, std::map<std::string, std::unique_ptr<CDevice>>& mapRecords)
    {
        switch (s.eKind) {
        case STEP_FOUND:
        case STEP_BY_HAND: {
            // Not listed anywhere: the page only reads its record.
            auto& pDevice = mapRecords[s.szName];
            pDevice = std::make_unique<CDevice>();
            pDevice->m_strKey = s.szKey;
            pDevice->m_strDevType = s.szType;
            pDevice->m_bManualAdd = s.eKind == STEP_BY_HAND;
            pDevice->m_stSearchInfo.nIPVersion = 4;
            // Copies at most size - 1 characters, leaving the last byte for a terminator.
            std::strncpy(pDevice->m_stSearchInfo.szSerialNo, s.szName, sizeof(pDevice->m_stSearchInfo.szSerialNo) - 1);
            std::strncpy(pDevice->m_stSearchInfo.szDetailTypeEx, s.szModel,
                         sizeof(pDevice->m_stSearchInfo.szDetailTypeEx) - 1);
            m_pPage->AddDevice(pDevice.get());
            break;
        }
        case STEP_AGAIN: {
            const auto it = mapRecords.find(s.szName);
            // Prefers the step's own record and falls back to the device the manager lists, as in
            // the filter cases' ORDR0003.
            IDevice* pDevice = it != mapRecords.end() ? it->second.get() : ListedDevice(s.szName);
            ASSERT_NE(pDevice, nullptr) << s.szName;
            m_pPage->AddDevice(pDevice);
            break;
        }
        case STEP_RENAME: {
            CDevice* pDevice = mapRecords.at(s.szName).get();
            // Changes the key in place, then tells the page the device changed.
            pDevice->m_strKey = s.szKey;
            m_pPage->UpdateDevice(pDevice);
            break;
        }
        case STEP_HEADER:
            m_pPage->SlotTableDeviveHeaderClicked(s.nColumn);
            break;
        case STEP_FILTER:
            m_pPage->SearchEdit()->setText(s.szName);
            m_pPage->SlotBtnFilterClicked();
            break;
        }
    }
};

// Rows placed later in a batch must give the table that placing each device as it comes gives, whenever the
// event loop turns and whoever reads the table.
TEST_F(CDevUpgradeUIOrderTest, SequencesGiveTheOrderOfPlacingEachDeviceAsItComes)
{
    int nErr = -1;
    // The login adds ORDR0003 by hand; the checks after it confirm it is listed as manual and that
    // three devices are listed.
    ASSERT_TRUE(m_pManager->LoginDevice("192.168.9.30", 37777, "admin", "Upg-pass-1", &nErr, false)) << nErr;
    QCoreApplication::processEvents();
    ASSERT_NE(ListedDevice("ORDR0003"), nullptr);
    ASSERT_TRUE(ListedDevice("ORDR0003")->m_bManualAdd.load());
    ASSERT_EQ(m_pManager->GetDeviceList().size(), 3u);

    const std::pair<ORDER_PACE, const char*> arrPaces[] = {
        {PACE_BURST, "in one burst"}, {PACE_READ_EACH, "read after each step"}, {PACE_TURN_EACH, "event loop turns"}};
    for (const ORDER_CASE& c : OrderCases()) {
        SCOPED_TRACE(c.szName);
        for (const auto& pace : arrPaces) {
            SCOPED_TRACE(pace.second);
            std::map<std::string, std::unique_ptr<CDevice>> mapRecords;
            // Each run starts from an empty page.
            m_pPage->DoCommand("Refresh", QVariant());
            for (const ORDER_STEP& s : c.vecSteps) {
                RunStep(s, mapRecords);
                if (pace.first == PACE_READ_EACH)
                    m_pPage->Devices();
                else if (pace.first == PACE_TURN_EACH)
                    QCoreApplication::processEvents();
            }
            EXPECT_EQ(RowsShown(), c.vecRows);
            // The page points at the records: empty it before they go.
            m_pPage->DoCommand("Refresh", QVariant());
            QCoreApplication::processEvents();
        }
    }
}

// No device of its own: the growth test hands the page its records.
class CDevUpgradeUIGrowthTest : public CDevUpgradeUITest
{
protected:
    void SetUp() override
    {
        // No farm devices, so the page holds only the records the test creates.
        m_strFarmText = R"({"defaultAccounts": [{"user": "admin", "password": "Upg-pass-1"}], "devices": []})";
        CDevUpgradeUITest::SetUp();
    }
};

// A run of devices that come out of order is put in place by one placing: about two sorts of the rows and a few
// reads of each. A walk from the top for each appended row compares about n / 4 rows for each.
TEST_F(CDevUpgradeUIGrowthTest, PlacingARunOfRowsGrowsLinearly)
{
    const int nDevices = 4000;
    std::vector<std::unique_ptr<CDevice>> vecDevices;
    for (int i = 0; i < nDevices; ++i) {
        vecDevices.push_back(std::make_unique<CDevice>());
        CDevice& device = *vecDevices.back();
        device.m_strKey = "10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1) + ":37777";
        device.m_strDevType = i % 5 ? "IPC" : "NVR";
        device.m_stSearchInfo.nIPVersion = 4;
        std::snprintf(device.m_stSearchInfo.szSerialNo, sizeof(device.m_stSearchInfo.szSerialNo), "GROW%05d", i);
        std::strcpy(device.m_stSearchInfo.szDetailTypeEx, "VX-A1");
    }
    m_pPage->DoCommand("Refresh", QVariant());
    // Counters start from zero so only this placing is measured.
    CLookupWork::Reset();
    // Found out of address order (7919 is prime to the count), in one burst as a search delivers them.
    for (int i = 0; i < nDevices; ++i)
        m_pPage->AddDevice(vecDevices[static_cast<size_t>((static_cast<long long>(i) * 7919) % nDevices)].get());
    const QVector<IDevice*> vecRows = m_pPage->Devices();
    const CLookupWork::COUNTS stWork = CLookupWork::Counts();
    RecordProperty("comparisons", static_cast<int>(stWork.nComparisons));
    RecordProperty("rows_visited", static_cast<int>(stWork.nRowsVisited));
    // log2(4000) is about 11.97. That puts the comparison bounds near 11,965 and 287,000, and the
    // row visits between 4,000 and 32,000.
    const double dLog = std::log2(static_cast<double>(nDevices));
    EXPECT_GE(stWork.nRowsPlaced, nDevices / 2);
    // Floors: the placing sorts the rows and reads each of them.
    EXPECT_GE(stWork.nComparisons, static_cast<qint64>(0.25 * nDevices * dLog));
    EXPECT_LE(stWork.nComparisons, static_cast<qint64>(6 * nDevices * dLog));
    EXPECT_GE(stWork.nRowsVisited, nDevices);
    EXPECT_LE(stWork.nRowsVisited, 8 * nDevices);
    // Cameras before recorders, each type by address.
    ASSERT_EQ(vecRows.size(), nDevices);
    for (int nRow = 1; nRow < nDevices; ++nRow) {
        const auto rank = [](const IDevice* pDevice) {
            // Skips "GROW" to get the index, which rises with the address. Ranking by (is NVR,
            // index) means cameras come first, then recorders, each strictly in address order.
            const int nAt = std::stoi(pDevice->m_stSearchInfo.szSerialNo + 4);
            return std::make_pair(pDevice->m_strDevType == "NVR", nAt);
        };
        ASSERT_LT(rank(vecRows[nRow - 1]), rank(vecRows[nRow])) << "row " << nRow;
    }
    // The page points at the records: empty it before they go.
    m_pPage->DoCommand("Refresh", QVariant());
    QCoreApplication::processEvents();
}
