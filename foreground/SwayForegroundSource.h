#pragma once

#include "foreground/ForegroundSource.h"
#include "foreground/SwayFocus.h"
#include "foreground/SwayIpcFrames.h"

#include <QObject>

#include <chrono>
#include <filesystem>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace vornik {

// sway's focus through its IPC socket: one GET_TREE for the focus at the
// start, then the "window" events it pushes. The socket is watched by the
// event loop of the thread that made the source. When sway goes away (or
// sends what is not its framing) the source says so once in the trace and
// connects again after a delay that grows up to a bound, never in a loop.
class SwayForegroundSource final : public QObject, public ForegroundSource {
    Q_OBJECT

public:
    explicit SwayForegroundSource(std::filesystem::path socket);
    ~SwayForegroundSource() override;

    [[nodiscard]] std::string_view name() const override { return "sway"; }
    [[nodiscard]] std::optional<ForegroundWindow> current() override;
    [[nodiscard]] bool pushesChanges() const override { return true; }

    [[nodiscard]] bool connected() const { return fd_ >= 0; }

private:
    void connectNow();
    void readAvailable();
    void handle(const SwayIpcFrame& frame);
    void focus(std::optional<SwayWindow> window);
    void drop();

    std::filesystem::path socket_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> retry_;
    SwayIpcFrameReader reader_;
    std::optional<SwayWindow> focused_;
    int failures_ = 0;
    bool toldLost_ = false; // the loss is in the trace once until sway is back
};

} // namespace vornik
