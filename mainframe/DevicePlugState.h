#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vornik {

class RegistryStore;

// Whether a device is attached and its firmware, as its settings file says:
// $XDG_CONFIG_HOME/ORLIN/<device key>/config.ini [Setting] Plug and FWVersion.
// A device without a Plug value of its own takes the service's, from the
// service's config.ini in the data folder: the service keeps the plug state
// of the keyboard it drives there.
struct DeviceSettings {
    std::int32_t plug = 0;
    std::string firmwareVersion;
};
[[nodiscard]] DeviceSettings ReadDeviceSettings(std::string_view deviceKey);

// "DevicePlug" under HKCU\Software\VORNIK\<device key> is non-zero; a device
// without that value takes the service's, directly under HKCU\Software\VORNIK.
[[nodiscard]] bool IsDevicePresent(const RegistryStore& registry, std::string_view deviceKey);

} // namespace vornik
