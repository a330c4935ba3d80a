#include "CDevListTestBase.h"

#include "SessionCheck.h"
#include "WaitUntil.h"

#include "device/CDeviceManager.h"
#include "device/IDevice.h"
#include "devlist/SearchRecordText.h"
#include "foundation/CInitInfoCfg.h"
#include "os/LocalAddresses.h"

#include "bksim.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstring>

void CDevListTestBase::SetUp()
{
    CVdTestBase::SetUp();
    // The locale in force before the test is saved so TearDown can restore it.
    m_localeBefore = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    g_InitInfoCfg.values = g_InitInfoCfg.defaults;
    SetLocalAddressProvider([]() { return QList<LOCAL_IPV4_ADDRESS>{{"192.168.7.5", "255.255.255.0"}}; });
    BK_SimSetLocalAddresses("192.168.7.5");
    // Allows the GetInstance call in ShowPageAndSearch, or in a test, to create a fresh manager.
    CDeviceManager::AllowCreation();
}

void CDevListTestBase::TearDown()
{
    // Deleting the window deletes the page, which is its child.
    m_pWindow.reset();
    // Signals still queued arrive below; the page's handlers skip them once it is gone.
    m_pPage = nullptr;
    if (m_pManager)
    {
        // Waits up to 30 s for the workers, then lets queued signals arrive before the session
        // check and the release.
        m_pManager->WaitWorkersIdle(30000);
        QCoreApplication::processEvents();
        ExpectNoSessionLeftOpen(m_pManager);
        CDeviceManager::ReleaseInstance();
        m_pManager = nullptr;
    }
    BK_SimSetLocalAddresses(nullptr);
    SetLocalAddressProvider(nullptr);
    g_InitInfoCfg.values = g_InitInfoCfg.defaults;
    QLocale::setDefault(m_localeBefore);
    CVdTestBase::TearDown();
}

void CDevListTestBase::SearchFarm(const char* szFarm)
{
    const std::string strPath = std::string(VD_TEST_DATA) + "/farms/" + szFarm;
    char szError[512] = {};
    // ASSERT in a void helper returns only from the helper; the calling test goes on unless it
    // checks for a fatal failure.
    ASSERT_TRUE(BK_SimLoadFarm(strPath.c_str(), szError, sizeof(szError))) << szError;
    ShowPageAndSearch();
}

void CDevListTestBase::SearchFarmText(const std::string& strFarm)
{
    char szError[512] = {};
    ASSERT_TRUE(BK_SimLoadFarmText(strFarm.c_str(), szError, sizeof(szError))) << szError;
    ShowPageAndSearch();
}

void CDevListTestBase::ShowPageAndSearch()
{
    // GetInstance creates the manager here, since SetUp allowed creation.
    m_pManager = CDeviceManager::GetInstance();
    ASSERT_NE(m_pManager, nullptr);
    m_pWindow = std::make_unique<QWidget>();
    m_pWindow->resize(1400, 700);
    auto* pLayout = new QVBoxLayout(m_pWindow.get());
    m_pPage = new CDevManagerUI(m_pWindow.get());
    pLayout->addWidget(m_pPage);
    m_pPage->SetHost(&m_host);
    m_pWindow->show();

    // As the main window: found devices take the search credentials, then join the table.
    QObject::connect(m_pManager, &CDeviceManager::SigInsertDevice, &m_receiver,
                     [this](IDevice* pDevice) {
                         if (!m_pPage)
                             return;
                         // Manually added devices keep their own credentials; only devices found
                         // by the search take the table's. strncpy copies at most size - 1 bytes,
                         // so the last byte of each buffer is not written.
                         if (!pDevice->m_bManualAdd)
                         {
                             std::strncpy(pDevice->m_szUserName, "admin", sizeof(pDevice->m_szUserName) - 1);
                             std::strncpy(pDevice->m_szPassword, "Table-Adm1n", sizeof(pDevice->m_szPassword) - 1);
                         }
                         m_pPage->AddDevice(pDevice);
                     },
                     Qt::QueuedConnection);
    QObject::connect(m_pManager, &CDeviceManager::SigUpdateDevice, &m_receiver,
                     [this](IDevice* pDevice) {
                         if (m_pPage)
                             m_pPage->UpdateDevice(pDevice);
                     },
                     Qt::QueuedConnection);
    QObject::connect(m_pManager, &CDeviceManager::SigHandleDeviceMessage, &m_receiver,
                     [this](STMESSAGE stMsg) {
                         // Messages for devices the manager has already dropped are ignored; a
                         // message with no device is always forwarded.
                         if (m_pPage && (m_pManager->ContainsDevice(stMsg.pDevice) || !stMsg.pDevice))
                             m_pPage->HandleDeviceMessage(stMsg);
                     },
                     Qt::QueuedConnection);
    // Default connection: page and receiver share a thread, so the count and rebuild happen inside
    // the deleting call.
    QObject::connect(m_pPage, &CDevManagerUI::SigDeleteDevice, &m_receiver, [this](IDevice*) {
        ++m_nDeleteSignals;
        RebuildTable();
    });

    // A fixture member: the connection lives as long as m_receiver, and later searches of the test end here too.
    m_bSearchFinished = false;
    // Queued, so the flag is set only when WaitUntil processes events.
    QObject::connect(m_pManager, &CDeviceManager::SigSearchFinished, &m_receiver, [this](bool) {
        m_bSearchFinished = true;
    }, Qt::QueuedConnection);
    m_pPage->DoCommand("Refresh", QVariant(QString()));
    ASSERT_TRUE(m_pManager->StartSearchThread(SF_SEARCH_BROADCAST, 0, "", false));
    ASSERT_TRUE(WaitUntil([this] { return m_bSearchFinished; }, 10000));
    QCoreApplication::processEvents();
    // Every device the search found must have reached the table through the queued inserts.
    ASSERT_EQ(m_pPage->Table()->rowCount(), static_cast<int>(m_pManager->GetDeviceList().size()));
}

void CDevListTestBase::RebuildTable()
{
    m_pPage->DoCommand("Refresh", QVariant(QString()));
    for (IDevice* pDevice : m_pManager->GetDeviceList())
        m_pPage->AddDevice(pDevice);
}

QStringList CDevListTestBase::ColumnTexts(int nColumn) const
{
    QStringList lstTexts;
    const QTableWidget* pTable = m_pPage->Table();
    for (int i = 0; i < pTable->rowCount(); ++i)
        lstTexts << (pTable->item(i, nColumn) ? pTable->item(i, nColumn)->text() : QString());
    return lstTexts;
}

IDevice* CDevListTestBase::DeviceOfSerial(const char* szSerial) const
{
    for (IDevice* pDevice : m_pManager->GetDeviceList())
    {
        if (RecordString(pDevice->m_stSearchInfo.szSerialNo) == szSerial)
            return pDevice;
    }
    return nullptr;
}

int CDevListTestBase::RowOfSerial(const char* szSerial) const
{
    IDevice* pDevice = DeviceOfSerial(szSerial);
    // -1 when no listed device has that serial.
    return pDevice ? m_pPage->FindDeviceRow(pDevice) : -1;
}

QPushButton* CDevListTestBase::RowButton(int nRow, const QString& strText) const
{
    QWidget* pOperate = m_pPage->Table()->cellWidget(nRow, CDevManagerUI::COL_OPERATE);
    if (!pOperate)
        return nullptr;
    // The first push button in the row's operate cell whose text matches exactly.
    for (QPushButton* pButton : pOperate->findChildren<QPushButton*>())
    {
        if (pButton->text() == strText)
            return pButton;
    }
    return nullptr;
}

QToolButton* CDevListTestBase::ResultButton(int nRow) const
{
    QWidget* pOperate = m_pPage->Table()->cellWidget(nRow, CDevManagerUI::COL_OPERATE);
    return pOperate ? pOperate->findChild<QToolButton*>("btnResult") : nullptr;
}

void CDevListTestBase::CheckRow(int nRow)
{
    m_pPage->Table()->item(nRow, CDevManagerUI::COL_CHECK)->setCheckState(Qt::Checked);
    // setCheckState alone does not emit cellClicked, so the click the page listens for is emitted
    // by hand.
    emit m_pPage->Table()->cellClicked(nRow, CDevManagerUI::COL_CHECK);
}

int CDevListTestBase::Sessions(const char* szSerial)
{
    return BK_SimGetSessionCount(szSerial);
}
