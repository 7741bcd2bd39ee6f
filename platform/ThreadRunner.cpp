#include "ThreadRunner.h"

namespace vornik {

void ThreadRunner::run(const std::function<void()>& work) {
    {
        std::lock_guard lock(mutex_);
        pending_ = &work;
    }
    QMetaObject::invokeMethod(this, "runPending", Qt::BlockingQueuedConnection);
    std::lock_guard lock(mutex_); // the work's writes are ours from here
    pending_ = nullptr;
}

void ThreadRunner::runPending() {
    const std::function<void()>* work = nullptr;
    {
        std::lock_guard lock(mutex_);
        work = pending_;
    }
    if (work)
        (*work)();
    std::lock_guard lock(mutex_); // publishes what the work wrote
}

} // namespace vornik
