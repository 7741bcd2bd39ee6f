#include "controls/SkinFonts.h"

#include <QFontDatabase>
#include <QString>

namespace vornik {

namespace {

// Where the Windows-compatible font package puts its faces; fontconfig does
// not index this folder, so its fonts are invisible until registered.
constexpr const char* kTahomaFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};

} // namespace

void AddSkinFonts() {
    if (QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
        return;
    for (const char* file : kTahomaFiles)
        QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}

} // namespace vornik
