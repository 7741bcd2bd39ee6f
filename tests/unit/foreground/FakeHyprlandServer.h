/*
 * Keeps two Unix sockets in the instance folder. The event socket is accepted and written only
 * from the test's thread, while serve() on server_ accepts each request connection, reads one
 * request and answers it once. windows_ and focused_ are shared between the two threads under
 * mutex_, and the flags and counter are atomics. send() moves focused_ before writing the lines,
 * so a request made after a client reads an event finds the new focus. stop() joins the thread
 * before closing the sockets it polls, and start() may bring the instance back at the same paths.
 */
#pragma once

// A stand-in for one Hyprland instance: its event socket on the tests'
// thread (one client at a time, sent whatever the test says, well formed or
// not) and its request socket served from a thread of its own, as Hyprland
// serves it from its main loop. `j/activewindow` answers with the window of
// `windows` whose address the last "activewindowv2" line sent named, or "{}".
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace vornik::test {

class FakeHyprlandServer {
public:
    explicit FakeHyprlandServer(std::filesystem::path instance)
        : instance_(std::move(instance)) {
        start();
    }
    ~FakeHyprlandServer() { stop(); }
    FakeHyprlandServer(const FakeHyprlandServer&) = delete;
    FakeHyprlandServer& operator=(const FakeHyprlandServer&) = delete;

    // Callable again after stop(), since stop() leaves both descriptors at -1, the thread joined
    // and the socket files gone.
    void start() {
        std::filesystem::create_directories(instance_);
        events_ = listenOn(eventSocket());
        requests_ = listenOn(requestSocket());
        serving_ = true;
        server_ = std::thread([this] { serve(); });
    }
    // Closes every connection and both sockets, as a compositor that exits.
    void stop() {
        // Clearing serving_ ends serve()'s loop within one 20 ms poll; the join comes before
        // closing requests_ so the thread is not polling it as it closes.
        serving_ = false;
        if (server_.joinable())
            server_.join();
        dropEventClient();
        // Resetting to -1 makes a second stop(), as the destructor's after a test's own, close
        // nothing.
        for (int* fd : {&events_, &requests_}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
        std::filesystem::remove(eventSocket());
        std::filesystem::remove(requestSocket());
    }

    // Knows the windows of a `j/clients` reply by their addresses.
    void setWindows(std::string_view clientsJson) {
        // JSON that is not an array yields no clients, so nothing changes; windows already known
        // stay, and a repeated address replaces its entry.
        const auto clients =
            QJsonDocument::fromJson(
                QByteArray(clientsJson.data(), static_cast<qsizetype>(clientsJson.size())))
                .array();
        std::lock_guard lock(mutex_);
        for (const auto& client : clients) {
            const auto address = client.toObject().value("address").toString().toStdString();
            // "0x55aa" is kept under "55aa", the form an "activewindowv2>>55aa" line names; an
            // address shorter than two characters makes substr throw std::out_of_range.
            windows_[address.substr(2)] =
                QJsonDocument(client.toObject()).toJson(QJsonDocument::Compact).toStdString();
        }
    }
    // Sets the focus without an event, for the next j/activewindow answer.
    void setFocused(std::string address) {
        std::lock_guard lock(mutex_);
        focused_ = std::move(address);
    }
    // A hung compositor reads requests and never answers them.
    void setHung(bool hung) { hung_ = hung; }
    // Counts every j/activewindow read, including those left unanswered while hung.
    int activeWindowRequests() const { return activeWindowRequests_; }

    // Returns false on timeout or poll error; a new client replaces the old, so only one event
    // client is ever open.
    bool acceptEvents(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        pollfd in{events_, POLLIN, 0};
        if (::poll(&in, 1, static_cast<int>(limit.count())) <= 0)
            return false;
        dropEventClient();
        eventClient_ = ::accept4(events_, nullptr, nullptr, SOCK_CLOEXEC);
        return eventClient_ >= 0;
    }
    // Polls with no wait, reporting a connection queued on the event socket without accepting it.
    bool pendingEventClient() {
        pollfd in{events_, POLLIN, 0};
        return ::poll(&in, 1, 0) > 0;
    }
    void dropEventClient() {
        if (eventClient_ >= 0)
            ::close(eventClient_);
        eventClient_ = -1;
    }

    // Sends raw bytes on the event socket, following the focus they name.
    void send(std::string_view bytes) {
        // Lines are split on '\n' and followed before any byte goes out: "a\nb" follows "a", then
        // "b" (find gives npos, clamped to the size); a final '\n' leaves no empty line.
        for (std::size_t start = 0; start < bytes.size();) {
            const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
            follow(bytes.substr(start, end - start));
            start = end + 1;
        }
        // send may write only part, so the rest is retried; any error or zero stops, as with no
        // client (-1) or a closed peer, and MSG_NOSIGNAL keeps the latter from raising SIGPIPE.
        while (!bytes.empty()) {
            const ssize_t sent = ::send(eventClient_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0)
                return;
            bytes.remove_prefix(static_cast<std::size_t>(sent));
        }
    }

    std::filesystem::path instance() const { return instance_; }
    std::filesystem::path eventSocket() const { return instance_ / ".socket2.sock"; }
    std::filesystem::path requestSocket() const { return instance_ / ".socket.sock"; }

private:
    static int listenOn(const std::filesystem::path& path) {
        // A socket file left from an earlier run would make bind fail, so it is removed first.
        std::filesystem::remove(path);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.string().copy(address.sun_path, sizeof address.sun_path - 1);
        ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
        ::listen(fd, 16);
        return fd;
    }

    void follow(std::string_view line) {
        std::lock_guard lock(mutex_);
        // The prefixes are 16 and 13 characters; "closewindow>>55aa" clears the focus only while
        // "55aa" holds it, so closing another window leaves it.
        if (line.starts_with("activewindowv2>>"))
            focused_ = line.substr(16);
        else if (line.starts_with("closewindow>>") && line.substr(13) == focused_)
            focused_.clear();
    }

    void serve() {
        std::vector<int> unanswered;
        // The 20 ms poll bounds how long a cleared serving_ goes unseen.
        while (serving_) {
            pollfd in{requests_, POLLIN, 0};
            if (::poll(&in, 1, 20) <= 0)
                continue;
            const int client = ::accept4(requests_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            // One read of up to 256 bytes within a second is the whole request; nothing arriving,
            // or a read error, leaves it empty, which answer() calls unknown.
            std::string request(256, '\0');
            pollfd readable{client, POLLIN, 0};
            const ssize_t got =
                ::poll(&readable, 1, 1000) > 0 ? ::read(client, request.data(), request.size()) : 0;
            request.resize(static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
            if (request == "j/activewindow")
                ++activeWindowRequests_;
            // While hung, each connection is read and then held open without a reply until serve()
            // ends, so the client sees neither an answer nor end of file.
            if (hung_) {
                unanswered.push_back(client);
                continue;
            }
            const std::string reply = answer(request);
            ::send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
            ::close(client);
        }
        for (const int client : unanswered)
            ::close(client);
    }

    // Only two requests are known; j/activewindow answers "{}" when the focus is empty or names no
    // known window.
    std::string answer(const std::string& request) {
        if (request == "j/version")
            return R"({"branch":"main","commit":"0000000","tag":"v0.45.0"})";
        if (request != "j/activewindow")
            return "unknown request";
        std::lock_guard lock(mutex_);
        const auto window = windows_.find(focused_);
        return window != windows_.end() ? window->second : "{}";
    }

    std::filesystem::path instance_;
    int events_ = -1;
    int requests_ = -1;
    // -1 while no event client is connected; used only from the tests' thread.
    int eventClient_ = -1;
    std::thread server_;
    std::atomic<bool> serving_ = false;
    std::atomic<bool> hung_ = false;
    std::atomic<int> activeWindowRequests_ = 0;
    // Guards windows_ and focused_, which serve() reads while the tests' thread writes them.
    std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> windows_; // by address without "0x"
    std::string focused_;
};

} // namespace vornik::test
