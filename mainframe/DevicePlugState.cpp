/*
 * Reads a device's plug state and firmware from its own settings file, falling back to the
 * service's config.ini, and answers presence from the user registry with the same fallback from
 * the device's own value to the service's.
 */
#include "mainframe/DevicePlugState.h"

#include "base/ConfigHome.h"
#include "base/Utf16.h"
#include "config/DataFolder.h"
#include "config/IniFile.h"
#include "config/RegistryStore.h"
#include "config/Settings.h"
#include "config/UserRegistryKey.h"

namespace vornik {

namespace {

constexpr std::u16string_view kSettingSection = u"Setting";
constexpr std::u16string_view kPlugKey = u"Plug";
constexpr std::u16string_view kFirmwareKey = u"FWVersion";
constexpr std::string_view kDevicePlugValue = "DevicePlug";

DeviceSettings readSettings(const IniFile& config) {
    return {config.readInt(kSettingSection, kPlugKey, 0),
            utf16ToUtf8(config.readString(kSettingSection, kFirmwareKey, u""))};
}

} // namespace

DeviceSettings ReadDeviceSettings(std::string_view deviceKey) {
    const IniFile own(userConfigHome() / "ORLIN" / deviceKey / "config.ini");
    // Plug alone decides which file is used: FWVersion then comes from the same file, empty if
    // that file lacks it.
    if (own.hasKey(kSettingSection, kPlugKey))
        return readSettings(own);
    return readSettings(IniFile(configFilePath(DataFolder())));
}

bool IsDevicePresent(const RegistryStore& registry, std::string_view deviceKey) {
    const std::string ownKey = std::string(kUserRegistryKey) + "\\" + std::string(deviceKey);
    if (const auto own = registry.readDword(RegistryHive::CurrentUser, ownKey, kDevicePlugValue))
        return *own != 0;
    return registry.readDword(RegistryHive::CurrentUser, kUserRegistryKey, kDevicePlugValue)
               .value_or(0) != 0;
}

} // namespace vornik
