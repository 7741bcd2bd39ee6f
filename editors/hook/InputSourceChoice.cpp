#include "editors/hook/EvdevSource.h"
#include "editors/hook/InputSource.h"
#include "editors/hook/WindowEventSource.h"
#include "editors/hook/XInputSource.h"
#include "platform/Trace.h"

#include <cstdlib>
#include <string_view>

namespace vornik {

namespace {

const char* nameOf(HookInput input) {
    return input == HookInput::Keyboard ? "keyboard" : "mouse";
}

bool waylandSession() {
    const char* display = std::getenv("WAYLAND_DISPLAY");
    const char* session = std::getenv("XDG_SESSION_TYPE");
    return (display != nullptr && *display != '\0') ||
           (session != nullptr && std::string_view(session) == "wayland");
}

} // namespace

std::unique_ptr<InputSource> openInputSource(HookInput input, QWidget* window, bool enabled,
                                             ReportSink sink) {
    const bool wayland = waylandSession();
    if (!wayland) {
        if (auto source = openXInputSource(input, enabled, sink)) {
            qCDebug(lcHook) << nameOf(input) << "input: XInput2 raw events of the X server";
            return source;
        }
    }
    if (auto source = openEvdevSource(input, enabled, sink)) {
        qCDebug(lcHook) << nameOf(input) << "input: evdev devices";
        return source;
    }
    if (wayland) {
        if (auto source = openXInputSource(input, enabled, sink)) {
            qCDebug(lcHook) << nameOf(input)
                            << "input: XInput2 raw events of Xwayland (X clients' input only)";
            return source;
        }
    }
    if (auto source = openWindowEventSource(input, window, enabled, std::move(sink))) {
        qCDebug(lcHook) << nameOf(input) << "input: the window's own events while it has the focus";
        return source;
    }
    return nullptr;
}

} // namespace vornik
