#pragma once

#include "base/Clock.h"
#include "config/RegistryStore.h"
#include "device/HidAccess.h"

#include <filesystem>
#include <memory>

namespace vornik {

// What the service window is given by its application: where it lives, the
// keyboard's transport, the clock for the keyboard's waits and the registry.
struct ServiceContext {
    std::filesystem::path programFolder; // ends with a separator
    std::filesystem::path dataFolder;    // ends with a separator
    std::unique_ptr<HidAccess> hid;
    Clock* clock = &systemClock();
    RegistryStore registry = RegistryStore::openDefault();
};

} // namespace vornik
