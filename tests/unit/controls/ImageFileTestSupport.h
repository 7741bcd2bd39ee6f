#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <system_error>

#include <gtest/gtest.h>

namespace vornik::test {

// `image` as a file of `format` would hold it.
inline QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

// Removed with everything in it, names that are not UTF-8 included.
struct ScratchFolder {
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    QTemporaryDir dir;
    const std::filesystem::path path =
        std::filesystem::path(QFile::encodeName(dir.path()).toStdString());
};

inline void write(const std::filesystem::path& path, const QByteArray& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
}

} // namespace vornik::test
