/*
 * Tests reading and writing profile files kept as <data folder>/Profiles/<name>.ini. Each file is
 * UTF-16 text with a byte order mark, holding keys for the name, five links, the light settings,
 * five colour sets and twelve parts of the key records. Records are filled with seeded random
 * bytes, so a byte-for-byte compare proves that every stored byte makes the round trip. The tests
 * also require that a damaged value is skipped on its own, that names leaving the folder touch no
 * file, that the lighting write changes only its own keys, and that the profile list is read from
 * config.ini and completed there.
 */
#include "config/ProfileFiles.h"

#include "ConfigTestSupport.h"
#include "base/Utf16.h"
#include "config/IniFile.h"
#include "config/ProfileList.h"

#include <cstring>
#include <memory>
#include <random>
#include <set>

#include <gtest/gtest.h>

using namespace vornik;
using namespace vornik::test;

namespace {

// Every byte of the record set, the links as full-length texts (they are
// stored as text, so only their units up to the terminator travel).
std::unique_ptr<PROFILE_DATA> randomProfile(unsigned seed) {
    auto data = std::make_unique<PROFILE_DATA>();
    std::mt19937 random(seed);
    auto* bytes = reinterpret_cast<std::uint8_t*>(data.get());
    for (std::size_t i = 0; i < sizeof(PROFILE_DATA); ++i)
        bytes[i] = static_cast<std::uint8_t>(random());
    // Units from 0x21 upward are never zero, so each link's text runs to its last unit. That last
    // unit is set to the terminator, so the text ends inside the field.
    std::uniform_int_distribution<unsigned> unit(0x21, 0xFFFF);
    for (auto& link : data->LinkExe) {
        for (std::size_t i = 0; i + 1 < link.size(); ++i)
            link[i] = static_cast<char16_t>(i == 0 ? u'L' : unit(random));
        link.back() = u'\0';
    }
    data->reserved = {}; // not stored in the file
    return data;
}

// Lists the key names of a file in order. The text is split at CRLF, and lines without '=' (such
// as the section header) are skipped. A last line without CRLF is taken whole, because end is then
// npos.
std::vector<std::u16string> groupKeys(const std::filesystem::path& path) {
    std::vector<std::u16string> keys;
    const std::u16string text = fileText(path);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(u"\r\n", start);
        const std::u16string line = text.substr(start, end - start);
        if (line.find(u'=') != std::u16string::npos)
            keys.push_back(line.substr(0, line.find(u'=')));
        // After a line without CRLF the loop ends; otherwise it steps past the two-unit separator.
        start = end == std::u16string::npos ? text.size() : end + 2;
    }
    return keys;
}

class ProfileFilesTest : public ::testing::Test {
protected:
    // Each test gets a fresh data folder. The profile calls take that folder and add "Profiles"
    // themselves.
    void SetUp() override {
        dataFolder_ = freshFolder("VORNIK");
        std::filesystem::create_directories(dataFolder_ / "Profiles");
    }
    std::filesystem::path profile(const char* name) const {
        return dataFolder_ / "Profiles" / (std::string(name) + ".ini");
    }
    std::filesystem::path dataFolder_;
};

TEST_F(ProfileFilesTest, WrittenProfileReadsBackByteForByte) {
    const auto written = randomProfile(1);
    ASSERT_TRUE(WriteProfileFile(dataFolder_, u"Game", {}, *written));
    // FF FE is the UTF-16 little-endian byte order mark.
    EXPECT_EQ(readBytes(profile("Game")).substr(0, 2), "\xFF\xFE");
    std::vector<std::u16string> expectedKeys = {u"CurrentProfileName"};
    for (int i = 0; i < 5; ++i)
        expectedKeys.push_back(u"LinkExe" + utf8ToUtf16(std::to_string(i)));
    expectedKeys.push_back(u"LIGHT_INFO");
    for (int i = 0; i < 5; ++i)
        expectedKeys.push_back(u"LIGHT_DATA_" + utf8ToUtf16(std::to_string(i)));
    for (int i = 1; i <= 12; ++i)
        expectedKeys.push_back(u"BUTTON_INFO_PART" + utf8ToUtf16(std::to_string(i)));
    // 1 + 5 + 1 + 5 + 12 gives 24 keys in this order; the lighting test below checks that this
    // count does not grow.
    EXPECT_EQ(groupKeys(profile("Game")), expectedKeys);

    auto read = randomProfile(2); // every byte must come from the file
    ReadProfileFile(dataFolder_, u"Game", {}, *read);
    // The compare covers the whole record. The reserved bytes match because randomProfile zeroes
    // them in both records.
    EXPECT_EQ(std::memcmp(read.get(), written.get(), sizeof(PROFILE_DATA)), 0);

    // Writing again over the existing file changes nothing.
    const std::string before = readBytes(profile("Game"));
    ASSERT_TRUE(WriteProfileFile(dataFolder_, u"Game", {}, *written));
    EXPECT_EQ(readBytes(profile("Game")), before);
}

TEST_F(ProfileFilesTest, DamagedValuesAreSkippedOneByOne) {
    struct Case {
        const char* what;
        std::u16string key;
        std::size_t offset; // bytes of the record that must keep their previous values
        std::size_t size;
        int damage; // 0: change one digit, 1: cut two digits, 2: wrong checksum
    };
    // A key record is 1392 bytes and a colour set 544. Part 3 covers keys 20 to 29, ten records,
    // and part 12 covers key 110 alone. Each case gives the byte range of the record that the
    // damaged value would have filled.
    const Case cases[] = {
        {"BUTTON_INFO_PART3 digit", u"BUTTON_INFO_PART3=", offsetof(PROFILE_DATA, keys) + 20 * 1392,
         10 * 1392, 0},
        {"LIGHT_DATA_2 length", u"LIGHT_DATA_2=", offsetof(PROFILE_DATA, colourSets) + 2 * 544, 544,
         1},
        {"BUTTON_INFO_PART12 checksum", u"BUTTON_INFO_PART12=",
         offsetof(PROFILE_DATA, keys) + 110 * 1392, 1392, 2},
    };
    for (const auto& c : cases) {
        const auto written = randomProfile(3);
        ASSERT_TRUE(WriteProfileFile(dataFolder_, u"Game", {}, *written));
        std::u16string text = fileText(profile("Game"));
        // The key is searched with its '=', so value points at the first digit.
        const std::size_t value = text.find(c.key) + c.key.size();
        const std::size_t end = text.find(u"\r\n", value);
        // Damage 0 swaps the eighth digit between '0' and another digit, so the checksum no longer
        // matches. Damage 1 removes the first two digits, so the length is wrong. Damage 2 changes
        // the last checksum digit.
        if (c.damage == 0)
            text[value + 7] = text[value + 7] == u'0' ? u'1' : u'0';
        else if (c.damage == 1)
            text.erase(value, 2);
        else
            text[end - 1] = text[end - 1] == u'0' ? u'1' : u'0';
        writeBytes(profile("Game"), utf16File(text));

        // The earlier record comes from another seed, so a skipped value can be told apart from
        // one that was read.
        const auto previous = randomProfile(4);
        auto read = std::make_unique<PROFILE_DATA>(*previous);
        ReadProfileFile(dataFolder_, u"Game", {}, *read);
        const auto* got = reinterpret_cast<const std::uint8_t*>(read.get());
        const auto* fromFile = reinterpret_cast<const std::uint8_t*>(written.get());
        const auto* before = reinterpret_cast<const std::uint8_t*>(previous.get());
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < sizeof(PROFILE_DATA); ++i) {
            const bool damaged = i >= c.offset && i < c.offset + c.size;
            // The eight reserved bytes are not stored, so they are left out of the count.
            const bool notStored =
                i >= offsetof(PROFILE_DATA, reserved) && i < offsetof(PROFILE_DATA, reserved) + 8;
            // Inside the damaged range the bytes must be those from before the read; everywhere
            // else they must be the written ones.
            if (!notStored && got[i] != (damaged ? before[i] : fromFile[i]))
                ++wrong;
        }
        EXPECT_EQ(wrong, 0u) << c.what;
    }
}

TEST_F(ProfileFilesTest, ReadingCreatesAMissingFileAndKeepsTheRecord) {
    auto data = randomProfile(5);
    const auto before = std::make_unique<PROFILE_DATA>(*data);
    // Fresh has no file, so the read writes one that holds only the header and the name.
    ReadProfileFile(dataFolder_, u"Fresh", {}, *data);
    EXPECT_EQ(readBytes(profile("Fresh")), utf16File(u"[GROUP]\r\nCurrentProfileName=Fresh\r\n"));
    // Links are cleared and the first four lighting bytes zeroed; nothing else changes.
    before->LinkExe = {};
    before->lightInfo.effect = before->lightInfo.option = 0;
    before->lightInfo.brightness = before->lightInfo.colourSet = 0;
    EXPECT_EQ(std::memcmp(data.get(), before.get(), sizeof(PROFILE_DATA)), 0);
}

// ReadProfileFile returns true when a file of that name exists or could be created, even if it
// stores another name. It returns false for a directory at the file's path, which is left in
// place, and for a name that leaves the folder.
TEST_F(ProfileFilesTest, ReadingTellsWhetherTheFileCouldBeNamed) {
    writeBytes(profile("Named"), utf16File(u"[GROUP]\r\nCurrentProfileName=Named\r\n"));
    writeBytes(profile("Renamed"), utf16File(u"[GROUP]\r\nCurrentProfileName=Old\r\n"));
    std::filesystem::create_directory(profile("Folder"));
    const struct {
        const char* what;
        std::u16string name;
        bool named;
    } cases[] = {
        {"a missing file is created", u"Fresh", true},
        {"a file that holds its name", u"Named", true},
        {"a file that holds another name", u"Renamed", true},
        {"a folder in the file's place", u"Folder", false},
        {"a name that leaves the folder", u"../escaped", false},
    };
    for (const auto& c : cases) {
        auto data = std::make_unique<PROFILE_DATA>();
        EXPECT_EQ(ReadProfileFile(dataFolder_, c.name, {}, *data), c.named) << c.what;
    }
    EXPECT_TRUE(std::filesystem::is_directory(profile("Folder")));
}

TEST_F(ProfileFilesTest, NamesThatLeaveTheFolderTouchNoFile) {
    // The listing starts one level above the data folder. "../../evil" taken from Profiles
    // resolves to <root>/evil, so a file created there would show up.
    const std::filesystem::path root = dataFolder_.parent_path();
    auto listing = [&] {
        std::set<std::filesystem::path> paths;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            paths.insert(entry.path());
        return paths;
    };
    const auto before = listing();
    // The names cover empty and dot names, parent steps, forward and back slashes, and an absolute
    // path.
    for (const std::u16string name :
         {u"", u".", u"..", u"../../evil", u"a/b", u"..\\config", u"/etc/passwd"}) {
        auto data = randomProfile(6);
        const auto original = std::make_unique<PROFILE_DATA>(*data);
        ReadProfileFile(dataFolder_, name, {}, *data);
        EXPECT_EQ(std::memcmp(data.get(), original.get(), sizeof(PROFILE_DATA)), 0);
        EXPECT_FALSE(WriteProfileFile(dataFolder_, name, {}, *data));
        EXPECT_FALSE(WriteProfileLighting(dataFolder_, name, dataFolder_, *data));
        LinkExeList links;
        // The link is made non-empty to show that ReadProfileLinks clears the list even when it
        // refuses the name.
        links[0][0] = u'x';
        ReadProfileLinks(dataFolder_, name, {}, links);
        EXPECT_EQ(links, LinkExeList{});
    }
    EXPECT_EQ(listing(), before);
}

TEST_F(ProfileFilesTest, NamesAsLongAsAFileNameMayBeAreSaved) {
    // 80 units of U+4E2D take 240 UTF-8 bytes, so the file name is 244 bytes with ".ini".
    const std::u16string names[] = {
        std::u16string(240, u'a'),
        std::u16string(251, u'b'),     // "<name>.ini" is 255 bytes, the longest file name
        std::u16string(80, u'\u4E2D'), // three UTF-8 bytes each
    };
    for (const auto& name : names) {
        const auto written = randomProfile(8);
        ASSERT_TRUE(WriteProfileFile(dataFolder_, name, {}, *written)) << name.size();
        auto read = randomProfile(9);
        ReadProfileFile(dataFolder_, name, {}, *read);
        EXPECT_EQ(std::memcmp(read.get(), written.get(), sizeof(PROFILE_DATA)), 0) << name.size();
    }
}

// WriteProfileLighting rewrites LIGHT_INFO, colour set 0 and the set that colourSet names. Set 1
// and the key records keep their stored values, and the key count stays at 24.
TEST_F(ProfileFilesTest, LightingAndLinksTouchOnlyTheirKeys) {
    auto data = randomProfile(7);
    ASSERT_TRUE(WriteProfileFile(dataFolder_, u"Game", {}, *data));
    const std::u16string before = fileText(profile("Game"));

    data->lightInfo.effect = 19;
    data->lightInfo.colourSet = 2;
    data->colourSets[0].keyColour[3] = 0x00FF00;
    data->colourSets[1].keyColour[3] = 0x00FF00; // set 1 is not written by the lighting write
    data->colourSets[2].keyColour[3] = 0x00FF00; // the set the lighting works with is
    data->keys[0].function = 0x200;
    ASSERT_TRUE(WriteProfileLighting(dataFolder_, u"Game", {}, *data));
    auto read = std::make_unique<PROFILE_DATA>();
    ReadProfileFile(dataFolder_, u"Game", {}, *read);
    EXPECT_EQ(read->lightInfo.effect, 19);
    EXPECT_EQ(read->colourSets[0].keyColour[3], 0x00FF00u);
    EXPECT_NE(read->colourSets[1].keyColour[3], 0x00FF00u);
    EXPECT_EQ(read->colourSets[2].keyColour[3], 0x00FF00u);
    EXPECT_NE(read->keys[0].function, 0x200u);
    EXPECT_EQ(groupKeys(profile("Game")).size(), 24u);

    // An exported profile goes to the given folder, as <folder>/<name>.ini.
    // A colour set number past the last set means set 0.
    const auto exportFolder = freshFolder("export");
    // 5 is past sets 0 to 4, so only set 0 is written, once, and the export file holds three keys.
    data->lightInfo.colourSet = 5;
    ASSERT_TRUE(WriteProfileLighting(dataFolder_, u"Shared", exportFolder, *data));
    EXPECT_EQ(groupKeys(exportFolder / "Shared.ini"),
              (std::vector<std::u16string>{u"CurrentProfileName", u"LIGHT_INFO", u"LIGHT_DATA_0"}));

    // LinkExe0 is 300 units long; reading keeps its first 259. A link missing from the file, such
    // as LinkExe1, reads as empty.
    writeBytes(profile("Links"), utf16File(u"[GROUP]\r\nLinkExe0=" + std::u16string(300, u'p') +
                                           u"\r\nLinkExe3=/usr/bin/game\r\n"));
    LinkExeList links;
    ReadProfileLinks(dataFolder_, u"Links", {}, links);
    EXPECT_EQ(fieldText(links[0]), std::u16string(259, u'p'));
    EXPECT_EQ(fieldText(links[3]), u"/usr/bin/game");
    EXPECT_EQ(fieldText(links[1]), u"");
}

// Mode_3 fills slot 2, so Mode_N maps to slot N-1. The slot takes ID 7 from the mode value, not
// the section's ProfileID=2, and its name, icon and colour from the MyXlistIconInfo7 section.
TEST_F(ProfileFilesTest, ProfileListFollowsModeEntriesAndCompletesMissingOnes) {
    writeBytes(dataFolder_ / "config.ini",
               utf16File(u"[ProfileData]\r\nMode_3=7\r\n[MyXlistIconInfo7]\r\nProfileID=2\r\n"
                         u"ProfileName=Racing\r\nProfileIconName=car.png\r\nProfileColor=255\r\n"));
    ProfileList list{};
    for (std::size_t slot = 0; slot < list.size(); ++slot) {
        list[slot].ProfileID = static_cast<std::int32_t>(slot);
        setFieldText(list[slot].ProfileName, u"Profile " + utf8ToUtf16(std::to_string(slot)));
    }
    IniFile config(dataFolder_ / "config.ini");
    EXPECT_TRUE(ReadProfileList(dataFolder_, config, list));

    EXPECT_EQ(list[2].ProfileID, 7);
    EXPECT_EQ(fieldText(list[2].ProfileName), u"Racing");
    EXPECT_EQ(fieldText(list[2].ProfileIconName), u"car.png");
    EXPECT_EQ(list[2].ProfileColor, 255u);
    // Slot 4 has no entry and keeps its name. For it, ReadProfileList writes Mode_5=4 and a
    // MyXlistIconInfo4 section, sets the total to 6, and creates its profile file.
    EXPECT_EQ(fieldText(list[4].ProfileName), u"Profile 4");

    const IniFile after(dataFolder_ / "config.ini");
    EXPECT_EQ(after.readInt(u"MyXlistNumber", u"TotalListNumber", -1), 6);
    EXPECT_EQ(after.readInt(u"ProfileData", u"Mode_5", -1), 4);
    EXPECT_EQ(after.readString(u"MyXlistIconInfo4", u"ProfileName", u""), u"Profile 4");
    EXPECT_EQ(after.readInt(u"ProfileData", u"Mode_3", -1), 7);
    EXPECT_EQ(readBytes(profile("Profile 4")),
              utf16File(u"[GROUP]\r\nCurrentProfileName=Profile 4\r\n"));
    EXPECT_FALSE(std::filesystem::exists(profile("Racing"))); // found entries are only read
}

} // namespace
