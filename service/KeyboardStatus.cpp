/*
 * Keeps the keyboard's presence in one atomic value, written by the plug procedure and read by the
 * bus object.
 */
#include "KeyboardStatus.h"

namespace vornik {

void KeyboardStatus::set(KeyboardPresence presence) {
    presence_.store(presence);
}

void KeyboardStatus::arrive() {
    KeyboardPresence none = KeyboardPresence::None;
    // Only None becomes Arriving; Attached stays as it is.
    presence_.compare_exchange_strong(none, KeyboardPresence::Arriving);
}

KeyboardPresence KeyboardStatus::presence() const {
    return presence_.load();
}

QString KeyboardStatus::State() const {
    return keyboardPresenceName(presence_.load());
}

} // namespace vornik
