#pragma once

#include "foreground/ForegroundWindow.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace vornik {

// The toplevels a wlroots compositor announces through its foreign-toplevel
// manager, and which of them is active. Each handle's title, app id and state
// arrive as separate events and count only from the handle's `done`, so a
// half-told change never reaches the service. Kept apart from libwayland:
// handles are known by their object id.
class WlrToplevels {
public:
    using Id = std::uint32_t;

    void add(Id id);
    void setTitle(Id id, std::string title);
    void setAppId(Id id, std::string appId);
    void setActivated(Id id, bool activated);
    // The handle's pending changes take effect.
    void done(Id id);
    void close(Id id);
    void clear();

    // The active toplevel as the compositor last told it in full; empty when
    // none is active. When two claim to be (one's deactivation is still on
    // its way), the one activated last wins.
    [[nodiscard]] std::optional<ForegroundWindow> active() const;

private:
    struct Toplevel {
        std::string title;
        std::string appId;
        bool activated = false;
    };
    struct Handle {
        Toplevel told;    // as of the last done
        Toplevel pending; // what arrived since
        std::uint64_t activatedAt = 0;
    };

    std::map<Id, Handle> handles_;
    std::uint64_t activations_ = 0;
};

} // namespace vornik
