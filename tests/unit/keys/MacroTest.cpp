/*
 * Tests macro events and the 80-slot area that holds them, MacroData built from a key record,
 * .macro files written as INI text, and the display names of events. An event is three bytes: the
 * press flag in the top bit of a big-endian 15-bit value, then a code; an all-zero event ends the
 * list. The file tests work in fresh folders and read their results back both through IniFile and
 * as raw bytes.
 */
#include "KeysTestSupport.h"
#include "base/TextFile.h"
#include "base/Utf16.h"
#include "config/IniFile.h"
#include "keys/MacroData.h"
#include "keys/MacroEventName.h"
#include "keys/MacroEvents.h"
#include "keys/MacroFile.h"
#include "keys/UsKeyboardLayout.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

using namespace vornik;
using namespace std::string_view_literals;

namespace {

// Delay 1 keeps these helpers' events non-zero, so none of them can be taken for an end mark.
MacroEvent press(std::uint8_t code, std::uint16_t delay = 1) {
    return MacroEvent::make(true, delay, code);
}
MacroEvent release(std::uint8_t code, std::uint16_t delay = 1) {
    return MacroEvent::make(false, delay, code);
}

// Slots after the given events stay zero, so the list ends right after them unless all 80 are
// filled.
MacroEventArea areaOf(std::initializer_list<MacroEvent> events) {
    MacroEventArea area{};
    std::copy(events.begin(), events.end(), area.begin());
    return area;
}

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace

// Worked case: 300 is 0x012C, and the press flag turns the high byte into 0x81. A value of 40000
// does not fit in 15 bits and is stored as 0x7FFF, which is 32767.
TEST(MacroEvent, EncodesPressFlagValueAndCode) {
    struct Case {
        bool press;
        std::uint16_t value;
        std::uint8_t code;
        MacroEvent bytes;
        std::uint16_t stored;
    };
    const Case cases[] = {
        {true, 300, 0x04, {0x81, 0x2C, 0x04}, 300},
        {false, 40000, 0x04, {0x7F, 0xFF, 0x04}, 32767}, // longer waits keep the longest
        {false, 32767, 0xB7, {0x7F, 0xFF, 0xB7}, 32767},
        {true, 0, 0xBC, {0x80, 0x00, 0xBC}, 0},
        {false, 1, 0x58, {0x00, 0x01, 0x58}, 1},
    };
    for (const Case& c : cases) {
        const MacroEvent e = MacroEvent::make(c.press, c.value, c.code);
        EXPECT_EQ(e, c.bytes) << c.value;
        EXPECT_EQ(e.isPress(), c.press);
        EXPECT_EQ(e.value(), c.stored);
        EXPECT_EQ(e.code, c.code);
        EXPECT_FALSE(e.isEndMark());
    }
    EXPECT_TRUE(MacroEvent{}.isEndMark());
}

// With all 80 slots filled, no end mark exists; append and insert then both refuse, and the last
// slot keeps its event.
TEST(MacroEventArea, ListEndsAtTheFirstEmptyEventOrAfterEighty) {
    MacroEventArea area{};
    EXPECT_EQ(countEvents(area), 0u);
    area[1] = press(0x04); // behind an end mark: not part of the list
    EXPECT_EQ(countEvents(area), 0u);
    for (std::size_t i = 0; i < area.size(); ++i) {
        area[i] = press(static_cast<std::uint8_t>(i + 1));
    }
    EXPECT_EQ(countEvents(area), 80u); // no end mark at all
    EXPECT_FALSE(appendEvent(area, press(0x05)));
    EXPECT_FALSE(insertEventsAfter(area, 0, std::array{press(0x05)}));
    EXPECT_EQ(area[79], press(80));
}

// insertEventsAfter(area, i, ...) puts the new events right after index i and moves later ones
// back. After the append the list is p4 r4 p5; inserting after 0 gives p4 p6 r6 r4 p5.
TEST(MacroEventArea, AppendAndInsertMoveFollowingEventsBack) {
    MacroEventArea area = areaOf({press(0x04), release(0x04)});
    ASSERT_TRUE(appendEvent(area, press(0x05)));
    EXPECT_FALSE(appendEvent(area, MacroEvent{})); // an end mark would cut the list
    const std::array inserted{press(0x06), release(0x06)};
    ASSERT_TRUE(insertEventsAfter(area, 0, inserted));
    EXPECT_EQ(area, areaOf({press(0x04), press(0x06), release(0x06), release(0x04), press(0x05)}));
    ASSERT_TRUE(insertEventsAfter(area, 4, std::array{release(0x05)})); // after the last
    EXPECT_EQ(countEvents(area), 6u);
    EXPECT_EQ(area[5], release(0x05));
    // Index 6 equals the event count, so there is no event to insert after and the list is left
    // unchanged.
    EXPECT_FALSE(insertEventsAfter(area, 6, inserted)); // no event there
    EXPECT_EQ(countEvents(area), 6u);

    // Exactly filling the area is allowed, one more is not.
    MacroEventArea nearlyFull{};
    for (std::size_t i = 0; i < 78; ++i) {
        nearlyFull[i] = press(0x04);
    }
    // 78 + 3 = 81 does not fit and nothing changes; 78 + 2 = 80 fills the area exactly, and
    // inserting after index 10 puts the first new event at 11.
    EXPECT_FALSE(insertEventsAfter(nearlyFull, 77, std::array{press(1), press(2), press(3)}));
    EXPECT_EQ(countEvents(nearlyFull), 78u);
    EXPECT_TRUE(insertEventsAfter(nearlyFull, 10, inserted));
    EXPECT_EQ(countEvents(nearlyFull), 80u);
    EXPECT_EQ(nearlyFull[11], press(0x06));
}

// The event moved from index 1 to 2 keeps its delay of 300 and its code.
TEST(MacroEventArea, RemoveExchangeAndRetime) {
    MacroEventArea area = areaOf({press(0x04), press(0x05, 300), release(0x05), release(0x04)});
    ASSERT_TRUE(exchangeWithNext(area, 1));
    EXPECT_EQ(area[1], release(0x05));
    EXPECT_EQ(area[2], press(0x05, 300));
    EXPECT_FALSE(exchangeWithNext(area, 3)); // the last event has no neighbour after it

    ASSERT_TRUE(setEventValue(area, 2, 25));
    EXPECT_EQ(area[2], press(0x05, 25)); // press flag and code kept
    ASSERT_TRUE(setEventValue(area, 1, 40000));
    EXPECT_EQ(area[1], release(0x05, 32767)); // the flag is never overwritten by the value
    EXPECT_FALSE(setEventValue(area, 4, 25));

    ASSERT_TRUE(removeEvent(area, 0));
    EXPECT_EQ(area, areaOf({release(0x05, 32767), press(0x05, 25), release(0x04)}));
    EXPECT_FALSE(removeEvent(area, 3));

    MacroEventArea full{};
    full.fill(press(0x07));
    // Removing the last of 80 leaves an end mark in the freed slot, so the list counts 79.
    ASSERT_TRUE(removeEvent(full, 79));
    EXPECT_EQ(countEvents(full), 79u);
    EXPECT_TRUE(full[79].isEndMark());
}

TEST(MacroEventArea, CopiesSelectedEventsInListOrder) {
    const MacroEventArea area = areaOf({press(1), press(2), press(3), press(4)});
    // Index 9 lies past the list and 3 is given twice: the result holds each valid index once,
    // sorted into list order and not selection order.
    const std::size_t selection[] = {3, 0, 3, 9};
    EXPECT_EQ(copyEvents(area, selection), (std::vector{press(1), press(4)}));
    EXPECT_TRUE(copyEvents(area, {}).empty());
}

// Here an empty name becomes "Macro 1" and a repeat of 0 becomes 1; once the record has a name,
// the repeat stays 0.
TEST(MacroData, FromRecordAndEditorDefaults) {
    KeyRecord record;
    record.macroRepeat = 0;
    record.events[0] = press(0x04);
    MacroData macro = MacroData::fromRecord(record);
    EXPECT_EQ(macro.eventCount(), 1u);
    const MacroData shown = macro.withEditorDefaults();
    EXPECT_EQ(shown.name, u"Macro 1");
    EXPECT_EQ(shown.repeat, 1);
    EXPECT_EQ(shown.events, macro.events);
    setFieldText(record.macroName, u"Mine");
    EXPECT_EQ(MacroData::fromRecord(record).withEditorDefaults().repeat, 0);
}

// 482 hex digits are 80 events times 3 bytes times 2 digits, plus 2 checksum digits; an empty
// macro still writes a zero count and one all-zero area.
TEST(MacroFile, EmptyMacroStillWritesCountAndArea) {
    const auto data = test::freshFolder("data");
    std::filesystem::create_directory(data / "Macros");
    const auto path = macroFilePath(data, u"Empty");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, data / "Macros" / "Empty.macro");
    ASSERT_TRUE(WriteMacroFile(*path, MacroData{}));
    EXPECT_EQ(fileBytes(*path).substr(0, 2), "\xFF\xFE"); // UTF-16LE with byte-order mark
    IniFile file(*path);
    EXPECT_EQ(file.readString(u"Setting", u"MacroFilePath", u""), utf8ToUtf16(path->string()));
    EXPECT_EQ(file.readString(u"Setting", u"Count", u""), u"0");
    EXPECT_EQ(file.readString(u"Setting", u"MacroSetting_0", u""), std::u16string(482, u'0'));
    EXPECT_FALSE(file.hasKey(u"Setting", u"MacroSetting_1"));
}

// Writing keeps keys it does not own (Other/Kept) and replaces Count with the number of events in
// the new area.
TEST(MacroFile, UpdatesAnExistingFileInPlace) {
    const auto folder = test::freshFolder("Macros");
    const auto path = folder / "a.b.macro";
    {
        IniFile old(path);
        ASSERT_TRUE(old.writeString(u"Other", u"Kept", u"yes"));
        ASSERT_TRUE(old.writeString(u"Setting", u"Count", u"12"));
        ASSERT_TRUE(old.save());
    }
    MacroData macro;
    macro.events = areaOf({press(0x04, 300), release(0x04, 40000)});
    ASSERT_TRUE(WriteMacroFile(path, macro));
    IniFile file(path);
    EXPECT_EQ(file.readString(u"Other", u"Kept", u""), u"yes");
    EXPECT_EQ(file.readInt(u"Setting", u"Count", -1), 2);
    const std::u16string area = file.readString(u"Setting", u"MacroSetting_0", u"");
    ASSERT_EQ(area.size(), 482u);
    // Only the low byte of the checksum is written, so the last two digits are "33".
    EXPECT_EQ(area.substr(0, 12), u"812C047FFF04");
    // checksum: 0x81 + 0x2C + 0x04 + 0x7F + 0xFF + 0x04 = 0x233
    EXPECT_EQ(area.substr(480), u"33");
}

// Rejected names are the empty name, "." and "..", path separators and embedded NUL; "a.b" is
// accepted because the extension is only appended to it.
TEST(MacroFile, NamesAndFoldersThatCannotHoldTheFileWriteNothing) {
    const auto data = test::freshFolder("data");
    EXPECT_EQ(macroFilePath(data, u"a.b"), data / "Macros" / "a.b.macro");
    for (const std::u16string_view bad : {u""sv, u"."sv, u".."sv, u"a/b"sv, u"a\\b"sv, u"a\0b"sv}) {
        EXPECT_FALSE(macroFilePath(data, bad)) << utf16ToUtf8(bad);
    }
    // The Macros folder is never created.
    EXPECT_FALSE(WriteMacroFile(data / "Macros" / "x.macro", MacroData{}));
    // Writing into a Macros folder that does not exist fails without creating the folder.
    EXPECT_FALSE(std::filesystem::exists(data / "Macros"));
    // A folder in the file's place is left alone.
    std::filesystem::create_directories(data / "Macros" / "dir.macro");
    EXPECT_FALSE(WriteMacroFile(data / "Macros" / "dir.macro", MacroData{}));
    EXPECT_TRUE(std::filesystem::is_directory(data / "Macros" / "dir.macro"));
}

// Key codes are named through KeyNames with the US layout and no table file; 0xB7 to 0xB9 are
// button names; 0xBC and 0xBD give relative Y and 0xBE and 0xBF relative X, the code alone
// deciding the sign.
TEST(MacroEventName, NamesKeysButtonsAndMovements) {
    UsKeyboardLayout layout;
    KeyNames names(test::freshFolder("library") / "table.xml", layout);
    struct Case {
        MacroEvent event;
        std::u16string name;
    };
    const Case cases[] = {
        {press(0x04, 300), u"A"},
        {release(0x29), u"VK:1b"},
        {release(0x58), u"VK:6c"}, // keypad Enter
        {press(0xB7), u"LB"},
        {release(0xB8), u"RB"},
        {press(0xB9), u"MB"},
        {press(0xBC, 12), u"Relative Y:12"},
        {release(0xBD, 12), u"Relative Y:-12"}, // the press flag means nothing here
        {press(0xBE, 32767), u"Relative X:-32767"},
        {press(0xBF, 0), u"Relative X:0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MacroEventName(c.event, names), c.name) << int{c.event.code};
    }
}
