/*
 * Turns a control command's words into a ControlRequest and applies a keyboard-side report's
 * change to a KeyboardState. parseControl checks each verb's argument count and ranges. It then
 * builds either a plain request or an Input request carrying a nine-byte report padded with zeros,
 * and changes no state. applyAction later reads such a report back to update the active slot,
 * effect, option or brightness, so the byte layouts written in parseControl and matched in
 * applyAction must stay in step.
 */
#include "KeyboardActions.h"

#include <cerrno>
#include <cstdlib>

namespace vornik::kbsim {

namespace {

// The report id of the keyboard's own event reports on its first interface.
constexpr std::uint8_t kEventReport = 0x06;
// There is no slot byte 0 on the wire: slot 0 is sent as 6, and applyAction turns 6 back into 0.
constexpr std::uint8_t kSlotZeroReported = 6;

// One row of the help text. controlUsage reads only this table, and parseControl matches verbs
// with its own string compares, so a new verb must be added in both places.
struct Verb {
    const char* name;
    const char* arguments;
    const char* summary;
};

const Verb kVerbs[] = {
    {"plug", "", "the keyboard arrives: its five interfaces open"},
    {"unplug", "", "the keyboard goes: its interfaces close"},
    {"power-cycle", "", "power lost and back: slot 0 active, lighting as made, slots kept"},
    {"fn-profile", "SLOT", "profile chosen with the Fn keys (0D 03 slot; slot 0 is sent as 6)"},
    {"effect", "N", "lighting effect changed on the keyboard"},
    {"option", "N", "lighting option changed on the keyboard"},
    {"brightness", "N", "brightness changed on the keyboard (N 0-4 is level 1-5)"},
    {"key", "CELL press|release BYTE", "key report 08 cell state byte"},
    {"computer-key", "CELL", "a key whose function the computer runs (0D 05 00 cell)"},
    {"state-report", "on|off", "report 08 FE 06 (on) or 08 FE 05 (off)"},
    {"toggle", "0|1", "report 00 07 00 03 D6 value"},
    {"input", "HEX", "any input report, as hexadecimal bytes"},
    {"state", "", "the whole keyboard state as JSON"},
    {"log", "", "every report so far as JSON lines"},
    {"reset", "", "factory state and an empty log"},
};

// Reads hexadecimal bytes, ignoring spaces and colons: "0a:1B ff" gives {0x0A, 0x1B, 0xFF}. Empty
// input, an odd digit count, more than 1024 bytes or any pair that is not two hex digits gives
// nothing.
std::optional<std::vector<std::uint8_t>> parseHex(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    std::string digits;
    for (const char c : text)
        if (c != ' ' && c != ':')
            digits += c;
    if (digits.empty() || digits.size() % 2 != 0 || digits.size() > 2 * 1024)
        return std::nullopt;
    for (std::size_t i = 0; i < digits.size(); i += 2) {
        // Each pair goes through parseNumber with an "0x" prefix, so its base-16 path and the 0 to
        // 255 range check every byte.
        const auto byte = parseNumber("0x" + digits.substr(i, 2), 0, 255);
        if (!byte)
            return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(*byte));
    }
    return bytes;
}

// Pads the leading bytes with zeros to nine, or cuts them to nine: {0x0D, 0x03, 2} gives 0D 03 02
// 00 00 00 00 00 00.
std::vector<std::uint8_t> report(std::initializer_list<std::uint8_t> head) {
    std::vector<std::uint8_t> bytes(head);
    bytes.resize(9, 0);
    return bytes;
}

} // namespace

// Signs and leading spaces are rejected up front because strtoll would accept them. Trailing
// characters, overflow (errno) and out-of-range values give nothing. "0x" alone is read as decimal
// and fails at the x.
std::optional<long long> parseNumber(const std::string& text, long long minimum,
                                     long long maximum) {
    if (text.empty() || text[0] == '+' || text[0] == ' ')
        return std::nullopt;
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const std::string digits = hex ? text.substr(2) : text;
    if (digits.empty() || digits[0] == '-' || digits[0] == '+')
        return std::nullopt;
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(digits.c_str(), &end, hex ? 16 : 10);
    if (errno != 0 || *end != '\0' || value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

std::string controlUsage() {
    std::string text = "Verbs:\n";
    for (const Verb& verb : kVerbs) {
        std::string line = std::string("  ") + verb.name;
        if (*verb.arguments)
            line += std::string(" ") + verb.arguments;
        // Pads to column 36 with at least one space, so summaries line up unless a verb line is
        // longer.
        line.resize(std::max<std::size_t>(line.size() + 1, 36), ' ');
        text += line + verb.summary + "\n";
    }
    return text;
}

// needs checks for an exact argument count. number parses one word into 0..max and fills error
// when it fails. simple serves the verbs that take no arguments. Anything not matched ends in the
// unknown-verb error.
ParsedControl parseControl(const std::vector<std::string>& words) {
    using Kind = ControlRequest::Kind;
    if (words.empty())
        return {std::nullopt, "no verb given"};
    const std::string& verb = words[0];
    const auto argc = words.size() - 1;
    const auto needs = [&](std::size_t count, const char* usage) -> std::optional<std::string> {
        if (argc == count)
            return std::nullopt;
        return "usage: " + verb + (*usage ? " " : "") + usage;
    };
    const auto number = [&](std::size_t index, long long max, const char* what,
                            std::string& error) -> std::optional<long long> {
        auto value = parseNumber(words[index], 0, max);
        if (!value)
            error = std::string(what) + " '" + words[index] + "' is not a number from 0 to " +
                    std::to_string(max);
        return value;
    };
    const auto simple = [&](Kind kind) -> ParsedControl {
        if (auto wrong = needs(0, ""))
            return {std::nullopt, *wrong};
        return {ControlRequest{kind, {}}, {}};
    };
    std::string error;

    if (verb == "plug")
        return simple(Kind::Plug);
    if (verb == "unplug")
        return simple(Kind::Unplug);
    if (verb == "power-cycle")
        return simple(Kind::PowerCycle);
    if (verb == "state")
        return simple(Kind::State);
    if (verb == "log")
        return simple(Kind::Log);
    if (verb == "reset")
        return simple(Kind::Reset);

    const auto input = [](std::vector<std::uint8_t> bytes) -> ParsedControl {
        return {ControlRequest{Kind::Input, std::move(bytes)}, {}};
    };
    if (verb == "fn-profile") {
        if (auto wrong = needs(1, "SLOT"))
            return {std::nullopt, *wrong};
        // For example, "fn-profile 0" gives 0D 03 06 and "fn-profile 3" gives 0D 03 03.
        const auto slot = number(1, 5, "slot", error);
        if (!slot)
            return {std::nullopt, error};
        return input(report(
            {0x0D, 0x03, static_cast<std::uint8_t>(*slot == 0 ? kSlotZeroReported : *slot)}));
    }
    if (verb == "effect" || verb == "option" || verb == "brightness") {
        if (auto wrong = needs(1, "N"))
            return {std::nullopt, *wrong};
        // Any byte is accepted here; for brightness, applyAction applies only 0 to 4, as level N +
        // 1.
        const auto n = number(1, 255, "value", error);
        if (!n)
            return {std::nullopt, error};
        const auto v = static_cast<std::uint8_t>(*n);
        if (verb == "effect")
            return input(report({kEventReport, 0x00, 0x01, 0x01, v}));
        if (verb == "option")
            return input(report({kEventReport, 0x02, 0x0C, v}));
        return input(report({kEventReport, 0x00, 0x01, 0x07, v}));
    }
    if (verb == "key") {
        if (auto wrong = needs(3, "CELL press|release BYTE"))
            return {std::nullopt, *wrong};
        // "key 10 press 4" gives 08 0A 01 04; release puts 0 where press puts 1.
        const auto cell = number(1, 137, "cell", error);
        if (!cell)
            return {std::nullopt, error};
        if (words[2] != "press" && words[2] != "release")
            return {std::nullopt, "'" + words[2] + "' is neither press nor release"};
        const auto byte = number(3, 255, "byte", error);
        if (!byte)
            return {std::nullopt, error};
        return input(report({0x08, static_cast<std::uint8_t>(*cell),
                             static_cast<std::uint8_t>(words[2] == "press" ? 1 : 0),
                             static_cast<std::uint8_t>(*byte)}));
    }
    if (verb == "computer-key") {
        if (auto wrong = needs(1, "CELL"))
            return {std::nullopt, *wrong};
        const auto cell = number(1, 137, "cell", error);
        if (!cell)
            return {std::nullopt, error};
        return input(report({0x0D, 0x05, 0x00, static_cast<std::uint8_t>(*cell)}));
    }
    if (verb == "state-report") {
        if (auto wrong = needs(1, "on|off"))
            return {std::nullopt, *wrong};
        if (words[1] != "on" && words[1] != "off")
            return {std::nullopt, "'" + words[1] + "' is neither on nor off"};
        return input(report({0x08, 0xFE, static_cast<std::uint8_t>(words[1] == "on" ? 6 : 5)}));
    }
    if (verb == "toggle") {
        if (auto wrong = needs(1, "0|1"))
            return {std::nullopt, *wrong};
        const auto value = number(1, 1, "value", error);
        if (!value)
            return {std::nullopt, error};
        return input(
            report({0x00, 0x00, 0x07, 0x00, 0x03, 0xD6, static_cast<std::uint8_t>(*value)}));
    }
    // Words are joined with no separator, so "input 0a 1b" and "input 0a1b" give the same two
    // bytes; only the total digit count must be even.
    if (verb == "input") {
        std::string joined;
        for (std::size_t i = 1; i < words.size(); ++i)
            joined += words[i];
        const auto bytes = parseHex(joined);
        if (!bytes)
            return {std::nullopt, "usage: input HEX (an even number of hexadecimal digits)"};
        return input(*bytes);
    }
    return {std::nullopt, "unknown verb '" + verb + "'"};
}

// Reports under five bytes, and any not matched below, leave the state alone. A slot byte of 6
// means slot 0, and other values above 5 are ignored. A brightness byte from 0 to 4 sets level
// byte + 1, so byte 2 gives level 3.
void applyAction(const std::vector<std::uint8_t>& r, KeyboardState& state) {
    if (r.size() < 5)
        return;
    if (r[0] == 0x0D && r[1] == 0x03) {
        const int slot = r[2] == kSlotZeroReported ? 0 : r[2];
        if (slot <= 5)
            state.activeSlot = slot;
    } else if (r[0] == kEventReport && r[2] == 0x01 && r[3] == 0x01) {
        state.effect = r[4];
    } else if (r[0] == kEventReport && r[1] == 0x02 && r[2] == 0x0C) {
        state.option = r[3];
    } else if (r[0] == kEventReport && r[2] == 0x01 && r[3] == 0x07 && r[4] <= 4) {
        state.brightness = r[4] + 1;
    }
}

} // namespace vornik::kbsim
