#pragma once

#include "foreground/ForegroundSource.h"
#include "foreground/HyprlandEvents.h"

#include <QObject>

#include <chrono>
#include <filesystem>
#include <memory>

class QSocketNotifier;
class QTimer;

namespace vornik {

class HyprlandRequest;

// Hyprland's focus: its event socket says when the focused window changes
// (by address), and the request socket is asked what that window is. Both
// are read by the event loop of the thread that made the source, so a slow
// compositor never holds it up. When Hyprland goes away (or sends what is not
// lines of events) the source says so once in the trace and connects again
// after a delay that grows up to a bound, never in a loop.
class HyprlandForegroundSource final : public QObject, public ForegroundSource {
    Q_OBJECT

public:
    // `instance` is the folder of one running Hyprland's sockets.
    explicit HyprlandForegroundSource(std::filesystem::path instance);
    ~HyprlandForegroundSource() override;

    [[nodiscard]] std::string_view name() const override { return "hyprland"; }
    [[nodiscard]] std::optional<ForegroundWindow> current() override;
    [[nodiscard]] bool pushesChanges() const override { return true; }

    [[nodiscard]] bool connected() const { return fd_ >= 0; }

private:
    void connectNow();
    void readAvailable();
    void handle(const HyprlandEvent& event);
    void askForActiveWindow();
    void answered(std::optional<std::string> reply);
    void forgetRequest();
    void focus(std::optional<HyprlandWindow> window);
    void drop();

    std::filesystem::path instance_;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<QTimer> retry_;
    HyprlandEventReader reader_;
    HyprlandRequest* request_ = nullptr; // the question in flight, deleted later
    bool askAgain_ = false;              // the focus moved while a question was in flight
    bool classChanged_ = false;          // the focused window's class changed just now
    std::optional<HyprlandWindow> focused_;
    int failures_ = 0;
    bool toldLost_ = false;      // the loss is in the trace once until Hyprland is back
    bool toldNoAnswers_ = false; // likewise for a request socket that does not answer
};

} // namespace vornik
