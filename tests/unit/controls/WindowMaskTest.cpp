// Shaping windows by their mask files, and the box that reports a broken one.
#include "controls/WindowMask.h"

#include "tests/unit/controls/RegionPrinter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QRegion>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

using vornik::SetMaskRegion;
namespace fs = std::filesystem;

namespace {

class WindowMaskTest : public ::testing::Test {
protected:
    // Gives the window a known 3x3 shape, so a failed call can be shown to leave it untouched.
    WindowMaskTest() {
        window.resize(20, 10);
        window.setMask(kOldShape);
    }
    // Builds a path inside the temporary folder, converted through Qt's file-name encoding so the
    // std::filesystem path names the same file.
    [[nodiscard]] fs::path file(const char* name) const {
        return fs::path(QFile::encodeName(dir.filePath(QString::fromLatin1(name))).toStdString());
    }
    // Writes the image as a BMP. A failed save ends only this helper, through its ASSERT.
    void saveMask(const char* name, const QImage& mask) {
        ASSERT_TRUE(mask.save(QFile::decodeName(file(name).c_str()), "BMP"));
    }

    static inline const QRegion kOldShape{0, 0, 3, 3};
    QTemporaryDir dir;
    QWidget window;
    int reports = 0;
    // Checks that the reporter is handed the test's own window, and counts each report.
    const vornik::ErrorReporter countReports = [this](QWidget& parent) {
        EXPECT_EQ(&parent, &window);
        ++reports;
    };
};

TEST_F(WindowMaskTest, ShapesTheWindowByTheMask) {
    // Black pixels are kept and white ones cut away. The black block covers x 2 to 11 and y 1 to
    // 5, which is the region at 2,1 with width 10 and height 5.
    QImage mask(20, 10, QImage::Format_RGB32);
    mask.fill(Qt::white);
    for (int y = 1; y < 6; ++y)
        for (int x = 2; x < 12; ++x)
            mask.setPixel(x, y, qRgb(0, 0, 0));
    saveMask("mask.bmp", mask);
    window.show();
    EXPECT_TRUE(SetMaskRegion(window, file("mask.bmp"), countReports));
    EXPECT_EQ(window.mask(), QRegion(2, 1, 10, 5));
    EXPECT_EQ(reports, 0);
}

// A missing file, an all-white mask with no shape, a file holding only a BMP header, and an empty
// name must each return false, report once and leave kOldShape in place.
TEST_F(WindowMaskTest, ReportsAMaskThatGivesNoShapeOnceAndKeepsTheOldShape) {
    QImage white(20, 10, QImage::Format_RGB32);
    white.fill(Qt::white);
    saveMask("white.bmp", white);
    std::ofstream(file("damaged.bmp")) << "BM and nothing else";
    for (const char* name : {"missing.bmp", "white.bmp", "damaged.bmp", ""}) {
        // The count is reset for each name, so each case must report exactly once on its own.
        reports = 0;
        EXPECT_FALSE(SetMaskRegion(window, file(name), countReports)) << name;
        EXPECT_EQ(reports, 1) << name;
        EXPECT_EQ(window.mask(), kOldShape) << name;
    }
}

// ShowErrorBox blocks until its box closes, so a polling timer finds the box, records what it
// shows, and closes it.
TEST(ShowErrorBox, IsAModalBoxOverTheWindowSayingErrorWithoutTitle) {
    QWidget window;
    window.show();
    struct Seen {
        QMessageBox* box = nullptr;
        QString text;
        QString title;
        QMessageBox::StandardButtons buttons;
        QWidget* parent = nullptr;
    } seen;
    // Whatever modal window opens is inspected and closed, so nothing waits
    // for a click.
    QTimer closer;
    // Runs every 10 ms. It records only a QMessageBox, but it closes any modal window it finds.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            seen = {box, box->text(), box->windowTitle(), box->standardButtons(),
                    box->parentWidget()};
        modal->close();
    });
    closer.start(10);
    vornik::ShowErrorBox(window);
    // The box was closed and ShowErrorBox has returned, so the recorded fields can now be checked.
    closer.stop();
    ASSERT_NE(seen.box, nullptr) << "a modal message box";
    EXPECT_EQ(seen.text, QStringLiteral("error"));
    EXPECT_TRUE(seen.title.isEmpty());
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_EQ(seen.parent, &window);
}

} // namespace
