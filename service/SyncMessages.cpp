// "QIRA_DEV_SYNC": the registered message that keeps other devices' software
// in step with the active profile, sent by the service and obeyed by it.
#include "service/HidWnd.h"

namespace vornik {

namespace {

constexpr std::int64_t kSyncActivate = 0;
constexpr std::int64_t kSyncTemporary = 1;
constexpr std::int64_t kSyncActivateToo = 20;
constexpr std::int64_t kSyncReturn = -1;

} // namespace

std::int64_t CHidWnd::OnSync(std::int64_t command, std::int64_t value) {
    if (command == kSyncActivate || command == kSyncActivateToo) {
        ActivateProfile(value, false);
        commands_.SelectProfile(value);
    } else if (command == kSyncTemporary && value == kSyncReturn) {
        if (savedProfile_ == -1)
            return 0;
        const std::int64_t slot = std::exchange(savedProfile_, -1);
        ActivateProfile(slot, false);
        commands_.SelectProfile(slot);
    } else if (command == kSyncTemporary) {
        // A temporary switch; a later -1 returns to the slot saved by the first one.
        const std::int64_t slot = value - 1;
        if (savedProfile_ == -1)
            savedProfile_ = settings_.ProfileIndex;
        ActivateProfile(slot, false);
        commands_.SelectProfile(slot);
    }
    return 0;
}

} // namespace vornik
