/*
 * Keeps decoded images as flat files named by a hash of the source path. Each file is a 56-byte
 * header, the path's bytes, zero padding up to a 4096-byte boundary, and then the pixel rows
 * exactly as QImage holds them. store writes such a file under a unique name beside its entry and
 * renames it into place. find maps an entry and checks its header against the source file's
 * current size and modification time and against the stored path, then wraps the mapped pixels in
 * a QImage that unmaps them when it is released. LoadCachedImage returns a hit, or decodes and
 * stores on a miss.
 */
#include "controls/LookCache.h"

#include "base/ConfigHome.h"
#include "controls/ImageFile.h"
#include "controls/ImageLimits.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vornik {

namespace {

// The first eight bytes of every entry; find rejects a file that does not start with them.
constexpr std::array<char, 8> kMagic = {'V', 'L', 'O', 'O', 'K', '1', '\0', '\0'};
// The pixels start on a page of their own, so that they are mapped as they lie.
constexpr std::uint64_t kPixelAlignment = 4096;

// Written and read as raw bytes, so the order and size of the fields are the file format itself;
// the static_assert keeps the size at 56.
struct Header {
    std::array<char, 8> magic = kMagic;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bytesPerLine = 0;
    std::uint32_t format = 0;
    std::uint64_t sourceBytes = 0;
    std::int64_t sourceTime = 0; // nanoseconds
    std::uint32_t pathBytes = 0;
    std::uint32_t reserved = 0;
    std::uint64_t pixelOffset = 0;
};
static_assert(sizeof(Header) == 56);

// What identifies the image file as it is now; nothing when it is no file.
bool describeSource(const std::filesystem::path& file, Header& header) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    header.sourceBytes = static_cast<std::uint64_t>(status.st_size);
    // Seconds and nanoseconds are folded into one count: tv_sec 2 with tv_nsec 5 gives 2000000005.
    header.sourceTime =
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    return true;
}

// The hash only names the entry file. Two paths with the same hash share one file: find rejects
// the other path's image by comparing the stored path, and store replaces it.
std::uint64_t hashOf(const std::string& text) {
    std::uint64_t hash = 0xcbf29ce484222325; // FNV-1a
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 0x100000001b3;
    }
    return hash;
}

// Only formats with four bytes per pixel are kept, which find's check that bytesPerLine is at
// least width * 4 relies on.
bool isKeptFormat(std::uint32_t format) {
    switch (static_cast<QImage::Format>(format)) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        return true;
    default:
        return false;
    }
}

struct Mapping {
    void* address;
    std::size_t length;
};

// The cleanup function QImage calls when the last image sharing the mapped pixels lets go; it
// unmaps the whole file, header included.
void unmap(void* info) {
    auto* mapping = static_cast<Mapping*>(info);
    ::munmap(mapping->address, mapping->length);
    delete mapping;
}

} // namespace

LookCache::LookCache(std::filesystem::path folder)
    : folder_(std::move(folder)) {}

const LookCache& LookCache::user() {
    // When there is no cache home, the folder is empty, so entryOf gives an empty path and both
    // find and store do nothing.
    static const LookCache cache(userCacheHome().empty() ? std::filesystem::path()
                                                         : userCacheHome() / "vornik" / "looks");
    return cache;
}

std::filesystem::path LookCache::entryOf(const std::filesystem::path& file) const {
    if (folder_.empty())
        return {};
    // Sixteen hex digits, ".look" and the terminator take 22 bytes, which fits in 32.
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.look",
                  static_cast<unsigned long long>(hashOf(file.string())));
    return folder_ / name;
}

QImage LookCache::find(const std::filesystem::path& file) const {
    Header now;
    const std::filesystem::path entry = entryOf(file);
    if (entry.empty() || !describeSource(file, now))
        return {};
    const int descriptor = ::open(entry.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return {};
    struct stat status {};
    // A file shorter than the header is never mapped, because the memcpy below reads
    // sizeof(Header) bytes.
    const bool sized = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
                       static_cast<std::uint64_t>(status.st_size) >= sizeof(Header);
    void* address = MAP_FAILED;
    const auto length = sized ? static_cast<std::size_t>(status.st_size) : 0;
    if (sized)
        address = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, descriptor, 0);
    ::close(descriptor);
    if (address == MAP_FAILED)
        return {};

    const auto* bytes = static_cast<const unsigned char*>(address);
    Header kept;
    std::memcpy(&kept, bytes, sizeof kept);
    const std::string path = file.string();
    // Computed in 64 bits, so a damaged bytesPerLine times height cannot wrap.
    const std::uint64_t pixelBytes = std::uint64_t{kept.bytesPerLine} * kept.height;
    // The checks are ordered so each read stays in bounds: the path length is compared with the
    // file length before memcmp reads the path, and pixelOffset <= length is checked before length
    // - pixelOffset, which would otherwise wrap around as unsigned.
    const bool valid = kept.magic == kMagic && kept.sourceBytes == now.sourceBytes &&
                       kept.sourceTime == now.sourceTime && kept.pathBytes == path.size() &&
                       sizeof(Header) + kept.pathBytes <= length &&
                       std::memcmp(bytes + sizeof(Header), path.data(), path.size()) == 0 &&
                       isKeptFormat(kept.format) && isSaneImageSize(kept.width, kept.height) &&
                       kept.bytesPerLine >= std::uint64_t{kept.width} * 4 &&
                       kept.bytesPerLine % 4 == 0 && kept.pixelOffset % kPixelAlignment == 0 &&
                       kept.pixelOffset >= sizeof(Header) && kept.pixelOffset <= length &&
                       pixelBytes <= length - kept.pixelOffset;
    if (!valid) {
        ::munmap(address, length);
        return {};
    }
    // The bits are given as const, so the image treats the mapping as read-only and copies before
    // any change, which the PROT_READ mapping requires.
    return QImage(bytes + kept.pixelOffset, static_cast<int>(kept.width),
                  static_cast<int>(kept.height), static_cast<qsizetype>(kept.bytesPerLine),
                  static_cast<QImage::Format>(kept.format), unmap, new Mapping{address, length});
}

void LookCache::store(const std::filesystem::path& file, const QImage& image) const {
    Header header;
    const std::filesystem::path entry = entryOf(file);
    if (entry.empty() || image.isNull() || !isKeptFormat(image.format()) ||
        !describeSource(file, header))
        return;
    const std::string path = file.string();
    header.width = static_cast<std::uint32_t>(image.width());
    header.height = static_cast<std::uint32_t>(image.height());
    header.bytesPerLine = static_cast<std::uint32_t>(image.bytesPerLine());
    header.format = static_cast<std::uint32_t>(image.format());
    header.pathBytes = static_cast<std::uint32_t>(path.size());
    header.pixelOffset =
        (sizeof(Header) + path.size() + kPixelAlignment - 1) / kPixelAlignment * kPixelAlignment;

    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    if (error)
        return;
    // Written whole beside the entry, then put in its place: a reader never
    // sees half a file, and two programs writing at once leave one whole one.
    static std::atomic<unsigned> stored{0};
    // The process id and a counter shared by all threads keep temporary names apart within and
    // across programs.
    const std::filesystem::path written =
        entry.string() + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(stored++);
    {
        std::ofstream out(written, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(path.data(), static_cast<std::streamsize>(path.size()));
        // The zero bytes that fill the gap: 4096 - 56 - 30 = 4010 for a 30-byte path.
        const std::string padding(header.pixelOffset - sizeof header - path.size(), '\0');
        out.write(padding.data(), static_cast<std::streamsize>(padding.size()));
        out.write(reinterpret_cast<const char*>(image.constBits()),
                  static_cast<std::streamsize>(image.sizeInBytes()));
        // Stream errors stick, so this single check also catches a failed earlier write; the
        // partial file is removed rather than renamed into place.
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(written, error);
            return;
        }
    }
    std::filesystem::rename(written, entry, error);
    if (error)
        std::filesystem::remove(written, error);
}

bool LoadCachedImage(const LookCache& cache, const std::filesystem::path& file, QImage& image) {
    if (QImage kept = cache.find(file); !kept.isNull()) {
        image = std::move(kept);
        return true;
    }
    if (!LoadImageFile(file, image))
        return false;
    // Whether the store succeeds does not matter here; the decoded image is returned either way.
    cache.store(file, image);
    return true;
}

} // namespace vornik
