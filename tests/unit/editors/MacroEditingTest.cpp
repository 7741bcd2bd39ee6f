// The macro editor's rules apart from its window: recording hook reports
// with delays from the clock, and the editing commands on the lines.
#include "editors/MacroEditing.h"

#include "keys/KeyboardLayout.h"

#include <gtest/gtest.h>

namespace vornik {
namespace {

using namespace std::chrono_literals;

// These are the codes the reports turn into: 0x41 becomes A and 0x42 becomes B.
constexpr std::uint8_t A = 0x04, B = 0x05, C = 0x06;

// The delay defaults to 1, the value the recorder stores when no time has passed since the
// previous report.
MacroEvent press(std::uint8_t code, std::uint16_t delay = 1) {
    return MacroEvent::make(true, delay, code);
}
MacroEvent release(std::uint8_t code, std::uint16_t delay = 1) {
    return MacroEvent::make(false, delay, code);
}

class MacroEditingTest : public ::testing::Test {
protected:
    // Only the first eventCount() slots belong to the macro.
    std::vector<MacroEvent> events() const {
        const MacroData& macro = editing.macro();
        return {macro.events.begin(), macro.events.begin() + macro.eventCount()};
    }
    void load(const std::vector<MacroEvent>& list) {
        MacroData macro;
        // The list is copied from slot 0, so it must not be longer than the events array.
        std::ranges::copy(list, macro.events.begin());
        editing.LoadMacro(macro);
    }
    MacroEditing::Report report(std::int64_t wParam, std::int64_t lParam,
                                bool onStopButton = false) {
        return editing.OnHookReport(wParam, lParam, onStopButton);
    }

    KeyNames names{std::filesystem::path(VORNIK_TEST_DEVICE_DIR) / "table.xml",
                   systemKeyboardLayout()};
    ManualClock clock;
    MacroEditing editing{names, clock};
};

TEST_F(MacroEditingTest, RecordingTakesItsDelaysFromTheClock) {
    // Time before StartRecording does not count: the first press still gets delay 1.
    clock.advance(5000ms);
    ASSERT_TRUE(editing.StartRecording());
    // A second StartRecording while recording is refused.
    EXPECT_FALSE(editing.StartRecording());
    report(0x41, 0);
    clock.advance(300ms);
    report(0x41, 0x80);
    clock.advance(40000ms);
    report(0x201, 0);
    clock.advance(0ms);
    report(0x202, 0);
    report(13, 1); // keypad Enter
    // Traced: 300 ms stays 300, 40000 ms is cut to 32767, and 0 ms becomes 1; reports 0x201 and
    // 0x202 become a press and a release of 0xB7, and lParam 0x80 marks a release.
    EXPECT_EQ(events(), (std::vector<MacroEvent>{press(A), release(A, 300), press(0xB7, 32767),
                                                 release(0xB7, 1), press(0x58, 1)}));
    // 300 ms is stored as 01 2C after the release flag.
    EXPECT_EQ(events()[1].flagAndHigh, 0x01);
    EXPECT_EQ(events()[1].low, 0x2C);
}

struct IgnoredCase {
    const char* name;
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
    bool lastOnStopButton;
    std::vector<MacroEvent> stored;
};

class IgnoredReportTest : public MacroEditingTest,
                          public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(IgnoredReportTest, OnlyNewPressesAndReleasesAreStored) {
    ASSERT_TRUE(editing.StartRecording());
    // When lastOnStopButton is set, only the final report is flagged as being on the stop button.
    const auto& reports = GetParam().reports;
    for (std::size_t i = 0; i < reports.size(); ++i)
        report(reports[i].first, reports[i].second,
               GetParam().lastOnStopButton && i + 1 == reports.size());
    EXPECT_EQ(events(), GetParam().stored);
}

// The lambda turns each case's name field into the test's name.
INSTANTIATE_TEST_SUITE_P(
    Reports, IgnoredReportTest,
    ::testing::Values(
        IgnoredCase{"AutoRepeat", {{0x41, 0}, {0x41, 0}}, false, {press(A)}},
        IgnoredCase{
            "HeldKeyAfterAnother", {{0x41, 0}, {0x42, 0}, {0x41, 0}}, false, {press(A), press(B)}},
        IgnoredCase{"ClickOnStop", {{0x41, 0}, {0x201, 0}}, true, {press(A)}},
        IgnoredCase{"UnknownKey", {{0x41, 0}, {0x07, 0}}, false, {press(A)}},
        // Keys held as the recording began: their releases alone.
        IgnoredCase{"ReleaseOfAKeyHeldBefore",
                    {{0x42, 0x80}, {0x41, 0}, {0x41, 0x80}},
                    false,
                    {press(A), release(A)}},
        // Alt+R, the chord that records: nothing of it stays.
        IgnoredCase{"RecordChord",
                    {{0x41, 0}, {0x41, 0x80}, {0xA4, 0}, {'R', 0}, {'R', 0x80}, {0xA4, 0x80}},
                    false,
                    {press(A), release(A)}},
        // Alt alone, or with another key, is recorded.
        IgnoredCase{"AltWithAnotherKey",
                    {{0xA4, 0}, {0x41, 0}, {0x41, 0x80}, {0xA4, 0x80}},
                    false,
                    {press(0xE2), press(A), release(A), release(0xE2)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MacroEditingTest, AltSAsksToStopAndLeavesNoTraceOfItself) {
    ASSERT_TRUE(editing.StartRecording());
    report(0x41, 0);
    report(0x41, 0x80);
    // The Alt press is stored at first, but once 'S' asks to stop it is taken back: the events end
    // with A's press and release only.
    EXPECT_EQ(report(0xA5, 0), MacroEditing::Report::Stored); // the right Alt
    EXPECT_EQ(report('S', 0), MacroEditing::Report::StopAsked);
    editing.StopRecording();
    // After StopRecording, the releases of S and Alt are ignored.
    EXPECT_EQ(report('S', 0x80), MacroEditing::Report::Ignored);
    EXPECT_EQ(report(0xA5, 0x80), MacroEditing::Report::Ignored);
    EXPECT_EQ(events(), (std::vector{press(A), release(A)}));

    // The window may see the chord before the hook does.
    ASSERT_TRUE(editing.StartRecording());
    report(0xA4, 0);
    // DropHeldAlt removes an Alt press that is already stored, leaving the macro empty.
    editing.DropHeldAlt();
    EXPECT_TRUE(events().empty());
    // A new press of Alt afterwards is recorded again.
    EXPECT_EQ(report(0xA4, 0), MacroEditing::Report::Stored);
}

TEST_F(MacroEditingTest, TheEightyFirstReportEndsTheRecordingAndIsLost) {
    // Reports before StartRecording are ignored.
    EXPECT_EQ(report(0x41, 0), MacroEditing::Report::Ignored); // not recording
    ASSERT_TRUE(editing.StartRecording());
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(report(0x41, 0), MacroEditing::Report::Stored);
        EXPECT_EQ(report(0x41, 0x80), MacroEditing::Report::Stored);
    }
    EXPECT_EQ(editing.lineCount(), 80u);
    // The 81st report is not stored: it returns LimitReached, ends the recording and leaves full()
    // true, and later reports are ignored.
    EXPECT_EQ(report(0x42, 0), MacroEditing::Report::LimitReached);
    EXPECT_FALSE(editing.recording());
    EXPECT_TRUE(editing.full());
    EXPECT_EQ(editing.lineCount(), 80u);
    EXPECT_EQ(report(0x43, 0), MacroEditing::Report::Ignored);
}

TEST_F(MacroEditingTest, EventsThatDoNotCountStillTakeTheirSlots) {
    // Events with code 0xFF do not count towards the limit of 80, but a
    // recording that holds some still ends when the last slot is taken.
    load(std::vector<MacroEvent>(10, press(0xFF)));
    // The ten uncounted events are copied so they can be pasted once recording has started.
    editing.Copy(std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    ASSERT_TRUE(editing.StartRecording());
    // After the paste the macro holds exactly the ten pasted lines.
    ASSERT_TRUE(editing.Paste(std::nullopt));
    ASSERT_EQ(editing.lineCount(), 10u);
    bool limitReached = false;
    // i%4 yields press 0x41, press 0x42, release 0x41, release 0x42 in turn, so no report is
    // dropped as a repeat; the bound of 100 keeps the loop finite if the limit never comes.
    for (int i = 0; i < 100 && !limitReached; ++i) {
        const std::size_t before = editing.lineCount();
        switch (report(0x41 + i % 2, i % 4 < 2 ? 0 : 0x80)) {
        case MacroEditing::Report::Stored:
            ASSERT_EQ(editing.lineCount(), before + 1) << "report " << i;
            break;
        case MacroEditing::Report::LimitReached:
            limitReached = true;
            break;
        case MacroEditing::Report::Ignored:
        case MacroEditing::Report::StopAsked:
            break;
        }
    }
    EXPECT_TRUE(limitReached);
    // Ten uncounted lines plus 70 recorded ones fill the 80 slots.
    EXPECT_EQ(editing.lineCount(), 80u);
    EXPECT_FALSE(editing.recording());
}

TEST_F(MacroEditingTest, DeleteAndMoveWorkOnTheSelectedLines) {
    const std::vector four = {press(A), release(A), press(B), release(B)};
    load(four);
    editing.Delete(std::vector<std::size_t>{1, 2});
    EXPECT_EQ(events(), (std::vector{press(A), release(B)}));

    load(four);
    EXPECT_EQ(editing.MoveUp(std::vector<std::size_t>{0, 2}), (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(events(), four);
    EXPECT_EQ(editing.MoveUp(std::vector<std::size_t>{1, 3}), (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(events(), (std::vector{release(A), press(A), release(B), press(B)}));
    EXPECT_EQ(editing.MoveDown(std::vector<std::size_t>{0, 3}), (std::vector<std::size_t>{0, 3}));
    EXPECT_EQ(editing.MoveDown(std::vector<std::size_t>{0, 1}), (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(events(), (std::vector{release(B), release(A), press(A), press(B)}));

    load(four);
    editing.SetDelay(std::vector<std::size_t>{1, 3}, 25);
    EXPECT_EQ(events(), (std::vector{press(A), release(A, 25), press(B), release(B, 25)}));
}

TEST_F(MacroEditingTest, CopyPasteAndKeyStrokesRespectTheLimit) {
    load({press(A), release(A), press(B), release(B)});
    // Copy keeps the selected lines in order: press A, release A, release B.
    editing.Copy(std::vector<std::size_t>{0, 1, 3});
    EXPECT_EQ(editing.clipboardSize(), 3u);

    // Into an empty macro the clipboard becomes the macro.
    load({});
    ASSERT_TRUE(editing.Paste(std::nullopt));
    EXPECT_EQ(events(), (std::vector{press(A), release(A), release(B)}));
    // Otherwise after the focused line.
    ASSERT_TRUE(editing.Paste(0));
    EXPECT_EQ(editing.lineCount(), 6u);
    EXPECT_EQ(events()[1], press(A));

    load({press(A), release(A), press(C), release(C)});
    ASSERT_TRUE(editing.CanInsertKeyStroke(1));
    EXPECT_FALSE(editing.CanInsertKeyStroke(2));
    ASSERT_TRUE(editing.InsertKeyStroke(1, B));
    EXPECT_EQ(events(),
              (std::vector{press(A), release(A), press(B), release(B), press(C), release(C)}));
    // Code 0 is refused.
    EXPECT_FALSE(editing.InsertKeyStroke(1, 0));

    // 78 lines: two more would reach the limit.
    load(std::vector<MacroEvent>(78, press(A)));
    // At 78 lines full() reads false before CanInsertKeyStroke and true after it; Copy then leaves
    // the clipboard empty.
    EXPECT_FALSE(editing.full());
    EXPECT_FALSE(editing.CanInsertKeyStroke(1));
    EXPECT_TRUE(editing.full());
    editing.Copy(std::vector<std::size_t>{0, 1});
    EXPECT_EQ(editing.clipboardSize(), 0u);
}

} // namespace
} // namespace vornik
