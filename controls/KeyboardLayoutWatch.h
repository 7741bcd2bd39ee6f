#pragma once

#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace vornik {

class XkbLayoutEvents;

// Calls its owner back when the user's keyboard layout changes (another
// keymap, another active group), from the event loop and only then: it waits
// on the X server's socket and never wakes the process otherwise.
class KeyboardLayoutWatch {
public:
    explicit KeyboardLayoutWatch(std::function<void()> changed);
    ~KeyboardLayoutWatch();
    KeyboardLayoutWatch(const KeyboardLayoutWatch&) = delete;
    KeyboardLayoutWatch& operator=(const KeyboardLayoutWatch&) = delete;

private:
    std::function<void()> changed_;
    std::unique_ptr<XkbLayoutEvents> events_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace vornik
