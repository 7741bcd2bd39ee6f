// The two variants of the skinned button: the one with extra pictures and a
// border, and the row of a scrolling list.
#include "controls/CBitmapBtnEx.h"
#include "controls/CBitmapListBtn.h"
#include "controls/ControlMessages.h"
#include "tests/unit/controls/ButtonTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace vornik {
namespace {

using test::ButtonOnWindow;
using test::grabbedPixel;
using test::kHoverColour;
using test::kNormalColour;
using test::kPressedColour;
using test::Message;
using test::solidImage;

// These differ from the four state colours, so each pixel check shows which image drew that pixel.
constexpr QRgb kExtraColour = qRgb(10, 20, 30);
constexpr QRgb kUncheckedColour = qRgb(40, 50, 60);
constexpr QRgb kCheckedColour = qRgb(70, 80, 90);

// Extra images are indexed from 0, so index 1 is the second image added. The first one, in colour
// (1, 1, 1), is never chosen here.
TEST(BitmapButtonEx, ExtraImageStandsInForTheNormalImageOnlyWhenIdle) {
    ButtonOnWindow<CBitmapBtnEx> on;
    on.button.AddImage(solidImage(qRgb(1, 1, 1)), 0, 0, 60, 30);
    on.button.AddImage(solidImage(kExtraColour), 0, 0, 60, 30);
    EXPECT_EQ(on.button.extraImageCount(), 2);
    EXPECT_EQ(grabbedPixel(on.button, 2, 2), kNormalColour) << "none chosen";
    on.button.setExtraImage(1);
    EXPECT_EQ(grabbedPixel(on.button, 2, 2), kExtraColour);
    on.moveIn();
    // Hover still shows the hover state image although extra image 1 is chosen.
    EXPECT_EQ(grabbedPixel(on.button, 2, 2), kHoverColour);
    on.moveOut();
    // With two images, index 2 is out of range and the normal state image comes back.
    on.button.setExtraImage(2); // beyond the list: the normal image
    EXPECT_EQ(grabbedPixel(on.button, 2, 2), kNormalColour);
}

TEST(BitmapButtonEx, WholeImagesReplaceTheStateImagesAndGoOverThemWithACaption) {
    ButtonOnWindow<CBitmapBtnEx> on;
    on.button.setWholeImages(solidImage(kUncheckedColour, 60, 30),
                             solidImage(kCheckedColour, 60, 30));
    EXPECT_EQ(grabbedPixel(on.button, 0, 0), kUncheckedColour);
    on.button.SetCheck(true);
    // Without composition the whole image for the checked state replaces the state image
    // completely.
    EXPECT_EQ(grabbedPixel(on.button, 0, 0), kCheckedColour);

    // Composed: the state image underneath, the unchecked image over it,
    // at (0, 0) when it is as wide as the button.
    on.button.setAlwaysCompose(true);
    // Although the button is checked, the composed picture is expected to show the unchecked whole
    // image at (0, 0).
    EXPECT_EQ(grabbedPixel(on.button, 0, 0), kUncheckedColour);

    // Stretched inside a 1-pixel edge of the state image otherwise.
    on.button.setWholeImages(solidImage(kUncheckedColour, 8, 8), solidImage(kCheckedColour, 8, 8));
    // The button is 60 x 30, so the 8 x 8 image is stretched over columns 1 to 58 and rows 1 to
    // 28. Pixels (0, 0) and (59, 29) stay on the pressed image, which is the state image for
    // checked.
    EXPECT_EQ(grabbedPixel(on.button, 0, 0), kPressedColour) << "checked state image";
    EXPECT_EQ(grabbedPixel(on.button, 1, 1), kUncheckedColour);
    EXPECT_EQ(grabbedPixel(on.button, 58, 28), kUncheckedColour);
    EXPECT_EQ(grabbedPixel(on.button, 59, 29), kPressedColour);

    on.button.setAlwaysCompose(false);
    on.button.SetText(QStringLiteral("x"), 0); // a caption composes too
    // A caption alone makes the same stretched composition as alwaysCompose.
    EXPECT_EQ(grabbedPixel(on.button, 1, 1), kUncheckedColour);
    EXPECT_EQ(grabbedPixel(on.button, 0, 0), kPressedColour);
}

TEST(BitmapButtonEx, BorderLightsUpUnderThePointerAndNothingIsDrawnWhenHidden) {
    ButtonOnWindow<CBitmapBtnEx> on;
    on.button.setBorder(true);
    // Away from the pointer, the border is a 1-pixel white frame and the state image shows just
    // inside it.
    EXPECT_EQ(grabbedPixel(on.button, 0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(grabbedPixel(on.button, 59, 29), qRgb(255, 255, 255));
    EXPECT_EQ(grabbedPixel(on.button, 1, 1), kNormalColour);
    on.moveIn();
    EXPECT_EQ(grabbedPixel(on.button, 0, 15), qRgb(0xEC, 0x6C, 0x00));

    on.button.setDrawn(false);
    // Once hidden, both the border and the middle are fully transparent in the grab.
    EXPECT_EQ(qAlpha(grabbedPixel(on.button, 0, 15)), 0);
    EXPECT_EQ(qAlpha(grabbedPixel(on.button, 30, 15)), 0);
}

TEST(BitmapButtonEx, HasNoTintedSetAndNoWordWrap) {
    ButtonOnWindow<CBitmapBtnEx> on;
    // Tinting has no effect on this variant, so the untinted normal image is still drawn.
    on.button.Tint(0, 255, 0);
    EXPECT_EQ(grabbedPixel(on.button, 2, 2), kNormalColour);

    // Alignment 16 aligns right on one line.
    on.button.setCaptionFont(QStringLiteral("Tahoma"), 12, 400);
    on.button.setAlignment(16);
    on.button.SetText(QStringLiteral("a b c d e f g h i j k"), 0);
    // The loop below finds the box around every pixel that is not the normal colour, which is the
    // caption's ink.
    const QImage image = on.button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    int top = image.height();
    int bottom = -1;
    int right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kNormalColour) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
                right = std::max(right, x);
            }
    // Ink no more than 14 pixels tall means the caption stayed on one line, and ink at column 55
    // or later of 60 means it is aligned right.
    EXPECT_LE(bottom - top, 14);
    EXPECT_GE(right, 55);
}

// The first column that differs from the normal image, at or after `from`.
int firstInkColumn(QWidget& button, int from = 0) {
    const QImage image = button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    for (int x = from; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) != kNormalColour)
                return x;
    return -1;
}

TEST(BitmapListBtn, CaptionStartsAtTheMarginAfterRowNumberAndPicture) {
    struct Case {
        const char* name;
        int rowIndex;
        int pictureX;
        bool picture;
        int captionFrom;
    };
    // Each caption should start between captionFrom and 2 pixels after it. For example, a picture
    // 10 pixels wide at x 0 plus the margin of 5 gives 15.
    const Case cases[] = {
        {"plain row", -1, 0, false, 5},
        {"numbered row", 3, 0, false, 45},
        {"picture at x 0 pushes the caption", -1, 0, true, 15},
        {"picture elsewhere does not", -1, 30, true, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonOnWindow<CBitmapListBtn> on;
        on.button.setGeometry(0, 0, 120, 30);
        on.button.SetImages(solidImage(kNormalColour), {}, {}, {}, 0, 0, 120, 30);
        on.button.setCaptionFont(QStringLiteral("Tahoma"), 12, 400);
        on.button.setAlignment(0);
        // This is the same margin value that SetText receives below as 5.
        on.button.setMarginSide(false); // a row's margin is always on the left
        if (c.picture) {
            // A black square with a white dot: only the dot shows.
            QImage picture(10, 10, QImage::Format_RGB32);
            picture.fill(Qt::black);
            picture.setPixel(4, 4, qRgb(255, 255, 255));
            on.button.setRowImage(picture, c.pictureX, 2);
            // The picture's black pixels are left undrawn. Its white dot at (4, 4) lands at
            // (pictureX + 4, 6) because the picture sits at y 2.
            EXPECT_EQ(grabbedPixel(on.button, c.pictureX, 2), kNormalColour) << "black is clear";
            EXPECT_EQ(grabbedPixel(on.button, c.pictureX + 4, 6), qRgb(255, 255, 255));
        }
        on.button.SetText(QStringLiteral("ii"), 5, c.rowIndex);
        EXPECT_EQ(on.button.rowIndex(), c.rowIndex);
        // With the picture at x 0, the search starts at column 10, past the picture's white dot at
        // column 4, so the first ink found belongs to the caption.
        const int ink = firstInkColumn(on.button, c.picture && c.pictureX == 0 ? 10 : 0);
        const int from = c.picture && c.pictureX != 0 ? firstInkColumn(on.button) : ink;
        EXPECT_GE(from, c.captionFrom);
        EXPECT_LE(from, c.captionFrom + 2);
    }
}

TEST(BitmapListBtn, CheckedShowsThePressedImage) {
    ButtonOnWindow<CBitmapListBtn> on;
    on.button.SetCheck(true);
    EXPECT_EQ(grabbedPixel(on.button, 2, 2), kPressedColour);
}

TEST(BitmapListBtn, WheelScrollsTheList) {
    ButtonOnWindow<CBitmapListBtn> on;
    // The expected messages show that a delta of 0 counts as a line down, like -120, while only
    // 120 gives a line up.
    for (const int delta : {-120, 0, 120}) {
        QWheelEvent wheel(QPointF(5, 5), QPointF(on.button.mapToGlobal(QPoint(5, 5))), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&on.button, &wheel);
    }
    EXPECT_EQ(on.parent.messages(msg::kVScroll),
              (std::vector<Message>{{msg::kVScroll, msg::kLineDown, 0},
                                    {msg::kVScroll, msg::kLineDown, 0},
                                    {msg::kVScroll, msg::kLineUp, 0}}));
}

} // namespace
} // namespace vornik
