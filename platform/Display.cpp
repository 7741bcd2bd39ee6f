/*
 * Reads the environment to tell whether windows can be shown; a variable counts only when it is
 * set and not empty.
 */
#include "Display.h"

#include <cstdlib>

namespace vornik {

namespace {

bool isSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

} // namespace

bool displayAvailable() {
    return isSet("QT_QPA_PLATFORM") || displayServerNamed();
}

bool displayServerNamed() {
    return isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
}

} // namespace vornik
