#pragma once

#include "device/DiagnosticRecord.h"

namespace vornik::kbsim {

// The simulated keyboard as the kernel would show it, in the form of a
// diagnostic record: one USB device 258A:0090 with six HID interfaces, each
// its own hidraw node. Interface 0 is the ordinary keyboard every USB
// keyboard offers (generic desktop page, usage 6); interfaces 1 to 5 carry
// the vendor page FF00 with usages 1 to 5 and the report ids the command set
// uses.
[[nodiscard]] DiagnosticRecord simulatedKeyboardRecord();

} // namespace vornik::kbsim
