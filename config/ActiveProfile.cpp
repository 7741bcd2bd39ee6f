#include "ActiveProfile.h"

#include "base/Utf16.h"
#include "config/ProfileFiles.h"

namespace vornik {

void ReadActiveProfile(const std::filesystem::path& dataFolder, SETTING_INFO& settings,
                       ConfigSide side) {
    const std::size_t slot = settings.ProfileIndex;
    if (slot >= kProfileSlotCount)
        return;
    ClearProfileData(settings.active, slot, side);
    ReadProfileFile(dataFolder, fieldText(settings.profiles[slot].ProfileName), {},
                    settings.active);
    RepairProfileLighting(settings.active);
}

} // namespace vornik
