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
    const QRegion region = LoadImageFile(path, mask) ? RegionFromMask(mask) : QRegion();
    if (region.isEmpty()) {
        reportError(window);
        return false;
    }
    window.setMask(region);
    window.repaint();
    return true;
}

} // namespace vornik
