#pragma once

#include <QByteArrayView>

namespace vornik {

// Whether `bytes` hold all the data their header announces. The JPEG, BMP
// and GIF decoders turn a cut-off file into a partly grey or black image
// without reporting an error, so a truncated skin is caught here instead.
// Other formats, PNG among them, are left to their decoder, which refuses
// a file that ends early.
[[nodiscard]] bool holdsWholeImage(QByteArrayView bytes);

} // namespace vornik
