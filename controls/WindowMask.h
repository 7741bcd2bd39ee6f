#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <filesystem>
#include <functional>

namespace vornik {

// Tells the user that a window's skin is broken. Tests pass their own to see
// the report without a modal box waiting for a click.
using ErrorReporter = std::function<void(QWidget& window)>;

// The real report: a modal message box over `window` saying "error", with no
// title and one OK button.
void ShowErrorBox(QWidget& window);

// Shapes `window` by the mask image at `path` (see RegionFromMask) and
// repaints it. A mask that cannot be loaded or that leaves nothing of the
// window is reported through `reportError` instead, and the window keeps its
// shape.
bool SetMaskRegion(QWidget& window, const std::filesystem::path& path,
                   const ErrorReporter& reportError = ShowErrorBox);
// The same with a mask already decoded (a null image is one that could not be).
bool SetMaskRegion(QWidget& window, const QImage& mask,
                   const ErrorReporter& reportError = ShowErrorBox);
// The same with the outline already read (see LoadMaskOutline); an empty
// region is one that could not be.
bool SetMaskRegion(QWidget& window, const QRegion& outline,
                   const ErrorReporter& reportError = ShowErrorBox);

} // namespace vornik
