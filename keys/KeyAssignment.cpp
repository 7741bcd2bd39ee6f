/*
 * Writes function assignments into a key record and turns a record back into the text the main
 * page shows. AssignFunction checks the arguments a function needs and fills the fields that
 * function uses. It then sets the state and the function code, so a refused assignment leaves the
 * record as it was. AssignmentText chooses its text source from the record's function: the key
 * names, the record's own fields, or Strings.xml through LookupText or FunctionText.
 */
#include "keys/KeyAssignment.h"

#include "base/Utf16.h"
#include "keys/FunctionCatalogue.h"
#include "keys/FunctionCodes.h"
#include "keys/KeyConversion.h"
#include "markup/LookupText.h"

namespace vornik {

namespace {

// The values stored in record.state; the enum is unscoped so these names assign straight to it.
enum KeyState : std::uint8_t { Default = 0, Disabled = 1, Assigned = 2 };

// A single key is stored as two equal events, the usage in each.
constexpr std::uint8_t kSingleKeyEventCount = 2;
// Keys a combination can hold.
constexpr std::size_t kCombinationKeys = 4;

// Events from an earlier assignment would otherwise stay behind the new one.
void clearEvents(KeyRecord& record) {
    record.events.fill(MacroEvent{});
}

} // namespace

bool AssignFunction(KeyRecord& record, std::uint32_t code, const FunctionArguments& arguments) {
    switch (code) {
    // The path must leave at least one unit of the record's field free: a field of N units takes a
    // path of at most N - 1.
    case fn::LaunchProgram:
        // A path that does not fit the record would start another program.
        if (arguments.programPath.empty() ||
            arguments.programPath.size() >= record.programPath.size()) {
            return false;
        }
        setFieldText(record.programPath, arguments.programPath);
        record.programExtra.fill(0);
        break;
    case fn::SingleKey:
        if (arguments.capturedKey == 0) {
            return false;
        }
        // Events are cleared first, so only events 0 and 1 carry the usage and the rest stay
        // default.
        clearEvents(record);
        record.eventCount = kSingleKeyEventCount;
        record.events[0].code = arguments.capturedKey;
        record.events[1].code = arguments.capturedKey;
        break;
    case fn::Macro:
        if (arguments.macro == nullptr) {
            return false;
        }
        setFieldText(record.macroName, arguments.macro->name);
        record.macroRepeat = arguments.macro->repeat;
        record.events = arguments.macro->events;
        break;
    // Disable returns early, so its state is 1 rather than 2, and its events are left as they
    // were.
    case fn::Disable:
        record.state = Disabled;
        record.function = code;
        return true;
    // Every other code is stored as assigned with no events, Combination included.
    default:
        clearEvents(record);
        break;
    }
    record.state = Assigned;
    record.function = code;
    return true;
}

void ResetToDefault(KeyRecord& record) {
    clearEvents(record);
    record.state = Default;
    record.function = fn::None;
}

// A function of None names the key itself by its index, which is what ResetToDefault leads to.
std::u16string AssignmentText(const KeyRecord& record, std::size_t keyIndex, MarkupDoc& strings,
                              KeyNames& names) {
    switch (record.function) {
    case fn::None:
        return names.keyIndexName(keyIndex);
    case fn::LaunchProgram:
        return std::u16string(fieldText(record.programPath));
    case fn::SingleKey:
        return names.keyCodeName(record.events[0].code);
    case fn::Combination: {
        // Up to four presses followed by their releases: the walk stops at the
        // last key, which is pressed and at once released.
        std::u16string text;
        // For example, codes a, b, c, c, ... give name(a) + name(b) + name(c). A code without a
        // virtual key, or equal to the one before it, adds only the separator. If no two
        // neighbours are equal, the text ends in " + ".
        for (std::size_t i = 0; i < kCombinationKeys; ++i) {
            const std::uint8_t usage = record.events[i].code;
            const std::uint8_t next = record.events[i + 1].code;
            // For the first event, the event count stands where a previous code would be.
            const std::uint8_t before = i == 0 ? record.eventCount : record.events[i - 1].code;
            const std::uint32_t virtualKey = KeyCodeToVirtualKey(usage, names.layout());
            if (usage == next) {
                text += names.KeyName(virtualKey);
                break;
            }
            if (virtualKey != 0 && usage != before) {
                text += names.KeyName(virtualKey);
            }
            text += u" + ";
        }
        return text;
    }
    case fn::Disable:
        // The text comes from MAIN/DISABLE, not from the catalogue row of 0x1D3.
        return LookupText(strings, kMainSection, kDisableKey);
    case fn::Macro:
        return std::u16string(fieldText(record.macroName));
    default:
        // Macro codes above 0x200 and codes without a catalogue row, such as 0x121, give empty
        // text.
        return FunctionText(record.function, strings);
    }
}

} // namespace vornik
