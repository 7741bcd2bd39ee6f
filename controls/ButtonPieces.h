#pragma once

#include "controls/ButtonLook.h"
#include "controls/SkinLook.h"

#include <QImage>

#include <array>
#include <optional>

namespace vornik {

// The four state images of a skinned button: the rectangle from (left, top)
// up to (right, bottom) of four full-window looks (see CutImage), each cut
// the first time the button is drawn in that state. A missing look or a
// rectangle that gives nothing leaves that state without a picture.
class ButtonPieces {
public:
    ButtonPieces() = default;
    ButtonPieces(const SkinLook& normal, const SkinLook& hover, const SkinLook& pressed,
                 const SkinLook& disabled, int left, int top, int right, int bottom);

    [[nodiscard]] const QImage& image(ButtonImage which) const;

private:
    std::array<SkinLook, 4> looks_;
    int left_ = 0;
    int top_ = 0;
    int right_ = 0;
    int bottom_ = 0;
    mutable std::array<std::optional<QImage>, 4> pieces_;
};

} // namespace vornik
