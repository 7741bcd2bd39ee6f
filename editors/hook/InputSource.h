#pragma once

#include "editors/hook/HookReport.h"

#include <functional>
#include <memory>

class QWidget;

namespace vornik {

enum class HookInput { Keyboard, Mouse };

// Takes each report; called on whatever thread the source reads on.
using ReportSink = std::function<void(const HookReport&)>;

// Where the hook's input comes from: it reads key or button events from the
// moment it is made until it is destroyed (after which nothing reaches the
// sink any more) and turns each into a report.
class InputSource {
public:
    virtual ~InputSource() = default;
    // Whether the input that follows this call is reported; input the system
    // handled before it keeps the earlier setting, however late it is read.
    virtual void setEnabled(bool on) = 0;
};

// The best source this session offers, logged to vornik.hook: XInput2 raw
// events of the X server, else the evdev devices the user can read, else the
// events of `window` itself while it has the focus. On a Wayland session the
// evdev devices come first, as Xwayland only sees what goes to X clients.
[[nodiscard]] std::unique_ptr<InputSource> openInputSource(HookInput input, QWidget* window,
                                                           bool enabled, ReportSink sink);

} // namespace vornik
