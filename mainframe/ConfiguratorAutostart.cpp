#include "mainframe/ConfiguratorAutostart.h"

#include "config/IniFile.h"
#include "config/IniKeys.h"
#include "config/SettingKeys.h"
#include "config/Settings.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace vornik {

namespace {

constexpr std::u16string_view kAutorunKey = u"UI_Autorun";

const SettingKey& autorunKey() {
    return *std::find_if(kSettingKeys.begin(), kSettingKeys.end(),
                         [](const SettingKey& key) { return key.key == kAutorunKey; });
}

// The program as one argument of an Exec line: quoted when it holds anything
// but plain path characters, with the escapes the desktop entry format asks
// for inside quotes and then again for a string value.
std::string execArgument(const std::string& program) {
    const bool plain = std::all_of(program.begin(), program.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '+';
    });
    if (plain)
        return program;
    std::string quoted = "\"";
    for (const char c : program) {
        if (c == '"' || c == '`' || c == '$')
            quoted += "\\\\";
        if (c == '\\')
            quoted += "\\\\\\";
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    return quoted + '"';
}

// TryExec makes the session skip the entry once the suite is uninstalled,
// which leaves the user's folders, and so this entry, alone.
std::string entryText(const std::filesystem::path& program) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Vornik\n"
           "Comment=Opens the keyboard configurator at login\n"
           "TryExec=" +
           program.string() +
           "\n"
           "Exec=" +
           execArgument(program.string()) +
           "\n"
           "Icon=vornik\n"
           "Terminal=false\n";
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// A session manager reading the folder at login sees the old entry or the
// new one, never half of one.
bool writeAtomically(const std::filesystem::path& path, const std::string& text) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    const std::filesystem::path temporary = path.string() + ".new";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!(file << text) || !file.flush())
            return false;
    }
    std::filesystem::rename(temporary, path, error);
    if (error)
        std::filesystem::remove(temporary, error);
    return !error;
}

} // namespace

bool AutorunWanted(const std::filesystem::path& dataFolder) {
    const SettingKey& key = autorunKey();
    const IniFile config(configFilePath(dataFolder));
    // Before the service has made config.ini: what its new file will say.
    if (!config.exists())
        return newFileValue(key) != 0;
    // The settings replace a value outside 0 to 1 with 1, so all but 0 is on.
    return config.readInt(kSettingSection, key.key, key.missingValue) != 0;
}

std::filesystem::path AutostartEntryPath(const std::filesystem::path& configHome) {
    return configHome / "autostart" / "vornik.desktop";
}

bool UpdateAutostartEntry(const std::filesystem::path& configHome, bool autorun,
                          const std::filesystem::path& program) {
    if (configHome.empty())
        return false;
    const std::filesystem::path entry = AutostartEntryPath(configHome);
    if (!autorun) {
        std::error_code error;
        std::filesystem::remove(entry, error);
        return !error;
    }
    const std::string text = entryText(program);
    // Written only when it changes, so each start does not touch the folder.
    return fileText(entry) == text || writeAtomically(entry, text);
}

} // namespace vornik
