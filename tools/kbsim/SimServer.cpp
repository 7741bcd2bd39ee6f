/*
 * Runs the simulated keyboard as a single-threaded poll loop on a Unix stream socket. Each
 * accepted connection is Unknown until its first frame. A hello makes it a host, which is told the
 * interfaces' handles and then sends write and read frames that go to KeyboardProtocol; a control
 * frame is answered once and the connection is shut. plug and unplug raise or withdraw the
 * interfaces for hosts and ports, and each plug moves to a new handle generation so old handles
 * are refused. Other threads queue tasks under a mutex and wake the loop through an eventfd, and
 * new protocol log entries go to the log file after each task and each pass.
 */
#include "SimServer.h"

#include "tools/kbsim/KeyboardActions.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sstream>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vornik::kbsim {

namespace {

std::vector<std::string> splitWords(const std::string& text) {
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace

// Members initialise in declaration order, so state_ holds the factory state before protocol_ is
// built from it. Firmware and plug state are then overwritten because factoryState sets only the
// key maps.
SimServer::SimServer(Options options)
    : options_(std::move(options))
    , state_(factoryState(options_.defaultKeymap))
    , protocol_(state_, options_.checkTiming) {
    state_.firmware = options_.firmware;
    state_.plugged = options_.startPlugged;
    if (!options_.logFile.empty())
        logFile_.open(options_.logFile, std::ios::app);
    // Non-blocking, so runDueTasks can read it on every pass even when nothing was posted.
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

// The socket file is unlinked only when a listening descriptor was made, so a server that never
// listened leaves another simulator's socket in place.
SimServer::~SimServer() {
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
    for (auto& c : connections_)
        ::close(c->fd);
    if (listenFd_ >= 0) {
        ::close(listenFd_);
        ::unlink(options_.socketPath.c_str());
    }
}

// Microseconds since construction on the steady clock; these are the timestamps the protocol
// receives with each report.
Micros SimServer::now() const {
    return std::chrono::duration_cast<Micros>(std::chrono::steady_clock::now() - started_);
}

bool SimServer::listen(std::string& error) {
    sockaddr_un address{};
    // The path plus its terminating NUL must fit in sun_path, hence the >= test.
    if (options_.socketPath.empty() || options_.socketPath.size() >= sizeof address.sun_path) {
        error = "the socket path is empty or too long";
        return false;
    }
    // A socket left behind by a simulator that died is replaced; a live one is not.
    struct stat info {};
    // lstat, so a symlink at the path is judged as itself and not followed.
    if (::lstat(options_.socketPath.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            error = options_.socketPath + " exists and is not a socket";
            return false;
        }
        // A successful connect means something is listening. Only a refused connect marks a
        // leftover file that may be removed.
        const int probe = simwire::connectTo(options_.socketPath);
        if (probe >= 0) {
            ::close(probe);
            error = "another simulator is already running at " + options_.socketPath;
            return false;
        }
        ::unlink(options_.socketPath.c_str());
    }
    address.sun_family = AF_UNIX;
    // size()+1 copies the terminating NUL as well.
    std::memcpy(address.sun_path, options_.socketPath.c_str(), options_.socketPath.size() + 1);
    listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0 ||
        ::bind(listenFd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 16) != 0) {
        error =
            std::string("cannot listen at ") + options_.socketPath + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

// The due time is absolute. The eventfd write wakes poll in run, so the new task is considered
// even while poll waits with no timeout.
void SimServer::post(std::function<void()> task, Micros delay) {
    {
        std::lock_guard lock(tasksMutex_);
        tasks_.push_back({std::chrono::steady_clock::now() + delay, std::move(task)});
    }
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto n = ::write(wakeFd_, &one, sizeof one);
}

// The eventfd read only resets its counter; the task list decides what runs. Each task runs with
// the mutex released, so it may itself call post. The return value becomes poll's timeout: with
// 2.5 ms left the cast truncates to 2 and the +1 makes 3, so poll never wakes before the task is
// due.
int SimServer::runDueTasks() {
    std::uint64_t count = 0;
    [[maybe_unused]] const auto n = ::read(wakeFd_, &count, sizeof count);
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard lock(tasksMutex_);
            const auto now = std::chrono::steady_clock::now();
            // The earliest due task first; tasks posted for the same time keep their order.
            auto due = tasks_.end();
            for (auto it = tasks_.begin(); it != tasks_.end(); ++it)
                if (due == tasks_.end() || it->due < due->due)
                    due = it;
            if (due == tasks_.end())
                return -1;
            if (due->due > now) {
                const auto wait =
                    std::chrono::duration_cast<std::chrono::milliseconds>(due->due - now);
                return static_cast<int>(wait.count()) + 1;
            }
            task = std::move(due->run);
            tasks_.erase(due);
        }
        task();
        flushLog();
    }
}

// The poll set is rebuilt on each pass because connections come and go. Index 0 is stopFd, 1 the
// eventfd, 2 the listener when present, then one entry per connection in connections_ order.
// Returns when stopFd is readable or when poll fails other than by EINTR.
void SimServer::run(int stopFd) {
    for (;;) {
        const int timeout = runDueTasks();
        std::vector<pollfd> fds{{stopFd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
        if (listenFd_ >= 0)
            fds.push_back({listenFd_, POLLIN, 0});
        const std::size_t firstConnection = fds.size();
        for (const auto& c : connections_)
            fds.push_back({c->fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), timeout) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // stopFd is not read here, so run returns again at once until the caller drains it.
        if (fds[0].revents != 0)
            return;
        // Connections first, in the order they came: a host's frames are
        // handled before a control request that arrived later.
        for (std::size_t i = firstConnection; i < fds.size(); ++i)
            if (fds[i].revents != 0)
                readConnection(*connections_[i - firstConnection]);
        // Accepting after the reads keeps connections_ aligned with the poll entries built
        // earlier; a new connection is polled from the next pass.
        if (listenFd_ >= 0 && (fds[2].revents & POLLIN))
            acceptConnection();
        // Closed connections are removed only here, after all reads, so the indices used above
        // stay valid. A lost host is reported to the protocol through hostLost.
        for (auto it = connections_.begin(); it != connections_.end();) {
            if ((*it)->closing) {
                if ((*it)->role == Role::Host)
                    protocol_.hostLost();
                ::close((*it)->fd);
                it = connections_.erase(it);
            } else {
                ++it;
            }
        }
        flushLog();
    }
}

// A failed accept is ignored. The new connection stays Unknown until its first frame.
void SimServer::acceptConnection() {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return;
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    connections_.push_back(std::move(connection));
}

// One recv per readiness, up to 4096 bytes. Any nonzero revents, hang-up and error included, lands
// here; a zero read or a failure other than EINTR marks the connection closing. Complete frames
// are handled until the reader has none left or a frame closes the connection, after which
// leftover bytes are dropped.
void SimServer::readConnection(Connection& connection) {
    std::uint8_t chunk[4096];
    const ssize_t n = ::recv(connection.fd, chunk, sizeof chunk, 0);
    if (n <= 0) {
        if (n == 0 || errno != EINTR)
            connection.closing = true;
        return;
    }
    connection.reader.append({chunk, static_cast<std::size_t>(n)});
    while (!connection.closing) {
        const auto frame = connection.reader.next();
        if (!frame)
            break;
        handleFrame(connection, *frame);
    }
}

// The first frame fixes the role. Any other first frame closes the connection, and only host
// connections pass later frames on to handleHostFrame.
void SimServer::handleFrame(Connection& connection, const simwire::Frame& frame) {
    if (connection.role == Role::Unknown) {
        if (frame.type == simwire::kHello) {
            connection.role = Role::Host;
            announce(connection.fd);
        } else if (frame.type == simwire::kControl) {
            connection.role = Role::Control;
            bool ok = true;
            const std::string text =
                control(std::string(frame.payload.begin(), frame.payload.end()), ok);
            // Long answers (the log) go out in several frames, the status in the first.
            std::vector<std::uint8_t> first{static_cast<std::uint8_t>(ok ? 0 : 1)};
            std::size_t sent = std::min<std::size_t>(text.size(), simwire::kMaxPayload - 1);
            first.insert(first.end(), text.begin(),
                         text.begin() + static_cast<std::ptrdiff_t>(sent));
            simwire::sendFrame(connection.fd, simwire::kControlReply, first);
            while (sent < text.size()) {
                const std::size_t part = std::min(text.size() - sent, simwire::kMaxPayload);
                simwire::sendFrame(connection.fd, simwire::kControlReply,
                                   bytesOf(text.substr(sent, part)));
                sent += part;
            }
            ::shutdown(connection.fd, SHUT_WR);
            connection.closing = true;
        } else {
            connection.closing = true; // not our protocol
        }
        return;
    }
    if (connection.role == Role::Host)
        handleHostFrame(connection, frame);
}

// Every host frame starts with a 16-bit handle. It maps to usage 0 while unplugged or when it
// belongs to an earlier plug, and usage 0 is refused: a write gets a reply byte of 0 and a read a
// lone 0. A write carries the report after the handle; a read carries a 16-bit length at offset 2
// and the report id at offset 4. Other frame types get no reply.
void SimServer::handleHostFrame(Connection& connection, const simwire::Frame& frame) {
    const auto& p = frame.payload;
    const std::uint16_t handle = simwire::readU16(p, 0);
    const std::uint16_t usage = state_.plugged ? usageOf(handle) : 0;
    if (frame.type == simwire::kWrite) {
        const bool accepted = usage != 0 && p.size() > 2;
        if (accepted)
            protocol_.write(usage, std::span(p).subspan(2), now());
        const std::uint8_t ok[] = {static_cast<std::uint8_t>(accepted ? 1 : 0)};
        simwire::sendFrame(connection.fd, simwire::kWriteReply, ok);
    } else if (frame.type == simwire::kRead) {
        std::vector<std::uint8_t> reply{0};
        if (usage != 0 && p.size() >= 5) {
            if (auto bytes = protocol_.read(usage, simwire::readU16(p, 2), p[4], now())) {
                reply[0] = 1;
                reply.insert(reply.end(), bytes->begin(), bytes->end());
            }
        }
        simwire::sendFrame(connection.fd, simwire::kReadReply, reply);
    }
}

// The in-process counterpart of a write frame for ports, without handles. It is refused while
// unplugged or when the report is empty.
bool SimServer::hostWrite(std::uint16_t usage, std::span<const std::uint8_t> report) {
    if (!state_.plugged || report.empty())
        return false;
    protocol_.write(usage, report, now());
    return true;
}

std::optional<std::vector<std::uint8_t>>
SimServer::hostRead(std::uint16_t usage, std::size_t length, std::uint8_t reportId) {
    if (!state_.plugged)
        return std::nullopt;
    return protocol_.read(usage, length, reportId, now());
}

// No pending reply is reported while unplugged, whatever the protocol holds.
std::optional<KeyboardProtocol::PendingReply> SimServer::pendingReply() const {
    return state_.plugged ? protocol_.pendingReply() : std::nullopt;
}

// The reply is read only if the protocol still waits on the same usage, report id and length as
// the caller's copy.
std::optional<std::vector<std::uint8_t>>
SimServer::sendReply(const KeyboardProtocol::PendingReply& reply) {
    const auto pending = pendingReply();
    if (!pending || pending->usage != reply.usage || pending->reportId != reply.reportId ||
        pending->length != reply.length)
        return std::nullopt; // another report came first: the query was dropped
    return protocol_.read(reply.usage, reply.length, reply.reportId, now());
}

// Handles are generation*16 + usage: usage 3 is handle 19 in generation 1 and handle 35 after the
// next plug.
std::uint16_t SimServer::handleOf(std::uint16_t usage) const {
    return static_cast<std::uint16_t>(generation_ * 16 + usage);
}

// The inverse of handleOf for the current generation. In generation 2, handle 19 gives 19 - 32 =
// -13, which is outside 1..kInterfaces, so the result is 0.
std::uint16_t SimServer::usageOf(std::uint16_t handle) const {
    const int usage = handle - generation_ * 16;
    return usage >= 1 && usage <= kInterfaces ? static_cast<std::uint16_t>(usage) : 0;
}

// Sends one kOpened frame per interface, holding the handle, the usage and kUsagePage. Nothing is
// sent while unplugged, so a host that joins then learns of the interfaces at the next plug.
void SimServer::announce(int fd) {
    if (!state_.plugged)
        return;
    for (std::uint16_t usage = 1; usage <= kInterfaces; ++usage) {
        std::vector<std::uint8_t> payload;
        simwire::appendU16(payload, handleOf(usage));
        simwire::appendU16(payload, usage);
        simwire::appendU16(payload, kUsagePage);
        simwire::sendFrame(fd, simwire::kOpened, payload);
    }
}

void SimServer::sendToHosts(std::uint8_t type, const std::vector<std::uint8_t>& payload) {
    for (const auto& c : connections_)
        if (c->role == Role::Host && !c->closing)
            simwire::sendFrame(c->fd, type, payload);
}

// The generation rises before announcing, so hosts receive handles different from any earlier
// plug. Hosts are told first, then ports. A second plug while plugged does nothing.
void SimServer::plug() {
    if (state_.plugged)
        return;
    state_.plugged = true;
    ++generation_;
    for (const auto& c : connections_)
        if (c->role == Role::Host && !c->closing)
            announce(c->fd);
    for (auto* port : ports_)
        port->plugged();
}

// The kClosed frames carry the handles hosts were given, sent while the current generation still
// applies; only then does the state turn unplugged.
void SimServer::unplug() {
    if (!state_.plugged)
        return;
    for (std::uint16_t usage = 1; usage <= kInterfaces; ++usage) {
        std::vector<std::uint8_t> payload;
        simwire::appendU16(payload, handleOf(usage));
        sendToHosts(simwire::kClosed, payload);
    }
    state_.plugged = false;
    protocol_.hostLost(); // an upload in flight is cut, not wrong
    for (auto* port : ports_)
        port->unplugged();
}

// Only the active slot, effect, option and brightness return to factory values. Key maps, macros,
// colours, report rate, key mode and the protocol's state are kept, and hosts see no unplug.
void SimServer::powerCycle() {
    // What the slots hold survives; what only runs does not.
    const KeyboardState factory = factoryState(options_.defaultKeymap);
    state_.activeSlot = factory.activeSlot;
    state_.effect = factory.effect;
    state_.option = factory.option;
    state_.brightness = factory.brightness;
}

// Everything returns to factory values except the plug state and the firmware from the options.
// The log is cleared, so loggedEntries_ restarts at 0 and flushLog writes from the new log's first
// entry.
void SimServer::resetKeyboard() {
    const bool plugged = state_.plugged;
    state_ = factoryState(options_.defaultKeymap);
    state_.firmware = options_.firmware;
    state_.plugged = plugged;
    protocol_.hostLost();
    protocol_.clearLog();
    loggedEntries_ = 0;
}

// A parse error comes back as the reply text with ok false. ok is only ever set to false here, so
// the caller must start it true.
std::string SimServer::control(const std::string& command, bool& ok) {
    const ParsedControl parsed = parseControl(splitWords(command));
    if (!parsed.request) {
        ok = false;
        return parsed.error;
    }
    using Kind = ControlRequest::Kind;
    switch (parsed.request->kind) {
    case Kind::Plug:
        plug();
        return "plugged";
    case Kind::Unplug:
        unplug();
        return "unplugged";
    case Kind::PowerCycle:
        powerCycle();
        return "power cycled";
    case Kind::State:
        return toJson(state_, protocol_.violations());
    case Kind::Log: {
        std::string lines;
        for (const auto& entry : protocol_.log())
            lines += toJson(entry) + "\n";
        return lines;
    }
    case Kind::Reset:
        resetKeyboard();
        return "reset";
    // The input report is applied to state_ by applyAction, recorded in the protocol log, sent to
    // each host on the handle of usage 1 and passed to each port. It is refused while unplugged.
    case Kind::Input: {
        if (!state_.plugged) {
            ok = false;
            return "the keyboard is unplugged";
        }
        const auto& report = parsed.request->report;
        applyAction(report, state_);
        std::vector<std::uint8_t> payload;
        simwire::appendU16(payload, handleOf(1));
        payload.insert(payload.end(), report.begin(), report.end());
        protocol_.recordInput(1, report, now());
        sendToHosts(simwire::kInput, payload);
        for (auto* port : ports_)
            port->input(1, report);
        return "sent " + hexBytes(report.data(), report.size());
    }
    }
    // Reached only for a kind outside the cases above; the reply is then empty and ok is
    // unchanged.
    return {};
}

// Writes each log entry once, as one JSON line, with loggedEntries_ counting those already in the
// file. The file is flushed every time, so its readers see entries as they happen.
void SimServer::flushLog() {
    if (!logFile_.is_open())
        return;
    const auto& log = protocol_.log();
    for (; loggedEntries_ < log.size(); ++loggedEntries_)
        logFile_ << toJson(log[loggedEntries_]) << '\n';
    logFile_.flush();
}

} // namespace vornik::kbsim
