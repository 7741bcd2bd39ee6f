#pragma once

#include "device/SimWire.h"
#include "tools/kbsim/KeyboardProtocol.h"
#include "tools/kbsim/KeyboardState.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vornik::kbsim {

// The simulated keyboard behind its Unix socket: hosts (the HID layer's sim
// transport) see its five vendor interfaces come and go and talk the command
// set; control connections (vornik-kbsim ctl) drive it and read its state.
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

    Options options_;
    KeyboardState state_;
    KeyboardProtocol protocol_;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    int listenFd_ = -1;
    std::vector<std::unique_ptr<Connection>> connections_;
    int generation_ = 1; // a new plug gives new handles
    std::ofstream logFile_;
    std::size_t loggedEntries_ = 0;
};

} // namespace vornik::kbsim
