#pragma once

#include "foreground/ForegroundWindow.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <sys/types.h>

namespace vornik {

struct PendingConnect;

// The program that owns the window with the foreground.
struct ForegroundProcess {
    pid_t pid = 0;
    std::filesystem::path executable; // the program file the process runs
    std::string fileName;             // its file name, bytes as the file system gives them
};

// The program file a local process runs, from /proc/<pid>/exe. Empty when the
// process is gone or belongs to someone we may not inspect.
[[nodiscard]] std::optional<ForegroundProcess> ProcessExecutable(pid_t pid);

// Finds the foreground program of the X display: the window that the window
// manager names in the root window's _NET_ACTIVE_WINDOW, its owner's
// _NET_WM_PID (or, for a window without one, the pid the X resource extension
// knows for its local client), then that process's program file. Where the
// display offers neither (no display, no window manager, no active window, a
// window of another machine) nothing is found.
//
// The connection is opened on first use and kept, since the check runs every
// few seconds; after the server goes away the next call connects again. It
// also listens for the window manager's changes of the active window. The
// handshake and every reply are awaited for a bounded time, so a server that
// stops answering costs one timeout per call, never a hang.
class ForegroundProcessFinder {
public:
    // The display named by $DISPLAY when connecting, or the one given.
    ForegroundProcessFinder();
    explicit ForegroundProcessFinder(std::string displayName);
    ~ForegroundProcessFinder();
    ForegroundProcessFinder(const ForegroundProcessFinder&) = delete;
    ForegroundProcessFinder& operator=(const ForegroundProcessFinder&) = delete;

    // The active window: its pid (0 when neither the window nor the server
    // tells a local one), title and class. Empty when no window is active.
    [[nodiscard]] std::optional<ForegroundWindow> window();
    // The same of any client's window, by its id on the display.
    [[nodiscard]] std::optional<ForegroundWindow> windowById(std::uint32_t id);
    // The active window's program; empty when its pid is unknown.
    [[nodiscard]] std::optional<ForegroundProcess> find();

    // The kept connection's descriptor, readable when the server has sent
    // events; -1 while there is no working connection (the next window()
    // makes one).
    [[nodiscard]] int eventDescriptor() const;
    // True when the server told of a new active window since the last call.
    // Takes the events from the descriptor and those replies brought along.
    [[nodiscard]] bool activeWindowChanged();

private:
    class Connection;
    // A working connection, made again when there is none; false when the
    // display cannot be reached.
    bool connect();
    std::string displayName_;
    std::unique_ptr<Connection> connection_;
    // A handshake with a server that stopped answering, still waiting.
    std::shared_ptr<PendingConnect> stuckConnect_;
};

} // namespace vornik
