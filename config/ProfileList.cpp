/*
 * A slot of the profile list is tied to config.ini by the [ProfileData] value Mode<slot + 1>. That
 * value is an entry number n, and the [MyXlistIconInfo<n>] section holds the entry's name, icon
 * name and colour. ViewProfileList lays this mapping over the default list without writing.
 * ReadProfileList reads into the caller's list; for slots without a number, it writes the caller's
 * entry through WriteProfileEntry, names the profile file and saves.
 */
#include "ProfileList.h"

#include "base/Utf16.h"
#include "config/IniFile.h"
#include "config/IniKeys.h"
#include "config/ProfilePath.h"

#include <system_error>

namespace vornik {

namespace {

// -1 is the readInt default, so a slot whose Mode key is absent reads as missing.
constexpr std::int32_t kMissing = -1;

// Entry number n of the list, from its [MyXlistIconInfo<n>] section.
tagPROFILE_ICONINFO readEntry(const IniFile& config, std::int32_t n) {
    const std::u16string section = numberedName(kIconInfoSectionPrefix, n);
    tagPROFILE_ICONINFO entry{};
    // ProfileID comes from the section number n, not from the ProfileId value that
    // WriteProfileEntry stores.
    entry.ProfileID = n;
    setFieldText(entry.ProfileName, config.readString(section, kProfileNameKey, u""));
    setFieldText(entry.ProfileIconName, config.readString(section, kProfileIconNameKey, u""));
    entry.ProfileColor = static_cast<std::uint32_t>(config.readInt(section, kProfileColorKey, 0));
    return entry;
}

// Slot 0 reads key Mode1 and slot 2 reads Mode3; the value read is the entry number.
std::int32_t entryNumber(const IniFile& config, std::size_t slot) {
    return config.readInt(kProfileDataSection,
                          numberedName(kModeKeyPrefix, static_cast<std::int32_t>(slot) + 1),
                          kMissing);
}

} // namespace

ProfileList DefaultProfileList() {
    ProfileList profiles{};
    for (std::size_t slot = 0; slot < kProfileSlotCount; ++slot) {
        profiles[slot].ProfileID = static_cast<std::int32_t>(slot);
        setFieldText(profiles[slot].ProfileName, numberedName(u"Profile ", static_cast<int>(slot)));
    }
    return profiles;
}

ProfileList ViewProfileList(const IniFile& config) {
    ProfileList profiles = DefaultProfileList();
    for (std::size_t slot = 0; slot < kProfileSlotCount; ++slot)
        if (const std::int32_t n = entryNumber(config, slot); n != kMissing)
            profiles[slot] = readEntry(config, n);
    return profiles;
}

bool WriteProfileEntry(IniFile& config, std::size_t slot, const tagPROFILE_ICONINFO& entry) {
    std::int32_t n = entryNumber(config, slot);
    if (n == kMissing) {
        // A slot without a number takes its own index. Slot 3 records Mode4 = 3 and then fills
        // section MyXlistIconInfo3.
        n = static_cast<std::int32_t>(slot);
        config.writeInt(kProfileDataSection, numberedName(kModeKeyPrefix, n + 1), n);
    }
    const std::u16string section = numberedName(kIconInfoSectionPrefix, n);
    return config.writeInt(section, kProfileIdKey, n) &&
           config.writeString(section, kProfileNameKey, fieldText(entry.ProfileName)) &&
           config.writeString(section, kProfileIconNameKey, fieldText(entry.ProfileIconName)) &&
           config.writeInt(section, kProfileColorKey,
                           static_cast<std::int32_t>(entry.ProfileColor));
}

bool ReadProfileList(const std::filesystem::path& dataFolder, IniFile& config,
                     ProfileList& profiles) {
    bool saved = true;
    // A missing total reads as -1, so it is raised to the slot count, as is any smaller value. A
    // larger value is kept.
    if (config.readInt(kListNumberSection, kTotalListNumberKey, kMissing) <
        static_cast<std::int32_t>(kProfileSlotCount))
        config.writeInt(kListNumberSection, kTotalListNumberKey,
                        static_cast<std::int32_t>(kProfileSlotCount));

    for (std::size_t slot = 0; slot < kProfileSlotCount; ++slot) {
        tagPROFILE_ICONINFO& entry = profiles[slot];
        if (const std::int32_t n = entryNumber(config, slot); n != kMissing) {
            entry = readEntry(config, n);
            continue;
        }
        // No entry yet: the slot's current one becomes entry number `slot`.
        WriteProfileEntry(config, slot, entry);
        const auto path = profileFilePath(dataFolder, fieldText(entry.ProfileName));
        // Before the first start has made the Profiles folder there is nothing
        // to name: the start writes the slot's whole default profile next.
        std::error_code error;
        // This overload of is_directory reports a missing folder or a failed query as false
        // without throwing. An unsafe name gives no path. In either case, no profile file is
        // opened or saved.
        if (path && std::filesystem::is_directory(path->parent_path(), error)) {
            IniFile profile(*path);
            profile.writeString(kGroupSection, kCurrentProfileNameKey,
                                fieldText(entry.ProfileName));
            // profile.save() is the left operand, so every slot's file is saved even after an
            // earlier failure, and any one failure makes the result false.
            saved = profile.save() && saved;
        }
    }
    return config.save() && saved;
}

} // namespace vornik
