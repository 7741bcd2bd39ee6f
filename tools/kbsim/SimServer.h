#pragma once

#include "device/SimWire.h"
#include "tools/kbsim/KeyboardPort.h"
#include "tools/kbsim/KeyboardProtocol.h"
#include "tools/kbsim/KeyboardState.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vornik::kbsim {

// The simulated keyboard behind its Unix socket: hosts (the HID layer's sim
// transport) see its five vendor interfaces come and go and talk the command
// set; control connections (vornik-kbsim ctl) drive it and read its state.
// Ports (the emulated hidraw nodes) see the same keyboard another way.
//
// Threads: everything runs on the thread in run(); other threads hand it
// work through post().
class SimServer {
public:
    struct Options {
        std::string socketPath;
        std::string logFile;
        std::array<std::uint8_t, 2> firmware{1, 5};
        bool checkTiming = true;
        bool startPlugged = true;
        Keymap defaultKeymap{};
    };

    explicit SimServer(Options options);
    ~SimServer();

    // False with a reason when the socket cannot be made (or another
    // simulator already answers there).
    bool listen(std::string& error);
    // Serves until `stopFd` becomes readable.
    void run(int stopFd);

    // Runs `task` on the simulator's thread, `delay` from now. Thread-safe.
    void post(std::function<void()> task, Micros delay = Micros{0});

    // What a port's host does, on the simulator's thread: a report written to
    // the interface of `usage` (false while unplugged), a reply read from it,
    // and the reply to the last query as the keyboard sends it on its own.
    bool hostWrite(std::uint16_t usage, std::span<const std::uint8_t> report);
    std::optional<std::vector<std::uint8_t>> hostRead(std::uint16_t usage, std::size_t length,
                                                      std::uint8_t reportId);
    [[nodiscard]] std::optional<KeyboardProtocol::PendingReply> pendingReply() const;
    std::optional<std::vector<std::uint8_t>> sendReply(const KeyboardProtocol::PendingReply& reply);

    // Ports are told of plugs, removals and input; the caller keeps them alive.
    void addPort(KeyboardPort* port) { ports_.push_back(port); }
    [[nodiscard]] bool plugged() const { return state_.plugged; }
    [[nodiscard]] bool checksTiming() const { return options_.checkTiming; }

    static constexpr std::uint16_t kUsagePage = 0xFF00;
    static constexpr int kInterfaces = 5;

private:
    enum class Role { Unknown, Host, Control };
    struct Connection {
        int fd = -1;
        Role role = Role::Unknown;
        simwire::FrameReader reader;
        bool closing = false;
    };
    struct Task {
        std::chrono::steady_clock::time_point due;
        std::function<void()> run;
    };

    Micros now() const;
    void acceptConnection();
    void readConnection(Connection& connection);
    void handleFrame(Connection& connection, const simwire::Frame& frame);
    void handleHostFrame(Connection& connection, const simwire::Frame& frame);
    std::string control(const std::string& command, bool& ok);
    void plug();
    void unplug();
    void announce(int fd);
    void sendToHosts(std::uint8_t type, const std::vector<std::uint8_t>& payload);
    std::uint16_t handleOf(std::uint16_t usage) const;
    std::uint16_t usageOf(std::uint16_t handle) const;
    void flushLog();
    void resetKeyboard();
    // Power lost and back while the keyboard stays attached.
    void powerCycle();
    // Runs the tasks that are due; the time until the next one, -1 for none.
    int runDueTasks();

    Options options_;
    KeyboardState state_;
    KeyboardProtocol protocol_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    int listenFd_ = -1;
    std::vector<std::unique_ptr<Connection>> connections_;
    int generation_ = 1; // a new plug gives new handles
    std::ofstream logFile_;
    std::size_t loggedEntries_ = 0;
    std::vector<KeyboardPort*> ports_;
    std::mutex tasksMutex_;
    std::vector<Task> tasks_;
    int wakeFd_ = -1; // an eventfd that post() makes readable
};

} // namespace vornik::kbsim
