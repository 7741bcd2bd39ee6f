// The loading window and its bar, drawn offscreen from skins written by each test.
#include "service/ProgressDlg.h"

#include "service/DMarker.h"
#include "service/LoadingWindowHost.h"
#include "tests/support/EventLoop.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

#include <gtest/gtest.h>

using vornik::CDMarker;
using vornik::CProgressDlg;

namespace {

// Same as CProgressDlg::kFallbackSize, so a skinned and an unskinned window have equal size.
constexpr QSize kSkinSize{600, 165};
const QColor kBackground(0, 0, 90);
const QColor kFill(0, 150, 0);

// Loose thresholds let JPEG-compressed green fill count while the dark blue background and white
// text do not.
bool isFill(QRgb pixel) {
    return qGreen(pixel) > 100 && qRed(pixel) < 60 && qBlue(pixel) < 60;
}
// Text is drawn light, so only pixels bright in all three channels count as ink.
bool isText(QRgb pixel) {
    return qRed(pixel) > 120 && qGreen(pixel) > 120 && qBlue(pixel) > 120;
}

QImage solid(QColor colour) {
    QImage image(kSkinSize, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// A skin folder as a user's installation might have it. The names differ in
// case from the ones the window asks for, so every test also shows the
// case-insensitive lookup.
class SkinFolder {
public:
    // The folder is "Skins" while the window asks for "skins", one of the case differences the
    // tests rely on.
    SkinFolder() { QDir(dir_.path()).mkpath(QStringLiteral("Skins")); }

    [[nodiscard]] std::filesystem::path path() const {
        // Appending an empty component gives the trailing separator that a program folder has.
        return std::filesystem::path(QFile::encodeName(dir_.path()).toStdString()) / "";
    }
    void writeImages(const QImage& mask) {
        ASSERT_TRUE(mask.save(file("Skins/UpdateBar_MASK.bmp"), "BMP"));
        ASSERT_TRUE(solid(kBackground).save(file("Skins/updatebar_N.JPG"), "JPEG", 100));
        ASSERT_TRUE(solid(kFill).save(file("Skins/UPDATEBAR_o.jpg"), "JPEG", 100));
    }
    void writeStrings(const QByteArray& glimmetSection) {
        writeFile("strings.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<STRINGS><GLIMMET>" +
                                     glimmetSection + "</GLIMMET></STRINGS>\n");
    }
    void writeFile(const char* name, const QByteArray& bytes) {
        QFile out(file(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

private:
    QString file(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    QTemporaryDir dir_;
};

// Black everywhere but a white top-left corner and one almost-white pixel.
QImage cornerCutMask() {
    // The 10x10 white corner and the white last pixel are cut away; the almost-white pixel at
    // (300, 0) must stay in the shape.
    QImage mask = solid(Qt::black);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            mask.setPixel(x, y, qRgb(255, 255, 255));
    mask.setPixel(300, 0, qRgb(254, 255, 255));
    mask.setPixel(599, 164, qRgb(255, 255, 255));
    return mask;
}

QImage screenshot(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void deleteClosedWindows() {
    // Windows opened with WA_DeleteOnClose are deleted through deferred delete events; this
    // flushes them so QPointers turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class ProgressDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        skin.writeImages(cornerCutMask());
        skin.writeStrings("<LOADING>Loading profile</LOADING><FAILED>Upload failed</FAILED>");
    }
    SkinFolder skin;
};

} // namespace

TEST_F(ProgressDlgTest, TakesItsShapeFromTheNonWhitePixelsOfTheMask) {
    CProgressDlg dialog(skin.path());
    EXPECT_EQ(dialog.size(), kSkinSize);
    EXPECT_EQ(dialog.bar().geometry(), QRect(QPoint(0, 0), kSkinSize));
    const QRegion shape = dialog.mask();
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_FALSE(shape.contains(QPoint(9, 9)));
    EXPECT_FALSE(shape.contains(QPoint(599, 164)));
    EXPECT_TRUE(shape.contains(QPoint(10, 9)));
    EXPECT_TRUE(shape.contains(QPoint(9, 10)));
    EXPECT_TRUE(shape.contains(QPoint(300, 0))) << "only pure white is cut away";
    EXPECT_TRUE(shape.contains(QPoint(598, 164)));
    EXPECT_TRUE(shape.contains(QPoint(300, 100)));
}

TEST_F(ProgressDlgTest, FillCoversTheShareOfTheWidthUpToThePosition) {
    CProgressDlg dialog(skin.path());
    dialog.show();
    struct Case {
        int value;
        int position;
        int fillWidth;
    };
    // Fill width is value times 600 over 100: 33 gives 198, 1 gives 6. Values outside 0..100 (120,
    // -5, 101) put the bar at its minimum, 0, with no fill.
    const Case cases[] = {
        {0, 0, 0},       {1, 1, 6},   {33, 33, 198}, {50, 50, 300}, {99, 99, 594},
        {100, 100, 600}, {120, 0, 0}, {-5, 0, 0},    {101, 0, 0},
    };
    for (const auto& c : cases) {
        dialog.SetProgress(c.value);
        EXPECT_EQ(dialog.bar().GetPos(), c.position) << c.value;
        // Row 140 lies below the text.
        const QImage shot = screenshot(dialog);
        int filled = 0;
        for (int x = 0; x < shot.width(); ++x)
            filled += isFill(shot.pixel(x, 140)) ? 1 : 0;
        EXPECT_EQ(filled, c.fillWidth) << c.value;
        // The column just past the fill must not be fill, so the fill neither overshoots nor
        // leaves gaps.
        if (c.fillWidth < shot.width()) {
            EXPECT_FALSE(isFill(shot.pixel(c.fillWidth, 140))) << c.value;
        }
    }
}

TEST_F(ProgressDlgTest, TextIsCentredInItsRectangleAndCutWithAnEllipsis) {
    struct Case {
        QByteArray text;
        bool fills; // too long for one line: cut to the rectangle's width
    };
    const Case cases[] = {
        {"Hi", false},
        {"Loading the profile with a name far too long for the loading window", true},
    };
    for (const auto& c : cases) {
        // Each case writes its own skin so that its caption is the only text in the window.
        SkinFolder folder;
        folder.writeImages(cornerCutMask());
        folder.writeStrings("<LOADING>" + c.text + "</LOADING>");
        CProgressDlg dialog(folder.path());
        EXPECT_EQ(dialog.caption(), QString::fromUtf8(c.text));
        const QImage shot = screenshot(dialog);
        QRect inked;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                if (isText(shot.pixel(x, y)))
                    inked |= QRect(x, y, 1, 1);
        ASSERT_FALSE(inked.isEmpty()) << c.text.constData();
        // All ink, including a cut line and its ellipsis, stays inside the bar's text rectangle.
        EXPECT_TRUE(CDMarker::kTextRect.contains(inked)) << c.text.constData();
        EXPECT_NEAR(inked.center().x(), CDMarker::kTextRect.center().x(), 3) << c.text.constData();
        EXPECT_NEAR(inked.center().y(), CDMarker::kTextRect.center().y(), 8) << c.text.constData();
        // A long caption is cut to nearly the rectangle's full width; a short one stays narrow.
        if (c.fills) {
            EXPECT_GT(inked.width(), CDMarker::kTextRect.width() - 40) << c.text.constData();
        } else {
            EXPECT_LT(inked.width(), 80);
        }
    }
}

TEST_F(ProgressDlgTest, OpensCentredAndIgnoresEscapeEnterAndCloseRequests) {
    QPointer<CProgressDlg> dialog = CProgressDlg::Open(skin.path());
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("ZIROPelmoraProgressbar"));
    EXPECT_EQ(dialog->bar().GetPos(), 0);
    const QPoint screenCentre = QGuiApplication::primaryScreen()->geometry().center();
    // frameGeometry includes any frame, so a few pixels of rounding are allowed around the screen
    // centre.
    EXPECT_LE((dialog->frameGeometry().center() - screenCentre).manhattanLength(), 2);

    // None of these keys, reject() or close() may close or delete the window: the QPointer stays
    // set and the window visible.
    for (const auto key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(dialog.data(), key);
    dialog->reject();
    dialog->close(); // what the window manager's close button does
    deleteClosedWindows();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->isVisible());

    // Hide() closes at once; deletion waits for the deferred delete, after which the QPointer is
    // null.
    dialog->Hide();
    EXPECT_FALSE(dialog->isVisible());
    deleteClosedWindows();
    EXPECT_FALSE(dialog) << "an opened window deletes itself once hidden";
}

TEST_F(ProgressDlgTest, DraggingTheBarMovesThePositionWithinTheRange) {
    CProgressDlg dialog(skin.path());
    dialog.show();
    dialog.SetProgress(10);
    QWindow* window = dialog.windowHandle();
    ASSERT_NE(window, nullptr);

    // Press, move and release go to the window handle, so the events reach the bar as a real drag
    // would.
    QTest::mousePress(window, Qt::LeftButton, {}, QPoint(300, 80));
    EXPECT_EQ(dialog.bar().GetPos(), 10) << "pressing alone does not move the bar";
    struct Step {
        int x;
        int position;
    };
    // Position is x over 600 times 100, kept in 0..100: 450 gives 75, -50 gives 0, 700 gives 100,
    // and 3 gives 0 since 0.5 rounds down.
    for (const auto& step : {Step{450, 75}, Step{-50, 0}, Step{700, 100}, Step{3, 0}}) {
        QTest::mouseMove(window, QPoint(step.x, 80));
        EXPECT_EQ(dialog.bar().GetPos(), step.position) << step.x;
    }
    // The release point also sets the position: 150 gives 25.
    QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(150, 80));
    EXPECT_EQ(dialog.bar().GetPos(), 25);

    QTest::mouseMove(window, QPoint(500, 80));
    EXPECT_EQ(dialog.bar().GetPos(), 25) << "no drag after the release";
    dialog.SetProgress(60);
    EXPECT_EQ(dialog.bar().GetPos(), 60) << "the service's next value wins";
}

TEST_F(ProgressDlgTest, FailureTextShowsThenTheWindowCloses) {
    QPointer<CProgressDlg> dialog = CProgressDlg::Open(skin.path());
    ASSERT_TRUE(dialog);
    dialog->SetProgress(40);
    // A short linger lets the test wait for the timer instead of the default 1500 ms.
    dialog->ShowFailure(std::chrono::milliseconds(50));
    EXPECT_EQ(dialog->bar().text(), QStringLiteral("Upload failed"));
    EXPECT_TRUE(dialog->isVisible()) << "the text stays for a moment";
    // The window counts as gone only once it has been deleted, which needs the timer and the
    // deferred delete to run.
    EXPECT_TRUE(vornik::test::processEventsUntil([&] { return dialog.isNull(); }));
}

TEST(ProgressDlgMissingSkin, GivesAnEmptyWindowThatStillWorks) {
    struct Case {
        const char* name;
        void (*prepare)(SkinFolder&);
    };
    // No files, damaged files and a strings file without the keys must all give an empty caption,
    // no mask and the fallback size.
    const Case cases[] = {
        {"nothing", [](SkinFolder&) {}},
        {"damaged files",
         [](SkinFolder& folder) {
             folder.writeFile("Skins/updatebar_Mask.bmp", "BM not really");
             folder.writeFile("Skins/updatebar_n.jpg", QByteArray(40, '\xff'));
             folder.writeFile("Skins/updatebar_o.jpg", {});
             folder.writeFile("Strings.xml", "<STRINGS><GLIMMET><LOADING>cut off");
         }},
        {"strings without the keys",
         [](SkinFolder& folder) { folder.writeStrings("<OTHER>x</OTHER>"); }},
    };
    for (const auto& c : cases) {
        SkinFolder folder;
        c.prepare(folder);
        QPointer<CProgressDlg> dialog = CProgressDlg::Open(folder.path());
        ASSERT_TRUE(dialog) << c.name;
        EXPECT_TRUE(dialog->caption().isEmpty()) << c.name;
        EXPECT_TRUE(dialog->mask().isEmpty()) << c.name;
        EXPECT_EQ(dialog->size(), CProgressDlg::kFallbackSize) << c.name;
        dialog->SetProgress(50);
        EXPECT_EQ(dialog->bar().GetPos(), 50) << c.name;
        EXPECT_FALSE(screenshot(*dialog).isNull()) << c.name;
        // A zero linger still closes through the timer, so the window stays until events are
        // processed.
        dialog->ShowFailure(std::chrono::milliseconds(0));
        EXPECT_TRUE(dialog->bar().text().isEmpty()) << c.name;
        EXPECT_TRUE(vornik::test::processEventsUntil([&] { return dialog.isNull(); })) << c.name;
    }
}

TEST(ProgressDlgDefaultSkin, IsShapedAndWorded) {
    // The skin the build puts beside the programs, as the tests' own folder.
    const auto folder = std::filesystem::path(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    CProgressDlg dialog(folder);
    EXPECT_EQ(dialog.caption(), QStringLiteral("Loading profile…"));
    EXPECT_EQ(dialog.failureText(), QStringLiteral("Upload failed"));
    EXPECT_EQ(dialog.size(), QSize(600, 165));
    EXPECT_FALSE(dialog.mask().contains(QPoint(0, 0))) << "rounded corners";
    EXPECT_TRUE(dialog.mask().contains(QPoint(300, 82)));

    // The lit track shows only up to the position.
    dialog.show();
    dialog.SetProgress(50);
    const QImage shot = screenshot(dialog);
    // Row 129 crosses the lit track; at 50 the lit part ends near x 300, so 290 is blue and 310 is
    // not.
    const auto blue = [&](int x) { return qBlue(shot.pixel(x, 129)) > 150; };
    EXPECT_TRUE(blue(100));
    EXPECT_TRUE(blue(290));
    EXPECT_FALSE(blue(310));
    EXPECT_FALSE(blue(500));
}

namespace {

int visibleLoadingWindows() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<CProgressDlg*>(widget) && widget->isVisible())
            ++count;
    return count;
}

// Counts hidden windows too, so a closed window not yet deleted still shows up.
int loadingWindows() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<CProgressDlg*>(widget))
            ++count;
    return count;
}

} // namespace

TEST(LoadingWindowHost, KeepsOneWindowThroughBurstsAndFailures) {
    const auto folder = std::filesystem::path(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    {
        vornik::LoadingWindowHost host(folder);
        // A burst of requests with no upload after them, as a flood of 0x670 gives.
        for (int i = 0; i < 500; ++i)
            host.show();
        EXPECT_EQ(loadingWindows(), 1);
        host.setProgress(60);
        EXPECT_EQ(host.window()->bar().GetPos(), 60);
        host.show(); // a new upload starts from the beginning
        EXPECT_EQ(host.window()->bar().GetPos(), 0);

        // A failed upload's window makes way for the next upload's at once.
        host.close(true);
        host.show();
        EXPECT_EQ(visibleLoadingWindows(), 1);
        EXPECT_FALSE(host.window()->isClosingAfterFailure());
    }
    // The host takes its window along.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(loadingWindows(), 0);
}
