#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <chrono>

namespace vornik::test {

// Runs the event loop until `done()` holds or the time is up; returns done().
// For waiting on other processes and the bus, never for protocol timing.
template <typename Predicate>
bool processEventsUntil(Predicate done,
                        std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    QDeadlineTimer deadline(limit);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

} // namespace vornik::test
