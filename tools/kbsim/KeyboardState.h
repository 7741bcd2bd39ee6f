#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

namespace vornik::kbsim {

inline constexpr int kSlots = 6;
inline constexpr std::size_t kCells = 138; // 6 rows x 23 columns
inline constexpr std::size_t kMacroBlock = 242;

using Keymap = std::array<std::uint8_t, kCells>;
using MacroBlock = std::array<std::uint8_t, kMacroBlock>;

// Everything the simulated keyboard remembers, as the reports change it.
struct KeyboardState {
    bool plugged = true;
    int activeSlot = 0;
    std::array<std::uint8_t, 2> firmware{1, 5};
    int reportRate = 0; // 0..3: 1 << rate in the command
    int keyMode = 0;
    int effect = 0;
    int option = 0;
    int brightness = 5; // 1..5
    std::array<std::uint32_t, kSlots> colours{};
    std::array<Keymap, kSlots> keymaps{};
    std::array<std::map<std::uint8_t, MacroBlock>, kSlots> macros{}; // by cell
    std::array<std::array<std::uint32_t, kCells>, kSlots> keyColours{};
    int command0FCount = 0;
};

// The factory state: every slot's key map is the keyboard's own matrix.
[[nodiscard]] KeyboardState factoryState(const Keymap& defaultKeymap);

[[nodiscard]] std::string hexBytes(const std::uint8_t* bytes, std::size_t length);
[[nodiscard]] std::string jsonString(const std::string& text);
[[nodiscard]] std::string toJson(const KeyboardState& state, std::size_t violations);

} // namespace vornik::kbsim
