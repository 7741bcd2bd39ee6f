/*
 * Turns one keyboard input report into the window messages it stands for. The report is copied
 * into a zero-padded 9-byte array, so every test below reads fixed positions without bounds
 * checks. A toggle report is answered alone. Otherwise at most one event-rule message is posted,
 * then reports starting with 8 add one more, so a single report can yield two messages.
 */
#include "InputDispatch.h"

#include "base/WindowMessages.h"

#include <algorithm>
#include <array>

namespace vornik {

namespace {

// Packs two 16-bit halves into one value; makeLParam(1, 0xDA) gives 0x100DA, and makeLParam(3, 2)
// gives 0x30002.
constexpr std::int64_t makeLParam(std::uint16_t high, std::uint16_t low) {
    return (static_cast<std::int64_t>(high) << 16) | low;
}

// Reports whose first bytes name one device event; the first matching row wins.
struct EventRule {
    // Each rule is three plain function pointers, so the table stays constexpr and the lambdas
    // must not capture.
    bool (*matches)(const std::array<std::uint8_t, kInputReportBytes>& b);
    std::uint8_t (*value)(const std::array<std::uint8_t, kInputReportBytes>& b);
    std::uint8_t (*code)(const std::array<std::uint8_t, kInputReportBytes>& b);
};

using Bytes = std::array<std::uint8_t, kInputReportBytes>;

constexpr EventRule kEventRules[] = {
    // profile chosen with the Fn keys: 0D 03 slot
    {[](const Bytes& b) { return b[0] == 0x0D && b[1] == 3; }, [](const Bytes& b) { return b[2]; },
     [](const Bytes&) -> std::uint8_t { return 0xDA; }},
    // a key with a computer-side function: 0D 05 .. cell
    {[](const Bytes& b) { return b[0] == 0x0D && b[1] == 5; },
     [](const Bytes&) -> std::uint8_t { return 0xDE; }, [](const Bytes& b) { return b[3]; }},
    // lighting effect
    {[](const Bytes& b) { return b[2] == 1 && b[3] == 1; }, [](const Bytes& b) { return b[4]; },
     [](const Bytes&) -> std::uint8_t { return 0xDF; }},
    // lighting option
    {[](const Bytes& b) { return b[1] == 2 && b[2] == 0x0C; }, [](const Bytes& b) { return b[3]; },
     [](const Bytes&) -> std::uint8_t { return 0xDB; }},
    // brightness
    {[](const Bytes& b) { return b[2] == 1 && b[3] == 7; }, [](const Bytes& b) { return b[4]; },
     [](const Bytes&) -> std::uint8_t { return 0xDC; }},
};

} // namespace

std::vector<DispatchedMessage> DispatchInputReport(std::span<const std::uint8_t> report) {
    Bytes b{};
    std::copy_n(report.begin(), std::min(report.size(), b.size()), b.begin());
    std::vector<DispatchedMessage> posted;

    // Bytes 1 to 5, 7 and 8 fix the toggle shape, and byte 6 carries the state.
    const bool toggleShape =
        b[1] == 0 && b[2] == 7 && b[3] == 0 && b[4] == 3 && b[5] == 0xD6 && b[7] == 0 && b[8] == 0;
    if (toggleShape && (b[6] == 0 || b[6] == 1)) {
        posted.push_back({DispatchTarget::ServiceWindow, msg::kKeyboardToggleReport, b[6], 0});
        return posted;
    }
    // A toggle-shaped report whose byte 6 is neither 0 nor 1 skips the event rules but still
    // reaches the check on byte 0 below.
    if (!toggleShape) {
        for (const EventRule& rule : kEventRules) {
            if (rule.matches(b)) {
                posted.push_back({DispatchTarget::NotifyWindow, msg::kDeviceEvent, rule.value(b),
                                  makeLParam(1, rule.code(b))});
                break;
            }
        }
    }
    // Independent of the rules above: 08 xx 01 01 04 first posts the lighting-effect event, then a
    // device event with wParam 1 and lParam makeLParam(1, xx).
    if (b[0] == 8 && b[3] != 0xAC) {
        if (b[1] == 0xFE && b[2] == 6) {
            posted.push_back({DispatchTarget::PageWindow, msg::kKeyboardStateReport, 1, 0});
        } else if (b[1] == 0xFE && b[2] == 5) {
            posted.push_back({DispatchTarget::PageWindow, msg::kKeyboardStateReport, 0, 0});
        } else {
            // Any other report starting with 8 passes byte 3 as wParam and bytes 2 and 1 as the
            // high and low halves; 08 02 03 05 gives wParam 5 and lParam 0x30002.
            posted.push_back(
                {DispatchTarget::NotifyWindow, msg::kDeviceEvent, b[3], makeLParam(b[2], b[1])});
        }
    }
    return posted;
}

} // namespace vornik
