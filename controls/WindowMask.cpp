#include "WindowMask.h"

#include "controls/ImageFile.h"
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
    QImage mask;
    LoadImageFile(path, mask);
    return SetMaskRegion(window, mask, reportError);
}

bool SetMaskRegion(QWidget& window, const QImage& mask, const ErrorReporter& reportError) {
    const QRegion region = mask.isNull() ? QRegion() : RegionFromMask(mask);
    if (region.isEmpty()) {
        reportError(window);
        return false;
    }
    window.setMask(region);
    window.repaint();
    return true;
}

} // namespace vornik
