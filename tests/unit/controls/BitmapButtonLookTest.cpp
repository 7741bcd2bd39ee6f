// What a skinned button shows: the state image and caption colour for what
// the user does to it, the sunk pressed look, the tinted set, captions,
// frames and file icons, and nothing at all for what the skin lacks.
#include "controls/CBitmapBtn.h"
#include "tests/unit/controls/ButtonTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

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

// Text colours as the skins write them (0x00BBGGRR), and as seen on screen.
constexpr std::uint32_t kNormalText = 0xFFFF00;
constexpr std::uint32_t kActiveText = 0xFF00FF;
constexpr std::uint32_t kDisabledText = 0x00FFFF;
// Each colour seen is the skin value with its red and blue bytes swapped: 0xFFFF00 reads BB=FF,
// GG=FF, RR=00, which gives qRgb(0, 255, 255).
constexpr QRgb kNormalTextSeen = qRgb(0, 255, 255);
constexpr QRgb kActiveTextSeen = qRgb(255, 0, 255);
constexpr QRgb kDisabledTextSeen = qRgb(255, 255, 0);

// Only an exact ARGB match counts, so the caption must leave at least one pixel in the pure
// colour; blended edge pixels do not count.
bool showsColour(const QImage& image, QRgb colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                return true;
    return false;
}

// Toggle and Inverted each turn on one flag of the button; Plain turns on neither.
enum class Mode { Plain, Toggle, Inverted };
// Each step is mapped in the case loop to a ButtonOnWindow helper, setEnabled(false) or
// SetCheck(true).
enum class Step { MoveIn, MoveOut, Press, Release, DragOut, Disable, Check };

// image is the colour expected at pixel (2,2) of the state image; text is the one caption colour
// that must show, while the other two must not.
struct LookCase {
    const char* name;
    Mode mode;
    std::vector<Step> steps;
    QRgb image;
    QRgb text;
};

TEST(BitmapButtonLook, StateImageAndTextColourFollowTheUser) {
    using enum Step;
    // Plain buttons show hover while the pointer is over them and while held even after dragging
    // off, and a checked plain button stays pressed when disabled. Toggles ignore hover and switch
    // on release, and disabled beats checked for them. Inverted buttons swap the normal and hover
    // images and caption colours, and checked shows the normal look.
    const LookCase cases[] = {
        {"plain idle", Mode::Plain, {}, kNormalColour, kNormalTextSeen},
        {"plain under the pointer", Mode::Plain, {MoveIn}, kHoverColour, kActiveTextSeen},
        {"plain after the pointer left",
         Mode::Plain,
         {MoveIn, MoveOut},
         kNormalColour,
         kNormalTextSeen},
        {"plain held", Mode::Plain, {MoveIn, Press}, kPressedColour, kActiveTextSeen},
        {"plain held, pointer dragged off: hover kept",
         Mode::Plain,
         {MoveIn, Press, DragOut},
         kHoverColour,
         kActiveTextSeen},
        {"plain released on it",
         Mode::Plain,
         {MoveIn, Press, Release},
         kHoverColour,
         kActiveTextSeen},
        {"plain released off it",
         Mode::Plain,
         {MoveIn, Press, DragOut, Release},
         kNormalColour,
         kNormalTextSeen},
        {"plain disabled", Mode::Plain, {Disable}, kDisabledColour, kDisabledTextSeen},
        {"plain checked", Mode::Plain, {Check}, kPressedColour, kNormalTextSeen},
        {"plain checked wins over disabled",
         Mode::Plain,
         {Check, Disable},
         kPressedColour,
         kNormalTextSeen},
        {"toggle idle", Mode::Toggle, {}, kNormalColour, kNormalTextSeen},
        {"toggle ignores hover", Mode::Toggle, {MoveIn}, kNormalColour, kNormalTextSeen},
        {"toggle held is not yet checked",
         Mode::Toggle,
         {MoveIn, Press},
         kNormalColour,
         kNormalTextSeen},
        {"toggle clicked once",
         Mode::Toggle,
         {MoveIn, Press, Release},
         kPressedColour,
         kActiveTextSeen},
        {"toggle clicked twice",
         Mode::Toggle,
         {MoveIn, Press, Release, Press, Release},
         kNormalColour,
         kNormalTextSeen},
        {"toggle disabled wins over checked",
         Mode::Toggle,
         {Check, Disable},
         kDisabledColour,
         kDisabledTextSeen},
        {"inverted idle shows the hover image", Mode::Inverted, {}, kHoverColour, kActiveTextSeen},
        {"inverted under the pointer", Mode::Inverted, {MoveIn}, kNormalColour, kNormalTextSeen},
        {"inverted held", Mode::Inverted, {MoveIn, Press}, kNormalColour, kNormalTextSeen},
        {"inverted after the pointer left",
         Mode::Inverted,
         {MoveIn, MoveOut},
         kHoverColour,
         kActiveTextSeen},
        {"inverted checked", Mode::Inverted, {Check}, kNormalColour, kNormalTextSeen},
        {"inverted disabled", Mode::Inverted, {Disable}, kDisabledColour, kDisabledTextSeen},
        {"inverted checked wins over disabled",
         Mode::Inverted,
         {Check, Disable},
         kNormalColour,
         kNormalTextSeen},
    };
    for (const LookCase& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonOnWindow<> on;
        // Both flags are set in every case, to true or false, so the mode alone decides the look.
        on.button.setToggle(c.mode == Mode::Toggle);
        on.button.setInvertedLook(c.mode == Mode::Inverted);
        on.button.setTextColours(kNormalText, kActiveText, kDisabledText);
        // A large bold caption leaves solid pixels in the pure text colour for showsColour to
        // find.
        on.button.setCaptionFont(QStringLiteral("Tahoma"), 22, 700);
        on.button.SetText(QStringLiteral("HH"), 0);
        for (const Step step : c.steps) {
            switch (step) {
            case MoveIn:
                on.moveIn();
                break;
            case MoveOut:
                on.moveOut();
                break;
            case Press:
                on.press();
                break;
            case Release:
                on.release();
                break;
            case DragOut:
                on.dragOut();
                break;
            case Disable:
                on.button.setEnabled(false);
                break;
            case Check:
                on.button.SetCheck(true);
                break;
            }
        }
        // ARGB32 makes pixel() return values that compare directly with the qRgb constants.
        const QImage look = on.button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(look.pixel(2, 2), c.image);
        EXPECT_TRUE(showsColour(look, c.text));
        // Checking that the other two colours are absent rules out a caption drawn in another
        // state's colour.
        for (const QRgb other : {kNormalTextSeen, kActiveTextSeen, kDisabledTextSeen}) {
            if (other != c.text) {
                EXPECT_FALSE(showsColour(look, other));
            }
        }
    }
}

TEST(BitmapButtonLook, PressedOffsetSinksTheImageOnePixelWhileHeld) {
    ButtonOnWindow<> on;
    on.button.setPressedOffset(true);
    EXPECT_EQ(grabbedPixel(on.button, 2, 0), kNormalColour);
    on.press();
    EXPECT_EQ(qAlpha(grabbedPixel(on.button, 2, 0)), 0) << "the top row is left bare";
    // While the button is held, the pressed image is drawn one pixel lower, so row 1 shows it.
    EXPECT_EQ(grabbedPixel(on.button, 2, 1), kPressedColour);
    on.release();
    // After release the pointer is still over the button, so the hover image returns at row 0.
    EXPECT_EQ(grabbedPixel(on.button, 2, 0), kHoverColour);
}

TEST(BitmapButtonLook, TintedSetComesFromTheNormalAndHoverImages) {
    // Blue 255 takes the colour whole; the pressed and disabled images are
    // never tinted themselves.
    ButtonOnWindow<> on;
    // The normal image has blue 255 and the hover image blue 51; the pressed and disabled images
    // are plain colours.
    on.button.SetImages(solidImage(qRgb(9, 9, 255)), solidImage(qRgb(9, 9, 51)),
                        solidImage(kPressedColour), solidImage(kDisabledColour), 20, 10, 80, 40);
    on.button.Tint(200, 100, 50);
    EXPECT_EQ(grabbedPixel(on.button, 2, 2), qRgb(200, 100, 50)) << "normal from normal";
    on.moveIn();
    // Hover blue 51 becomes alpha 51 on the tint colour: qRgba(200, 100, 50, 51).
    EXPECT_EQ(grabbedPixel(on.button, 2, 2), qRgba(200, 100, 50, 51)) << "hover from hover";
    on.press();
    // The pressed state uses the tinted hover image.
    EXPECT_EQ(grabbedPixel(on.button, 2, 2), qRgba(200, 100, 50, 51)) << "pressed from hover";
    on.release();
    on.moveOut();
    on.button.setEnabled(false);
    // The disabled state uses the tinted normal image.
    EXPECT_EQ(grabbedPixel(on.button, 2, 2), qRgb(200, 100, 50)) << "disabled from normal";
    on.button.setTinted(false);
    // Turning the tint off brings back the untinted set, so the disabled image shows again.
    EXPECT_EQ(grabbedPixel(on.button, 2, 2), kDisabledColour) << "the plain set is unchanged";
}

TEST(BitmapButtonLook, WhatTheSkinLacksDrawsNothing) {
    ButtonOnWindow<> on;
    const QImage none;
    // With no images and no caption, the button has nothing to draw in any state.
    on.button.SetImages(none, none, none, none, 20, 10, 80, 40);
    on.button.SetText(QString(), 0);
    for (const bool hover : {false, true}) {
        if (hover)
            on.moveIn();
        const QImage look = on.button.grab().toImage();
        // The grab is still a real image of the button's size, only fully transparent.
        EXPECT_FALSE(look.isNull());
        for (int y = 0; y < look.height(); ++y)
            for (int x = 0; x < look.width(); ++x)
                ASSERT_EQ(qAlpha(look.pixel(x, y)), 0) << x << "," << y;
    }
    // Only some states missing: the others still show.
    on.button.SetImages(solidImage(kNormalColour), none, none, none, 20, 10, 80, 40);
    // Only the normal image exists, so the idle state shows it, while hover draws nothing instead
    // of falling back to normal.
    on.moveOut();
    EXPECT_EQ(grabbedPixel(on.button, 2, 2), kNormalColour);
    on.moveIn();
    EXPECT_EQ(qAlpha(grabbedPixel(on.button, 2, 2)), 0);
}

TEST(BitmapButtonLook, FrameIsDrawnUnderTheImageOnlyWithoutCaption) {
    ButtonOnWindow<> on;
    const QImage none;
    on.button.SetImages(none, none, none, none, 20, 10, 80, 40);
    // 0x0000FF in the skins' 0x00BBGGRR form is red. The rectangle from (10,5) to (20,15) excludes
    // its right and bottom edges: (19,14) is inside, while (20,15) and (9,5) are outside.
    on.button.SetFrame(0x0000FF, 10, 5, 20, 15); // red
    EXPECT_EQ(grabbedPixel(on.button, 10, 5), qRgb(255, 0, 0));
    EXPECT_EQ(grabbedPixel(on.button, 19, 14), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(grabbedPixel(on.button, 20, 15)), 0);
    EXPECT_EQ(qAlpha(grabbedPixel(on.button, 9, 5)), 0);
    // Any caption stops the frame from being drawn.
    on.button.SetText(QStringLiteral("x"), 0);
    EXPECT_EQ(qAlpha(grabbedPixel(on.button, 10, 5)), 0);
}

// The columns and rows of the button's grab that differ from its image.
struct Ink {
    // -1 in all four fields means no pixel differed from the background.
    int left = -1;
    int right = -1;
    int top = -1;
    int bottom = -1;
};

// Scans the whole grab for pixels that differ from the background and keeps their bounding box.
// The default background is the normal image colour that the helper's button shows.
Ink inkOf(CBitmapBtn& button, QRgb background = kNormalColour) {
    const QImage image = button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == background)
                continue;
            // left and top start at -1, so the first hit sets them; right and bottom only take the
            // maximum, since any x or y of 0 or more beats -1.
            ink.left = ink.left < 0 ? x : std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = ink.top < 0 ? y : std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

TEST(BitmapButtonLook, CaptionIsPlacedByAlignmentMarginAndTextRectangle) {
    // The button is 60 x 30; "ii" is a few pixels wide.
    struct Case {
        const char* name;
        int alignment;
        int margin;
        bool marginLeft;
        std::function<void(CBitmapBtn&)> setUp;
        std::function<bool(const Ink&)> placed;
    };
    // On the 60-wide button, right alignment with a margin of 12 puts the last ink column at most
    // 59 - 12 = 47. Centring puts the ink's midpoint near 29.5, so left + right is near 59; for
    // example, ink at 27..32 sums to 59. The text rectangle starts at x 30, so a margin of 4 puts
    // the ink at 34 or a little after, above row 10.
    const Case cases[] = {
        {"left, margin on the left",
         0,
         12,
         true,
         {},
         [](const Ink& ink) { return ink.left >= 12 && ink.left <= 14; }},
        {"left, margin on the right is not at the left",
         0,
         12,
         false,
         {},
         [](const Ink& ink) { return ink.left <= 2; }},
        {"right, margin on the right",
         2,
         12,
         false,
         {},
         [](const Ink& ink) { return ink.right <= 47 && ink.right >= 44; }},
        {"any other value aligns right",
         7,
         0,
         true,
         {},
         [](const Ink& ink) { return ink.right <= 59 && ink.right >= 56; }},
        {"centred",
         1,
         0,
         true,
         {},
         [](const Ink& ink) { return std::abs((ink.left + ink.right) - 59) <= 3; }},
        {"vertically centred",
         0,
         0,
         true,
         {},
         [](const Ink& ink) { return std::abs((ink.top + ink.bottom) - 29) <= 4; }},
        {"inside the explicit text rectangle", 0, 4, true,
         [](CBitmapBtn& button) { button.setTextRect(30, 0, 60, 10); },
         [](const Ink& ink) { return ink.left >= 34 && ink.left <= 36 && ink.bottom < 10; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonOnWindow<> on;
        on.button.setCaptionFont(QStringLiteral("Tahoma"), 10, 400);
        on.button.setAlignment(c.alignment);
        on.button.setMarginSide(c.marginLeft);
        // Only the text-rectangle case has a set-up step.
        if (c.setUp)
            c.setUp(on.button);
        on.button.SetText(QStringLiteral("ii"), c.margin);
        const Ink ink = inkOf(on.button);
        EXPECT_TRUE(c.placed(ink))
            << "ink " << ink.left << ".." << ink.right << " x " << ink.top << ".." << ink.bottom;
    }
}

TEST(BitmapButtonLook, LongCaptionEndsInAnEllipsisOnOneLine) {
    ButtonOnWindow<> on;
    on.button.setAlignment(0);
    // Forty W characters are far wider than the 60-pixel button.
    on.button.SetText(QString(40, u'W'), 0);
    const QImage drawn = on.button.grab().toImage();
    const Ink ink = inkOf(on.button);
    // A span of 16 rows or fewer means no second line was drawn.
    EXPECT_LE(ink.bottom - ink.top, 16) << "one line";
    // It looks exactly like some shorter run of W followed by "…" that
    // fits the button, not like W cut off at the edge.
    const QFontMetrics metrics(on.button.captionFont());
    bool found = false;
    // Tries W counts from 0 upward, stops once the candidate with its ellipsis would be wider than
    // the button, and succeeds when one candidate renders pixel for pixel like the long caption.
    for (int count = 0; count < 40 && !found; ++count) {
        const QString shorter = QString(count, u'W') + QChar(0x2026);
        if (metrics.horizontalAdvance(shorter) > on.button.width())
            break;
        on.button.SetText(shorter, 0);
        found = on.button.grab().toImage() == drawn;
    }
    EXPECT_TRUE(found);
}

TEST(BitmapButtonLook, WordWrappedCaptionTakesSeveralLines) {
    ButtonOnWindow<> on;
    // A taller button with a full-size image leaves room for several lines.
    on.button.setGeometry(20, 10, 60, 60);
    on.button.SetImages(solidImage(kNormalColour), {}, {}, {}, 0, 0, 60, 60);
    on.button.setCaptionFont(QStringLiteral("Tahoma"), 12, 400);
    // Alignment 16 wraps words and keeps the text at the left.
    on.button.setAlignment(16);
    on.button.SetText(QStringLiteral("alpha beta gamma"), 0);
    const Ink wrapped = inkOf(on.button);
    EXPECT_GE(wrapped.bottom - wrapped.top, 20) << "more than one line";
    EXPECT_LE(wrapped.left, 2) << "left aligned";
    // With alignment 0 the same text is drawn on one line again.
    on.button.setAlignment(0);
    const Ink single = inkOf(on.button);
    EXPECT_LE(single.bottom - single.top, 16);
}

TEST(BitmapButtonLook, FileIconOfAProgramIsDrawnAtTwoTwo) {
    // A private icon theme: one program has its own icon, everything else
    // gets the generic program icon.
    QTemporaryDir themes;
    const QString theme = themes.filePath(QStringLiteral("buttons"));
    // This is a minimal icon theme with a single fixed 16x16 folder, enough for a lookup by icon
    // name.
    QDir().mkpath(theme + QStringLiteral("/16x16/apps"));
    QFile index(theme + QStringLiteral("/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=buttons\nDirectories=16x16/apps\n\n[16x16/apps]\nSize=16\n"
                "Type=Fixed\n");
    index.close();
    ASSERT_TRUE(
        solidImage(qRgb(0, 200, 0), 16, 16).save(theme + QStringLiteral("/16x16/apps/mygame.png")));
    ASSERT_TRUE(solidImage(qRgb(200, 200, 0), 16, 16)
                    .save(theme + QStringLiteral("/16x16/apps/application-x-executable.png")));
    const QString absoluteIcon = themes.filePath(QStringLiteral("own.png"));
    ASSERT_TRUE(solidImage(qRgb(0, 0, 200), 16, 16).save(absoluteIcon));
    // The theme search path and theme name belong to the whole process, so they are saved here and
    // restored after the cases.
    const QStringList oldPaths = QIcon::themeSearchPaths();
    const QString oldTheme = QIcon::themeName();
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("buttons"));

    // Writes a launcher file into the temporary folder and returns its path for SetFileIcon.
    const auto launcher = [&](const char* name, const QByteArray& text) {
        const QString path = themes.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return std::filesystem::path(path.toStdString());
    };
    struct Case {
        const char* name;
        std::filesystem::path file;
        QRgb icon;
    };
    // A program whose file name matches a theme icon gets that icon. A launcher's Icon entry can
    // name a theme icon or an icon file. A launcher without Icon, a missing launcher, and any
    // other program get the generic program icon.
    const Case cases[] = {
        {"program named like a theme icon", "/opt/games/mygame", qRgb(0, 200, 0)},
        {"any other program", "/usr/bin/unknown-tool", qRgb(200, 200, 0)},
        {"launcher naming a theme icon",
         launcher("a.desktop", "[Desktop Entry]\nIcon=mygame\nExec=x\n"), qRgb(0, 200, 0)},
        {"launcher naming an icon file",
         launcher("b.desktop", "[Desktop Entry]\nIcon=" + absoluteIcon.toUtf8() + "\n"),
         qRgb(0, 0, 200)},
        {"launcher without icon", launcher("c.desktop", "[Desktop Entry]\nExec=x\n"),
         qRgb(200, 200, 0)},
        {"missing launcher", "/nowhere/d.desktop", qRgb(200, 200, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonOnWindow<> on;
        on.button.SetFileIcon(c.file, true);
        // The 16x16 icon covers (2,2) through (17,17); (18,18) and (1,1) still show the button's
        // normal image.
        EXPECT_EQ(grabbedPixel(on.button, 2, 2), c.icon);
        EXPECT_EQ(grabbedPixel(on.button, 17, 17), c.icon);
        EXPECT_EQ(grabbedPixel(on.button, 18, 18), kNormalColour);
        EXPECT_EQ(grabbedPixel(on.button, 1, 1), kNormalColour);
        // Passing false removes the icon and leaves the plain button image.
        on.button.SetFileIcon(c.file, false);
        EXPECT_EQ(grabbedPixel(on.button, 2, 2), kNormalColour);
    }
    QIcon::setThemeSearchPaths(oldPaths);
    QIcon::setThemeName(oldTheme);
}

} // namespace
} // namespace vornik
