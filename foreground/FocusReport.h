#pragma once

#include "foreground/ForegroundWindow.h"

#include <QVariantList>

#include <optional>

namespace vornik {

// What code running inside a compositor (a KWin script, a GNOME Shell
// extension) tells us about the focused window over the bus: four arguments,
// pid, app id, title and window class. Such code runs in someone else's
// process and may be any version, so the arguments are read defensively.
struct FocusReport {
    std::optional<ForegroundWindow> window; // empty: nothing has the focus
};

// Limits past which a report is not believed: Linux pids end at 2^22, and a
// desktop never sends kilobytes of app id or class.
inline constexpr qint64 kLargestPid = 4194304;
inline constexpr qsizetype kLongestName = 512;   // app id, window class
inline constexpr qsizetype kLongestTitle = 4096; // window title

// The report in `arguments`; empty when they are not one: a wrong count or
// type, a pid out of range or a string past its limit. The pid may come as
// any integer type or as a whole double (JavaScript numbers). A pid of 0 with
// every string empty means that nothing has the focus.
[[nodiscard]] std::optional<FocusReport> ReadFocusReport(const QVariantList& arguments);

} // namespace vornik
