#pragma once

#include "foreground/ForegroundWindow.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vornik {

// Where the service learns which window has the focus: one backend per
// desktop family. A backend that the desktop pushes changes to calls the
// change callback on the thread that made it (the service's); the others are
// asked on a timer.
class ForegroundSource {
public:
    using ChangeCallback = std::function<void()>;

    virtual ~ForegroundSource() = default;

    // A short name for traces and `vornikctl status` ("x11", "sway").
    [[nodiscard]] virtual std::string_view name() const = 0;
    // The focused window now; empty when it is unknown (no desktop reachable,
    // no focus, or a window the backend cannot see): the profile stays as it is.
    [[nodiscard]] virtual std::optional<ForegroundWindow> current() = 0;
    // True when changes arrive through the callback and need no timer.
    [[nodiscard]] virtual bool pushesChanges() const = 0;
    // What keeps the source from seeing the focus, in words for the user of
    // `vornikctl status` (a desktop that is away, a part that is not enabled);
    // empty when nothing does.
    [[nodiscard]] virtual std::string problem() const { return {}; }

    void setChangeCallback(ChangeCallback callback) { changed_ = std::move(callback); }

protected:
    void notifyChanged() {
        if (changed_)
            changed_();
    }

private:
    ChangeCallback changed_;
};

} // namespace vornik
