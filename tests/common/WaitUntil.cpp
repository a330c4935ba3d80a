/*
 * Polls a predicate while pumping the Qt event loop, so queued signals run between checks, until
 * it holds or time runs out.
 */
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

bool WaitUntil(const std::function<bool()>& pred, int nTimeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!pred())
    {
        // Past the deadline pred is asked once more, so a change made by the last events still
        // counts.
        if (timer.elapsed() > nTimeoutMs)
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}
