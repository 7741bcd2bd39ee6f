#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace vornik {

// The file dialogs of the main page. Each is modal over `parent` and gives
// nothing when the user cancels.

// Where to export a profile: starts on the desktop with "Profile File
// (*.ini)", adds ".ini" to a bare name and asks before replacing a file.
[[nodiscard]] std::optional<QString> ChooseExportFile(QWidget* parent);

// A profile file to import: an existing file, starting on the desktop.
[[nodiscard]] std::optional<QString> ChooseImportFile(QWidget* parent);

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
