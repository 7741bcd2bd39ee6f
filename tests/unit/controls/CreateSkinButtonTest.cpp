// Buttons made from the skin's descriptors: where they go, what they cut
// from the window's images, their tooltip, toggle flag and caption, and the
// skin's global caption font.
#include "controls/CreateSkinButton.h"

#include "tests/unit/controls/ButtonTestSupport.h"

#include <QFile>
#include <QFontInfo>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vornik {
namespace {

using test::RecordingParent;

// Each pixel says where it is and which state image it belongs to.
QImage positionImage(int state) {
    // Each pixel is qRgb(x, y, state), so a grabbed pixel names the point it was cut from and the
    // state image it came from; at 200 x 100 every coordinate fits in one channel.
    QImage image(200, 100, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x, y, state));
    return image;
}

// Parse runs after setText, so the document's content is the given text before any button reads a
// descriptor from it.
void setDocument(MarkupDoc& doc, std::u16string text) {
    doc.setText(std::move(text));
    doc.Parse();
}

class CreateSkinButtonTest : public ::testing::Test {
protected:
    CreateSkinButtonTest() {
        // The fields of OK give the placement 10, 20 with size 40 x 30, the tooltip "Save it" and
        // toggle TRUE. PLAIN leaves the tooltip and toggle fields empty. JUNK has an unreadable y,
        // a negative x and sizes far too large to cut.
        setDocument(documents.buttons, u"<root><PAGE>"
                                       u"<OK>b,10,20,40,30,Save it,TRUE</OK>"
                                       u"<PLAIN>b,2,3,10,10,,</PLAIN>"
                                       u"<JUNK>a,-5,zz,99999999999,99999</JUNK>"
                                       u"</PAGE></root>");
        // The caption for PAGE/OK comes from here, and only when the caller asks for one; PLAIN
        // has no entry, so its caption stays empty.
        setDocument(documents.strings, u"<root><PAGE><OK>Save</OK></PAGE></root>");
        // The four state images differ only in blue (10, 60, 110 and 160), so a pixel's blue
        // channel shows which state drew it.
        context.normal = positionImage(10);
        context.hover = positionImage(60);
        context.pressed = positionImage(110);
        context.disabled = positionImage(160);
        // The offsets move every descriptor: OK at (10, 20) lands at (15, 27).
        context.xOffset = 5;
        context.yOffset = 7;
        parent.resize(120, 80);
        parent.show();
        // The result is ignored, so the tests run whether or not the window was reported exposed.
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&parent);
    }

    SkinDocuments documents;
    SkinButtonContext context;
    RecordingParent parent;
};

TEST_F(CreateSkinButtonTest, PlacesTheButtonAndCutsItsImagesFromTheDescriptor) {
    CBitmapBtn button(documents, &parent);
    CreateSkinButton(documents, context, button, u"PAGE", u"OK", 77);
    EXPECT_EQ(button.geometry(), QRect(15, 27, 40, 30)) << "moved by the offset";
    EXPECT_TRUE(button.isVisible());
    EXPECT_EQ(button.controlId(), 77);
    EXPECT_EQ(button.toolTip(), QStringLiteral("Save it"));
    EXPECT_TRUE(button.isToggle());
    EXPECT_TRUE(button.caption().isEmpty()) << "no caption unless asked";
    // Pixel (0, 0) shows the normal image at the placed corner (15, 27), and pixel (39, 29) shows
    // it at (15 + 39, 27 + 29) = (54, 56). The images are cut at the button's place in the window,
    // not from the image's corner.
    EXPECT_EQ(test::grabbedPixel(button, 0, 0), qRgb(15, 27, 10));
    EXPECT_EQ(test::grabbedPixel(button, 39, 29), qRgb(54, 56, 10));
    button.setEnabled(false);
    // Once the button is disabled it draws from the disabled image, whose blue is 160.
    EXPECT_EQ(test::grabbedPixel(button, 0, 0), qRgb(15, 27, 160));

    CBitmapBtn plain(documents, &parent);
    CreateSkinButton(documents, context, plain, u"PAGE", u"PLAIN", 1);
    EXPECT_FALSE(plain.isToggle());
    EXPECT_TRUE(plain.toolTip().isEmpty());
}

TEST_F(CreateSkinButtonTest, SeparateImagesAreCutFromTheirCorner) {
    // With separate images the geometry is unchanged, but the cut starts at the offset (5, 7)
    // alone and ignores the descriptor's 10, 20, as pixel (0, 0) = (5, 7, 10) shows.
    context.separateImages = true;
    CBitmapBtn button(documents, &parent);
    CreateSkinButton(documents, context, button, u"PAGE", u"OK", 1);
    EXPECT_EQ(button.geometry(), QRect(15, 27, 40, 30));
    EXPECT_EQ(test::grabbedPixel(button, 0, 0), qRgb(5, 7, 10));
}

TEST_F(CreateSkinButtonTest, TheContextsOwnDescriptorsComeFirst) {
    MarkupDoc frameButtons;
    setDocument(frameButtons, u"<root><PAGE><OK>b,0,0,8,9,,</OK></PAGE></root>");
    // Both documents define PAGE/OK. The context's document wins, so the geometry becomes 0 + 5, 0
    // + 7 with size 8 x 9.
    context.buttons = &frameButtons;
    CBitmapBtn button(documents, &parent);
    CreateSkinButton(documents, context, button, u"PAGE", u"OK", 1);
    EXPECT_EQ(button.geometry(), QRect(5, 7, 8, 9));
}

TEST_F(CreateSkinButtonTest, CaptionAlignmentMarginAndFontHeight) {
    CBitmapBtn button(documents, &parent);
    // The trailing arguments ask for the caption, alignment 0, margin 6 and a 18 px font. The
    // second button passes only the caption flag and keeps alignment 1 and the 14 px default.
    CreateSkinButton(documents, context, button, u"PAGE", u"OK", 1, true, 0, 6, 18);
    EXPECT_EQ(button.caption(), QStringLiteral("Save"));
    EXPECT_EQ(button.margin(), 6);
    EXPECT_EQ(button.alignment(), 0);
    EXPECT_EQ(button.captionFont().pixelSize(), 18);

    CBitmapBtn keeps(documents, &parent);
    CreateSkinButton(documents, context, keeps, u"PAGE", u"OK", 1, true);
    EXPECT_EQ(keeps.alignment(), 1);
    EXPECT_EQ(keeps.captionFont().pixelSize(), 14) << "-1 keeps the font height";

    CBitmapBtn absent(documents, &parent);
    CreateSkinButton(documents, context, absent, u"PAGE", u"PLAIN", 1, true);
    EXPECT_TRUE(absent.caption().isEmpty());
}

TEST_F(CreateSkinButtonTest, MissingOrGarbledDescriptorGivesAButtonThatDrawsNothing) {
    // The parent's picture is taken before any button exists, so the comparisons below show that
    // the broken buttons add nothing to the screen.
    const QImage before = parent.grab().toImage();
    CBitmapBtn missing(documents, &parent);
    CreateSkinButton(documents, context, missing, u"PAGE", u"NONE", 1, true);
    EXPECT_EQ(missing.size(), QSize(0, 0));

    CBitmapBtn garbled(documents, &parent);
    CreateSkinButton(documents, context, garbled, u"PAGE", u"JUNK", 2, true);
    // The corner (0, 7) is x -5 plus the x offset 5, and the y offset 7 added to a y of 0 for the
    // unreadable "zz".
    EXPECT_EQ(garbled.geometry().topLeft(), QPoint(0, 7));
    EXPECT_EQ(parent.grab().toImage(), before) << "images too large to cut are left out";
    // No expectation follows the click; the test needs only that delivering it returns.
    QTest::mouseClick(parent.windowHandle(), Qt::LeftButton, {}, {30, 30});

    // A default context holds no images, so the OK button is placed but the parent's picture stays
    // as it was.
    SkinButtonContext noImages;
    CBitmapBtn bare(documents, &parent);
    CreateSkinButton(documents, noImages, bare, u"PAGE", u"OK", 3);
    EXPECT_EQ(parent.grab().toImage(), before);
}

// The picture of "Save" on black in a 60 x 30 button, in the given font.
QImage captionIn(const QFont& font) {
    // This is the reference drawing: white text centred on black, in the same format the button's
    // grab is converted to below.
    QImage image(60, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("Save"));
    return image;
}

TEST(SkinGlobalFont, ButtonsDrawInTheFontOfTheModulesStringsFile) {
    QTemporaryDir folder;
    QFile strings(folder.filePath(QStringLiteral("STRINGS.XML"))); // any case will do
    ASSERT_TRUE(strings.open(QIODevice::WriteOnly));
    // The GLOBAL section gives the family Tahoma at 12 px, unlike the Arial 14 px that buttons use
    // by default.
    strings.write("<root><GLOBAL><FONT>Tahoma</FONT><SIZE>12</SIZE></GLOBAL></root>");
    strings.close();

    SkinDocuments documents;
    documents.folder = folder.path().toStdString();
    QWidget parent;
    // Building the first button reads the strings file from documents.folder into
    // documents.strings.
    CBitmapBtn button(documents, &parent);
    EXPECT_FALSE(documents.strings.text().empty()) << "loaded for the first button";
    EXPECT_EQ(QFontInfo(button.captionFont()).family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(QFontInfo(button.captionFont()).pixelSize(), 12);

    button.setGeometry(0, 0, 60, 30);
    // A solid black normal image covers the whole 60 x 30 button. Because the result is compared
    // with captionIn, which centres its text, alignment 0 is expected to draw centred.
    button.SetImages(test::solidImage(qRgb(0, 0, 0)), {}, {}, {}, 0, 0, 60, 30);
    button.SetText(QStringLiteral("Save"), 0);
    QFont tahoma(QStringLiteral("Tahoma"));
    tahoma.setPixelSize(12);
    tahoma.setWeight(QFont::Medium);
    // Arial at 14 px is the default font, so the NE check shows the caption used the file's font
    // rather than the default.
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(14);
    arial.setWeight(QFont::Medium);
    // The grab is converted to captionIn's premultiplied format, because QImage equality also
    // compares formats.
    const QImage drawn =
        button.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(drawn, captionIn(tahoma));
    EXPECT_NE(drawn, captionIn(arial));
}

TEST(SkinGlobalFont, DefaultsWithoutAStringsFileAndAStringsDocumentAlreadyLoadedIsKept) {
    QTemporaryDir folder;
    QFile strings(folder.filePath(QStringLiteral("strings.xml")));
    ASSERT_TRUE(strings.open(QIODevice::WriteOnly));
    strings.write("<root><GLOBAL><FONT>Tahoma</FONT><SIZE>12</SIZE></GLOBAL></root>");
    strings.close();

    SkinDocuments loaded;
    loaded.folder = folder.path().toStdString();
    // The strings document is already loaded with a size but no font, so the file on disk (Tahoma
    // 12) is not read: the family falls back to Arial and the size is 20.
    setDocument(loaded.strings, u"<root><GLOBAL><SIZE>20</SIZE></GLOBAL></root>");
    CBitmapBtn fromDocument(loaded);
    EXPECT_EQ(fromDocument.captionFont().family(), QStringLiteral("Arial"));
    EXPECT_EQ(fromDocument.captionFont().pixelSize(), 20);

    SkinDocuments nothing;
    // The folder does not exist, so every font setting takes its default: Arial, 14 px, Medium.
    nothing.folder = folder.filePath(QStringLiteral("absent")).toStdString();
    CBitmapBtn defaults(nothing);
    EXPECT_EQ(defaults.captionFont().family(), QStringLiteral("Arial"));
    EXPECT_EQ(defaults.captionFont().pixelSize(), 14);
    EXPECT_EQ(defaults.captionFont().weight(), QFont::Medium);
}

} // namespace
} // namespace vornik
