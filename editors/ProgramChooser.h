#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace vornik {

enum class ProgramUse {
    Link,   // a program that activates the profile (any name may be typed)
    Launch, // a program a key starts (it must exist)
};

// A program: starts in /usr/bin and offers the application launchers
// (.desktop files) of the XDG application folders too. The path is kept as
// chosen, links not resolved. A path of 260 units or more does not fit the
// profile's fields and counts as no choice.
[[nodiscard]] std::optional<QString> ChooseProgram(QWidget* parent, ProgramUse use);

} // namespace vornik
