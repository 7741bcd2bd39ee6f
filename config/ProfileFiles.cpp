/*
 * Each public function resolves the profile's path with profileFilePath, opens an IniFile on it,
 * and reads or writes values in kGroupSection. Only the three writers and ReadProfileFile call
 * save. Records are stored as their raw bytes through readStruct and writeStruct.
 * readProfileValues serves both readers of whole profiles. writeNameAndLighting serves both the
 * whole write and the lighting-only write, and its flag chooses how many links and colour sets go
 * out.
 */
#include "ProfileFiles.h"

#include "base/Utf16.h"
#include "config/IniFile.h"
#include "config/IniKeys.h"
#include "config/ProfilePath.h"

#include <algorithm>

namespace vornik {

namespace {

static_assert(kButtonInfoParts == 12);

// The bytes of BUTTON_INFO_PART<part + 1>: ten keys, the last part one.
template <typename Data> auto buttonInfoBytes(Data& data, int part) {
    // With ten keys to a part, part 11 starts at key 110. The min gives the last part only the
    // keys that remain, which here is one, instead of ten.
    const std::size_t first = static_cast<std::size_t>(part) * kKeysPerButtonInfoPart;
    const std::size_t count = std::min<std::size_t>(kKeysPerButtonInfoPart, kKeyCount - first);
    // Both offsets count keys, so they are scaled by the record size. Data may be const or not, so
    // the same helper gives a read-only span for writeStruct and a writable one for readStruct.
    return recordBytes(data.keys).subspan(first * sizeof(KeyRecord), count * sizeof(KeyRecord));
}

void writeNameAndLighting(IniFile& file, std::u16string_view name, const PROFILE_DATA& data,
                          bool allSets) {
    file.writeString(kGroupSection, kCurrentProfileNameKey, name);
    if (allSets) {
        for (std::size_t i = 0; i < kLinkCount; ++i)
            file.writeString(kGroupSection, numberedName(kLinkExeKeyPrefix, static_cast<int>(i)),
                             fieldText(data.LinkExe[i]));
    }
    file.writeStruct(kGroupSection, kLightInfoKey, recordBytes(data.lightInfo));
    const auto writeSet = [&](std::size_t i) {
        file.writeStruct(kGroupSection, numberedName(kLightDataKeyPrefix, static_cast<int>(i)),
                         recordBytes(data.colourSets[i]));
    };
    if (allSets) {
        for (std::size_t i = 0; i < kColourSetCount; ++i)
            writeSet(i);
    } else {
        // Set 0 is written in every case. When the lighting uses set 3, sets 0 and 3 go out. When
        // it uses set 0, the test keeps it from being written a second time.
        writeSet(0);
        if (const std::size_t inUse = ColourSetInUse(data.lightInfo); inUse != 0)
            writeSet(inUse);
    }
}

void readLinks(const IniFile& file, LinkExeList& links) {
    links = {};
    for (std::size_t i = 0; i < kLinkCount; ++i) {
        // A longer value is cut to fit the field with its terminator.
        setFieldText(links[i],
                     file.readString(kGroupSection,
                                     numberedName(kLinkExeKeyPrefix, static_cast<int>(i)), u""));
    }
}

void readProfileValues(const IniFile& file, PROFILE_DATA& data) {
    readLinks(file, data.LinkExe);
    // These four fields are zeroed before the stored record is read over them. A missing or
    // damaged LIGHT_INFO then leaves them at zero instead of carrying values from the record
    // passed in.
    data.lightInfo.effect = 0;
    data.lightInfo.option = 0;
    data.lightInfo.brightness = 0;
    data.lightInfo.colourSet = 0;
    file.readStruct(kGroupSection, kLightInfoKey, recordBytes(data.lightInfo));
    for (std::size_t i = 0; i < kColourSetCount; ++i)
        file.readStruct(kGroupSection, numberedName(kLightDataKeyPrefix, static_cast<int>(i)),
                        recordBytes(data.colourSets[i]));
    for (int part = 0; part < kButtonInfoParts; ++part)
        file.readStruct(kGroupSection, numberedName(kButtonInfoKeyPrefix, part + 1),
                        buttonInfoBytes(data, part));
}

} // namespace

bool ReadProfileFile(const std::filesystem::path& dataFolder, std::u16string_view name,
                     const std::filesystem::path& folder, PROFILE_DATA& data) {
    const auto path = profileFilePath(dataFolder, name, folder);
    if (!path)
        return false;
    IniFile file(*path);
    // Reading names the file after the profile, creating it when missing; an
    // unchanged file is not rewritten.
    const bool written = file.writeString(kGroupSection, kCurrentProfileNameKey, name);
    // save is the left operand, so it runs even when writeString reports failure. The values are
    // read from the open file whatever happens, and the result reports only the naming.
    const bool named = file.save() && written;
    readProfileValues(file, data);
    return named;
}

void ReadForeignProfileFile(const std::filesystem::path& file, PROFILE_DATA& data) {
    readProfileValues(IniFile(file), data);
}

bool WriteProfileFile(const std::filesystem::path& dataFolder, std::u16string_view name,
                      const std::filesystem::path& folder, const PROFILE_DATA& data) {
    const auto path = profileFilePath(dataFolder, name, folder);
    if (!path)
        return false;
    IniFile file(*path);
    writeNameAndLighting(file, name, data, true);
    for (int part = 0; part < kButtonInfoParts; ++part)
        file.writeStruct(kGroupSection, numberedName(kButtonInfoKeyPrefix, part + 1),
                         buttonInfoBytes(data, part));
    return file.save();
}

bool WriteProfileLighting(const std::filesystem::path& dataFolder, std::u16string_view name,
                          const std::filesystem::path& folder, const PROFILE_DATA& data) {
    const auto path = profileFilePath(dataFolder, name, folder);
    if (!path)
        return false;
    IniFile file(*path);
    writeNameAndLighting(file, name, data, false);
    return file.save();
}

bool WriteProfileLightValue(const std::filesystem::path& dataFolder, std::u16string_view name,
                            const std::filesystem::path& folder, const LIGHT_INFO& light,
                            std::uint8_t LIGHT_INFO::*field) {
    const auto path = profileFilePath(dataFolder, name, folder);
    if (!path)
        return false;
    IniFile file(*path);
    if (!file.exists())
        return false;
    // stored starts as a copy of light, so when readStruct cannot fill it from the file, all of
    // light is written back.
    LIGHT_INFO stored = light;
    file.readStruct(kGroupSection, kLightInfoKey, recordBytes(stored));
    // Only the member named by the pointer, brightness for example, is taken from light. The other
    // bytes come from the file.
    stored.*field = light.*field;
    return file.writeStruct(kGroupSection, kLightInfoKey, recordBytes(stored)) && file.save();
}

void ReadProfileLinks(const std::filesystem::path& dataFolder, std::u16string_view name,
                      const std::filesystem::path& folder, LinkExeList& links) {
    // The list is cleared before the path check, so an unsafe name returns empty links rather than
    // the caller's.
    links = {};
    const auto path = profileFilePath(dataFolder, name, folder);
    if (!path)
        return;
    readLinks(IniFile(*path), links);
}

} // namespace vornik
