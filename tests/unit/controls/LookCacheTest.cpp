/*
 * Tests LookCache, which keeps decoded images on disk and hands them back. LoadCachedImage decodes
 * a file and returns true, storing the image in the cache when the cache can be written. find
 * returns the stored image for a path, or a null image. Each test gets a scratch folder holding a
 * 300 x 200 PNG and a cache folder beneath it, and the folder is removed with everything in it
 * afterwards. The tests cover a look found again pixel for pixel, a changed source decoded again,
 * damaged or foreign entries ignored and rewritten, and a cache that cannot be written.
 */
#include "controls/LookCache.h"

#include "tests/unit/controls/ImageFileTestSupport.h"

#include <QColor>
#include <QPainter>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace vornik {
namespace {

namespace fs = std::filesystem;
using test::encoded;
using test::ScratchFolder;
using test::write;

// A look with something in every corner, saved as PNG.
QImage look(QColor colour) {
    // Red in the top-left corner and blue in the bottom-right, so a flipped, cropped or shifted
    // copy fails an equality test.
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.fillRect(0, 0, 20, 20, Qt::red);
    painter.fillRect(280, 180, 20, 20, Qt::blue);
    return image;
}

class LookCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Every test starts from a dark green look saved as PNG at file.
        write(file, encoded(look(Qt::darkGreen), "PNG"));
        fs::create_directories(scratch.path / "elsewhere");
    }
    // The only entry of the cache.
    fs::path entry() const {
        // Returns the first entry the folder lists, or an empty path when it lists none.
        for (const auto& found : fs::directory_iterator(cacheFolder))
            return found.path();
        return {};
    }

    // Declared before file and cacheFolder, which are built from its path; members are initialised
    // in declaration order.
    ScratchFolder scratch;
    const fs::path file = scratch.path / "Main_Normal.png";
    const fs::path cacheFolder = scratch.path / "cache" / "looks";
    LookCache cache{cacheFolder};
};

TEST_F(LookCacheTest, ALookDecodedOnceIsFoundAgainPixelForPixel) {
    // Nothing is found before the first load.
    EXPECT_TRUE(cache.find(file).isNull());
    QImage first;
    ASSERT_TRUE(LoadCachedImage(cache, file, first));
    const QImage kept = cache.find(file);
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(kept, first);
    // Compared after converting to RGB32, since the cached image's format need not match the
    // source's.
    EXPECT_EQ(kept.convertToFormat(QImage::Format_RGB32), look(Qt::darkGreen));
    // Drawing on a found look leaves the cache as it was.
    QImage changed = kept;
    changed.fill(Qt::white);
    EXPECT_EQ(cache.find(file), first);
}

TEST_F(LookCacheTest, AChangedImageFileIsDecodedAgain) {
    QImage image;
    ASSERT_TRUE(LoadCachedImage(cache, file, image));
    write(file, encoded(look(Qt::yellow), "PNG"));
    // Pushes the modification time 5 seconds forward, so the rewrite counts as newer even where
    // file times are coarse.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    EXPECT_TRUE(cache.find(file).isNull());
    ASSERT_TRUE(LoadCachedImage(cache, file, image));
    EXPECT_EQ(image.pixelColor(150, 100), QColor(Qt::yellow));
    EXPECT_EQ(cache.find(file).pixelColor(150, 100), QColor(Qt::yellow));
}

TEST_F(LookCacheTest, ADamagedOrForeignEntryIsPassedOverAndWrittenAgain) {
    QImage image;
    ASSERT_TRUE(LoadCachedImage(cache, file, image));
    const fs::path kept = entry();
    ASSERT_FALSE(kept.empty());
    const auto size = fs::file_size(kept);
    // Each case damages the same entry in place. Afterwards find must miss, loading must still
    // give the original pixels, and the entry must be rewritten at its first size.
    const struct {
        const char* what;
        void (*damage)(const fs::path&, std::uintmax_t);
    } cases[] = {
        {"cut short", [](const fs::path& p, std::uintmax_t s) { fs::resize_file(p, s - 5000); }},
        {"cut to its header", [](const fs::path& p, std::uintmax_t) { fs::resize_file(p, 20); }},
        {"empty", [](const fs::path& p, std::uintmax_t) { fs::resize_file(p, 0); }},
        {"a huge width",
         [](const fs::path& p, std::uintmax_t) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(8);
             const std::uint32_t width = 0x7fffffff;
             f.write(reinterpret_cast<const char*>(&width), sizeof width);
         }},
        {"another image's path",
         [](const fs::path& p, std::uintmax_t) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(56);
             f.put('X');
         }},
        {"not a cache file at all",
         [](const fs::path& p, std::uintmax_t) { std::ofstream(p) << "hello"; }},
    };
    for (const auto& c : cases) {
        c.damage(kept, size);
        EXPECT_TRUE(cache.find(file).isNull()) << c.what;
        QImage again;
        ASSERT_TRUE(LoadCachedImage(cache, file, again)) << c.what;
        EXPECT_EQ(again, image) << c.what;
        EXPECT_EQ(fs::file_size(kept), size) << c.what;
    }
}

TEST_F(LookCacheTest, WithoutAWritableCacheLooksAreStillDecoded) {
    // A plain file takes the cache folder's path, so no entry can be written.
    fs::create_directories(cacheFolder.parent_path());
    std::ofstream(cacheFolder) << "a file where the folder would be";
    QImage image;
    EXPECT_TRUE(LoadCachedImage(cache, file, image));
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(cache.find(file).isNull());
    // Nor is anything decoded from a file that is not an image.
    write(scratch.path / "broken.png", QByteArray("not a png"));
    QImage untouched(1, 1, QImage::Format_RGB32);
    // A file that is not an image fails to load and leaves the 1 x 1 target as it was.
    EXPECT_FALSE(LoadCachedImage(cache, scratch.path / "broken.png", untouched));
    EXPECT_EQ(untouched.size(), QSize(1, 1));
}

} // namespace
} // namespace vornik
