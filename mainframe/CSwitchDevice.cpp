/*
 * Builds the device list from the subkeys under the machine registry's Software\VORNIK, each entry
 * joining that key's text values with the plug state and firmware that ReadDeviceSettings finds
 * for the key, and keeps the current device as an index into the list. Every lookup by index goes
 * through at(), so an index outside the list gives an empty key or path and "not attached" rather
 * than failing. NextAttached and PreviousAttached scan outward from the current index unless given
 * a start. The current device's key is kept in the user registry at exit, for the next start.
 */
#include "mainframe/CSwitchDevice.h"

#include "config/RegistryStore.h"
#include "config/UserRegistryKey.h"
#include "mainframe/DevicePlugState.h"

namespace vornik {

namespace {

constexpr std::string_view kDevicesKey = "Software\\VORNIK";
constexpr std::string_view kExitDeviceValue = "ExitDeviceName";

} // namespace

CSwitchDevice::CSwitchDevice(RegistryStore& registry)
    : registry_(registry) {
    RefreshDeviceList();
}

void CSwitchDevice::RefreshDeviceList() {
    devices_.clear();
    for (const std::string& key : registry_.subkeys(RegistryHive::LocalMachine, kDevicesKey)) {
        // An empty subkey name ends the scan, so keys listed after it are not read.
        if (key.empty())
            break;
        const std::string deviceKey = std::string(kDevicesKey) + "\\" + key;
        if (!registry_.keyExists(RegistryHive::LocalMachine, deviceKey))
            continue;
        const auto text = [&](std::string_view name) {
            // A value missing from the device's key reads as empty text.
            return registry_.readString(RegistryHive::LocalMachine, deviceKey, name).value_or("");
        };
        const DeviceSettings settings = ReadDeviceSettings(key);
        devices_.push_back({key, text("Dll"), text("Path"), text("Name"), settings.plug,
                            text("DeviceType"), text("Software Version"),
                            settings.firmwareVersion});
    }
}

const TAVREL_DEVICE_INFO* CSwitchDevice::at(int index) const {
    if (index < 0 || index >= static_cast<int>(devices_.size()))
        return nullptr;
    return &devices_[static_cast<std::size_t>(index)];
}

int CSwitchDevice::FindDevice(std::string_view key) const {
    for (std::size_t i = 0; i < devices_.size(); ++i)
        if (devices_[i].key == key)
            return static_cast<int>(i);
    return -1;
}

std::string CSwitchDevice::NextAttached(int start) const {
    // With five devices, current 2 and start -1, indices 3 and 4 are checked; if neither is
    // attached the result is the empty key.
    for (int i = start == -1 ? current_ + 1 : start; i < static_cast<int>(devices_.size()); ++i)
        if (IsAttached(i))
            return KeyAt(i);
    return {};
}

std::string CSwitchDevice::PreviousAttached(int start) const {
    // With current 0 and start -1 the scan begins at -1, so the loop never runs and the result is
    // empty.
    for (int i = start == -1 ? current_ - 1 : start; i >= 0; --i)
        if (IsAttached(i))
            return KeyAt(i);
    return {};
}

std::string CSwitchDevice::KeyAt(int index) const {
    const TAVREL_DEVICE_INFO* device = at(index);
    return device ? device->key : std::string();
}

std::string CSwitchDevice::PathAt(int index) const {
    const TAVREL_DEVICE_INFO* device = at(index);
    return device ? device->path : std::string();
}

bool CSwitchDevice::IsAttached(int index) const {
    const TAVREL_DEVICE_INFO* device = at(index);
    return device && device->plug != 0;
}

int CSwitchDevice::SetCurrent(std::string_view key) {
    const int index = FindDevice(key);
    // An unknown key leaves the current index unchanged.
    if (index >= 0)
        current_ = index;
    return index;
}

std::string CSwitchDevice::ExitDeviceName() const {
    return registry_.readString(RegistryHive::CurrentUser, kUserRegistryKey, kExitDeviceValue)
        .value_or("");
}

void CSwitchDevice::StoreExitDeviceName() const {
    // KeyAt gives the empty key when a refresh has shortened the list below the current index.
    if (registry_.keyExists(RegistryHive::CurrentUser, kUserRegistryKey))
        registry_.writeString(kUserRegistryKey, kExitDeviceValue, KeyAt(current_));
}

} // namespace vornik
