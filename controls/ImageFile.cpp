#include "ImageFile.h"

#include "controls/ImageLimits.h"
#include "controls/PrefaultedImage.h"
#include "controls/WholeImageData.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <fstream>
#include <system_error>

namespace vornik {

namespace {

// Only regular files: reading a pipe or a device could block or never end.
// The standard library opens any name the file system holds, where a QString
// would lose bytes that are not UTF-8.
QByteArray readSmallFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return {};
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    if (error || length > static_cast<std::uintmax_t>(kMaxImageFileBytes))
        return {};
    std::ifstream file(path, std::ios::binary);
    QByteArray bytes(static_cast<qsizetype>(length), Qt::Uninitialized);
    if (!file.read(bytes.data(), bytes.size()))
        return {};
    return bytes;
}

} // namespace

bool LoadImageFile(const std::filesystem::path& path, QImage& image, QSize* size) {
    QByteArray bytes = readSmallFile(path);
    if (bytes.isEmpty() || !holdsWholeImage(bytes))
        return false;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The header's size comes before any pixel is allocated. Formats that
    // cannot tell it are still held to the same limits after decoding.
    const QSize announced = reader.size();
    if (announced.isValid() && !isSaneImageSize(announced.width(), announced.height()))
        return false;
    QImage decoded;
    // The PNG decoder writes into an image of the size and format it
    // announced, which saves faulting fresh memory in page by page.
    if (announced.isValid() && reader.format() == "png")
        decoded = PrefaultedImage(announced, reader.imageFormat());
    if (!reader.read(&decoded) || !isSaneImageSize(decoded.width(), decoded.height()))
        return false;
    if (size)
        *size = decoded.size();
    image = std::move(decoded);
    return true;
}

} // namespace vornik
