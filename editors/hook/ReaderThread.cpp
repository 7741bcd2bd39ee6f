#include "editors/hook/ReaderThread.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace vornik {

ReaderThread::ReaderThread(std::vector<int> descriptors, Reader reader)
    : descriptors_(std::move(descriptors))
    , reader_(std::move(reader)) {
    int ends[2] = {-1, -1};
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    wakeRead_ = ends[0];
    wakeWrite_ = ends[1];
    try {
        thread_ = std::thread([this] { run(); });
    } catch (...) {
        close(wakeRead_);
        close(wakeWrite_);
        throw;
    }
}

ReaderThread::~ReaderThread() {
    stopping_ = true;
    signal();
    thread_.join();
    close(wakeRead_);
    close(wakeWrite_);
}

void ReaderThread::wake() {
    signal();
}

void ReaderThread::signal() {
    const char byte = 0;
    // A full pipe already holds a wake-up.
    while (write(wakeWrite_, &byte, 1) < 0 && errno == EINTR) {
    }
}

void ReaderThread::run() {
    std::vector<pollfd> watched;
    watched.push_back({wakeRead_, POLLIN, 0});
    for (const int descriptor : descriptors_)
        watched.push_back({descriptor, POLLIN, 0});
    while (!stopping_) {
        if (poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        const bool woken = (watched.front().revents & POLLIN) != 0;
        if (woken) {
            char bytes[64];
            while (read(wakeRead_, bytes, sizeof bytes) > 0) {
            }
        }
        if (stopping_)
            return;
        for (auto it = watched.begin() + 1; it != watched.end();) {
            const bool ready = it->revents != 0;
            if ((ready || woken) && !reader_(it->fd))
                it = watched.erase(it);
            else
                ++it;
        }
    }
}

} // namespace vornik
