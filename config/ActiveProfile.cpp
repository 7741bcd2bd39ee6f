/*
 * Reloads the slot named by settings.ProfileIndex into settings.active from the file named by that
 * slot's ProfileName.
 */
#include "ActiveProfile.h"

#include "base/Utf16.h"
#include "config/ProfileFiles.h"

namespace vornik {

bool ReadActiveProfile(const std::filesystem::path& dataFolder, SETTING_INFO& settings,
                       ConfigSide side) {
    const std::size_t slot = settings.ProfileIndex;
    // An index outside the slot table returns false before anything is cleared, so active keeps
    // its old contents.
    if (slot >= kProfileSlotCount)
        return false;
    ClearProfileData(settings.active, slot, side);
    const bool named = ReadProfileFile(dataFolder, fieldText(settings.profiles[slot].ProfileName),
                                       {}, settings.active);
    RepairProfileLighting(settings.active);
    return named;
}

} // namespace vornik
