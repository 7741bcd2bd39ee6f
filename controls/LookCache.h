#pragma once

#include <QImage>

#include <filesystem>

namespace vornik {

// Decoded skin images kept on disk, so that a window that shows large looks
// starts without decoding them again: one file per image, the pixels as the
// image holds them behind a header that names the image file with its size
// and modification time. A hit maps the file; a file that is damaged, of
// another image or of an older version of it is passed over and written again.
class LookCache {
public:
    // Keeps its files in `folder`, made when first written.
    explicit LookCache(std::filesystem::path folder);
    // The user's: $XDG_CACHE_HOME/vornik/looks.
    [[nodiscard]] static const LookCache& user();

    // The decoded image of `file` as it is now; null when none is kept.
    [[nodiscard]] QImage find(const std::filesystem::path& file) const;
    // Keeps `image` as the decoded `file`. Silent when the folder cannot be
    // written: the next start decodes again.
    void store(const std::filesystem::path& file, const QImage& image) const;

private:
    [[nodiscard]] std::filesystem::path entryOf(const std::filesystem::path& file) const;

    std::filesystem::path folder_;
};

// The image of `file`, from `cache` when it keeps it, else read with
// LoadImageFile and kept there. False, with `image` untouched, when the file
// cannot be decoded.
bool LoadCachedImage(const LookCache& cache, const std::filesystem::path& file, QImage& image);

} // namespace vornik
