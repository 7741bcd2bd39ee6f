#pragma once

#include <QString>

#include <optional>

namespace vornik {

// How window titles become names on the session bus. A top-level window
// titled T owns the bus name kWindowBusPrefix + escapeWindowTitle(T); its
// child titled C is the object "/" + escapeWindowTitle(C) on that name.
inline constexpr char kWindowBusPrefix[] = "org.vornik.Window.";
inline constexpr char kWindowInterface[] = "org.vornik.Window";

// Keeps ASCII letters and digits; every other byte of the UTF-8 title becomes
// '_' and two lower-case hexadecimal digits ("VORNIK_Hid" -> "VORNIK_5fHid").
[[nodiscard]] QString escapeWindowTitle(const QString& title);
// The inverse; nothing when the text is not an escaped title.
[[nodiscard]] std::optional<QString> unescapeWindowTitle(const QString& escaped);

[[nodiscard]] QString windowBusName(const QString& title);
[[nodiscard]] QString childObjectPath(const QString& childTitle);

// A window as other processes address it: a top-level title and, for a child
// window, the child's title. Written "TITLE" or "TITLE/CHILD" on command lines.
struct WindowAddress {
    QString title;
    QString child; // empty for the top-level window itself

    [[nodiscard]] static WindowAddress parse(const QString& text);
    [[nodiscard]] QString busName() const { return windowBusName(title); }
    [[nodiscard]] QString objectPath() const;
    [[nodiscard]] QString toString() const;
    bool operator==(const WindowAddress&) const = default;
};

} // namespace vornik
