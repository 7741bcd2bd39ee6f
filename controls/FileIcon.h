#pragma once

#include <QPixmap>

#include <filesystem>

namespace vornik {

// The small icon a file manager would show for a program: the icon a
// launcher (.desktop) file names, by theme name or absolute path; for any
// other file the icon theme's icon named like the file; else the theme's
// generic program icon. 16 x 16; null for an empty path or when the theme
// has none of these.
[[nodiscard]] QPixmap SmallFileIcon(const std::filesystem::path& file);

} // namespace vornik
