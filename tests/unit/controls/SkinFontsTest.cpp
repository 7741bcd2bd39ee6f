// The skins' face is there for every window, whether or not the system
// has a font of that family of its own.
#include "controls/SkinFonts.h"

#include <QFont>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace vornik {
namespace {

TEST(AddSkinFonts, MakesTahomaResolveToTahoma) {
    AddSkinFonts();
    AddSkinFonts(); // a second call changes nothing
    for (const bool bold : {false, true}) {
        QFont font(QStringLiteral("Tahoma"));
        font.setPixelSize(16);
        font.setBold(bold);
        EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Tahoma")) << "bold " << bold;
    }
}

} // namespace
} // namespace vornik
