#pragma once

#include <QString>

#include <optional>

namespace vornik {

// Whether the service has the keyboard. Arriving: its interfaces have come
// and the plug procedure runs, which waits on the keyboard for seconds per
// interface; attached: a plug procedure has told the frame and saved the
// plug state.
enum class KeyboardPresence { None, Arriving, Attached };

// The service offers it on its window's bus name as this object, answered
// apart from the thread that waits on the keyboard.
inline constexpr char kKeyboardObjectPath[] = "/Keyboard";
inline constexpr char kKeyboardInterface[] = "org.vornik.Keyboard";

// "none", "arriving", "attached": the words on the bus.
[[nodiscard]] QString keyboardPresenceName(KeyboardPresence presence);
[[nodiscard]] std::optional<KeyboardPresence> keyboardPresenceFromName(const QString& name);

// What the running service says; nothing when no service answers in time
// (none runs, or one that does not offer it).
[[nodiscard]] std::optional<KeyboardPresence> askKeyboardPresence(int timeoutMs = 2000);

} // namespace vornik
