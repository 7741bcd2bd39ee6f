/*
 * Each handle keeps what the compositor told up to its last done, and what has arrived since.
 * done() copies pending over told and stamps a rising counter when the handle turns active.
 * active() picks the told-active handle with the highest stamp.
 */
#include "WlrToplevels.h"

namespace vornik {

void WlrToplevels::add(Id id) {
    handles_[id] = {};
}

void WlrToplevels::setTitle(Id id, std::string title) {
    // Events for an id that was never added, or is already closed, are dropped.
    if (const auto it = handles_.find(id); it != handles_.end())
        it->second.pending.title = std::move(title);
}

void WlrToplevels::setAppId(Id id, std::string appId) {
    if (const auto it = handles_.find(id); it != handles_.end())
        it->second.pending.appId = std::move(appId);
}

void WlrToplevels::setActivated(Id id, bool activated) {
    if (const auto it = handles_.find(id); it != handles_.end())
        it->second.pending.activated = activated;
}

void WlrToplevels::done(Id id) {
    const auto it = handles_.find(id);
    if (it == handles_.end())
        return;
    Handle& handle = it->second;
    // Only a change to active takes a stamp: A done as active gets 1, then B gets 2, and while A's
    // deactivation is still pending, active() returns B.
    if (handle.pending.activated && !handle.told.activated)
        handle.activatedAt = ++activations_;
    handle.told = handle.pending;
}

void WlrToplevels::close(Id id) {
    handles_.erase(id);
}

void WlrToplevels::clear() {
    handles_.clear();
}

std::optional<ForegroundWindow> WlrToplevels::active() const {
    const Handle* latest = nullptr;
    for (const auto& [id, handle] : handles_)
        if (handle.told.activated &&
            (latest == nullptr || handle.activatedAt > latest->activatedAt))
            latest = &handle;
    if (latest == nullptr)
        return std::nullopt;
    ForegroundWindow window; // the protocol tells no pid
    window.appId = latest->told.appId;
    window.title = latest->told.title;
    return window;
}

} // namespace vornik
