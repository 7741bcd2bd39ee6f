// What a skinned button tells its parent window: clicks, toggles, repeats
// while held, right clicks, the end of a left button down, and every move
// of the pointer; and that the keyboard never reaches it.
#include "controls/ButtonCommand.h"
#include "controls/CBitmapBtn.h"
#include "controls/ControlMessages.h"
#include "controls/ControlTimers.h"
#include "controls/MouseParams.h"
#include "tests/unit/controls/ButtonTestSupport.h"

#include <QTest>

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

namespace vornik {
namespace {

using namespace std::chrono_literals;
using test::ButtonOnWindow;
using test::Message;

constexpr std::int64_t kId = ButtonOnWindow<>::kId;

TEST(BitmapButtonMessages, ClickSendsTheClickedCommandOnlyWhenReleasedOnTheButton) {
    ButtonOnWindow<> on;
    // The lParam of each command is this value for the sending button, so the parent can tell
    // which control sent it.
    const std::int64_t self = windowParam(&on.button);
    on.click();
    EXPECT_EQ(on.parent.messages(msg::kCommand),
              (std::vector<Message>{{msg::kCommand, kId, self}}));

    // Clearing the log lets the second half check only what the press, drag and release send.
    on.parent.received.clear();
    // Pressed inside, moved off and released outside, the click is cancelled, so no command is
    // sent at all.
    on.press();
    on.dragOut();
    on.release();
    EXPECT_TRUE(on.parent.messages(msg::kCommand).empty());
}

TEST(BitmapButtonMessages, ToggleClickedTwiceIsUncheckedAgainAfterTwoToggleCommands) {
    ButtonOnWindow<> on;
    on.button.setToggle(true);
    const std::int64_t self = windowParam(&on.button);
    // The first click checks the button and the second unchecks it; each sends the toggle command,
    // with 23 in wParam rather than kId.
    on.click();
    EXPECT_TRUE(on.button.isChecked());
    on.click();
    EXPECT_FALSE(on.button.isChecked());
    EXPECT_EQ(on.parent.messages(msg::kCommand),
              (std::vector<Message>{{msg::kCommand, 23, self}, {msg::kCommand, 23, self}}));
}

TEST(BitmapButtonMessages, RightClickSendsTheIdWith0xFFInTheHighWordForEveryKind) {
    // Plain and toggle buttons must answer a right click the same way.
    for (const bool toggle : {false, true}) {
        SCOPED_TRACE(toggle ? "toggle" : "plain");
        ButtonOnWindow<> on;
        on.button.setToggle(toggle);
        QTest::mouseClick(on.window(), Qt::RightButton, {}, ButtonOnWindow<>::kInside);
        // kId | 0xFF << 16 puts the id in the low 16 bits and 0xFF in the high word.
        EXPECT_EQ(
            on.parent.messages(msg::kCommand),
            (std::vector<Message>{{msg::kCommand, kId | 0xFF << 16, windowParam(&on.button)}}));
        // A right click never toggles, and it does not count as a left button down, so no
        // kButtonDownDone follows it.
        EXPECT_FALSE(on.button.isChecked());
        EXPECT_TRUE(on.parent.messages(msg::kButtonDownDone).empty());
    }
}

TEST(BitmapButtonMessages, LeftButtonDownIsFollowedBy0x4E4) {
    // A drag source ends its drag without a drop for now: the same message.
    for (const bool dragSource : {false, true}) {
        SCOPED_TRACE(dragSource ? "drag source" : "plain");
        ButtonOnWindow<> on;
        on.button.setDragSource(dragSource);
        // The press alone, with no release, must send kButtonDownDone once, with both params zero.
        on.press();
        EXPECT_EQ(on.parent.messages(msg::kButtonDownDone),
                  (std::vector<Message>{{msg::kButtonDownDone, 0, 0}}));
        EXPECT_TRUE(on.parent.messages(msg::kCommand).empty()) << "nothing more until released";
    }
}

TEST(BitmapButtonMessages, AutoRepeatPostsACommandEachIntervalWhileHeld) {
    struct Case {
        const char* name;
        std::chrono::milliseconds interval;
        std::chrono::milliseconds held;
        std::size_t ticks;
    };
    // The first tick comes one full interval after the press, not at it: a 40 ms interval held for
    // 200 ms ticks at 40, 80, 120, 160 and 200, five in all. The default interval fits three times
    // into 350 ms and not once into 99 ms.
    const Case cases[] = {
        {"default interval, 350 ms", CBitmapBtn::kDefaultRepeatInterval, 350ms, 3},
        {"shorter than one interval", CBitmapBtn::kDefaultRepeatInterval, 99ms, 0},
        {"40 ms interval, 200 ms", 40ms, 200ms, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The button takes its timers from timers, and the test moves them forward by exact spans
        // with advance.
        ManualTimers timers;
        ButtonOnWindow<> on(timers);
        on.button.setAutoRepeat(true, c.interval);
        const std::int64_t self = windowParam(&on.button);
        on.press();
        timers.advance(c.held);
        EXPECT_EQ(on.parent.messages(msg::kCommand),
                  std::vector<Message>(c.ticks, {msg::kCommand, 122, self}));
        on.parent.received.clear();
        on.release();
        // A further second after the release must add no tick: releasing stops the repeat and
        // sends the one ordinary click.
        timers.advance(1s);
        EXPECT_EQ(on.parent.messages(msg::kCommand),
                  (std::vector<Message>{{msg::kCommand, kId, self}}))
            << "only the click once released";
    }

    // A button that never had setAutoRepeat, held for a whole second, gives only the click from
    // its release.
    ManualTimers timers;
    ButtonOnWindow<> off(timers);
    off.press();
    timers.advance(1s);
    off.release();
    EXPECT_EQ(off.parent.messages(msg::kCommand).size(), 1u) << "no repeat unless asked";
}

TEST(BitmapButtonMessages, TheParentTellsClicksTogglesAndTicksApartWhateverTheIds) {
    using Kind = ButtonCommand::Kind;
    struct Case {
        const char* name;
        int id;
        bool toggle;
        bool autoRepeat;
        std::vector<std::pair<Kind, int>> read;
    };
    // A toggle's 23 and a tick's 122 are also the click of a control with that id.
    const Case cases[] = {
        {"plain button 23", 23, false, false, {{Kind::Click, 23}}},
        {"toggle 5", 5, true, false, {{Kind::Toggle, 5}}},
        {"toggle 23", 23, true, false, {{Kind::Toggle, 23}}},
        {"repeating 7, held", 7, false, true, {{Kind::RepeatTick, 7}, {Kind::Click, 7}}},
        {"plain button 122, held", 122, false, false, {{Kind::Click, 122}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ManualTimers timers;
        ButtonOnWindow<> on(timers);
        on.button.setControlId(c.id);
        on.button.setToggle(c.toggle);
        on.button.setAutoRepeat(c.autoRepeat);
        on.press();
        // One default interval plus 50 ms fits exactly one tick, so a repeating button reads as
        // one RepeatTick followed by the Click from the release.
        timers.advance(CBitmapBtn::kDefaultRepeatInterval + 50ms);
        QCoreApplication::processEvents();
        on.release();
        std::vector<std::pair<Kind, int>> read;
        for (const Message& message : on.parent.messages(msg::kCommand)) {
            const auto [type, wParam, lParam] = message;
            // buttonCommand decodes the kind from both params, since a toggle's 23 or a tick's 122
            // in wParam looks like a click from a control with that id. clickedControl gives the
            // id only for clicks and 0 for everything else.
            const ButtonCommand command = buttonCommand(wParam, lParam);
            read.emplace_back(command.kind, command.id);
            EXPECT_EQ(clickedControl(wParam, lParam), command.kind == Kind::Click ? c.id : 0);
        }
        EXPECT_EQ(read, c.read);
    }
    // A right click's id | 0xFF << 16 must decode as Other, never as a click, toggle or tick.
    ButtonOnWindow<> right;
    QTest::mouseClick(right.window(), Qt::RightButton, {}, ButtonOnWindow<>::kInside);
    for (const auto& [type, wParam, lParam] : right.parent.messages(msg::kCommand))
        EXPECT_EQ(buttonCommand(wParam, lParam).kind, ButtonCommand::Kind::Other);
}

TEST(BitmapButtonMessages, DisablingAHeldButtonStopsTheRepeat) {
    ManualTimers timers;
    ButtonOnWindow<> on(timers);
    on.button.setAutoRepeat(true);
    on.press();
    // 150 ms is past one default interval, so one tick has been sent by now.
    timers.advance(150ms);
    on.button.setEnabled(false);
    timers.advance(1s);
    // That single tick is all: once disabled, the button sends no more ticks, and since it is
    // never released it sends no click either.
    EXPECT_EQ(on.parent.messages(msg::kCommand).size(), 1u);
}

TEST(BitmapButtonMessages, EveryPointerMoveReachesTheParentInScreenCoordinates) {
    ButtonOnWindow<> on;
    const QPoint local(7, 9);
    const QPoint inWindow = ButtonOnWindow<>::kPlace.topLeft() + local;
    const QPoint screen = on.button.mapToGlobal(local);
    // Packs the screen point as pointParam does: x in the low 16 bits and y in the high 16, each
    // cut to 16 bits.
    const std::int64_t where = (screen.x() & 0xFFFF) | (screen.y() & 0xFFFF) << 16;

    const QPoint nextInWindow = inWindow + QPoint(1, 1);
    const QPoint nextScreen = screen + QPoint(1, 1);
    QTest::mouseMove(on.window(), inWindow);
    on.press(inWindow);
    QTest::mouseMove(on.window(), nextInWindow); // with the left button down
    on.last = nextInWindow;
    on.release();
    // The first move arrives with key flags 0 and the second, made with the left button down, with
    // 1; the press and release add no moves of their own.
    EXPECT_EQ(
        on.parent.messages(msg::kMouseMove),
        (std::vector<Message>{
            {msg::kMouseMove, 0, where},
            {msg::kMouseMove, 1, (nextScreen.x() & 0xFFFF) | (nextScreen.y() & 0xFFFF) << 16}}));

    // Held and dragged off the button, the moves still come from it.
    on.parent.received.clear();
    on.press(nextInWindow);
    const QPoint corner(1, 1);
    QTest::mouseMove(on.window(), corner);
    on.last = corner;
    on.release();
    // The corner lies outside the button, so its screen point comes from the window's mapping, yet
    // the move is still reported, with the left button flag.
    const QPoint cornerScreen = on.parent.mapToGlobal(corner);
    EXPECT_EQ(
        on.parent.messages(msg::kMouseMove),
        (std::vector<Message>{{msg::kMouseMove, 1,
                               (cornerScreen.x() & 0xFFFF) | (cornerScreen.y() & 0xFFFF) << 16}}));
}

TEST(MouseParams, KeyFlagsAndPointsAsParentsReadThem) {
    EXPECT_EQ(mouseKeyFlags({}, {}), 0);
    EXPECT_EQ(mouseKeyFlags(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton,
                            Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier),
              0x1 | 0x2 | 0x10 | 0x4 | 0x8);
    // The back and forward buttons add the bits 0x20 and 0x40.
    EXPECT_EQ(mouseKeyFlags(Qt::BackButton | Qt::ForwardButton, {}), 0x20 | 0x40);
    EXPECT_EQ(pointParam({3, 4}), 3 | 4 << 16);
    // -1 gives 0xFFFF in the low word and -2 gives 0xFFFE in the high word.
    EXPECT_EQ(pointParam({-1, -2}), 0xFFFEFFFF) << "each half a signed 16-bit value";
}

TEST(BitmapButtonMessages, KeysAreSwallowed) {
    ButtonOnWindow<> on;
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_A})
        QTest::keyClick(&on.button, key);
    // Space, Return and a letter key all leave the parent untouched: no key reaches it and no
    // command is sent.
    EXPECT_EQ(on.parent.keysReached, 0);
    EXPECT_TRUE(on.parent.messages(msg::kCommand).empty());
    EXPECT_FALSE(on.button.isChecked());
}

TEST(BitmapButtonMessages, ADropIsAcceptedOnlyInsideTheEnabledRange) {
    SkinDocuments documents;
    CBitmapBtn button(documents);
    // The drop range includes both ends: 1 and 255 pass, while 0 and 300 do not.
    EXPECT_FALSE(button.acceptsDrop(1)) << "no drops until enabled";
    button.EnableDrop(1, 255);
    EXPECT_TRUE(button.acceptsDrop(1));
    EXPECT_TRUE(button.acceptsDrop(255));
    EXPECT_FALSE(button.acceptsDrop(0));
    EXPECT_FALSE(button.acceptsDrop(300));
}

TEST(BitmapButtonMessages, AParentThatTakesNoMessagesGetsNothingAndNothingBreaks) {
    SkinDocuments documents;
    QWidget plain;
    plain.resize(100, 50);
    CBitmapBtn button(documents, &plain);
    button.setGeometry(0, 0, 50, 50);
    button.setAutoRepeat(true);
    // The parent is a plain QWidget, which receives none of these messages. The test makes no
    // checks: it passes as long as the clicks, the right click and the repeat timer run without
    // failing.
    plain.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&plain));
    QTest::mouseClick(plain.windowHandle(), Qt::LeftButton, {}, {10, 10});
    QTest::mouseClick(plain.windowHandle(), Qt::RightButton, {}, {10, 10});
    QCoreApplication::processEvents();

    // A button with no parent at all must also get through a click.
    CBitmapBtn orphan(documents); // no parent at all
    orphan.resize(20, 20);
    orphan.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&orphan));
    QTest::mouseClick(orphan.windowHandle(), Qt::LeftButton, {}, {10, 10});
    QCoreApplication::processEvents();
}

} // namespace
} // namespace vornik
