#pragma once

#include "base/Clock.h"
#include "config/RegistryStore.h"
#include "device/HidAccess.h"
#include "foreground/Foreground.h"

#include <filesystem>
#include <functional>
#include <memory>

namespace vornik {

class KeyboardStatus;

// What the service window is given by its application: where it lives, the
// keyboard's transport, the clock for the keyboard's waits, the registry and
// where the desktop's focus comes from.
struct ServiceContext {
    std::filesystem::path programFolder; // ends with a separator
    std::filesystem::path dataFolder;    // ends with a separator
    std::unique_ptr<HidAccess> hid;
    Clock* clock = &systemClock();
    RegistryStore registry = RegistryStore::openDefault();
    // Made on the service's thread when the window starts; unset: the one the
    // session offers (CreateForegroundSource).
    std::function<std::unique_ptr<ForegroundSource>()> foregroundSource;
    // Told by the plug procedure and offered on the bus; it lives on a thread
    // that does not wait on the keyboard. Unset: nobody asks.
    KeyboardStatus* keyboardStatus = nullptr;
};

} // namespace vornik
