#pragma once

#include <QImage>
#include <QSize>

namespace vornik {

// A blank image of `size` and `format` whose memory the kernel maps at once,
// in large pages where it offers them, for large images about to be written
// from top to bottom. Memory touched for the first time otherwise costs a
// page fault every 4 KB, which on virtual machines outweighs decoding the
// image. Small images, and any the memory cannot be mapped for, are
// allocated as usual. Null for an empty size or an invalid format.
[[nodiscard]] QImage PrefaultedImage(QSize size, QImage::Format format);

} // namespace vornik
