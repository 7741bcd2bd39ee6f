#pragma once

#include <QPoint>

#include <cstdint>

class QMimeData;

namespace vornik {

// Drop effects, as the drop messages carry and answer them.
inline constexpr std::int64_t kDropEffectNone = 0;
inline constexpr std::int64_t kDropEffectCopy = 1;
inline constexpr std::int64_t kDropEffectMove = 2;
inline constexpr std::int64_t kDropEffectLink = 4;
// The answer to the drop with an effect list that asks for the plain drop instead.
inline constexpr std::int64_t kDropFallBack = -1;

// The key state of a drag: the mouse buttons and modifier keys held.
namespace keystate {
inline constexpr std::uint32_t kLeftButton = 0x01;
inline constexpr std::uint32_t kRightButton = 0x02;
inline constexpr std::uint32_t kShift = 0x04;
inline constexpr std::uint32_t kControl = 0x08;
inline constexpr std::uint32_t kMiddleButton = 0x10;
inline constexpr std::uint32_t kAlt = 0x20;
} // namespace keystate

// What a drop message (msg::kDragEnter .. msg::kDragLeave) tells the target
// window. It lives only while the message is being handled: keep nothing of it.
struct COleDropInfo {
    const QMimeData* dataObject = nullptr;
    // Drag enter and over: the keystate flags; drop: its drop effect.
    std::uint32_t keyState = 0;
    // Drop and drop with an effect list: the effect the drop has by default.
    std::int64_t dropEffect = kDropEffectNone;
    // Drop with an effect list: every effect the source allows.
    std::int64_t effectList = kDropEffectNone;
    // The pointer, in the target window's coordinates.
    QPoint point;
};

// The record travels by address in the message's first parameter.
[[nodiscard]] inline std::int64_t dropInfoParam(const COleDropInfo& info) {
    return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(&info));
}
// Null for the drag-leave message, which carries no record.
[[nodiscard]] inline const COleDropInfo* dropInfoFromParam(std::int64_t param) {
    return reinterpret_cast<const COleDropInfo*>(static_cast<std::intptr_t>(param));
}

} // namespace vornik
