/*
 * Shapes a window from a mask file, a mask image or a region. The first two are funnelled into the
 * region overload, which reports an empty outline instead of applying it.
 */
#include "WindowMask.h"

#include "controls/MaskOutline.h"
#include "controls/MaskRegion.h"

#include <QImage>
#include <QMessageBox>
#include <QRegion>
#include <QString>

namespace vornik {

void ShowErrorBox(QWidget& window) {
    QMessageBox box(QMessageBox::NoIcon, QString(), QStringLiteral("error"), QMessageBox::Ok,
                    &window);
    box.exec();
}

bool SetMaskRegion(QWidget& window, const std::filesystem::path& path,
                   const ErrorReporter& reportError) {
    const std::optional<MaskOutline> outline = LoadMaskOutline(path);
    // A failed load becomes an empty region, so the error is reported in one place.
    return SetMaskRegion(window, outline ? outline->region : QRegion(), reportError);
}

bool SetMaskRegion(QWidget& window, const QImage& mask, const ErrorReporter& reportError) {
    return SetMaskRegion(window, mask.isNull() ? QRegion() : RegionFromMask(mask), reportError);
}

bool SetMaskRegion(QWidget& window, const QRegion& outline, const ErrorReporter& reportError) {
    if (outline.isEmpty()) {
        reportError(window);
        return false;
    }
    window.setMask(outline);
    // repaint() paints at once rather than scheduling an update.
    window.repaint();
    return true;
}

} // namespace vornik
