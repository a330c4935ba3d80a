/*
 * Implements the configuration fixture around the device fixture's farm and manager. SetUp pins an
 * English locale so the frame's texts compare exactly. SearchFarm shows the frame in a window,
 * wires it to the manager with queued connections, runs a broadcast search and waits for it to
 * finish. DeviceAt and ItemAt map a farm address offset to the manager's device and the frame's
 * tree item. OpenDevice drives a double-click and waits for the login and the first reads, and
 * TreeTexts flattens the tree for comparison. TearDown destroys the window before restoring the
 * locale and handing back to the device fixture.
 */
#include "CConfigTestBase.h"

#include "WaitUntil.h"

#include "config/CDevIPCConfigUI.h"
#include "device/CDeviceManager.h"

#include "bksim.h"

#include <QCoreApplication>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstring>

void CConfigTestBase::SetUp()
{
    CDeviceTestBase::SetUp();
    // The previous default locale is kept so TearDown can put it back for the tests that follow.
    m_localeBefore = QLocale();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void CConfigTestBase::TearDown()
{
    // The window owns the frame, so resetting it deletes the frame; the raw pointer is cleared so
    // the message handler, which checks it, drops late messages.
    m_pWindow.reset();
    m_pFrame = nullptr;
    QLocale::setDefault(m_localeBefore);
    CDeviceTestBase::TearDown();
}

void CConfigTestBase::SearchFarm(const char* szFarm)
{
    LoadFarm(szFarm);
    CDeviceManager* pManager = Manager();
    m_pWindow = std::make_unique<QWidget>();
    m_pWindow->resize(1200, 700);
    auto* pLayout = new QVBoxLayout(m_pWindow.get());
    m_pFrame = new CDeviceConfigUI(m_pWindow.get());
    pLayout->addWidget(m_pFrame);
    m_pWindow->show();

    // Queued, so the slot runs on this thread's event loop during WaitUntil; each inserted device
    // is given the user admin and PASSWORD, copying at most the buffer size minus one characters.
    QObject::connect(pManager, &CDeviceManager::SigInsertDevice, &m_receiver,
                     [](IDevice* pDevice) {
                         std::strncpy(pDevice->m_szUserName, "admin", sizeof(pDevice->m_szUserName) - 1);
                         std::strncpy(pDevice->m_szPassword, PASSWORD, sizeof(pDevice->m_szPassword) - 1);
                     },
                     Qt::QueuedConnection);
    QObject::connect(pManager, &CDeviceManager::SigHandleDeviceMessage, &m_receiver,
                     [this, pManager](STMESSAGE stMsg) {
                         // Messages arriving after TearDown cleared the frame, or naming a device
                         // the manager no longer lists, are dropped so the frame never touches a
                         // deleted device.
                         if (!m_pFrame || (stMsg.pDevice && !pManager->ContainsDevice(stMsg.pDevice)))
                             return;
                         // An offline state resets the frame's view of that device; other messages
                         // reach the frame only when their type lies from MSG_CONFIG_SESSION to
                         // MSG_REMOTE_INIT.
                         if (stMsg.nMsgType == MSG_DEVICE_STATE && stMsg.nStatus == MSG_STATUS_OFFLINE)
                             m_pFrame->ResetDeviceState(stMsg.pDevice);
                         else if (stMsg.nMsgType >= MSG_CONFIG_SESSION && stMsg.nMsgType <= MSG_REMOTE_INIT)
                             m_pFrame->HandleDeviceMessage(stMsg);
                     },
                     Qt::QueuedConnection);
    // Cleared before the search starts, so the wait below sees only this search's finish.
    m_vecFinished.clear();
    ASSERT_TRUE(pManager->StartSearchThread(SF_SEARCH_BROADCAST, 0, "", false));
    ASSERT_TRUE(WaitUntil([this] { return !m_vecFinished.empty(); }, 10000));
    // One more event pass delivers any queued signals still pending when the wait ended.
    QCoreApplication::processEvents();
    // Clicking the filter button applies the current filter, which fills the frame's tree from the
    // found devices.
    m_pFrame->FilterButton()->click();
}

IDevice* CConfigTestBase::DeviceAt(int nOffset) const
{
    for (IDevice* pDevice : CDeviceManager::GetInstance()->GetDeviceList()) {
        // A device matches when its searched IP equals the address Local gives for the offset;
        // nullptr when none does.
        if (Local(nOffset) == pDevice->m_stSearchInfo.szIP)
            return pDevice;
    }
    return nullptr;
}

QTreeWidgetItem* CConfigTestBase::ItemAt(int nOffset) const
{
    return m_pFrame->FindDeviceItem(DeviceAt(nOffset));
}

bool CConfigTestBase::OpenDevice(int nOffset)
{
    QTreeWidgetItem* pItem = ItemAt(nOffset);
    if (!pItem)
        return false;
    // The item is made current before the double-click slot runs, as a real double-click would
    // leave it.
    m_pFrame->DeviceTree()->setCurrentItem(pItem);
    m_pFrame->SlotItemDoubleClicked(pItem, 0);
    // Two waits in order: first the login must end, then the Video tab's reads; either timing out
    // returns false.
    if (!WaitUntil([this] { return !m_pFrame->IsLoggingIn(); }, 30000))
        return false;
    // The Video tab shown on opening reads its image settings; another device opens only after that.
    return WaitUntil([this] { return m_pFrame->GetConfigPage()->GetPendingReadCount() == 0; }, 30000);
}

QStringList CConfigTestBase::TreeTexts() const
{
    QStringList lstTexts;
    QTreeWidget* pTree = m_pFrame->DeviceTree();
    for (int i = 0; i < pTree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* pGroup = pTree->topLevelItem(i);
        lstTexts << pGroup->text(0);
        for (int j = 0; j < pGroup->childCount(); ++j)
            lstTexts << "  " + pGroup->child(j)->text(0);
    }
    return lstTexts;
}
