#pragma once

#include "device/DiagnosticRecord.h"

#include <string>

namespace vornik {

// The keyboard as this machine sees it: each of its hidraw nodes (vendor
// 258A, product 0090) with the sysfs attributes of the node, its hid device
// and USB device and interface, its report descriptor and the top-level
// collections in it, the node's permissions and whether this user may open
// it; beside them the udev rule files in effect and the transfer setting.
struct KeyboardDiagnosis {
    DiagnosticRecord record;
    // Plain sentences about what could not be read or would stop the service;
    // empty when everything was there.
    std::vector<std::string> problems;
    // The node of the command interface (usage 2 on page FF00), if any.
    std::string commandNode;
};

[[nodiscard]] KeyboardDiagnosis diagnoseKeyboardNodes();

// The keyboard's answers to the two questions the plug procedure asks (the
// firmware version and the active slot), read from `commandNode` itself.
// Only for when the service does not hold the keyboard: these are queries
// and change nothing on it. Fills fields of `diagnosis.record`, or problems.
void askTheKeyboard(KeyboardDiagnosis& diagnosis, bool interruptTransfer);

} // namespace vornik
