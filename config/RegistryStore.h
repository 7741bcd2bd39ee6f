#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vornik {

// The suite's registry of keys and values, kept in `.reg`-syntax text files:
//
//   [HKEY_CURRENT_USER\SOFTWARE\VORNIK]
//   "FWVersion"="15"
//   "DevicePlug"=dword:00000001
//
// The user hive is one read-write file ($XDG_CONFIG_HOME/VORNIK/user.reg); the
// machine hive is every *.reg file of the drop-in folders, merged, read-only.
// Key paths and value names match without regard to ASCII case. Key paths are
// given without the hive ("Software\\VORNIK") with `\` separators; text is UTF-8.
enum class RegistryHive { CurrentUser, LocalMachine };

class RegistryStore {
public:
    RegistryStore(std::filesystem::path userFile,
                  std::vector<std::filesystem::path> machineFolders);

    // user.reg below $XDG_CONFIG_HOME/VORNIK/ and the machine folders
    // $VORNIK_MACHINE_REGISTRY_DIR, or <prefix>/share/vornik/registry.d and
    // /etc/vornik/registry.d.
    static RegistryStore openDefault();

    // Opening a key that does not exist fails: these report "missing".
    [[nodiscard]] bool keyExists(RegistryHive hive, std::string_view keyPath) const;
    [[nodiscard]] std::optional<std::string> readString(RegistryHive hive, std::string_view keyPath,
                                                        std::string_view name) const;
    [[nodiscard]] std::optional<std::uint32_t>
    readDword(RegistryHive hive, std::string_view keyPath, std::string_view name) const;
    // Direct subkeys in the order the files list them (the enumeration order).
    [[nodiscard]] std::vector<std::string> subkeys(RegistryHive hive,
                                                   std::string_view keyPath) const;

    // User hive only. A write to a key that does not exist fails and changes
    // nothing; createKey makes it (and its parents). Every write replaces the
    // file atomically and keeps every line it did not change.
    bool createKey(std::string_view keyPath);
    bool writeString(std::string_view keyPath, std::string_view name, std::string_view value);
    bool writeDword(std::string_view keyPath, std::string_view name, std::uint32_t value);

private:
    std::filesystem::path userFile_;
    std::vector<std::filesystem::path> machineFolders_;
};

} // namespace vornik
