#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace vornik {

// The profile file dialogs of the main page. Each is modal over `parent` and gives
// nothing when the user cancels.

// Where to export a profile: starts on the desktop with "Profile File
// (*.ini)", adds ".ini" to a bare name and asks before replacing a file.
[[nodiscard]] std::optional<QString> ChooseExportFile(QWidget* parent);

// A profile file to import: an existing file, starting on the desktop.
[[nodiscard]] std::optional<QString> ChooseImportFile(QWidget* parent);

} // namespace vornik
