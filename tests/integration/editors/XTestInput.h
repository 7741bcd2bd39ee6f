#pragma once

#include <cstdint>

struct xcb_connection_t;

namespace vornik::test {

// Key and button events as if from the devices, through the X test extension
// on a connection of its own to the display in DISPLAY.
class XTestInput {
public:
    XTestInput();
    ~XTestInput();
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    [[nodiscard]] bool ok() const;

    // X key codes: the Linux key code plus 8.
    void key(std::uint8_t keycode, bool down);
    void tap(std::uint8_t keycode);
    void button(std::uint8_t button, bool down);
    void click(std::uint8_t button);
    // Returns once the server has handled every event sent before.
    void sync();

private:
    void send(std::uint8_t type, std::uint8_t detail);

    xcb_connection_t* connection_ = nullptr;
    std::uint32_t root_ = 0;
};

} // namespace vornik::test
