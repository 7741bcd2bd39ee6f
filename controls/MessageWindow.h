#pragma once

#include <QPointer>
#include <QWidget>

#include <cstdint>

namespace vornik {

// A window that takes numbered messages from its child controls and dialogs,
// as a window with a message map does: the page, the editors, the menus.
// Controls never know their parent's class; they report through this.
class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    // Handles one message and returns its answer (0 when it means nothing).
    virtual std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                                       std::int64_t lParam) = 0;
};

// Sent: the receiver handles the message now and its answer is returned; a
// window that takes no numbered messages (or none at all) answers 0.
std::int64_t SendMessage(QWidget* receiver, std::uint32_t message, std::int64_t wParam,
                         std::int64_t lParam);

// Posted: the receiver handles it on its own thread after the events already
// queued there, in posting order; a receiver that is gone by then gets nothing.
void PostMessage(QWidget* receiver, std::uint32_t message, std::int64_t wParam,
                 std::int64_t lParam);

// A window passed in a message parameter (a button telling its parent which
// button it is), and back. The pointer is only compared or used while the
// window lives.
[[nodiscard]] std::int64_t windowParam(const QWidget* window);
[[nodiscard]] QWidget* windowFromParam(std::int64_t param);

// Packing two 16-bit halves into a parameter, as the messages do.
[[nodiscard]] constexpr std::int64_t makeParam(std::uint16_t low, std::uint16_t high) {
    return static_cast<std::int64_t>(static_cast<std::uint32_t>(high) << 16 | low);
}
[[nodiscard]] constexpr std::uint16_t lowWord(std::int64_t param) {
    return static_cast<std::uint16_t>(param & 0xFFFF);
}
[[nodiscard]] constexpr std::uint16_t highWord(std::int64_t param) {
    return static_cast<std::uint16_t>((param >> 16) & 0xFFFF);
}

} // namespace vornik
