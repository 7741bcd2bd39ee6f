#pragma once

#include <QPoint>
#include <Qt>

#include <cstdint>

namespace vornik {

// The parameters of a mouse message as parents read them: wParam holds the
// buttons and modifier keys down, lParam the point with x in the low and y in
// the high 16 bits (each as a signed 16-bit value).
[[nodiscard]] std::int64_t mouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
[[nodiscard]] std::int64_t pointParam(QPoint point);

} // namespace vornik
