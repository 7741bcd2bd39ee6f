/*
 * Tests writing a function assignment into a KeyRecord and naming it back as text. AssignFunction
 * picks, by function code, which parts of the record it rewrites: state, function, events, program
 * fields or macro name and repeat. A refused assignment must leave the record unchanged byte for
 * byte. ResetToDefault clears only state, function and events. AssignmentText turns a record and
 * key index into the shown text, using a Strings.xml document and KeyNames built from a key table
 * file and a US layout.
 */
#include "keys/KeyAssignment.h"

#include "KeysTestSupport.h"
#include "base/Utf16.h"
#include "keys/UsKeyboardLayout.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

using namespace vornik;

namespace {

// Every field is nonzero and each event differs (event i has low i+1, so events[5].low is 6 and
// events[79].low is 80). This lets each test see exactly which fields an assignment touched.
KeyRecord recordWithHistory() {
    KeyRecord record;
    record.state = 2;
    record.function = 0x180;
    setFieldText(record.programPath, u"/usr/bin/old");
    setFieldText(record.programExtra, u"extra");
    setFieldText(record.macroName, u"Old macro");
    record.macroRepeat = 7;
    record.eventCount = 9;
    for (std::size_t i = 0; i < record.events.size(); ++i) {
        record.events[i] = MacroEvent{0x80, static_cast<std::uint8_t>(i + 1), 0x04};
    }
    return record;
}

// Checks only the events from index `from` on, so a test can skip the events an assignment just
// wrote.
bool eventsZero(const KeyRecord& record, std::size_t from = 0) {
    for (std::size_t i = from; i < record.events.size(); ++i) {
        if (!record.events[i].isEndMark()) {
            return false;
        }
    }
    return true;
}

// Compares raw bytes, so a change to any field, including ones no EXPECT names, fails the check.
bool same(const KeyRecord& a, const KeyRecord& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

TEST(AssignFunction, SingleKeyStoresTheUsageTwice) {
    KeyRecord record = recordWithHistory();
    ASSERT_TRUE(AssignFunction(record, 0x1D1, FunctionArguments::key(0x2C)));
    EXPECT_EQ(record.state, 2);
    EXPECT_EQ(record.function, 0x1D1u);
    EXPECT_EQ(record.eventCount, 2);
    EXPECT_EQ(record.events[0], (MacroEvent{0, 0, 0x2C}));
    EXPECT_EQ(record.events[1], (MacroEvent{0, 0, 0x2C}));
    EXPECT_TRUE(eventsZero(record, 2));
    const auto bytes = reinterpret_cast<const std::uint8_t*>(&record);
    // These offsets pin the stored layout. events[1]'s code sits 3 bytes after events[0]'s, one
    // byte per event field, and 1153 places events[0] at byte 1151, just after the event count.
    EXPECT_EQ(bytes[1153], 0x2C);
    EXPECT_EQ(bytes[1156], 0x2C);
    EXPECT_EQ(fieldText(record.programPath), u"/usr/bin/old");
}

TEST(AssignFunction, RefusedAssignmentsChangeNothing) {
    const KeyRecord before = recordWithHistory();
    // 260 characters fill the whole program field, which leaves no room for a terminator, so the
    // assignment is refused. 259 is the longest accepted.
    const std::u16string tooLong(260, u'a'); // no room left for the terminator
    const FunctionArguments refused[] = {FunctionArguments::program(u""),
                                         FunctionArguments::program(tooLong)};
    for (const FunctionArguments& arguments : refused) {
        KeyRecord record = before;
        EXPECT_FALSE(AssignFunction(record, 0x180, arguments));
        EXPECT_TRUE(same(record, before));
    }
    KeyRecord record = before;
    // Both refusals run on one record in turn, and then one comparison shows that neither left a
    // trace.
    EXPECT_FALSE(AssignFunction(record, 0x1D1, FunctionArguments::key(0)));
    EXPECT_FALSE(AssignFunction(record, 0x200, {}));
    EXPECT_TRUE(same(record, before));
}

TEST(AssignFunction, LaunchProgramKeepsEventsAndEmptiesTheSecondField) {
    KeyRecord record = recordWithHistory();
    // The history record already holds 0x180, so the function is changed first; otherwise the
    // later check of the function proves nothing.
    record.function = 0x1C3;
    const std::u16string longest(259, u'p');
    ASSERT_TRUE(AssignFunction(record, 0x180, FunctionArguments::program(longest)));
    EXPECT_EQ(fieldText(record.programPath), longest);
    EXPECT_EQ(record.programPath[259], 0);
    EXPECT_EQ(fieldText(record.programExtra), u"");
    // The second program field is cleared whole, not just terminated, so no old text stays behind
    // the terminator.
    EXPECT_EQ(std::count(record.programExtra.begin(), record.programExtra.end(), 0), 260);
    EXPECT_EQ(record.function, 0x180u);
    EXPECT_EQ(record.events[5].low, 6); // untouched
}

TEST(AssignFunction, MacroCopiesNameRepeatAndEvents) {
    KeyRecord record = recordWithHistory();
    MacroData macro;
    macro.name = u"Combo";
    macro.repeat = 0xFFFF;
    macro.events[0] = MacroEvent::make(true, 1, 0x04);
    ASSERT_TRUE(AssignFunction(record, 0x200, FunctionArguments::macroOf(macro)));
    EXPECT_EQ(record.state, 2);
    EXPECT_EQ(record.function, 0x200u);
    EXPECT_EQ(fieldText(record.macroName), u"Combo");
    EXPECT_EQ(record.macroRepeat, 0xFFFF);
    // The whole event array is replaced by the macro's, while eventCount is not derived from it.
    EXPECT_EQ(record.events, macro.events);
    EXPECT_EQ(record.eventCount, 9); // left as it was
}

TEST(AssignFunction, DisableKeepsEverythingAndDefaultClearsOnlyEvents) {
    KeyRecord record = recordWithHistory();
    ASSERT_TRUE(AssignFunction(record, 0x1D3, {}));
    // State 1 is the disabled state; KeymapByte then gives 0x00 whatever the function.
    EXPECT_EQ(record.state, 1);
    EXPECT_EQ(record.function, 0x1D3u);
    EXPECT_EQ(record.events[79].low, 80);
    EXPECT_EQ(fieldText(record.programPath), u"/usr/bin/old");

    ResetToDefault(record);
    EXPECT_EQ(record.state, 0);
    EXPECT_EQ(record.function, 0u);
    EXPECT_TRUE(eventsZero(record));
    EXPECT_EQ(fieldText(record.programPath), u"/usr/bin/old");
    EXPECT_EQ(fieldText(record.macroName), u"Old macro");
    EXPECT_EQ(record.macroRepeat, 7);
}

TEST(AssignFunction, OtherCodesClearTheEvents) {
    for (const std::uint32_t code : {0x1C3u, 0x1D2u, 0x190u, 0x123u}) {
        KeyRecord record = recordWithHistory();
        // The program argument is passed to show that these codes ignore it: the path field keeps
        // its old text.
        ASSERT_TRUE(AssignFunction(record, code, FunctionArguments::program(u"/ignored")));
        EXPECT_EQ(record.state, 2);
        EXPECT_EQ(record.function, code);
        EXPECT_TRUE(eventsZero(record));
        EXPECT_EQ(fieldText(record.programPath), u"/usr/bin/old");
    }
}

namespace {

class AssignmentTextTest : public ::testing::Test {
protected:
    // The key table file supplies the names for CODE_11 and CODE_10. Through the US layout, left
    // Ctrl (0xE0) and left Shift (0xE1) reach those names.
    void SetUp() override {
        test::setDocument(strings, "<ROOT><MAIN><DISABLE>Off</DISABLE></MAIN>"
                                   "<FUNC_STRING><MUTE>Mute</MUTE></FUNC_STRING></ROOT>");
        test::writeBytes(folder / "table.xml", "<ROOT><KEYTABLE><CODE_11>Ctrl</CODE_11>"
                                               "<CODE_10>Shift</CODE_10></KEYTABLE></ROOT>");
    }

    // Key index 38 is the Q key on the US layout, so the key's own name is "Q".
    std::u16string text(const KeyRecord& record, std::size_t keyIndex = 38) {
        return AssignmentText(record, keyIndex, strings, names);
    }

    // A combination record from its event codes.
    static KeyRecord combination(std::initializer_list<std::uint8_t> codes,
                                 std::uint8_t eventCount = 0) {
        KeyRecord record;
        record.state = 2;
        record.function = 0x1D2;
        record.eventCount = eventCount;
        std::size_t i = 0;
        for (const std::uint8_t code : codes) {
            record.events[i++] = MacroEvent{0, 1, code};
        }
        return record;
    }

    // Members initialize in declaration order, so folder and layout must stay above names, which
    // is built from both.
    std::filesystem::path folder = test::freshFolder("library");
    MarkupDoc strings;
    UsKeyboardLayout layout;
    KeyNames names{folder / "table.xml", layout};
};

} // namespace

TEST_F(AssignmentTextTest, NamesEachKindOfAssignment) {
    KeyRecord record = recordWithHistory();
    record.function = 0;
    EXPECT_EQ(text(record), u"Q"); // the key's own name
    // Key index 0 has no name in the table, so its virtual key is shown in hex after "VK:".
    EXPECT_EQ(text(record, 0), u"VK:1b");
    record.function = 0x180;
    EXPECT_EQ(text(record), u"/usr/bin/old");
    record.function = 0x200;
    EXPECT_EQ(text(record), u"Old macro");
    record.function = 0x1D3;
    EXPECT_EQ(text(record), u"Off");
    record.function = 0x1C3;
    EXPECT_EQ(text(record), u"Mute");
    record.function = 0x121; // known to the keyboard, not to the catalogue
    EXPECT_EQ(text(record), u"");
    // A single-key assignment stores 0x04 in both events. Read back as a combination, that is one
    // press and its release, so both readings give "A".
    ASSERT_TRUE(AssignFunction(record, 0x1D1, FunctionArguments::key(0x04)));
    EXPECT_EQ(text(record), u"A");
    record.function = 0x1D2; // the same events read as a combination
    EXPECT_EQ(text(record), u"A");
}

TEST_F(AssignmentTextTest, CombinationWalksUpToFourKeys) {
    struct Case {
        KeyRecord record;
        std::u16string expected;
    };
    // Each record lists presses, then releases. The expected text joins the names of the keys
    // pressed before the walk stops, with " + " between them.
    const Case cases[] = {
        {combination({0xE0, 0x06, 0x06, 0xE0}), u"Ctrl + C"},
        {combination({0xE0, 0xE1, 0x04, 0x04, 0xE1, 0xE0}), u"Ctrl + Shift + A"},
        {combination({0x04, 0x05, 0x06, 0x07, 0x07, 0x06, 0x05, 0x04}), u"A + B + C + D"},
        // Four presses released in pressing order: no pass stops the walk.
        {combination({0x04, 0x05, 0x06, 0x07, 0x04, 0x05, 0x06, 0x07}), u"A + B + C + D + "},
        // A code without a virtual key leaves its place empty.
        {combination({0xAC, 0x04, 0x04, 0xAC}), u" + A"},
        // The byte before event 0 is the event count.
        {combination({0x04, 0x05, 0x05, 0x04}, 0x04), u" + B"},
        {combination({}), u"0"}, // virtual key 0 by its number
    };
    for (const Case& c : cases) {
        // The message prints the expected text as UTF-8 so a failing case can be read in the log.
        EXPECT_EQ(text(c.record), c.expected) << utf16ToUtf8(c.expected);
    }
}
