// Full-window looks named by their files: a button decodes a look only when
// it is first drawn in it, a look decoded ahead on a thread is the same
// picture, and a look whose file is missing or damaged shows nothing.
#include "controls/SkinLook.h"

#include "tests/unit/controls/ButtonTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <string>

#include <gtest/gtest.h>

namespace vornik {
namespace {

using test::ButtonOnWindow;
using test::grabbedPixel;
using test::kDisabledColour;
using test::kHoverColour;
using test::kNormalColour;
using test::kPressedColour;
using test::solidImage;

class SkinLookFiles : public ::testing::Test {
protected:
    // Writes a solid PNG into the temporary folder and returns its path; a failed save is reported
    // but the test goes on with the path.
    std::filesystem::path saved(const std::string& name, QRgb colour) {
        const std::filesystem::path file =
            folder.filePath(QString::fromStdString(name)).toStdString();
        EXPECT_TRUE(solidImage(colour).save(QString::fromStdString(file.string()), "PNG"));
        return file;
    }
    // The folder and every file saved into it are removed when the fixture is destroyed.
    QTemporaryDir folder;
};

TEST_F(SkinLookFiles, AButtonDecodesEachLookWhenFirstDrawnInIt) {
    const SkinLook normal = SkinLook::FromFile(saved("normal.png", kNormalColour));
    const SkinLook hover = SkinLook::FromFile(saved("hover.png", kHoverColour));
    const SkinLook pressed = SkinLook::FromFile(saved("pressed.png", kPressedColour));
    const SkinLook disabled = SkinLook::FromFile(saved("disabled.png", kDisabledColour));
    ButtonOnWindow<> on;
    const QRect place = ButtonOnWindow<>::kPlace;
    // QRect's right() and bottom() are the last pixel inside, so one is added to pass the edges
    // just past the place.
    on.button.SetImages(normal, hover, pressed, disabled, place.left(), place.top(),
                        place.right() + 1, place.bottom() + 1);

    // Grabbing paints the button once, which decodes the normal look and none of the others.
    EXPECT_EQ(grabbedPixel(on.button, 5, 5), kNormalColour);
    EXPECT_TRUE(normal.isDecoded());
    EXPECT_FALSE(hover.isDecoded());
    EXPECT_FALSE(pressed.isDecoded());
    EXPECT_FALSE(disabled.isDecoded());

    on.moveIn();
    EXPECT_EQ(grabbedPixel(on.button, 5, 5), kHoverColour);
    EXPECT_TRUE(hover.isDecoded());
    EXPECT_FALSE(pressed.isDecoded());

    // Disabled before the pointer leaves, so the next paint goes straight to the disabled look;
    // the pressed look is never drawn and stays undecoded.
    on.button.setEnabled(false);
    on.moveOut();
    EXPECT_EQ(grabbedPixel(on.button, 5, 5), kDisabledColour);
    EXPECT_TRUE(disabled.isDecoded());
    EXPECT_FALSE(pressed.isDecoded());
}

TEST_F(SkinLookFiles, DecodedAheadOrWhenAskedTheLookIsTheSame) {
    QFile damaged(folder.filePath(QStringLiteral("damaged.png")));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Starts with the PNG file signature and then holds text, so the file reads as a PNG that
    // fails to decode.
    damaged.write("\x89PNG\r\n\x1a\n not an image");
    damaged.close();

    struct Case {
        const char* name;
        std::filesystem::path file;
        bool shows;
    };
    const Case cases[] = {
        {"a picture", saved("look.png", kHoverColour), true},
        {"a damaged file", damaged.fileName().toStdString(), false},
        {"no file", folder.filePath(QStringLiteral("missing.png")).toStdString(), false},
    };
    for (const Case& c : cases) {
        // Two looks of the same file: one decodes only when image() is first called, the other is
        // started ahead twice before being read.
        const SkinLook asked = SkinLook::FromFile(c.file);
        const SkinLook ahead = SkinLook::FromFile(c.file);
        ahead.DecodeAhead();
        ahead.DecodeAhead(); // a second start changes nothing
        EXPECT_EQ(ahead.image(), asked.image()) << c.name;
        EXPECT_EQ(!ahead.image().isNull(), c.shows) << c.name;
        if (c.shows) {
            EXPECT_EQ(ahead.image().pixel(3, 3), kHoverColour) << c.name;
        }
    }
}

// A QImage converts straight into a SkinLook, which counts as decoded from the start; a default
// SkinLook holds a null image.
TEST(SkinLook, AnImageInMemoryIsALookAlreadyDecoded) {
    const SkinLook look = solidImage(kPressedColour);
    EXPECT_TRUE(look.isDecoded());
    EXPECT_EQ(look.image().pixel(0, 0), kPressedColour);
    EXPECT_TRUE(SkinLook().image().isNull());
}

} // namespace
} // namespace vornik
