/*
 * Builds the simulator's factory KeyboardState and turns a state into one line of JSON for control
 * clients. toJson uses hexBytes to print key maps and macro blocks as lowercase hex strings, and
 * jsonString is the quoting helper for free text. Nothing here keeps state between calls.
 */
#include "KeyboardState.h"

#include <cstdio>

namespace vornik::kbsim {

// Only the key maps differ from the struct defaults, and each of the kSlots slots gets the same
// copy of defaultKeymap.
KeyboardState factoryState(const Keymap& defaultKeymap) {
    KeyboardState state;
    state.keymaps.fill(defaultKeymap);
    return state;
}

// Two lowercase digits per byte, high nibble first, with no separators: {0xAB, 0x05} gives "ab05",
// and a length of zero gives an empty string.
std::string hexBytes(const std::uint8_t* bytes, std::size_t length) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        out.push_back(kHex[bytes[i] >> 4]);
        out.push_back(kHex[bytes[i] & 0xF]);
    }
    return out;
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// Keys come out in a fixed order. Firmware is the string "major.minor" (1.5 for the defaults),
// per-slot fields are arrays of kSlots entries, and macros are one object per slot keyed by the
// cell number in decimal, in ascending cell order because the map is ordered.
std::string toJson(const KeyboardState& s, std::size_t violations) {
    std::string out = "{";
    out += "\"plugged\":" + std::string(s.plugged ? "true" : "false");
    out += ",\"active_slot\":" + std::to_string(s.activeSlot);
    out += ",\"firmware\":\"" + std::to_string(s.firmware[0]) + "." +
           std::to_string(s.firmware[1]) + "\"";
    out += ",\"report_rate\":" + std::to_string(s.reportRate);
    out += ",\"key_mode\":" + std::to_string(s.keyMode);
    out += ",\"effect\":" + std::to_string(s.effect);
    out += ",\"option\":" + std::to_string(s.option);
    out += ",\"brightness\":" + std::to_string(s.brightness);
    out += ",\"command_0f\":" + std::to_string(s.command0FCount);
    out += ",\"violations\":" + std::to_string(violations);
    out += ",\"colours\":[";
    for (int slot = 0; slot < kSlots; ++slot)
        out += (slot ? "," : "") + std::to_string(s.colours[slot]);
    out += "],\"keymaps\":[";
    for (int slot = 0; slot < kSlots; ++slot)
        out += std::string(slot ? "," : "") + "\"" +
               hexBytes(s.keymaps[slot].data(), s.keymaps[slot].size()) + "\"";
    out += "],\"macros\":[";
    for (int slot = 0; slot < kSlots; ++slot) {
        out += slot ? ",{" : "{";
        bool first = true;
        for (const auto& [cell, block] : s.macros[slot]) {
            out += (first ? "\"" : ",\"") + std::to_string(cell) + "\":\"" +
                   hexBytes(block.data(), block.size()) + "\"";
            first = false;
        }
        out += "}";
    }
    out += "],\"key_colours\":[";
    for (int slot = 0; slot < kSlots; ++slot) {
        out += slot ? ",[" : "[";
        for (std::size_t cell = 0; cell < kCells; ++cell)
            out += (cell ? "," : "") + std::to_string(s.keyColours[slot][cell]);
        out += "]";
    }
    return out + "]}";
}

} // namespace vornik::kbsim
