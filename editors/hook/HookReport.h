#pragma once

#include <cstdint>
#include <optional>

namespace vornik {

class KeyboardLayout;

// One report for the installed window: the message parameters of kHookReport.
struct HookReport {
    std::int64_t wParam = 0;
    std::int64_t lParam = 0;
    bool operator==(const HookReport&) const = default;
};

enum class MouseButton { Left, Right, Middle };

// The report of a key given by its Linux input key code, with its virtual key
// in `layout`; none for a key that has no virtual key.
[[nodiscard]] std::optional<HookReport> keyReport(std::uint32_t evdevKeyCode, bool released,
                                                  KeyboardLayout& layout);

// The report of a mouse button going down or up.
[[nodiscard]] HookReport buttonReport(MouseButton button, bool released);

} // namespace vornik
