/*
 * Makes the suite's user registry key only when the current-user hive lacks it.
 */
#include "UserRegistryKey.h"

#include "config/RegistryStore.h"

namespace vornik {

bool EnsureUserRegistryKey(RegistryStore& registry) {
    return registry.keyExists(RegistryHive::CurrentUser, kUserRegistryKey) ||
           registry.createKey(kUserRegistryKey);
}

} // namespace vornik
