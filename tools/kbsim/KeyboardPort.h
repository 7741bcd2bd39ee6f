#pragma once

#include <cstdint>
#include <span>

namespace vornik::kbsim {

// Another way the computer sees the simulated keyboard, beside the socket's
// hosts: told on the simulator's thread when the keyboard is plugged in or
// pulled out and of every report the keyboard sends on its own.
class KeyboardPort {
public:
    virtual ~KeyboardPort() = default;
    virtual void plugged() = 0;
    virtual void unplugged() = 0;
    // A report the keyboard sends on the interface of `usage`, report id first.
    virtual void input(std::uint16_t usage, std::span<const std::uint8_t> report) = 0;
};

} // namespace vornik::kbsim
