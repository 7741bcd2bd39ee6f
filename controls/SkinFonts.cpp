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
    // Every skinned control asks before it picks its font; asking the font
    // database each time costs a fontconfig lookup, so the answer is kept.
    static const bool added = [] {
        if (!QFontDatabase::hasFamily(QStringLiteral("Tahoma")))
            for (const char* file : kTahomaFiles)
                QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        return true;
    }();
    (void)added;
}

} // namespace vornik
