#pragma once

#include <QImage>

namespace skingen {

// updatebar_Mask.bmp: the outline (black inside, white cut away).
[[nodiscard]] QImage drawLoadingMask();
// updatebar_n.jpg and updatebar_o.jpg: the bar's background, and the same
// picture with the progress track lit.
[[nodiscard]] QImage drawLoadingBar(bool lit);

} // namespace skingen
