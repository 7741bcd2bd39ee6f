#include "keys/KeyConversion.h"

#include "KeysTestSupport.h"
#include "keys/KeyCodeTable.h"
#include "keys/KeyMatrix.h"
#include "keys/UsKeyboardLayout.h"
#include "keys/XkbKeyboardLayout.h"

#include <gtest/gtest.h>

using namespace vornik;
using vornik::test::ScopedEnvironment;

namespace {

// xkbcommon with the environment's defaults, whatever display the test runs under.
class XkbLayoutTest : public ::testing::Test {
protected:
    ScopedEnvironment rules{"XKB_DEFAULT_RULES", nullptr};
    ScopedEnvironment model{"XKB_DEFAULT_MODEL", nullptr};
    ScopedEnvironment layoutName{"XKB_DEFAULT_LAYOUT", "us"};
    ScopedEnvironment variant{"XKB_DEFAULT_VARIANT", nullptr};
    ScopedEnvironment options{"XKB_DEFAULT_OPTIONS", nullptr};
    XkbKeyboardLayout layout{XkbKeyboardLayout::Source::Environment};
};

struct CodeCase {
    std::uint32_t code;
    std::uint32_t virtualKey;
};

// Key codes and their virtual keys on a US layout.
const CodeCase kUsCodes[] = {
    {0x29, 0x1B},                      // Escape, through scan code 0x01
    {0x2B, 0x09},                      // Tab
    {0x14, 0x51},                      // Q
    {0x04, 0x41},                      // A
    {0x1E, 0x31},                      // 1
    {0x33, 0xBA},                      // ';' straight from the table
    {0xE0, 0x11},                      // left Ctrl: the plain scan code does not tell the side
    {0xE1, 0x10},                      // left Shift
    {0xE4, 0xA3},                      // right Ctrl straight from the table
    {0xE6, 0xA5},                      // right Alt through the extended scan code 0xE038
    {0x52, 0x26},                      // Up through 0xE048
    {0x4A, 0x24},                      // Home
    {0x60, 0x68},                      // keypad 8 from the table
    {0x58, 0x6C},                      // keypad Enter from the table
    {0x46, 0x2C},                      // Print Screen, plain scan code 0x54
    {0x53, 0x90},                      // Num Lock
    {0x48, 0x13},                      // Pause from the table
    {0xCE, 0x00},                      // left click: its scan code 0xA6 is no key of any layout
    {0x65, 0x5D},                      // Application key
    {0x66, 0x00},                      // extended scan code without a key and no fixed virtual key
    {0x67, 0x00},                      // in the table without a virtual key
    {0xAC, 0x00},                      // not in the table
    {0x00, 0x00},       {0x100, 0x00}, // not a key code at all
    {0xFFFFFFFF, 0x00},
};

} // namespace

TEST(KeyConversion, CodesToVirtualKeysOnTheFixedUsLayout) {
    UsKeyboardLayout layout;
    for (const CodeCase& c : kUsCodes) {
        EXPECT_EQ(KeyCodeToVirtualKey(c.code, layout), c.virtualKey) << std::hex << c.code;
    }
}

TEST_F(XkbLayoutTest, UsKeymapAgreesWithTheFixedUsLayout) {
    ASSERT_TRUE(layout.hasKeymap()) << "xkb-data is needed for the US keymap";
    UsKeyboardLayout us;
    for (const CodeCase& c : kUsCodes) {
        EXPECT_EQ(KeyCodeToVirtualKey(c.code, layout), c.virtualKey) << std::hex << c.code;
    }
    for (std::uint32_t v = 0; v <= 0x100; ++v) {
        EXPECT_EQ(VirtualKeyToKeyCode(v, layout), VirtualKeyToKeyCode(v, us)) << std::hex << v;
        EXPECT_EQ(layout.characterWithCapsLock(v), us.characterWithCapsLock(v)) << std::hex << v;
    }
}

TEST(KeyConversion, VirtualKeysToCodes) {
    UsKeyboardLayout layout;
    const CodeCase cases[] = {
        {0x1B, 0x29},  {0x41, 0x04},  {0x51, 0x14},
        {0xA3, 0xE4}, // right Ctrl: 0xE01D maps back to it, so the second row with scan 0x1D
        {0xA2, 0xE0},  {0x11, 0xE0},  {0xA1, 0xE5},
        {0x10, 0xE1},  {0x26, 0x52}, // Up, not the keypad 8 that shares scan code 0x48
        {0x68, 0x60},                // keypad 8
        {0x0D, 0x28},                // Enter: extended, but the only row with scan code 0x1C
        {0x6C, 0x58},                // no scan code: the first row with that virtual key
        {0x2C, 0x46},  {0x5B, 0xE3},  {0x13, 0x48},
        {0x00, 0x00}, // no key, although rows without a virtual key exist
        {0x100, 0x00}, {0x201, 0x00}, {0xFFFFFFFF, 0x00},
        {0xFF, 0x90}, // no scan code: first row
        {0x07, 0x00}, // undefined virtual key
    };
    for (const CodeCase& c : cases) {
        EXPECT_EQ(VirtualKeyToKeyCode(c.code, layout), c.virtualKey) << std::hex << c.code;
    }
}

TEST(KeyConversion, EveryMatrixKeyNamedByItsVirtualKeyComesBack) {
    // A key's name goes through its virtual key; converting that back must
    // find the same key, left and right modifiers included.
    UsKeyboardLayout layout;
    for (const std::uint8_t code : KeyMatrix) {
        const std::uint32_t v = KeyCodeToVirtualKey(code, layout);
        if (v == 0) {
            continue;
        }
        EXPECT_EQ(VirtualKeyToKeyCode(v, layout), code) << std::hex << int{code};
    }
}

TEST_F(XkbLayoutTest, FrenchLayoutMovesLettersAndDigits) {
    layoutName.set("fr");
    ASSERT_TRUE(layout.hasKeymap()) << "xkb-data is needed for the French keymap";
    // Key index 38 is the HID Q key, scan code 0x10, which types A in France.
    const std::uint8_t code = KeyMatrix[*keyCell(38)];
    EXPECT_EQ(code, 0x14);
    EXPECT_EQ(KeyCodeToVirtualKey(code, layout), 'A');
    EXPECT_EQ(KeyCodeToVirtualKey(0x04, layout), 'Q');
    EXPECT_EQ(KeyCodeToVirtualKey(0x33, layout), 0xBAu); // from the table, whatever the layout
    EXPECT_EQ(KeyCodeToVirtualKey(0x1E, layout), '1');   // types '&', shifted '1'
    EXPECT_EQ(VirtualKeyToKeyCode('A', layout), 0x14u);
    EXPECT_EQ(VirtualKeyToKeyCode('M', layout), 0x33u);
    EXPECT_EQ(VirtualKeyToKeyCode(0xA3, layout), 0xE4u);
    EXPECT_EQ(KeyCodeToVirtualKey(0xE4, layout), 0xA3u);
    EXPECT_EQ(layout.characterWithCapsLock('1'), U'&');
    EXPECT_EQ(layout.characterWithCapsLock('A'), U'A');
}

TEST_F(XkbLayoutTest, FollowsALayoutSwitchBetweenCalls) {
    EXPECT_EQ(KeyCodeToVirtualKey(0x14, layout), 'Q');
    layoutName.set("fr");
    EXPECT_EQ(KeyCodeToVirtualKey(0x14, layout), 'A');
    layoutName.set("de");
    EXPECT_EQ(KeyCodeToVirtualKey(0x1C, layout), 'Z'); // HID Y types Z in Germany
    layoutName.set("us");
    EXPECT_EQ(KeyCodeToVirtualKey(0x14, layout), 'Q');
}

TEST_F(XkbLayoutTest, NonLatinLayoutKeepsTheUsPositions) {
    layoutName.set("ru");
    ASSERT_TRUE(layout.hasKeymap());
    EXPECT_EQ(KeyCodeToVirtualKey(0x14, layout), 'Q');
    EXPECT_EQ(layout.characterWithCapsLock('Q'), U'\u0419'); // Cyrillic capital short I
}

TEST_F(XkbLayoutTest, UnknownLayoutFallsBackToTheUsAnswers) {
    layoutName.set("no-such-layout");
    EXPECT_FALSE(layout.hasKeymap());
    EXPECT_EQ(KeyCodeToVirtualKey(0x14, layout), 'Q');
    EXPECT_EQ(VirtualKeyToKeyCode(0xA3, layout), 0xE4u);
    EXPECT_EQ(layout.characterWithCapsLock('Q'), U'Q');
    layoutName.set("fr"); // and recovers when the environment is fixed
    EXPECT_EQ(KeyCodeToVirtualKey(0x14, layout), 'A');
}

TEST(KeyboardLayout, MapsScanCodesTheWayTheWindowsCallsDo) {
    UsKeyboardLayout layout;
    EXPECT_EQ(layout.scanCodeToVirtualKey(0x1D), 0x11u);
    EXPECT_EQ(layout.extendedScanCodeToVirtualKey(0x1D), 0xA2u);
    EXPECT_EQ(layout.extendedScanCodeToVirtualKey(0xE01D), 0xA3u);
    EXPECT_EQ(layout.extendedScanCodeToVirtualKey(0xE11D), 0u); // not a prefix
    EXPECT_EQ(layout.scanCodeToVirtualKey(0), 0u);
    EXPECT_EQ(layout.scanCodeToVirtualKey(0x80), 0u);
    EXPECT_EQ(layout.scanCodeToVirtualKey(0xE01D), 0u);
    EXPECT_EQ(layout.virtualKeyToScanCode(0xA3), 0x1Du);
    EXPECT_EQ(layout.virtualKeyToScanCode(0x11), 0x1Du);
    EXPECT_EQ(layout.virtualKeyToScanCode(0x26), 0x48u);
    EXPECT_EQ(layout.virtualKeyToScanCode(0x6C), 0u);
    EXPECT_EQ(layout.virtualKeyToScanCode(0x141), 0u);
    EXPECT_EQ(layout.characterWithCapsLock(0x0D), 0u); // Enter types a control character
    EXPECT_EQ(layout.characterWithCapsLock(0xBA), U';');
}

TEST(EvdevKeyCodes, MapSetOneScanCodes) {
    struct Case {
        std::uint8_t scanCode;
        bool extended;
        std::uint32_t keyCode;
    };
    const Case cases[] = {{0x01, false, 1},   {0x10, false, 16}, {0x53, false, 83},
                          {0x56, false, 86},  {0x58, false, 88}, {0x64, false, 183},
                          {0x76, false, 194}, {0x1D, true, 97},  {0x48, true, 103},
                          {0x5B, true, 125},  {0x55, false, 0},  {0x10, true, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(evdevKeyCode(c.scanCode, c.extended), c.keyCode) << std::hex << int{c.scanCode};
    }
}

TEST(EvdevKeyCodes, MapBackToTheScanCodeOfEveryKey) {
    for (const bool extended : {false, true}) {
        for (std::uint8_t scanCode = 1; scanCode <= 0x7F; ++scanCode) {
            const std::uint32_t keyCode = evdevKeyCode(scanCode, extended);
            if (keyCode == 0)
                continue;
            const SetOneScanCode back = setOneScanCode(keyCode);
            EXPECT_EQ(evdevKeyCode(back.code, back.extended), keyCode) << std::hex << keyCode;
        }
    }
    EXPECT_EQ(setOneScanCode(30), (SetOneScanCode{0x1E, false}));  // A
    EXPECT_EQ(setOneScanCode(97), (SetOneScanCode{0x1D, true}));   // right Ctrl
    EXPECT_EQ(setOneScanCode(99), (SetOneScanCode{0x37, true}));   // Print Screen, not Alt+Print
    EXPECT_EQ(setOneScanCode(183), (SetOneScanCode{0x64, false})); // F13
    EXPECT_EQ(setOneScanCode(0), SetOneScanCode{});
    EXPECT_EQ(setOneScanCode(119), SetOneScanCode{});   // Pause has no set-1 code of one byte
    EXPECT_EQ(setOneScanCode(0x110), SetOneScanCode{}); // a mouse button
}
