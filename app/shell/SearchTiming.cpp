#include "SearchTiming.h"

#include "VdProvix.h"

#include "foundation/ThreadCpuTime.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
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

struct SEARCH_TIMING
{
    QElapsedTimer clock;
    qint64 nStartMs = -1;
    qint64 nStartCpuMs = 0;
    qint64 nEndMs = -1;
    bool bDone = false;
    QMetaObject::Connection idle;
};

} // namespace

void ScheduleSearchTiming(VdProvix* pWindow)
{
    const QString strFile = qEnvironmentVariable("VDPROVIX_SEARCH_TIMING");
    if (strFile.isEmpty())
        return;
    auto pTiming = std::make_shared<SEARCH_TIMING>();
    pTiming->clock.start();
    // The window starts its first search while it is built, before this is called.
    if (pWindow->IsSearching()) {
        pTiming->nStartMs = 0;
        pTiming->nStartCpuMs = ThreadCpuMs();
    }
    auto* pPoll = new QTimer(pWindow);
    QObject::connect(pPoll, &QTimer::timeout, pWindow, [pWindow, pPoll, pTiming, strFile] {
        if (pTiming->nStartMs < 0) {
            if (pWindow->IsSearching()) {
                pTiming->nStartMs = pTiming->clock.elapsed();
                pTiming->nStartCpuMs = ThreadCpuMs();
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
                QFile file(strFile);
                if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                    QTextStream out(&file);
                    out << "search_ms " << (pTiming->nEndMs - pTiming->nStartMs) << "\n"
                        << "end_to_idle_ms " << (nIdleMs - pTiming->nEndMs) << "\n"
                        << "start_to_idle_ms " << (nIdleMs - pTiming->nStartMs) << "\n"
                        << "gui_cpu_ms " << nGuiCpuMs << "\n"
                        << "vmhwm_kib " << PeakMemoryKiB() << "\n";
                }
                QTimer::singleShot(0, pWindow, &QWidget::close);
            });
    });
    pPoll->start(POLL_MS);
}
