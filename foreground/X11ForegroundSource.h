#pragma once

#include "foreground/ForegroundProcess.h"
#include "foreground/ForegroundSource.h"

#include <QObject>

#include <memory>
#include <string>

class QSocketNotifier;

namespace vornik {

// The X server's (or Xwayland's) active window. The window manager's changes
// of _NET_ACTIVE_WINDOW arrive as property events on the kept connection and
// are told at once; the service still asks on its timer, which also connects
// again after the server went away. Under Xwayland a native Wayland window
// with the focus leaves _NET_ACTIVE_WINDOW at 0, which reads as "unknown".
class X11ForegroundSource final : public QObject, public ForegroundSource {
    Q_OBJECT

public:
    // Connects at once (for a bounded time), so changes are heard from the start.
    explicit X11ForegroundSource(std::string displayName);
    ~X11ForegroundSource() override;

    [[nodiscard]] std::string_view name() const override { return "x11"; }
    [[nodiscard]] std::optional<ForegroundWindow> current() override;
    [[nodiscard]] bool pushesChanges() const override { return false; }

private:
    // Follows the finder's connection after each question: a new connection
    // gets a new notifier, a broken one none.
    void watchConnection();
    void readEvents();

    ForegroundProcessFinder finder_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace vornik
