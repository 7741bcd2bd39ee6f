#pragma once

#include "platform/DesktopEntry.h"

#include <optional>
#include <string>

namespace vornik {

// The program an application's desktop entry starts, as the entry writes it (a
// path or a bare name): the first word of Exec; when that is `env`, the first
// word after env's options and NAME=value settings. TryExec counts only when
// Exec gives no program. Empty for any type other than "Application" and when
// neither names a program.
[[nodiscard]] std::optional<std::string> DesktopEntryProgram(const DesktopEntry& entry);

} // namespace vornik
