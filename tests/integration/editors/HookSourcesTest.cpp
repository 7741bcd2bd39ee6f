// The hook's input sources driven directly: evdev events and the window's own
// events turned into reports.
#include "editors/hook/EnableSwitch.h"
#include "editors/hook/EvdevSource.h"
#include "editors/hook/WindowEventSource.h"
#include "keys/UsKeyboardLayout.h"

#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <optional>
#include <vector>

#include <gtest/gtest.h>
#include <linux/input.h>

namespace vornik {
namespace {

// Each case feeds one raw input_event through evdevReport for a source kind and compares the
// optional result, where nullopt means the event is dropped. The same EV_KEY code is reported by
// one side and dropped by the other, as BTN_LEFT and KEY_A show.
TEST(EvdevEvents, BecomeReportsOfTheirSourcesKind) {
    struct Case {
        HookInput input;
        std::uint16_t type;
        std::uint16_t code;
        std::int32_t value;
        std::optional<HookReport> report;
    };
    constexpr auto kKeyboard = HookInput::Keyboard;
    constexpr auto kMouse = HookInput::Mouse;
    // On the keyboard side, a press (value 1) and an auto-repeat (value 2) give the same report,
    // and a release (value 0) adds 0x80 to the second field. So a key whose press carries 0x01 is
    // released as 0x81, as right Alt shows. On the mouse side, press and release of a button
    // differ in the first field, as 0x201 and 0x202 for the left button, and the second field
    // stays 0.
    const Case cases[] = {
        {kKeyboard, EV_KEY, KEY_A, 1, HookReport{0x41, 0}},
        {kKeyboard, EV_KEY, KEY_A, 2, HookReport{0x41, 0}}, // held: repeated as pressed
        {kKeyboard, EV_KEY, KEY_A, 0, HookReport{0x41, 0x80}},
        {kKeyboard, EV_KEY, KEY_RIGHTCTRL, 1, HookReport{0xA3, 0x01}},
        {kKeyboard, EV_KEY, KEY_RIGHTALT, 0, HookReport{0xA5, 0x81}},
        {kKeyboard, EV_KEY, KEY_KPSLASH, 1, HookReport{0x6F, 0x01}},
        {kKeyboard, EV_KEY, KEY_LEFTMETA, 1, HookReport{0x5B, 0x01}},
        {kKeyboard, EV_KEY, KEY_KP8, 1, HookReport{0x68, 0}},
        {kKeyboard, EV_KEY, KEY_F13, 1, HookReport{0x7C, 0}},
        {kKeyboard, EV_KEY, KEY_PROG1, 1, std::nullopt},   // no virtual key
        {kKeyboard, EV_KEY, BTN_LEFT, 1, std::nullopt},    // the mouse side's
        {kKeyboard, EV_MSC, MSC_SCAN, 0x1E, std::nullopt}, // the scan code beside a key
        {kMouse, EV_KEY, BTN_LEFT, 1, HookReport{0x201, 0}},
        {kMouse, EV_KEY, BTN_LEFT, 0, HookReport{0x202, 0}},
        {kMouse, EV_KEY, BTN_RIGHT, 1, HookReport{0x204, 0}},
        {kMouse, EV_KEY, BTN_RIGHT, 0, HookReport{0x205, 0}},
        {kMouse, EV_KEY, BTN_MIDDLE, 1, HookReport{0x207, 0}},
        {kMouse, EV_KEY, BTN_MIDDLE, 0, HookReport{0x208, 0}},
        {kMouse, EV_KEY, BTN_SIDE, 1, std::nullopt},
        {kMouse, EV_KEY, KEY_A, 1, std::nullopt}, // the keyboard side's
        {kMouse, EV_REL, REL_WHEEL, 1, std::nullopt},
    };
    UsKeyboardLayout layout;
    for (const Case& c : cases) {
        // Zero-initialised so the timestamp fields the test never sets hold no garbage.
        input_event event{};
        event.type = c.type;
        event.code = c.code;
        event.value = c.value;
        // The streamed type, code and value name the failing case, since every case runs inside
        // this one test.
        EXPECT_EQ(evdevReport(c.input, event, layout), c.report)
            << "type " << c.type << " code " << c.code << " value " << c.value;
    }
}

// enabledAt(t) judges an input stamped t by the state in force at t, not by the state when it is
// read. So input stamped 9 still counts as enabled after a switch to off at 10.
TEST(EnableSwitch, JudgesInputByWhereItFallsAroundTheSwitches) {
    EnableSwitch enabled(true);
    enabled.set(false, 10);
    EXPECT_TRUE(enabled.enabledAt(9)); // read late, made before the switch
    // The switch's own stamp already counts as the new state.
    EXPECT_FALSE(enabled.enabledAt(10));
    enabled.set(true, 20);
    // 15 falls between the off switch at 10 and the on switch at 20, so it is judged off even
    // though the later set has happened.
    EXPECT_FALSE(enabled.enabledAt(15));
    EXPECT_TRUE(enabled.enabledAt(20));
}

class WindowEvents : public ::testing::Test {
protected:
    std::unique_ptr<InputSource> open(HookInput input) {
        // Each report is appended to reports_, so the tests compare the whole sequence in order.
        return openWindowEventSource(input, &window_, true, [this](const HookReport& report) {
            reports_.push_back(report);
        });
    }
    // Shown after the source is opened: the source waits for the native window.
    QWindow* show() {
        window_.resize(200, 100);
        window_.show();
        // EXPECT does not abort, so a window that is never exposed fails the test while the handle
        // is still returned.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window_));
        return window_.windowHandle();
    }
    static void send(QWindow* window, QEvent::Type type, int key, quint32 keycode, bool repeat) {
        // Builds a key event with a chosen native key code and auto-repeat flag, which
        // QTest::keyClick cannot set.
        QKeyEvent event(type, key, Qt::NoModifier, keycode, 0, 0, QString(), repeat);
        // sendEvent delivers at once, bypassing the event queue.
        QCoreApplication::sendEvent(window, &event);
    }

    QWidget window_;
    std::vector<HookReport> reports_;
};

TEST_F(WindowEvents, KeysAreReportedWithOrWithoutAKeyCode) {
    const auto source = open(HookInput::Keyboard);
    QWindow* native = show();
    // A click is one press and one release, giving {0x41, 0} and then {0x41, 0x80}.
    QTest::keyClick(native, Qt::Key_A);
    QTest::keyClick(native, Qt::Key_Up);
    // Keypad Enter shares its first field with main Enter; only the keypad one carries 0x01 in the
    // second field, and 0x81 on release.
    QTest::keyClick(native, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(native, Qt::Key_Enter);
    // 105 is the X key code for right Ctrl: X key codes are the Linux code plus 8, and
    // KEY_RIGHTCTRL is 97. It gives the same 0xA3 as the evdev table.
    send(native, QEvent::KeyPress, Qt::Key_Control, 105, false);  // right Ctrl by its X key code
    send(native, QEvent::KeyPress, Qt::Key_Control, 105, true);   // held: X repeats it as
    // The expected list has the repeated press reported again as a press, while the auto-repeat
    // release is dropped. Only the final non-repeat release gives {0xA3, 0x81}.
    send(native, QEvent::KeyRelease, Qt::Key_Control, 105, true); // release and press pairs
    send(native, QEvent::KeyRelease, Qt::Key_Control, 105, false);
    // A mouse click on a keyboard source adds nothing, so the list ends with Ctrl's release.
    QTest::mouseClick(native, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(reports_, (std::vector<HookReport>{{0x41, 0},
                                                 {0x41, 0x80},
                                                 {0x26, 0x01},
                                                 {0x26, 0x81},
                                                 {0x0D, 0x01},
                                                 {0x0D, 0x81},
                                                 {0x0D, 0},
                                                 {0x0D, 0x80},
                                                 {0xA3, 0x01},
                                                 {0xA3, 0x01},
                                                 {0xA3, 0x81}}));
}

TEST_F(WindowEvents, ButtonsAreReportedAndKeysAreNot) {
    const auto source = open(HookInput::Mouse);
    QWindow* native = show();
    // Each click gives its press and release reports in order: left 0x201 and 0x202, right 0x204
    // and 0x205, middle 0x207 and 0x208.
    QTest::mouseClick(native, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseClick(native, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseClick(native, Qt::MiddleButton, Qt::NoModifier, QPoint(10, 10));
    // A key on a mouse source is dropped, so the list ends with the middle button's release.
    QTest::keyClick(native, Qt::Key_A);
    EXPECT_EQ(reports_,
              (std::vector<HookReport>{
                  {0x201, 0}, {0x202, 0}, {0x204, 0}, {0x205, 0}, {0x207, 0}, {0x208, 0}}));
}

TEST_F(WindowEvents, NothingIsReportedWhileDisabledOrOnceTheSourceIsGone) {
    auto source = open(HookInput::Keyboard);
    QWindow* native = show();
    // Keys made while disabled are dropped, not held back: A never appears, even after the source
    // is enabled again.
    source->setEnabled(false);
    QTest::keyClick(native, Qt::Key_A);
    source->setEnabled(true);
    QTest::keyClick(native, Qt::Key_B);
    // Once the source is destroyed, nothing more is reported, although the widget and reports_
    // outlive it.
    source.reset();
    QTest::keyClick(native, Qt::Key_C);
    EXPECT_EQ(reports_, (std::vector<HookReport>{{0x42, 0}, {0x42, 0x80}}));
}

} // namespace
} // namespace vornik
