#include "CSimCallHold.h"
#include "CDeviceTestBase.h"

#include "CQueuedDialogAnswerer.h"
#include "WaitUntil.h"

#include "device/CDevice.h"
#include "device/CDeviceManager.h"
#include "foundation/DialogSeam.h"
#include "system/CSystemConfigUI.h"
#include "widgets/CNotifyDlg.h"
#include "widgets/QPasswordEdit.h"

#include "bksim.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <cstring>
#include <memory>
#include <mutex>
#include <string>

namespace {

const char PASSWORD[] = "Ops-Admin-01";

IDevice* ItemDevice(const QTreeWidgetItem* pItem)
{
    return static_cast<IDevice*>(pItem->data(0, Qt::UserRole).value<void*>());
}

// The first sheet's rows as openpyxl reads them.
QJsonArray ReadRows(const QString& strPath)
{
    QProcess process;
    process.start("/usr/bin/python3",
                  {"-c", "import json,sys,openpyxl\n"
                         "ws=openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                         "print(json.dumps([[c.value for c in r] for r in ws.iter_rows()]))",
                   strPath});
    if (!process.waitForFinished(20000) || process.exitCode() != 0)
        return QJsonArray();
    return QJsonDocument::fromJson(process.readAllStandardOutput()).array();
}

} // namespace

class CSystemConfigUIOperationsTest : public CDeviceTestBase
{
protected:
    void SetUp() override
    {
        CDeviceTestBase::SetUp();
        m_localeBefore = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        SetDialogAnswerer(&m_answerer);
        // Pictures look as in the program: with its style sheet.
        if (!qEnvironmentVariable("VDPROVIX_TEST_SHOTS").isEmpty()) {
            QFile fileStyle(QString(VD_TEST_DATA) + "/../../resources/mainstyle.qss");
            if (fileStyle.open(QIODevice::ReadOnly))
                qApp->setStyleSheet(QString::fromUtf8(fileStyle.readAll()));
        }
        m_pWindow = std::make_unique<QWidget>();
        m_pWindow->resize(1200, 700);
        auto* pLayout = new QVBoxLayout(m_pWindow.get());
        m_pPage = new CSystemConfigUI(m_pWindow.get());
        pLayout->addWidget(m_pPage);
        m_pWindow->show();
        SearchFarm();
    }

    void TearDown() override
    {
        // Every worker has reported before the sessions are counted.
        WaitUntil([this] { return m_pPage->m_nRunningOps == 0; }, 10000);
        for (int i = 11; i <= 19; ++i) {
            if (IDevice* pDevice = Listed(Local(i)))
                static_cast<CDevice*>(pDevice)->Logout();
        }
        m_pWindow.reset();
        m_pPage = nullptr;
        SetDialogAnswerer(nullptr);
        qApp->setStyleSheet(QString());
        QLocale::setDefault(m_localeBefore);
        CDeviceTestBase::TearDown();
    }

    void SearchFarm()
    {
        LoadFarm("farm-system-ops.json");
        CDeviceManager* pManager = Manager();
        QObject::connect(pManager, &CDeviceManager::SigInsertDevice, &m_receiver,
                         [](IDevice* pDevice) {
                             std::strncpy(pDevice->m_szUserName, "admin", sizeof(pDevice->m_szUserName) - 1);
                             std::strncpy(pDevice->m_szPassword, PASSWORD, sizeof(pDevice->m_szPassword) - 1);
                         },
                         Qt::QueuedConnection);
        QObject::connect(pManager, &CDeviceManager::SigHandleDeviceMessage, &m_receiver,
                         [this](STMESSAGE stMsg) {
                             if (!m_pPage)
                                 return;
                             if (stMsg.nMsgType == MSG_DEVICE_STATE && stMsg.nStatus == MSG_STATUS_OFFLINE)
                                 m_pPage->HandleDeviceOffline(stMsg.pDevice);
                             else if (stMsg.nMsgType == MSG_SYSTEM)
                                 m_pPage->HandleDeviceMessage(stMsg);
                         },
                         Qt::QueuedConnection);
        m_vecFinished.clear();
        ASSERT_TRUE(pManager->StartSearchThread(SF_SEARCH_BROADCAST, 0, "", false));
        ASSERT_TRUE(WaitUntil([this] { return !m_vecFinished.empty(); }, 10000));
        QCoreApplication::processEvents();
        m_pPage->SlotBtnFilterClicked();
    }

    QTreeWidgetItem* ItemAt(int nOffset) const
    {
        QTreeWidget* pTree = m_pPage->DeviceTree();
        for (int i = 0; i < pTree->topLevelItemCount(); ++i) {
            QTreeWidgetItem* pGroup = pTree->topLevelItem(i);
            for (int j = 0; j < pGroup->childCount(); ++j) {
                if (pGroup->child(j)->text(0).startsWith(QString::fromStdString(Local(nOffset)) + ":"))
                    return pGroup->child(j);
            }
        }
        return nullptr;
    }

    void Check(std::initializer_list<int> lstOffsets)
    {
        for (int nOffset : lstOffsets)
            ItemAt(nOffset)->setCheckState(0, Qt::Checked);
    }

    QString Result(int nOffset) const { return ItemAt(nOffset)->data(1, Qt::UserRole).toString().section('|', 1); }

    bool WaitIdle(int nMs = 10000)
    {
        return WaitUntil([this] { return m_pPage->m_nRunningOps == 0 && m_pPage->m_nRunningThreads == 0; }, nMs);
    }

    QString Notice() const { return m_pPage->NotifyDlg()->Message(); }

    // A picture of the page for a look by eye, only when VDPROVIX_TEST_SHOTS names a folder.
    void Grab(const char* szName)
    {
        const QString strDir = qEnvironmentVariable("VDPROVIX_TEST_SHOTS");
        if (strDir.isEmpty())
            return;
        QDir().mkpath(strDir);
        m_pWindow->grab().save(strDir + "/sysops-" + szName + ".png");
    }

    CQueuedDialogAnswerer m_answerer;
    std::unique_ptr<QWidget> m_pWindow;
    CSystemConfigUI* m_pPage = nullptr;
    QLocale m_localeBefore;
    QTemporaryDir m_dir;
};

TEST_F(CSystemConfigUIOperationsTest, NothingCheckedRefusesEveryButtonFirst)
{
    // Even a button whose own check would fail first says that nothing is checked.
    m_pPage->editDevName->clear();
    QList<QPushButton*> lstButtons = m_pPage->OperationTable().keys();
    lstButtons << m_pPage->btnSaveSyncRemote;
    for (QPushButton* pButton : lstButtons) {
        m_pPage->NotifyDlg()->ShowMsg(QString(), NOTIFY_OK, false);
        // Through the signal: a disabled button (the password change) is refused the same way.
        emit pButton->clicked(false);
        EXPECT_EQ(Notice(), "Please select at least one device.") << pButton->text().toStdString();
    }
    EXPECT_EQ(m_answerer.Requests().size(), 0);
    EXPECT_EQ(m_pPage->m_nRunningOps, 0);
}

TEST_F(CSystemConfigUIOperationsTest, EightDevicesRunAtMostFiveAtOnce)
{
    Check({11, 12, 13, 14, 15, 16, 17, 18});
    m_pPage->editDevName->setText("Yard");
    // The devices are held until five calls wait at them: then five threads run (the start loop counts a
    // thread as it starts it), all eight devices are still outstanding, and a press is refused.
    int nBusyAtFull = -1;
    int nThreadsAtFull = -1;
    QString strNoticeAtFull;
    std::vector<std::string> vecSerials;
    for (int i = 1; i <= 8; ++i)
        vecSerials.push_back("SO000" + std::to_string(i));
    CSimCallHold hold(vecSerials);
    hold.ReleaseWhenHeld(5, [&] {
        nBusyAtFull = m_pPage->m_nRunningOps;
        nThreadsAtFull = m_pPage->MaxRunningThreads();
        m_pPage->btnSaveDevName->click();
        strNoticeAtFull = Notice();
    });
    m_pPage->btnSaveDevName->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(nBusyAtFull, 8);
    EXPECT_EQ(nThreadsAtFull, 5);
    EXPECT_EQ(strNoticeAtFull, "Setting up. Please wait...");
    EXPECT_EQ(m_pPage->MaxRunningThreads(), 5);
    for (int i = 11; i <= 18; ++i)
        EXPECT_EQ(Result(i), "Set Device Name|Succeed.") << i;
    // The name reads back from the device.
    m_pPage->editDevName->clear();
    m_pPage->SlotItemDoubleClicked(ItemAt(13), 0);
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(m_pPage->editDevName->text(), "Yard");
}

TEST_F(CSystemConfigUIOperationsTest, DeclinedConfirmationStartsNothingAndAcceptedOnesRun)
{
    Check({11, 12});
    const int nBefore = m_pPage->MessageCount();
    for (QPushButton* pButton : {m_pPage->btnRebootDev, m_pPage->btnFactoryDefault, m_pPage->btnDefault}) {
        m_answerer.Queue("Cancel");
        pButton->click();
        EXPECT_EQ(m_pPage->m_nRunningOps, 0);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(m_pPage->MessageCount(), nBefore);
    EXPECT_TRUE(ItemAt(11)->data(1, Qt::UserRole).toString().isEmpty());

    m_answerer.Queue("OK");
    m_pPage->btnRebootDev->click();
    EXPECT_EQ(m_answerer.ShownTexts().last(), "Are you sure you want to reboot?");
    ASSERT_TRUE(WaitIdle());
    // A rebooting device drops its session, and the drop may reach the page before the reboot's own result:
    // the page then counts the device as done and shows the drop until that result replaces it.
    ASSERT_TRUE(WaitUntil([&] { return m_pPage->MessageCount() >= nBefore + 2; }));
    EXPECT_EQ(Result(11), "Manual Reboot|Succeed.");
    EXPECT_EQ(Result(12), "Manual Reboot|Succeed.");
    EXPECT_EQ(ItemAt(13)->data(1, Qt::UserRole).toString(), QString());
}

TEST_F(CSystemConfigUIOperationsTest, TimeOperationsAndDstChecksEndToEnd)
{
    Check({11, 18});
    m_pPage->btnSyncPc->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Result(11), "Sync PC|Succeed.");
    EXPECT_EQ(Result(18), "Sync PC|Succeed.");

    // Camera time sync: 24 hours are sent as 1440 minutes; unchecked sends 0 without checking the edit.
    m_pPage->chkTimeSyncEnable->setChecked(true);
    m_pPage->editTimeSyncPeriod->setText("24");
    m_pPage->btnSaveTimeSync->click();
    EXPECT_EQ(m_pPage->Settings().nRemoteTimeSyncPeriod, 1440);
    ASSERT_TRUE(WaitIdle());
    m_pPage->chkTimeSyncEnable->setChecked(false);
    m_pPage->editTimeSyncPeriod->clear();
    m_pPage->btnSaveTimeSync->click();
    EXPECT_EQ(m_pPage->Settings().nRemoteTimeSyncPeriod, 0);
    ASSERT_TRUE(WaitIdle());

    // Swapped DST points are refused before any device is touched.
    m_pPage->combDateFormat->setCurrentIndex(0);
    m_pPage->combTimeFormat->setCurrentIndex(1);
    m_pPage->chkDstEnable->setChecked(true);
    m_pPage->combDstStartMonth->setCurrentIndex(9);
    m_pPage->combDstEndMonth->setCurrentIndex(2);
    for (QComboBox* pCombo : {m_pPage->combDstStartWeek, m_pPage->combDstStartDay, m_pPage->combDstEndWeek,
                              m_pPage->combDstEndDay})
        pCombo->setCurrentIndex(0);
    const int nBefore = m_pPage->MessageCount();
    m_pPage->btnSaveDst->click();
    EXPECT_EQ(Notice(), "Begin time can't exceed end time!");
    EXPECT_EQ(m_pPage->m_nRunningOps, 0);
    m_pPage->combDstStartMonth->setCurrentIndex(2);
    m_pPage->combDstEndMonth->setCurrentIndex(9);
    m_pPage->btnSaveDst->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_GT(m_pPage->MessageCount(), nBefore);
    EXPECT_EQ(Result(11).section('|', 0, 0), "DST Save");
}

TEST_F(CSystemConfigUIOperationsTest, UncheckedDropChangesNothingAndALateSuccessReplacesOffline)
{
    BK_SimSetLatency("SO0002", 300);
    Check({11, 12});
    m_pPage->btnSyncPc->click();
    const int nBusy = m_pPage->m_nRunningOps;
    m_pPage->HandleDeviceOffline(ItemDevice(ItemAt(13)));
    EXPECT_EQ(m_pPage->m_nRunningOps, nBusy);
    ASSERT_TRUE(WaitUntil([this] { return !Result(11).isEmpty(); }, 30000));
    // A device that already reported is not counted again when it drops.
    m_pPage->HandleDeviceOffline(ItemDevice(ItemAt(11)));
    EXPECT_EQ(Result(11), "Sync PC|Succeed.");
    ASSERT_EQ(m_pPage->m_nRunningOps, 1);
    m_pPage->HandleDeviceOffline(ItemDevice(ItemAt(12)));
    EXPECT_EQ(m_pPage->m_nRunningOps, 0);
    EXPECT_EQ(Result(12), "Disconnect|Device is offline.");
    Grab("offline");
    ASSERT_TRUE(WaitUntil([this] { return Result(12) == "Sync PC|Succeed."; }, 30000));
    EXPECT_EQ(m_pPage->m_nRunningOps, 0);
}

TEST_F(CSystemConfigUIOperationsTest, ExportWritesOneRowPerKindAndImportsAgain)
{
    BK_SimSetFailure("SO0001", "ExportConfigFile", 0x80000017);
    Check({11, 12, 13, 14, 18});
    const QString strIndex = m_dir.filePath("index.xlsx");
    m_answerer.Queue(strIndex);
    m_pPage->btnExportConfig->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_FALSE(m_pPage->ExportPending());
    EXPECT_EQ(Result(11).section('|', 0, 0), "Export PackConfig");
    EXPECT_NE(Result(11), "Export PackConfig|Succeed.");
    const QJsonArray rows = ReadRows(strIndex);
    ASSERT_EQ(rows.size(), 3) << QJsonDocument(rows).toJson().toStdString();
    EXPECT_EQ(rows.at(0).toArray().at(3).toString(), "Config File Storage Path");
    EXPECT_EQ(rows.at(1).toArray().at(0).toString(), "IPC");
    EXPECT_EQ(rows.at(2).toArray().at(0).toString(), "NVR");
    // The first camera to report gives the row: one of the three that succeeded.
    const QString strCameraFile = rows.at(1).toArray().at(3).toString();
    EXPECT_TRUE(strCameraFile.startsWith(m_dir.path() + "/DeviceConfig192.168.7.1")) << strCameraFile.toStdString();
    EXPECT_TRUE(QFile::exists(strCameraFile));
    EXPECT_FALSE(QFile::exists(m_dir.filePath("DeviceConfig192.168.7.11.backup")));

    // The index goes back to every checked device of its kinds.
    m_answerer.Queue("OK");
    m_answerer.Queue(strIndex);
    m_pPage->btnImportConfig->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Result(12), "Import PackConfig|Succeed.");
    EXPECT_EQ(Result(18), "Import PackConfig|Succeed.");
    Grab("import");
}

TEST_F(CSystemConfigUIOperationsTest, AModelHoldingColonsKeepsItsColumnAndImportsAgain)
{
    Check({19});
    const QString strIndex = m_dir.filePath("colons.xlsx");
    m_answerer.Queue(strIndex);
    m_pPage->btnExportConfig->click();
    ASSERT_TRUE(WaitIdle());
    ASSERT_EQ(Result(19).toStdString(), "Export PackConfig|Succeed.");
    const QJsonArray rows = ReadRows(strIndex);
    ASSERT_EQ(rows.size(), 2) << QJsonDocument(rows).toJson().toStdString();
    // Type and model are both "VX:Q1" here: the type ends at the first colon, the version starts after the
    // last, and the joined cells give the device's key back.
    const QJsonArray row = rows.at(1).toArray();
    EXPECT_EQ(row.at(0).toString().toStdString(), "VX");
    EXPECT_EQ(row.at(1).toString().toStdString(), "Q1:VX:Q1");
    EXPECT_FALSE(row.at(2).toString().isEmpty());
    EXPECT_FALSE(row.at(2).toString().contains(':'));
    EXPECT_EQ(row.at(3).toString(), m_dir.filePath("DeviceConfig" + QString::fromStdString(Local(19)) + ".backup"));

    m_answerer.Queue("OK");
    m_answerer.Queue(strIndex);
    m_pPage->btnImportConfig->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Result(19).toStdString(), "Import PackConfig|Succeed.");
}

TEST_F(CSystemConfigUIOperationsTest, ARowTooLongForACellIsRefusedWithOneNoticeAndTheRestImportsAgain)
{
    Check({12, 18});
    IDevice* pLong = ItemDevice(ItemAt(12));
    // The search record holds a short model only, but the type text's part after its first colon lands in the
    // model column too (as for the device at .19): a long one gives a model of more than 32,767 characters.
    std::string strTypeBefore;
    {
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        strTypeBefore = pLong->m_strDevType;
        pLong->m_strDevType = "IPC:" + std::string(32768, 'M');
    }
    const QString strIndex = m_dir.filePath("long.xlsx");
    m_answerer.Queue(strIndex);
    m_pPage->btnExportConfig->click();
    ASSERT_TRUE(WaitIdle());
    {
        std::lock_guard<std::mutex> lock(CDeviceManager::GlobalLock());
        pLong->m_strDevType = strTypeBefore;
    }
    // The device's own backup is written; only its index row is refused, and the device is named.
    EXPECT_EQ(Result(12).toStdString(), "Export PackConfig|Succeed.");
    EXPECT_EQ(Notice().toStdString(), "The export index " + strIndex.toStdString() + " was saved without the row of " +
                                          pLong->m_strKey + ": its text is longer than a workbook cell can hold.");
    const QJsonArray rows = ReadRows(strIndex);
    ASSERT_EQ(rows.size(), 3) << QJsonDocument(rows).toJson().left(400).toStdString();
    EXPECT_EQ(rows.at(1).toArray(), QJsonArray({QJsonValue(), QJsonValue(), QJsonValue(), QJsonValue()}));
    EXPECT_EQ(rows.at(2).toArray().at(0).toString(), "NVR");

    m_answerer.Queue("OK");
    m_answerer.Queue(strIndex);
    m_pPage->btnImportConfig->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Result(18).toStdString(), "Import PackConfig|Succeed.");
}

TEST_F(CSystemConfigUIOperationsTest, ExportOfFailingDevicesWritesTheHeaderAndALastDropWritesTheIndex)
{
    BK_SimSetFailure("SO0001", "ExportConfigFile", 0x80000017);
    Check({11});
    const QString strFailed = m_dir.filePath("failed.xlsx");
    m_answerer.Queue(strFailed);
    m_pPage->btnExportConfig->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(ReadRows(strFailed).size(), 1);

    BK_SimSetFailure("SO0001", "ExportConfigFile", 0);
    // The device holds its export until it has dropped.
    CSimCallHold hold({"SO0002"});
    ItemAt(11)->setCheckState(0, Qt::Unchecked);
    Check({12, 13});
    const QString strIndex = m_dir.filePath("dropped.xlsx");
    m_answerer.Queue(strIndex);
    m_pPage->btnExportConfig->click();
    ASSERT_TRUE(WaitUntil([this] { return Result(13) == "Export PackConfig|Succeed."; }, 30000));
    EXPECT_FALSE(QFile::exists(strIndex));
    // The last outstanding device drops: the index is written at once, from what is in.
    m_pPage->HandleDeviceOffline(ItemDevice(ItemAt(12)));
    EXPECT_TRUE(QFile::exists(strIndex));
    EXPECT_EQ(ReadRows(strIndex).size(), 2);
    hold.ReleaseAll();
    ASSERT_TRUE(WaitIdle());
}

TEST_F(CSystemConfigUIOperationsTest, CsvImportAndItsTemplateErrors)
{
    Check({11});
    const QString strCsv = m_dir.filePath("index.csv");
    QFile file(strCsv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Type,Model,Version\nIPC,VX,1\n");
    file.close();
    m_answerer.Queue("OK");
    m_answerer.Queue(strCsv);
    m_pPage->btnImportConfig->click();
    EXPECT_EQ(Notice(), "Failed to import the configuration files. Might be the template error.");
    EXPECT_EQ(m_pPage->m_nRunningOps, 0);
    // Without a matching entry the device reports that it has no file.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("Type,Model,Version,Path\nNVR, X , 1 ,/nowhere\n");
    file.close();
    m_answerer.Queue("OK");
    m_answerer.Queue(strCsv);
    m_pPage->btnImportConfig->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Result(11).section('|', 0, 0), "Import PackConfig");
    EXPECT_NE(Result(11), "Import PackConfig|Succeed.");
    EXPECT_EQ(m_pPage->Settings().mapBackupFiles.count("NVR:X:1"), 1u);
}

TEST_F(CSystemConfigUIOperationsTest, PasswordRulesThenChangeAndAFailureAfterASuccessKeepsTheRules)
{
    Check({11, 12});
    m_pPage->btnCheckPsd->click();
    EXPECT_EQ(Notice(), "The old password is empty.");
    m_pPage->editPsdOld->setText(PASSWORD);
    m_pPage->btnCheckPsd->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_TRUE(m_pPage->editPsdNew->isEnabled());

    // A later failure of another device keeps the rules the first one reported.
    STMESSAGE stFail;
    stFail.pDevice = ItemDevice(ItemAt(12));
    stFail.nMsgType = MSG_SYSTEM;
    stFail.emOperate = OPERATE_GET_PASSWORD_RULES;
    stFail.nStatus = 1;
    stFail.nErrCode = 0x80000002;
    const int nMaxBefore = m_pPage->Settings().pPasswordRule->nMaxLength;
    m_pPage->HandleDeviceMessage(stFail);
    EXPECT_EQ(m_pPage->Settings().pPasswordRule->nMaxLength, nMaxBefore);

    m_pPage->editPsdNew->setText("Short-1");
    m_pPage->editPsdConfirm->setText("Short-1");
    m_pPage->btnModifyPsd->click();
    EXPECT_EQ(Notice(), "The new password should consist of at least 8 characters.");
    m_pPage->editPsdNew->setText("Ops-Admin-02");
    m_pPage->editPsdConfirm->setText("Ops-Admin-03");
    m_pPage->btnModifyPsd->click();
    EXPECT_EQ(Notice(), "Passwords do not match.");
    m_pPage->editPsdConfirm->setText("Ops-Admin-02");
    m_pPage->btnModifyPsd->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Result(11), "Modify Password|Succeed.");
    EXPECT_FALSE(m_pPage->editPsdNew->isEnabled());
    EXPECT_STREQ(ItemDevice(ItemAt(11))->m_szPassword, "Ops-Admin-02");
}

TEST_F(CSystemConfigUIOperationsTest, DeviceDroppingMidOperationEndsItsRowOnceAndFreesThePage)
{
    // A first operation logs the device in, so the drop also reaches the page through the disconnect callback.
    Check({11, 12});
    m_pPage->btnSyncPc->click();
    ASSERT_TRUE(WaitIdle());
    // Long enough that the drop below lands inside the call even on a loaded machine.
    BK_SimSetLatency("SO0002", 2500);
    m_pPage->btnSyncPc->click();
    ASSERT_TRUE(BK_SimSetDeviceOnline("SO0002", false));
    // Whichever comes first, the broken call's failure or the offline notice, the device counts once.
    ASSERT_TRUE(WaitIdle());
    // The row ends with the device's own failure (the broken call, or the login that followed the drop).
    ASSERT_TRUE(WaitUntil([this] { return !Result(12).isEmpty() && !Result(12).startsWith("Disconnect"); }, 30000))
        << Result(12).toStdString();
    EXPECT_FALSE(Result(12).endsWith("Succeed."));
    EXPECT_EQ(Result(11), "Sync PC|Succeed.");
    QCoreApplication::processEvents();
    EXPECT_EQ(m_pPage->m_nRunningOps, 0);
    EXPECT_EQ(m_pPage->m_nRunningThreads, 0);
    Grab("dropped");
    ASSERT_TRUE(BK_SimSetDeviceOnline("SO0002", true));
    // The page takes the next press.
    m_pPage->btnSyncPc->click();
    ASSERT_TRUE(WaitIdle());
    EXPECT_EQ(Result(11), "Sync PC|Succeed.");
}
