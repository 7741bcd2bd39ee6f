// The drag image that follows the pointer, and a drag where nothing can take it.
#include "controls/COleDropSourceEx.h"
#include "controls/ControlMessages.h"
#include "controls/DragValue.h"
#include "controls/MessageWindow.h"

#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QTemporaryDir>
#include <QWidget>

#include <filesystem>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace vornik {
namespace {

constexpr QRgb kOpaqueWhite = 0xFFFFFFFF;
constexpr QRgb kTransparent = 0;

// ImageFiles writes PNGs into a temporary folder that lasts as long as the object. Paths pass
// through QFile::encodeName so they reach std::filesystem in the local 8-bit encoding.
class ImageFiles {
public:
    std::filesystem::path write(const QImage& image, const QString& name) {
        const QString path = dir_.filePath(name);
        // EXPECT is used here because gtest's ASSERT only works in functions that return void.
        EXPECT_TRUE(image.save(path, "PNG")) << path.toStdString();
        return std::filesystem::path(QFile::encodeName(path).toStdString());
    }
    // This path lies in the folder but is never written, so loading from it fails.
    std::filesystem::path missing() const {
        return std::filesystem::path(QFile::encodeName(dir_.filePath("none.png")).toStdString());
    }

private:
    QTemporaryDir dir_;
};

QImage solid(QSize size, QRgb colour) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Converting to ARGB32 lets the tests compare pixels against plain unpremultiplied values.
QImage dragImage(const COleDropSourceEx& source) {
    return source.DragImage().toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(COleDropSourceEx, ImagesLargerThanTheLimitEitherWayAreScaledToIt) {
    struct Case {
        QSize file, shown;
    };
    // The limit is 60 on either side. A file larger in either direction becomes exactly 60 x 60
    // without keeping its aspect, so 128 x 64 and 61 x 10 both become 60 x 60. Files of 60 x 60 or
    // less keep their size.
    const Case cases[] = {
        {{128, 64}, {60, 60}}, {{32, 32}, {32, 32}}, {{61, 10}, {60, 60}},
        {{10, 61}, {60, 60}},  {{60, 60}, {60, 60}}, {{1, 1}, {1, 1}},
    };
    ImageFiles files;
    for (const Case& c : cases) {
        COleDropSourceEx source;
        // Every case overwrites the same file name, so each source loads only its own case's
        // picture.
        EXPECT_TRUE(source.SetDragImage(files.write(solid(c.file, 0xFF2040C0), "image.png")));
        const QImage shown = dragImage(source);
        EXPECT_EQ(shown.size(), c.shown) << c.file.width() << "x" << c.file.height();
        // The whole picture, scaled, with nothing beside it.
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                ASSERT_EQ(shown.pixel(x, y), 0xFF2040C0u) << x << "," << y;
    }
}

TEST(COleDropSourceEx, AnImageThatCannotBeLoadedLeavesNoDragImage) {
    ImageFiles files;
    // This file starts like a PNG but cannot be decoded.
    QFile garbage(QString::fromStdString((files.missing().parent_path() / "garbage.png").string()));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write("\x89PNG not really");
    garbage.close();
    // The failing paths are a missing file, an undecodable file, a folder and an empty path.
    const std::filesystem::path bad[] = {
        files.missing(), garbage.fileName().toStdString(), files.missing().parent_path(), {}};
    for (const auto& path : bad) {
        COleDropSourceEx source;
        // A good image is loaded first, so the test can see that a failed load also clears it.
        ASSERT_TRUE(source.SetDragImage(files.write(solid({8, 8}, 0xFF000000), "good.png")));
        EXPECT_FALSE(source.SetDragImage(path)) << path;
        EXPECT_TRUE(source.DragImage().isNull()) << "the earlier image is gone too: " << path;
    }
}

TEST(COleDropSourceEx, PixelsOfTheMaskColourAreTransparentAndTheRestLiesOnWhite) {
    // Pixel 0 holds 0xFF010203 and is expected to become transparent. Pixel 1 differs by one step
    // of blue and is kept, the transparent pixel 2 comes out opaque white, and black pixel 3 stays
    // black.
    QImage picture = solid({4, 1}, 0xFF010203);
    picture.setPixel(1, 0, 0xFF010204); // one step off the mask colour
    picture.setPixel(2, 0, kTransparent);
    picture.setPixel(3, 0, 0xFF000000);
    ImageFiles files;
    COleDropSourceEx source;
    ASSERT_TRUE(source.SetDragImage(files.write(picture, "mask.png")));
    const QImage shown = dragImage(source);
    ASSERT_EQ(shown.size(), QSize(4, 1));
    EXPECT_EQ(shown.pixel(0, 0), kTransparent);
    EXPECT_EQ(shown.pixel(1, 0), 0xFF010204u);
    EXPECT_EQ(shown.pixel(2, 0), kOpaqueWhite);
    EXPECT_EQ(shown.pixel(3, 0), 0xFF000000u);
}

// Where the text's pixels are: every pixel right of the picture is either
// transparent or exactly the text colour.
QRect textPixels(const QImage& shown, int from, QRgb colour) {
    // The found rectangle grows with |= to the bounding box of every text-coloured pixel. Any
    // other pixel that is not transparent fails the test where it lies.
    QRect found;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = from; x < shown.width(); ++x) {
            const QRgb pixel = shown.pixel(x, y);
            if (pixel == colour)
                found |= QRect(x, y, 1, 1);
            else
                EXPECT_EQ(pixel, kTransparent) << x << "," << y;
        }
    return found;
}

TEST(COleDropSourceEx, TextStandsBesideTheImageAfterTheGapOnATransparentGround) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(12);
    struct Case {
        QSize file, picture;
    };
    // The second case checks that the text follows the scaled 60 x 60 picture, not the 128-pixel
    // width of the file.
    const Case cases[] = {{{20, 30}, {20, 30}}, {{128, 64}, {60, 60}}};
    ImageFiles files;
    for (const Case& c : cases) {
        COleDropSourceEx source;
        source.SetDragText(QStringLiteral("Fn 17"));
        source.SetDragFont(font);
        source.SetDragTextColour(QColor(200, 0, 0));
        ASSERT_TRUE(source.SetDragImage(files.write(solid(c.file, 0xFF0000FF), "text.png")));
        const QImage shown = dragImage(source);
        // The image must be wider than the picture, the gap and 10 more pixels, so there is room
        // for the text. Its height stays the picture's, so the text does not make it taller.
        ASSERT_GT(shown.width(), c.picture.width() + COleDropSourceEx::kTextGap + 10);
        ASSERT_EQ(shown.height(), c.picture.height());
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < c.picture.width(); ++x)
                ASSERT_EQ(shown.pixel(x, y), 0xFF0000FFu) << x << "," << y;
        const QRect text = textPixels(shown, c.picture.width(), qRgb(200, 0, 0));
        ASSERT_FALSE(text.isEmpty());
        // The text's first pixel may sit up to 2 px after the gap, which leaves room for the
        // glyph's side bearing.
        EXPECT_GE(text.left(), c.picture.width() + COleDropSourceEx::kTextGap);
        EXPECT_LE(text.left(), c.picture.width() + COleDropSourceEx::kTextGap + 2);
        EXPECT_NEAR(text.center().y(), c.picture.height() / 2, 3) << "centred on its line";
    }
}

TEST(COleDropSourceEx, TextIsInTheWindowTextColourUnlessToldOtherwise) {
    ImageFiles files;
    const auto path = files.write(solid({10, 20}, 0xFF00FF00), "plain.png");
    COleDropSourceEx source;
    source.SetDragText(QStringLiteral("17"));
    ASSERT_TRUE(source.SetDragImage(path));
    // With no colour set, the expected text colour is the application palette's WindowText.
    const QRgb windowText = QGuiApplication::palette().color(QPalette::WindowText).rgba();
    EXPECT_FALSE(textPixels(dragImage(source), 10, windowText).isEmpty());

    // Clearing the text takes effect when SetDragImage rebuilds the image, so the image is set
    // again before the size check.
    source.SetDragText({});
    ASSERT_TRUE(source.SetDragImage(path));
    EXPECT_EQ(source.DragImage().size(), QSize(10, 20)) << "no text, no room for it";
}

using Message = std::tuple<std::uint32_t, std::int64_t, std::int64_t>;

class RecordingParent : public QWidget, public MessageReceiver {
public:
    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override {
        received.emplace_back(message, wParam, lParam);
        return 0;
    }
    std::vector<Message> received;
};

// Offscreen there is no drag service: the drag ends at once without a drop,
// which the source's parent hears about as after any cancelled drag.
TEST(RunValueDrag, ADragThatEndsWithoutADropTellsTheSourcesParent) {
    // The parent receives messages; the dragged widget is its child, and the parent owns it.
    RecordingParent parent;
    auto* source = new QWidget(&parent);
    COleDropSourceEx dropSource;
    EXPECT_FALSE(runValueDrag(source, 17, dropSource));
    EXPECT_TRUE(parent.received.empty()) << "posted, not sent";
    QCoreApplication::processEvents();
    // After posted events are delivered, the parent has exactly one kButtonDownDone with zero
    // parameters.
    EXPECT_EQ(parent.received, (std::vector<Message>{{msg::kButtonDownDone, 0, 0}}));

    // Neither a parent that cannot take messages nor a null source makes runValueDrag succeed. The
    // final processEvents delivers anything posted before these widgets are destroyed.
    QWidget plainParent; // takes no messages
    EXPECT_FALSE(runValueDrag(new QWidget(&plainParent), 17, dropSource));
    EXPECT_FALSE(runValueDrag(nullptr, 17, dropSource));
    QCoreApplication::processEvents();
}

} // namespace
} // namespace vornik
