/*
 * Builds the path of a named macro's file and writes the macro into it through IniFile. The name
 * check keeps the file directly inside the Macros folder.
 */
#include "keys/MacroFile.h"

#include "base/Utf16.h"
#include "config/IniFile.h"
#include "config/ProfileStruct.h"

#include <string>
#include <system_error>

namespace vornik {

namespace {

// The file holds key MacroSetting_i for i up to the event count / 1000; the
// count never exceeds 80, so only index 0 is ever written.
constexpr int kEventsPerSettingKey = 1000;

} // namespace

std::optional<std::filesystem::path> macroFilePath(const std::filesystem::path& dataFolder,
                                                   std::u16string_view name) {
    // Rejecting ".", "..", separators and NUL means the name cannot climb out of the folder or
    // name a different path.
    if (name.empty() || name == u"." || name == u".." ||
        name.find_first_of(u"/\\") != std::u16string_view::npos ||
        name.find(u'\0') != std::u16string_view::npos) {
        return std::nullopt;
    }
    std::u16string file(name);
    file += kMacroFileExtension;
    return dataFolder / utf16ToUtf8(kMacroFolderName) / utf16ToUtf8(file);
}

bool WriteMacroFile(const std::filesystem::path& path, const MacroData& macro) {
    std::error_code error;
    // A bare file name lies in the current folder, so "." is the folder checked.
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    if (path.filename().empty() || !std::filesystem::is_directory(folder, error)) {
        return false;
    }
    const auto count = static_cast<int>(macro.eventCount());
    IniFile file(path);
    // Each write is tried even after an earlier one fails, because the call comes before the && on
    // written.
    bool written =
        file.writeString(kMacroSettingSection, kMacroFilePathKey, utf8ToUtf16(path.string()));
    written = file.writeInt(kMacroSettingSection, kMacroCountKey, count) && written;
    for (int i = 0; i <= count / kEventsPerSettingKey; ++i) {
        std::u16string key(kMacroSettingKeyPrefix);
        // Appends the decimal digits of i as UTF-16 units.
        for (const char c : std::to_string(i)) {
            key += static_cast<char16_t>(c);
        }
        written = file.writeStruct(kMacroSettingSection, key, recordBytes(macro.events)) && written;
    }
    // The file is saved only when every write succeeded.
    return written && file.save();
}

} // namespace vornik
