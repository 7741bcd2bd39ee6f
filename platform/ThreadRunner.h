#pragma once

#include <QObject>

#include <functional>
#include <mutex>

namespace vornik {

// Runs work on the thread this object lives on, for a caller on another
// thread that waits for it. The work is handed over under a lock of our own,
// so everything the caller wrote before is seen by the work, and everything
// the work wrote is seen by the caller afterwards.
class ThreadRunner : public QObject {
    Q_OBJECT

public:
    // Blocks until `work` has run on this object's thread (which must be
    // running its event loop and must not be the caller's).
    void run(const std::function<void()>& work);

private:
    Q_INVOKABLE void runPending();

    std::mutex mutex_;
    const std::function<void()>* pending_ = nullptr;
};

} // namespace vornik
