#include "ProfileList.h"

#include "base/Utf16.h"
#include "config/IniFile.h"
#include "config/IniKeys.h"
#include "config/ProfilePath.h"

#include <system_error>

namespace vornik {

namespace {

constexpr std::int32_t kMissing = -1;

} // namespace

bool ReadProfileList(const std::filesystem::path& dataFolder, IniFile& config,
                     ProfileList& profiles) {
    bool saved = true;
    if (config.readInt(kListNumberSection, kTotalListNumberKey, kMissing) <
        static_cast<std::int32_t>(kProfileSlotCount))
        config.writeInt(kListNumberSection, kTotalListNumberKey,
                        static_cast<std::int32_t>(kProfileSlotCount));

    for (std::size_t slot = 0; slot < kProfileSlotCount; ++slot) {
        const auto slotNumber = static_cast<std::int32_t>(slot);
        const std::u16string modeKey = numberedName(kModeKeyPrefix, slotNumber + 1);
        tagPROFILE_ICONINFO& entry = profiles[slot];
        const std::int32_t n = config.readInt(kProfileDataSection, modeKey, kMissing);
        if (n != kMissing) {
            const std::u16string section = numberedName(kIconInfoSectionPrefix, n);
            entry = tagPROFILE_ICONINFO{};
            entry.ProfileID = n;
            setFieldText(entry.ProfileName, config.readString(section, kProfileNameKey, u""));
            setFieldText(entry.ProfileIconName,
                         config.readString(section, kProfileIconNameKey, u""));
            entry.ProfileColor =
                static_cast<std::uint32_t>(config.readInt(section, kProfileColorKey, 0));
            continue;
        }
        // No entry yet: the slot's current one becomes entry number `slot`.
        const std::u16string section = numberedName(kIconInfoSectionPrefix, slotNumber);
        config.writeInt(kProfileDataSection, modeKey, slotNumber);
        config.writeInt(section, kProfileIdKey, slotNumber);
        config.writeString(section, kProfileNameKey, fieldText(entry.ProfileName));
        config.writeString(section, kProfileIconNameKey, fieldText(entry.ProfileIconName));
        config.writeInt(section, kProfileColorKey, static_cast<std::int32_t>(entry.ProfileColor));
        const auto path = profileFilePath(dataFolder, fieldText(entry.ProfileName));
        // Before the first start has made the Profiles folder there is nothing
        // to name: the start writes the slot's whole default profile next.
        std::error_code error;
        if (path && std::filesystem::is_directory(path->parent_path(), error)) {
            IniFile profile(*path);
            profile.writeString(kGroupSection, kCurrentProfileNameKey,
                                fieldText(entry.ProfileName));
            saved = profile.save() && saved;
        }
    }
    return config.save() && saved;
}

} // namespace vornik
