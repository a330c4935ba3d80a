#include "SearchTiming.h"

#include "VdProvix.h"

#include "foundation/ThreadCpuTime.h"
#include "widgets/CLookupWork.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTextStream>
#include <QTimer>

#include <memory>

namespace {

// Polled, as the window keeps no signal of its own for the search's start and end.
constexpr int POLL_MS = 5;

QString PeakMemoryKiB()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("0");
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return QString::fromLatin1(line.mid(6).trimmed().split(' ').first());
    }
    return QStringLiteral("0");
}

// The GUI thread's own work, whatever else the machine runs.
qint64 ThreadCpuMs()
{
    return static_cast<qint64>(ThreadCpuSeconds() * 1000);
}

// The glib loop says it is about to block even with events still queued; Qt keeps no other way to ask.
bool HasPendingEvents()
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return QCoreApplication::hasPendingEvents();
    QT_WARNING_POP
}

// Counts the widgets made on the GUI thread: each one is sent a Create event once, while it is constructed.
class CWidgetCounter final : public QObject
{
public:
    using QObject::QObject;

    qint64 Count() const { return m_nCount; }
    void Reset() { m_nCount = 0; }

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Create && pWatched->isWidgetType())
            ++m_nCount;
        return false;
    }

private:
    qint64 m_nCount = 0;
};

struct SEARCH_TIMING
{
    QElapsedTimer clock;
    qint64 nStartMs = -1;
    qint64 nStartCpuMs = 0;
    qint64 nEndMs = -1;
    bool bDone = false;
    QMetaObject::Connection idle;
    CWidgetCounter* pWidgets = nullptr; // child of the window
};

// From the search's start the lookups' work and the widgets made are counted afresh.
void StartCounting(SEARCH_TIMING& stTiming)
{
    stTiming.nStartCpuMs = ThreadCpuMs();
    stTiming.pWidgets->Reset();
    CLookupWork::Reset();
}

} // namespace

void ScheduleSearchTiming(VdProvix* pWindow)
{
    const QString strFile = qEnvironmentVariable("VDPROVIX_SEARCH_TIMING");
    if (strFile.isEmpty())
        return;
    auto pTiming = std::make_shared<SEARCH_TIMING>();
    pTiming->clock.start();
    pTiming->pWidgets = new CWidgetCounter(pWindow);
    qApp->installEventFilter(pTiming->pWidgets);
    // The window starts its first search while it is built, before this is called.
    if (pWindow->IsSearching()) {
        pTiming->nStartMs = 0;
        StartCounting(*pTiming);
    }
    auto* pPoll = new QTimer(pWindow);
    QObject::connect(pPoll, &QTimer::timeout, pWindow, [pWindow, pPoll, pTiming, strFile] {
        if (pTiming->nStartMs < 0) {
            if (pWindow->IsSearching()) {
                pTiming->nStartMs = pTiming->clock.elapsed();
                StartCounting(*pTiming);
            }
            return;
        }
        if (pWindow->IsSearching())
            return;
        pPoll->stop();
        pTiming->nEndMs = pTiming->clock.elapsed();
        // Idle: the loop is about to wait and nothing is queued for it, so every row, sort and paint is done.
        pTiming->idle = QObject::connect(
            QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, pWindow,
            [pWindow, pTiming, strFile] {
                if (pTiming->bDone || HasPendingEvents())
                    return;
                pTiming->bDone = true;
                QObject::disconnect(pTiming->idle);
                const qint64 nIdleMs = pTiming->clock.elapsed();
                const qint64 nGuiCpuMs = ThreadCpuMs() - pTiming->nStartCpuMs;
                const CLookupWork::COUNTS stWork = CLookupWork::Counts();
                QFile file(strFile);
                if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                    QTextStream out(&file);
                    out << "search_ms " << (pTiming->nEndMs - pTiming->nStartMs) << "\n"
                        << "end_to_idle_ms " << (nIdleMs - pTiming->nEndMs) << "\n"
                        << "start_to_idle_ms " << (nIdleMs - pTiming->nStartMs) << "\n"
                        << "gui_cpu_ms " << nGuiCpuMs << "\n"
                        << "vmhwm_kib " << PeakMemoryKiB() << "\n"
                        << "comparisons " << stWork.nComparisons << "\n"
                        << "rows_visited " << stWork.nRowsVisited << "\n"
                        << "rows_placed " << stWork.nRowsPlaced << "\n"
                        << "placing_comparisons " << stWork.nPlacingComparisons << "\n"
                        << "placing_rows_visited " << stWork.nPlacingRowsVisited << "\n"
                        << "widgets_made " << pTiming->pWidgets->Count() << "\n";
                }
                QTimer::singleShot(0, pWindow, &QWidget::close);
            });
    });
    pPoll->start(POLL_MS);
}
