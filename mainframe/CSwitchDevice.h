#pragma once

#include "mainframe/DeviceInfo.h"

#include <string>
#include <string_view>
#include <vector>

namespace vornik {

class RegistryStore;

// The installed devices, in the order the machine registry lists them, and
// the one whose page the frame shows. Indices outside the list name no
// device; -1 is "none".
class CSwitchDevice {
public:
    explicit CSwitchDevice(RegistryStore& registry);

    // Reads the list again: every subkey of HKLM\Software\VORNIK that can be
    // opened, with its plug state. The current index keeps its number.
    void RefreshDeviceList();

    [[nodiscard]] int FindDevice(std::string_view key) const;
    // The first attached device at `start` or above (-1: above the current one).
    [[nodiscard]] std::string NextAttached(int start = -1) const;
    // The first attached device at `start` or below (-1: below the current one).
    [[nodiscard]] std::string PreviousAttached(int start = -1) const;
    [[nodiscard]] std::string KeyAt(int index) const;
    [[nodiscard]] std::string PathAt(int index) const;
    [[nodiscard]] bool IsAttached(int index) const;
    // Makes the device current when it is in the list; its index, or -1.
    int SetCurrent(std::string_view key);
    [[nodiscard]] int current() const { return current_; }
    [[nodiscard]] const std::vector<TAVREL_DEVICE_INFO>& devices() const { return devices_; }

    // "ExitDeviceName" under HKCU\Software\VORNIK: read at start, written
    // at exit with the current device (empty when it names none). The key is
    // not made here: without it nothing is written.
    [[nodiscard]] std::string ExitDeviceName() const;
    void StoreExitDeviceName() const;

private:
    [[nodiscard]] const TAVREL_DEVICE_INFO* at(int index) const;

    RegistryStore& registry_;
    std::vector<TAVREL_DEVICE_INFO> devices_;
    int current_ = 0;
};

} // namespace vornik
