#pragma once

#include "config/ProfileData.h"
#include "config/ProfileHistory.h"
#include "config/SettingInfo.h"

#include <array>
#include <cstddef>
#include <memory>
#include <string>

namespace vornik {

// The undo histories of the page: one per profile slot, kept while the
// configurator is open, and the working profile as the last step left it.
// Whatever changes the working profile without being the user's step (a
// profile loaded, a change made on the keyboard) moves that mark along, so
// the next step holds the user's change only.
class PageHistory {
public:
    PageHistory();

    // The working profile as it now is holds no step of the user's.
    void rebase(const PROFILE_DATA& working);
    // What changed since the last step or rebase is a step of `profile`'s
    // history; false when nothing changed.
    bool record(std::size_t profile, const PROFILE_DATA& working, std::u16string label);
    bool undo(std::size_t profile, PROFILE_DATA& working);
    bool redo(std::size_t profile, PROFILE_DATA& working);

    // The working profile as the last step or rebase left it.
    [[nodiscard]] const PROFILE_DATA& mark() const { return *mark_; }
    [[nodiscard]] const ProfileHistory& of(std::size_t profile) const {
        return histories_.at(profile);
    }

private:
    std::array<ProfileHistory, kProfileSlotCount> histories_;
    std::unique_ptr<PROFILE_DATA> mark_ = std::make_unique<PROFILE_DATA>();
};

} // namespace vornik
