#pragma once

#include <cstdint>

// The numbered messages that skinned controls send or post to their parent
// window, and the standard ones they stand in for.
namespace vornik::msg {

// Standard messages.
inline constexpr std::uint32_t kCommand = 0x111;   // wParam: id | code << 16; lParam: control
inline constexpr std::uint32_t kHScroll = 0x114;   // wParam: code | position << 16
inline constexpr std::uint32_t kVScroll = 0x115;   // lParam: the scroll bar
inline constexpr std::uint32_t kMouseMove = 0x200; // wParam key flags, lParam x | y << 16
inline constexpr std::uint32_t kLeftButtonDown = 0x201;
inline constexpr std::uint32_t kLeftButtonUp = 0x202;
inline constexpr std::uint32_t kRightButtonDown = 0x204;
inline constexpr std::uint32_t kRightButtonUp = 0x205;
inline constexpr std::uint32_t kMiddleButtonDown = 0x207;
inline constexpr std::uint32_t kMiddleButtonUp = 0x208;

// Command codes of skinned buttons (wParam of kCommand).
inline constexpr std::uint16_t kClicked = 0;           // high word, with the id in the low word
inline constexpr std::int64_t kToggleClicked = 23;     // the whole wParam
inline constexpr std::int64_t kAutoRepeatTick = 122;   // the whole wParam
inline constexpr std::uint16_t kRightClickCode = 0xFF; // high word, with the id

// Scroll codes.
inline constexpr std::int64_t kLineUp = 0;
inline constexpr std::int64_t kLineDown = 1;
inline constexpr std::int64_t kPageUp = 2;
inline constexpr std::int64_t kPageDown = 3;
inline constexpr std::int64_t kThumbPosition = 4;
inline constexpr std::int64_t kThumbTrack = 5;
inline constexpr std::int64_t kScrollTop = 6;
inline constexpr std::int64_t kScrollBottom = 7;

// Skinned controls.
inline constexpr std::uint32_t kDragHover =
    0x4E3; // button: a dragged value over it, or 1 when it leaves
inline constexpr std::uint32_t kButtonDownDone = 0x4E4;  // button: left button down handled
inline constexpr std::uint32_t kDropped = 0x591;         // button: a value dropped on it
inline constexpr std::uint32_t kMenuPick = 0x501;        // button menu: an item chosen
inline constexpr std::uint32_t kMenuArrow = 0x5403;      // button menu: a scroll arrow clicked
inline constexpr std::uint32_t kListRightClick = 0x3400; // list box
inline constexpr std::uint32_t kListButtonDown = 0x3402; // list box
inline constexpr std::uint32_t kEditKeyUp = 0x1402;      // coloured edit: a key released
inline constexpr std::uint32_t kSliderChanged = 0x470;   // slider: wParam the value, lParam its id
inline constexpr std::uint32_t kResizeLimit = 0x464;     // scroll frame: resize its clipping child

// Drop events sent to a window with a registered drop target; wParam is the
// address of a COleDropInfo valid during the call.
inline constexpr std::uint32_t kDragEnter = 3000;
inline constexpr std::uint32_t kDragOver = 3001;
inline constexpr std::uint32_t kDrop = 3002;
inline constexpr std::uint32_t kDropEx = 3003;
inline constexpr std::uint32_t kDragLeave = 3004;

} // namespace vornik::msg
