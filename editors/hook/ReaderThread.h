#pragma once

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace vornik {

// A thread of its own that waits for input on file descriptors and reads it,
// so that reading never waits for the window's thread. Destroying the object
// ends the wait at once (through a pipe of its own) and joins the thread; the
// descriptors stay the caller's.
class ReaderThread {
public:
    // Reads what is waiting on `descriptor` without blocking; false when the
    // descriptor has ended (device gone, connection lost) and should no longer
    // be watched.
    using Reader = std::function<bool(int descriptor)>;

    // Throws std::system_error when no thread or pipe can be made.
    ReaderThread(std::vector<int> descriptors, Reader reader);
    ~ReaderThread();
    ReaderThread(const ReaderThread&) = delete;
    ReaderThread& operator=(const ReaderThread&) = delete;

    // Has the reader run once more for every watched descriptor, input or
    // not: for a caller that may itself have taken input out of one into a
    // buffer of the reader's (an X connection reads while it writes).
    void wake();

private:
    void run();
    void signal();

    std::vector<int> descriptors_;
    Reader reader_;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::atomic<bool> stopping_ = false;
    std::thread thread_;
};

} // namespace vornik
