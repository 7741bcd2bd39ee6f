#pragma once

#include "tools/kbsim/KeyboardState.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vornik::kbsim {

// What a person or a test can ask of the simulator ("vornik-kbsim ctl VERB").
// Keyboard-side actions change the state as the keyboard would and give the
// input report it sends about them.
struct ControlRequest {
    enum class Kind { Plug, Unplug, PowerCycle, State, Log, Reset, Input };
    Kind kind = Kind::State;
    std::vector<std::uint8_t> report; // for Input: what the keyboard sends
};

struct ParsedControl {
    std::optional<ControlRequest> request;
    std::string error; // when request is empty
};

// Parses a control command's words; nothing in the state changes here.
[[nodiscard]] ParsedControl parseControl(const std::vector<std::string>& words);
// Applies a keyboard-side action's change to the state (profile, lighting).
void applyAction(const std::vector<std::uint8_t>& report, KeyboardState& state);

[[nodiscard]] std::string controlUsage();
[[nodiscard]] std::optional<long long> parseNumber(const std::string& text, long long minimum,
                                                   long long maximum);

} // namespace vornik::kbsim
