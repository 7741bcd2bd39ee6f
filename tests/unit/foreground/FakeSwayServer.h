#pragma once

// A stand-in for sway's IPC socket on the tests' thread: it listens, takes
// one client at a time, reads its frames and writes whatever the test says,
// well formed or not.
#include "foreground/SwayIpcFrames.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vornik::test {

class FakeSwayServer {
public:
    explicit FakeSwayServer(std::filesystem::path path)
        : path_(std::move(path)) {
        listen();
    }
    ~FakeSwayServer() { stop(); }
    FakeSwayServer(const FakeSwayServer&) = delete;
    FakeSwayServer& operator=(const FakeSwayServer&) = delete;

    void listen() {
        std::filesystem::remove(path_);
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = path_.string();
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::listen(listener_, 4);
    }
    // Closes the client and the socket, as a compositor that exits.
    void stop() {
        dropClient();
        if (listener_ >= 0)
            ::close(listener_);
        listener_ = -1;
        std::filesystem::remove(path_);
    }
    void dropClient() {
        if (client_ >= 0)
            ::close(client_);
        client_ = -1;
        reader_ = SwayIpcFrameReader();
    }

    // Waits up to `limit` for a client to connect.
    bool accept(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        pollfd in{listener_, POLLIN, 0};
        if (::poll(&in, 1, static_cast<int>(limit.count())) <= 0)
            return false;
        dropClient();
        client_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        return client_ >= 0;
    }
    bool pendingClient() {
        pollfd in{listener_, POLLIN, 0};
        return ::poll(&in, 1, 0) > 0;
    }

    // The next frame the client sent, waiting up to a second.
    std::optional<SwayIpcFrame> read() {
        while (true) {
            if (auto frame = reader_.next())
                return frame;
            pollfd in{client_, POLLIN, 0};
            if (::poll(&in, 1, 1000) <= 0)
                return std::nullopt;
            char bytes[4096];
            const ssize_t got = ::read(client_, bytes, sizeof bytes);
            if (got <= 0)
                return std::nullopt;
            reader_.append(std::string_view(bytes, static_cast<std::size_t>(got)));
        }
    }

    void write(std::string_view bytes) {
        ::send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    void reply(std::uint32_t type, std::string_view json) { write(EncodeSwayIpcFrame(type, json)); }

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    int listener_ = -1;
    int client_ = -1;
    SwayIpcFrameReader reader_;
};

} // namespace vornik::test
