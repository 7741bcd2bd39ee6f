#pragma once

#include <string_view>

namespace vornik {

class RegistryStore;

// The suite's key in the user hive, HKEY_CURRENT_USER\SOFTWARE\VORNIK: the
// service keeps the keyboard's firmware version and plug state there.
inline constexpr std::string_view kUserRegistryKey = "SOFTWARE\\VORNIK";

// The per-user install step, run by the programs that write below the key
// when they start: makes the key when it is missing and keeps it as it is
// otherwise. False when it is missing and cannot be made.
bool EnsureUserRegistryKey(RegistryStore& registry);

} // namespace vornik
