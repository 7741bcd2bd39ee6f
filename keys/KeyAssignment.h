#pragma once

#include "config/KeyRecord.h"
#include "keys/KeyNames.h"
#include "keys/MacroData.h"
#include "markup/MarkupDoc.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vornik {

// What the page hands over with an assignment, by function code.
struct FunctionArguments {
    std::u16string_view programPath{}; // 0x180: the program chosen in the file dialog
    std::uint8_t capturedKey = 0;      // 0x1D1: the key code from the single-key dialog (0: none)
    const MacroData* macro = nullptr;  // 0x200: the macro editor's macro

    [[nodiscard]] static FunctionArguments program(std::u16string_view path) {
        FunctionArguments a;
        a.programPath = path;
        return a;
    }
    [[nodiscard]] static FunctionArguments key(std::uint8_t code) {
        FunctionArguments a;
        a.capturedKey = code;
        return a;
    }
    [[nodiscard]] static FunctionArguments macroOf(const MacroData& macro) {
        FunctionArguments a;
        a.macro = &macro;
        return a;
    }
};

// Writes an assignment into a key's record; returns whether the record
// changed. A program path that is empty or too long for the record, a
// single key with no captured key and a macro assignment without a macro
// change nothing. The caller refreshes the key's looks after; it makes no
// pause before, which would only hold the window still.
bool AssignFunction(KeyRecord& record, std::uint32_t code, const FunctionArguments& arguments);

// Gives a key back its own function: state and function 0, no events. The
// program path and macro name stay as they were.
void ResetToDefault(KeyRecord& record);

inline constexpr std::u16string_view kMainSection = u"MAIN";
inline constexpr std::u16string_view kDisableKey = u"DISABLE";

// The text the main page shows for a key's assignment.
[[nodiscard]] std::u16string AssignmentText(const KeyRecord& record, std::size_t keyIndex,
                                            MarkupDoc& strings, KeyNames& names);

} // namespace vornik
