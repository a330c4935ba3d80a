/*
 * Shows a grid of drive letters A-Z and keeps one drive monitor per mounted volume while the page
 * is visible. A 100 ms timer runs CheckDrives, which starts monitors for new roots and retires
 * those whose volume has gone. Monitor reports arrive queued on the GUI thread, and
 * RefreshTableInfo turns each one into a verdict text, a colour and stored card info in the
 * letter's cell. Hiding the page or a Refresh command hands every monitor to a worker thread that
 * stops and joins them while m_bIdle is false, and CheckDrives waits for that to end. The
 * destructor gathers every remaining monitor and waits a bounded time for each.
 */
#include "CSDCardInfoUI.h"

#include "CCIDDetailsUI.h"
#include "CCardVerdict.h"
#include "CDriveMonitorThread.h"

#include "foundation/CInitInfoCfg.h"
#include "foundation/IClock.h"
#include "widgets/CNotifyDlg.h"

#include "CVolumeCatalog.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// These are the timer period, the longest time Refresh waits for a reader report, the pause
// between telling monitors to stop and waiting on them, and the per-monitor wait at destruction.
constexpr int DRIVE_TIMER_MS = 100;
constexpr int REFRESH_WAIT_MS = 3000;
constexpr int STOP_PAUSE_MS = 300;
std::atomic<int> g_nExitWaitMs{5000};

constexpr int VERDICT_FONT_PX = 16;
constexpr int VERDICT_MIN_FONT_PX = 9;

// A long verdict in a small cell steps down from 16 px until every word of it shows.
void FitVerdictFont(QLabel* pLabel)
{
    // An empty text or a label not yet laid out keeps 16 px. Otherwise each size from 16 down to
    // 10 is tried, and 9 px is used when none fits.
    const QRect rcSpace = pLabel->contentsRect();
    const QString strText = pLabel->text();
    int nPixels = VERDICT_FONT_PX;
    if (!strText.isEmpty() && rcSpace.width() > 0 && rcSpace.height() > 0) {
        for (; nPixels > VERDICT_MIN_FONT_PX; --nPixels) {
            QFont font = pLabel->font();
            font.setPixelSize(nPixels);
            // The probe rectangle is as wide as the label and almost unbounded in height, so the
            // measured height shows how much the wrapped text needs.
            const QRect rcText = QFontMetrics(font).boundingRect(QRect(0, 0, rcSpace.width(), 1 << 20),
                                                                 Qt::AlignCenter | Qt::TextWordWrap, strText);
            if (rcText.width() <= rcSpace.width() && rcText.height() <= rcSpace.height())
                break;
        }
    }
    const QString strStyle = QString("font-size: %1px;").arg(nPixels);
    // Setting the style only when it changes avoids reapplying it on every resize.
    if (pLabel->styleSheet() != strStyle)
        pLabel->setStyleSheet(strStyle);
}

}  // namespace

void CSDCardInfoUI::SetExitWaitMs(int nMs)
{
    g_nExitWaitMs = nMs;
}

CSDCardInfoUI::CSDCardInfoUI(QWidget* parent)
    : QWidget(parent)
{
    InitUI();
    setFocus();
    // Must happen before any monitor is connected, because statusChanged carries SD_CARD_INFO over
    // a queued connection.
    qRegisterMetaType<SD_CARD_INFO>("SD_CARD_INFO");
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(DRIVE_TIMER_MS);
    connect(m_pTimer, &QTimer::timeout, this, &CSDCardInfoUI::CheckDrives);
}

CSDCardInfoUI::~CSDCardInfoUI()
{
    if (m_pTimer)
        m_pTimer->stop();
    // Makes a stop routine still waiting on a monitor give up, so the join below returns.
    m_bExiting = true;
    if (m_thStop.joinable())
        m_thStop.join();
    // Stop everything, wait a bounded time, and leave a monitor stuck inside the library to the process end
    // rather than destroy it while it runs.
    QList<CDriveMonitorThread*> listMonitors = m_mapMonitors.values();
    for (QObject* pRetired : m_setRetired)
        listMonitors.append(static_cast<CDriveMonitorThread*>(pRetired));
    listMonitors.append(m_listUnjoined);
    m_listUnjoined.clear();
    m_mapMonitors.clear();
    m_setRetired.clear();
    // Every monitor is told to stop before any wait, so their stops overlap and the 300 ms pause
    // is paid once.
    for (CDriveMonitorThread* pMonitor : listMonitors) {
        pMonitor->Stop();
        pMonitor->quit();
    }
    if (!listMonitors.isEmpty())
        GetClock().SleepFor(STOP_PAUSE_MS);
    for (CDriveMonitorThread* pMonitor : listMonitors) {
        if (pMonitor->wait(static_cast<unsigned long>(g_nExitWaitMs.load()))) {
            delete pMonitor;
        } else {
            qWarning() << "drive monitor" << pMonitor->RootPath() << "still busy at exit; left to the process end";
            // A monitor still running is cut from the page's slots and from its parent, so the
            // page's child deletion does not destroy a running thread.
            pMonitor->disconnect(this);
            pMonitor->setParent(nullptr);
        }
    }
}

void CSDCardInfoUI::InitUI()
{
    setObjectName("SDCardInfoUI");
    m_pTable = new QTableWidget(7, 4, this);
    m_pTable->setObjectName("SDCardTable");
    m_pTable->horizontalHeader()->setVisible(false);
    m_pTable->verticalHeader()->setVisible(false);
    m_pTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_pTable->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_pTable->setFocusPolicy(Qt::NoFocus);
    // The 26 letters fill the 7x4 grid row by row, with letter i at row i/4 and column i%4. Z
    // lands at row 6, column 1, and the last two cells are merged below into one blank, white,
    // non-selectable cell.
    for (int i = 0; i < 26; ++i) {
        const int nRow = i / 4, nCol = i % 4;
        // Each item holds the cell's background and, in UserRole, the card info from the last
        // poll.
        m_pTable->setItem(nRow, nCol, new QTableWidgetItem());
        auto* pCell = new QWidget(m_pTable);
        auto* pLayout = new QHBoxLayout(pCell);
        pLayout->setSpacing(0);
        pLayout->setContentsMargins(5, 5, 20, 5);
        auto* pLab = new QLabel(QString("%1:").arg(QChar('A' + i)), pCell);
        // lab holds the letter and lab2 the verdict; other methods find them by these object
        // names.
        pLab->setObjectName("lab");
        pLab->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        auto* pLab2 = new QLabel(pCell);
        pLab2->setObjectName("lab2");
        pLab2->setStyleSheet("font-size: 16px;");
        pLab2->setAlignment(Qt::AlignCenter);
        pLab2->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        pLab2->setWordWrap(true);
        pLab2->installEventFilter(this);
        pLayout->addWidget(pLab);
        pLayout->addWidget(pLab2);
        m_pTable->setCellWidget(nRow, nCol, pCell);
    }
    m_pTable->setSpan(6, 2, 1, 2);
    auto* pMerged = new QTableWidgetItem();
    pMerged->setBackground(QBrush(QColor(255, 255, 255)));
    pMerged->setFlags(Qt::NoItemFlags);
    m_pTable->setItem(6, 2, pMerged);

    auto* pLabType = new QLabel(tr("Card Reader Type"), this);
    m_pRadioReader = new QRadioButton(tr("Tavrin Card Reader"), this);
    m_pRadioReader->setChecked(true);
    m_pRadioGeneral = new QRadioButton(tr("General Card Reader"), this);
    m_pRadioGeneral->setVisible(false);
    auto* pLeft = new QVBoxLayout();
    pLeft->addWidget(pLabType);
    pLeft->addWidget(m_pRadioReader);
    pLeft->addWidget(m_pRadioGeneral);
    pLeft->addStretch();

    auto* pLayout = new QHBoxLayout(this);
    pLayout->setSpacing(10);
    pLayout->setContentsMargins(0, 10, 0, 10);
    pLayout->addLayout(pLeft);
    pLayout->addWidget(m_pTable, 1);

    m_pNotifyDlg = new CNotifyDlg(this);
    m_pNotifyDlg->SetFadeEffect(false, true, 200, 200);
    connect(m_pNotifyDlg, &CNotifyDlg::sigBtnOKClicked, this, &CSDCardInfoUI::SlotNotifyDlgBtnOKClicked);
    m_pDetailsDlg = new CCIDDetailsUI(this);
    connect(m_pTable, &QTableWidget::cellDoubleClicked, this, &CSDCardInfoUI::SlotCellDoubleClicked);
    connect(this, &CSDCardInfoUI::SgShowNotifyDlgMsg, this, &CSDCardInfoUI::SlotShowNotifyDlgMsg);
    PostInitUI();
}

int CSDCardInfoUI::Activate(const QVariant& /*param*/)
{
    return 0;
}

void CSDCardInfoUI::SetContext(void* first, void* second)
{
    m_pContext[0] = first;
    m_pContext[1] = second;
}

void CSDCardInfoUI::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (!m_pTimer)
        return;
    if (visible) {
        // Showing the page starts scanning; hiding it stops the timer and clears all monitors on
        // the worker thread.
        m_pTimer->start(DRIVE_TIMER_MS);
    } else {
        m_pTimer->stop();
        StartStopRoutine();
    }
}

void CSDCardInfoUI::WaitWithEvents(int nMs)
{
    QCoreApplication::processEvents(QEventLoop::AllEvents, nMs);
    GetClock().SleepFor(10);
}

void CSDCardInfoUI::StartStopRoutine()
{
    // A stop under way clears every monitor; CheckDrives adds none before it ends.
    if (!m_bIdle.load())
        return;
    // Assigning to a std::thread that is still joinable would end the program, so an earlier
    // routine that has finished is joined first.
    if (m_thStop.joinable())
        m_thStop.join();  // finished: it set idle as its last step
    // The flag is cleared on the GUI thread before the worker starts, so CheckDrives and a second
    // call see the stop at once.
    m_bIdle = false;
    m_thStop = std::thread([this] {
        try {
            StopMonitorThreads();
        } catch (const std::exception& e) {
            qWarning() << "stopping the drive monitors failed:" << e.what();
            // The flag is restored so that CheckDrives does not wait for idle forever.
            m_bIdle = true;
        }
    });
}

void CSDCardInfoUI::StopMonitorThreads()
{
    // m_mtx is held for the whole stop, so CheckDrives cannot touch the map in the meantime; it
    // also waits for idle before locking.
    QMutexLocker lock(&m_mtx);
    const QList<CDriveMonitorThread*> listMonitors = m_mapMonitors.values();
    for (CDriveMonitorThread* pMonitor : listMonitors) {
        if (pMonitor->isRunning()) {
            pMonitor->Stop();
            pMonitor->quit();
        }
    }
    if (!listMonitors.isEmpty())
        GetClock().SleepFor(STOP_PAUSE_MS);
    // At exit the page stops waiting here and takes the rest over with its bounded wait.
    QList<CDriveMonitorThread*> listJoined;
    for (CDriveMonitorThread* pMonitor : listMonitors) {
        // Waits in 100 ms slices so that m_bExiting, set by the destructor, can break the wait.
        while (!pMonitor->wait(100) && !m_bExiting.load()) {
        }
        // Finished monitors are deleted later on the GUI thread, and the rest go to m_listUnjoined
        // for the destructor's bounded wait.
        if (pMonitor->isFinished())
            listJoined.append(pMonitor);
        else
            m_listUnjoined.append(pMonitor);
    }
    // Children of the page are deleted on the GUI thread only; a page gone by then has deleted them itself.
    QMetaObject::invokeMethod(this, [listJoined] { qDeleteAll(listJoined); }, Qt::QueuedConnection);
    m_mapMonitors.clear();
    // Idle is set last, because StartStopRoutine relies on it to know the routine has ended.
    m_bIdle = true;
}

void CSDCardInfoUI::CheckDrives()
{
    // A running stop routine holds m_mtx. Waiting here while processing events lets its queued
    // deletions and the monitors' reports run meanwhile.
    while (!m_bIdle.load())
        WaitWithEvents(100);
    QMutexLocker lock(&m_mtx);
    CVolumeCatalog::Instance().Refresh();
    QSet<QString> setPresent;
    for (const auto& vol : CVolumeCatalog::Instance().Volumes()) {
        const QString strRoot = QString::fromStdString(vol.strRoot);
        setPresent.insert(strRoot);
        // "C:/" is the root file system.
        if (strRoot.contains('C') || m_mapMonitors.contains(strRoot))
            continue;
        // The monitor loads the reader library in its constructor, here on the GUI thread, and
        // starts polling once start runs it.
        auto* pMonitor = new CDriveMonitorThread(strRoot, this);
        // The connection is queued because the signal comes from the monitor's own thread.
        connect(pMonitor, &CDriveMonitorThread::statusChanged, this, &CSDCardInfoUI::RefreshTableInfo,
                Qt::QueuedConnection);
        m_mapMonitors.insert(strRoot, pMonitor);
        pMonitor->start();
    }
    for (const QString& strRoot : m_mapMonitors.keys()) {
        if (setPresent.contains(strRoot))
            continue;
        // A vanished reader's monitor may sit in a long SCSI time-out: never wait for it here.
        CDriveMonitorThread* pMonitor = m_mapMonitors.take(strRoot);
        pMonitor->Stop();
        pMonitor->quit();
        m_setRetired.insert(pMonitor);
        // finished comes from the ending thread: queued here, the thread is past its work by then.
        connect(pMonitor, &QThread::finished, this, [this, pMonitor] {
            // A monitor already deleted below, or handled by the destructor, is no longer in the
            // set, so a late call does nothing.
            if (!m_setRetired.remove(pMonitor))
                return;
            pMonitor->wait();
            delete pMonitor;
        }, Qt::QueuedConnection);
        // A thread that finished before the connect would never deliver finished, so it is deleted
        // now.
        if (pMonitor->isFinished()) {
            m_setRetired.remove(pMonitor);
            delete pMonitor;
        }
        // Resets the letter's cell to empty text on white.
        ClearCell(strRoot.at(0).toLatin1());
    }
}

void CSDCardInfoUI::ClearCell(char cLetter)
{
    // Called directly, so sender() is null and the retired filter in RefreshTableInfo does not
    // apply.
    RefreshTableInfo(MONITOR_ENDED, cLetter, SD_CARD_INFO());
}

QStringList CSDCardInfoUI::MonitoredRoots()
{
    QMutexLocker lock(&m_mtx);
    return m_mapMonitors.keys();
}

QString CSDCardInfoUI::CellText(char cLetter) const
{
    if (cLetter < 'A' || cLetter > 'Z')
        return QString();
    const int n = cLetter - 'A';
    QWidget* pCell = m_pTable->cellWidget(n / 4, n % 4);
    QLabel* pLab2 = pCell ? pCell->findChild<QLabel*>("lab2") : nullptr;
    return pLab2 ? pLab2->text() : QString();
}

void CSDCardInfoUI::RefreshTableInfo(int type, char driveLetter, SD_CARD_INFO cardinfo)
{
    // Reports still queued from a monitor of a vanished volume come too late to mean anything.
    if (QObject* pSender = sender(); pSender && m_setRetired.contains(pSender))
        return;
    // Letters outside A-Z, including the 0 sent for an empty root, have no cell.
    if (driveLetter < 'A' || driveLetter > 'Z')
        return;
    const int n = driveLetter - 'A';
    QWidget* pCell = m_pTable->cellWidget(n / 4, n % 4);
    QTableWidgetItem* pItem = m_pTable->item(n / 4, n % 4);
    QLabel* pLab = pCell ? pCell->findChild<QLabel*>("lab") : nullptr;
    QLabel* pLab2 = pCell ? pCell->findChild<QLabel*>("lab2") : nullptr;
    if (!pLab || !pLab2 || !pItem)
        return;
    // Every report clears the stored info first, READER_FOUND included. Only a poll stores new
    // info, so details always show the latest poll.
    pItem->setData(Qt::UserRole, QVariant::fromValue(SD_CARD_INFO()));
    CARD_VERDICT verdict;
    switch (type) {
    case MONITOR_STARTED:
    case MONITOR_NOT_READER:
    case MONITOR_ENDED:
        verdict = CCardVerdict::ForReport(type);
        break;
    case MONITOR_READER_FOUND:
        // Only sets the flag that DoCommand's Refresh waits for; the cell text is left as it was.
        m_bReaderFound = true;
        return;
    default:
        pItem->setData(Qt::UserRole, QVariant::fromValue(cardinfo));
        // Poll results are judged against the clock's date and the configured language, which sets
        // the warranty length.
        verdict = CCardVerdict::Evaluate(cardinfo, GetClock().Now().date(), g_InitInfoCfg.values.Language);
        break;
    }
    pLab2->setText(verdict.strText);
    FitVerdictFont(pLab2);
    pItem->setBackground(QBrush(verdict.color));
}

bool CSDCardInfoUI::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    if (pEvent->type() == QEvent::Resize && pWatched->objectName() == "lab2")
        FitVerdictFont(static_cast<QLabel*>(pWatched));
    return QWidget::eventFilter(pWatched, pEvent);
}

int CSDCardInfoUI::DoCommand(const std::string& command, const QVariant& /*param*/)
{
    // processEvents in the Refresh wait can deliver another command, and while busy the page only
    // shows the waiting message.
    if (m_bBusy) {
        m_pNotifyDlg->ShowMsg(tr("Searching, please wait..."), NOTIFY_OK, false);
        return 0;
    }
    m_bBusy = true;
    m_pNotifyDlg->ShowMsg(tr("Searching, please wait..."), NOTIFY_OK, false);
    const bool bRefresh = command == "Refresh";
    // Refresh clears all monitors, waits for the stop routine to finish, restarts scanning and
    // allows 3 s for a monitor to report a reader. Any other command only shows and closes the
    // message.
    if (bRefresh) {
        m_pTimer->stop();
        StartStopRoutine();
        while (!m_bIdle.load())
            WaitWithEvents(100);
        m_bReaderFound = false;
        m_pTimer->start(DRIVE_TIMER_MS);
        IClock& clock = GetClock();
        const int64_t nStart = clock.ElapsedMs();
        // Waits in 50 ms steps until a READER_FOUND report sets the flag or 3000 ms pass by the
        // clock.
        while (!m_bReaderFound && clock.ElapsedMs() - nStart < REFRESH_WAIT_MS) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            clock.SleepFor(50);
        }
    }
    m_pNotifyDlg->closeWindow();
    m_bBusy = false;
    if (bRefresh && !m_bReaderFound)
        m_pNotifyDlg->ShowMsg(tr("Tavrin card reader is not inserted or abnormal."), NOTIFY_OK, false);
    return 0;
}

void CSDCardInfoUI::SlotCellDoubleClicked(int row, int col)
{
    // Details open only when P2PEnabled is set and the cell holds info from a poll that read a
    // CID; a no-card poll leaves cid empty.
    if (!g_InitInfoCfg.values.P2PEnabled)
        return;
    QWidget* pCell = m_pTable->cellWidget(row, col);
    QTableWidgetItem* pItem = m_pTable->item(row, col);
    // The merged blank cell has no cell widget and is rejected here.
    if (!pCell || !pItem || !pCell->findChild<QLabel*>("lab"))
        return;
    const SD_CARD_INFO info = pItem->data(Qt::UserRole).value<SD_CARD_INFO>();
    if (info.cid.isEmpty())
        return;
    m_pDetailsDlg->ResetFields();
    m_pDetailsDlg->SetCardInfo(info.fields, info.smartVersion);
    m_pDetailsDlg->exec();
}

void CSDCardInfoUI::SlotShowNotifyDlgMsg(int nType, QString strMsg)
{
    // The message text is itself translated, under the page's context.
    const QString strText = tr(strMsg.toUtf8().constData());
    switch (nType) {
    // 0 closes the dialog, 1 replaces its text, and 2 closes it and shows the text afresh; other
    // values do nothing.
    case 0:
        m_pNotifyDlg->Exit();
        break;
    case 1:
        m_pNotifyDlg->SetMsgText(strText);
        break;
    case 2:
        m_pNotifyDlg->Exit();
        m_pNotifyDlg->ShowMsg(strText, NOTIFY_OK, false);
        break;
    default:
        break;
    }
}

void CSDCardInfoUI::SlotNotifyDlgBtnOKClicked()
{
}
