#include "controls/PrefaultedImage.h"

#include "controls/ImageLimits.h"

#include <cstddef>
#include <cstdint>

#include <sys/mman.h>

namespace vornik {

namespace {

// Below this, the faults saved are not worth a mapping of its own.
constexpr qsizetype kSmallestPrefaulted = qsizetype{1} << 20;
// The kernel's large pages: one fault (or none, populated) for 2 MB.
constexpr std::size_t kLargePage = std::size_t{2} << 20;

struct Mapping {
    void* address;
    std::size_t length;
};

void unmap(void* info) {
    const auto* mapping = static_cast<Mapping*>(info);
    ::munmap(mapping->address, mapping->length);
    delete mapping;
}

// `length` bytes (a multiple of kLargePage) at a large-page boundary, offered
// to the kernel for large pages and populated at once where it can.
void* mapPopulated(std::size_t length) {
    void* reserved = ::mmap(nullptr, length + kLargePage, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reserved == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(reserved);
    const std::uintptr_t aligned = (start + kLargePage - 1) & ~(kLargePage - 1);
    // The slack on either side goes back.
    if (aligned > start)
        ::munmap(reserved, aligned - start);
    if (const std::uintptr_t end = start + length + kLargePage; end > aligned + length)
        ::munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    void* address = reinterpret_cast<void*>(aligned);
    // Both are requests only: without large pages or on older kernels the
    // memory still works and faults in as usual.
    ::madvise(address, length, MADV_HUGEPAGE);
    ::madvise(address, length, MADV_POPULATE_WRITE);
    return address;
}

} // namespace

QImage PrefaultedImage(QSize size, QImage::Format format) {
    if (size.isEmpty() || format == QImage::Format_Invalid ||
        !isSaneImageSize(size.width(), size.height()))
        return {};
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Rows aligned to 32 bits, as QImage lays them out itself.
    const qsizetype rowBytes = (qsizetype{size.width()} * depth + 31) / 32 * 4;
    const qsizetype bytes = rowBytes * size.height();
    if (depth == 0 || bytes < kSmallestPrefaulted)
        return QImage(size, format);
    const std::size_t length =
        (static_cast<std::size_t>(bytes) + kLargePage - 1) & ~(kLargePage - 1);
    void* address = mapPopulated(length);
    if (!address)
        return QImage(size, format);
    return QImage(static_cast<uchar*>(address), size.width(), size.height(), rowBytes, format,
                  unmap, new Mapping{address, length});
}

} // namespace vornik
