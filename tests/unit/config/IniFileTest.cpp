/*
 * Tests IniFile on files in a fresh folder, using Windows profile-file rules. Reads cover section
 * and key names without case, the first duplicate winning, quote stripping, leading-digit integers
 * and defaults. Writes keep comments, stray lines and foreign line ends, refuse values that would
 * break lines, and keep or widen the file's encoding. The last two tests use malformed, oversized
 * and concurrently rewritten files to check that reads stay bounded, saves are whole or refused,
 * and no temporary file remains.
 */
#include "config/IniFile.h"

#include "ConfigTestSupport.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vornik;
using namespace vornik::test;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    // freshFolder empties the folder, so the one-entry count at the end of the concurrency test
    // sees only test.ini.
    void SetUp() override { folder_ = freshFolder("ini"); }
    std::filesystem::path file(const char* name = "test.ini") const { return folder_ / name; }
    std::filesystem::path folder_;
};

// Spaces around section names, keys and values are trimmed, but spaces inside a matching pair of
// quotes are kept; comment lines and lines without "=" define no keys.
TEST_F(IniFileTest, ReadsWithTheWindowsProfileRules) {
    writeBytes(file(), utf16File(u"; a comment=not a key\r\n"
                                 u"  [ Setting ]  \r\n"
                                 u"  Profile = 3  \r\n"
                                 u"Quoted=\"  spaced  \"\r\n"
                                 u"Single='x'\r\n"
                                 u"Unmatched=\"x'\r\n"
                                 u"Number=12abc\r\n"
                                 u"Negative=-4\r\n"
                                 u"Word=abc\r\n"
                                 u"Empty=\r\n"
                                 u"profile=9\r\n"
                                 u"no equals sign\r\n"
                                 u"[setting]\r\n"
                                 u"Later=1\r\n"
                                 u"[Other]\r\n"
                                 u"Profile=4"));
    const IniFile ini(file());
    struct Case {
        std::u16string_view key;
        std::u16string_view text;
        std::int32_t number;
    };
    // For readInt, "12abc" gives its leading digits, 12, and "-4" keeps its sign; "abc" and the
    // quoted text give 0, not the default, and only an absent or empty value gives 77.
    const Case cases[] = {
        {u"PROFILE", u"3", 3}, // names match without case; the first duplicate counts
        {u"Quoted", u"  spaced  ", 0}, {u"Single", u"x", 0},
        {u"Unmatched", u"\"x'", 0},    {u"Number", u"12abc", 12},
        {u"Negative", u"-4", -4},      {u"Word", u"abc", 0},
        {u"Empty", u"", 77},         // an empty value reads as the default number
        {u"Later", u"fallback", 77}, // only the first of duplicate sections counts
        {u"Missing", u"fallback", 77}, {u"no equals sign", u"fallback", 77},
    };
    for (const auto& c : cases) {
        // For Empty, readString returns the empty value rather than the fallback, so a key with
        // nothing after "=" exists for strings but counts as absent for numbers.
        EXPECT_EQ(ini.readString(u"SETTING", c.key, u"fallback"), c.key == u"Empty" ? u"" : c.text)
            << std::string(c.key.begin(), c.key.end());
        EXPECT_EQ(ini.readInt(u"setting", c.key, 77), c.number)
            << std::string(c.key.begin(), c.key.end());
    }
    EXPECT_EQ(ini.readInt(u"Other", u"Profile", 0), 4); // last line without a line end
    // A file that does not exist reads as empty and gives the default.
    EXPECT_EQ(IniFile(file("missing.ini")).readInt(u"Setting", u"Profile", 5), 5);
}

// An existing key keeps its place and its lower-case spelling but loses its padding. A new key
// goes before the blank line that ends its section, and a new section goes at the end. The last
// line, which had no line end, gets \r\n, while the bare \n after [Other] is kept.
TEST_F(IniFileTest, WritesKeepEverythingElse) {
    const std::u16string original = u"; kept comment\r\n"
                                    u"[Setting]\r\n"
                                    u"  profile = 3 \r\n"
                                    u"garbage line\r\n"
                                    u"\r\n"
                                    u"[Other]\n" // a line end of another tool
                                    u"Key=Value";
    writeBytes(file(), utf16File(original));
    IniFile ini(file());
    EXPECT_TRUE(ini.writeInt(u"SETTING", u"Profile", 4));
    EXPECT_TRUE(ini.writeString(u"Setting", u"Language", u"101"));
    EXPECT_TRUE(ini.writeString(u"New", u"A", u"1"));
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readBytes(file()), utf16File(u"; kept comment\r\n"
                                           u"[Setting]\r\n"
                                           u"profile=4\r\n"
                                           u"garbage line\r\n"
                                           u"Language=101\r\n"
                                           u"\r\n"
                                           u"[Other]\n"
                                           u"Key=Value\r\n"
                                           u"[New]\r\n"
                                           u"A=1\r\n"));

    // Values that would break the line structure are refused.
    EXPECT_FALSE(ini.writeString(u"Setting", u"Inject", u"1\r\n[Evil]"));
    // Each of these is refused: a section name with "]", a key with "=", and an empty key.
    EXPECT_FALSE(ini.writeString(u"Set]ting", u"A", u"1"));
    EXPECT_FALSE(ini.writeString(u"Setting", u"A=B", u"1"));
    EXPECT_FALSE(ini.writeString(u"Setting", u"", u"1"));
}

// A new file is written as UTF-16LE with a mark and \r\n endings; an existing UTF-8 file without a
// mark or a Windows-1252 file is rewritten in its own encoding, with the euro sign as three UTF-8
// bytes or as byte 0x80.
TEST_F(IniFileTest, NewFilesAreUtf16WithMarkAndOthersKeepTheirEncoding) {
    IniFile created(file());
    created.writeInt(u"Setting", u"Profile", 0);
    ASSERT_TRUE(created.save());
    EXPECT_EQ(readBytes(file()).substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(readBytes(file()), utf16File(u"[Setting]\r\nProfile=0\r\n"));

    struct Case {
        const char* what;
        std::string bytes;
        std::u16string value;
        std::string afterWrite;
    };
    // Existing \n line ends stay as they are; only the added line ends with \r\n.
    const Case cases[] = {
        {"UTF-8 without mark", "[S]\nName=Caf\xC3\xA9\n", u"Caf\u00E9",
         "[S]\nName=Caf\xC3\xA9\nX=\xE2\x82\xAC\r\n"},
        {"Windows-1252", "[S]\nName=Caf\xE9\n", u"Caf\u00E9", "[S]\nName=Caf\xE9\nX=\x80\r\n"},
    };
    for (const auto& c : cases) {
        writeBytes(file(), c.bytes);
        IniFile ini(file());
        EXPECT_EQ(ini.readString(u"S", u"Name", u""), c.value) << c.what;
        ini.writeString(u"S", u"X", u"\u20AC");
        ASSERT_TRUE(ini.save()) << c.what;
        EXPECT_EQ(readBytes(file()), c.afterWrite) << c.what;
    }

    // A character Windows-1252 has no byte for turns the file into UTF-16LE, losing nothing.
    writeBytes(file(), "[S]\nName=Caf\xE9\n");
    // Through the switch to UTF-16LE, the existing \n line ends are kept.
    IniFile ini(file());
    ini.writeString(u"S", u"X", u"\u4E2D");
    ASSERT_TRUE(ini.save());
    EXPECT_EQ(readBytes(file()), utf16File(u"[S]\nName=Caf\u00E9\nX=\u4E2D\r\n"));
}

// Every malformed file must still give what it can, accept a write, and save so that a fresh
// IniFile reads C=2.
TEST_F(IniFileTest, HostileFilesNeverCrashHangOrGetDestroyed) {
    const std::u16string longValue(5000, u'x');
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"odd byte count", utf16File(u"[S]\r\nA=1\r\n") + "\x41"},
        {"lone surrogates", utf16File(std::u16string(u"[S]\r\nA=1\r\nB=") + char16_t(0xD800) +
                                      u"\r\n" + char16_t(0xDC00) + u"\r\n")},
        {"NUL units", utf16File(std::u16string(u"[S]\r\nA=1\r\n\0\0B=\0\r\n", 17))},
        {"long line", utf16File(u"[S]\r\nA=1\r\nLong=" + longValue + u"\r\n")},
        {"only a mark", "\xFF\xFE"},
        {"binary", std::string("\x00\x01\xFE\xFF\x80\x00", 6)},
    };
    for (const auto& c : cases) {
        writeBytes(file(), c.bytes);
        IniFile ini(file());
        // Cases longer than six bytes start with a good "[S]" and "A=1" that must still read as 1;
        // the bare mark and the six binary bytes have none.
        if (c.bytes.size() > 6) {
            EXPECT_EQ(ini.readInt(u"S", u"A", 0), 1) << c.what;
        }
        // No read returns more than kMaxStringUnits - 1 units, whatever the line length.
        EXPECT_LE(ini.readString(u"S", u"Long", u"").size(), IniFile::kMaxStringUnits - 1)
            << c.what;
        ini.writeInt(u"S", u"C", 2);
        EXPECT_TRUE(ini.save()) << c.what;
        EXPECT_EQ(IniFile(file()).readInt(u"S", u"C", 0), 2) << c.what;
    }
    // The loop's last file was the binary case, rewritten by save with only C, so Long is absent
    // and reads as empty.
    EXPECT_EQ(IniFile(file()).readString(u"S", u"Long", u"").size(), 0u);

    writeBytes(file(), utf16File(u"[S]\r\nLong=" + longValue + u"\r\n"));
    // A 5000-unit value is cut to its first 4095 units rather than refused.
    EXPECT_EQ(IniFile(file()).readString(u"S", u"Long", u""), longValue.substr(0, 4095));

    // Too large to be a settings file: read as missing, never overwritten.
    std::filesystem::resize_file(file(), 65ull * 1024 * 1024);
    IniFile huge(file());
    EXPECT_EQ(huge.readInt(u"S", u"Long", 7), 7);
    // writeInt already returns false before any save, so a file judged too large cannot be edited
    // in memory either.
    EXPECT_FALSE(huge.writeInt(u"S", u"C", 1));
    EXPECT_FALSE(huge.save());
    EXPECT_EQ(std::filesystem::file_size(file()), 65ull * 1024 * 1024);
}

// Two forked writers each save 200 times while the parent reads 2000 times. The versions differ in
// length (20000 against 40000 data units), so a read mixing both, or a partly written one, matches
// neither and is counted as torn.
TEST_F(IniFileTest, ConcurrentWritersNeverLeaveATornFile) {
    // Two processes write different full contents; a reader must only ever see
    // one of them, whole.
    const std::u16string big(20000, u'a');
    const std::u16string versions[2] = {u"[S]\r\nWriter=1\r\nData=" + big + u"\r\n",
                                        u"[S]\r\nWriter=2\r\nData=" + big + big + u"\r\n"};
    const std::string expected[2] = {utf16File(versions[0]), utf16File(versions[1])};
    writeBytes(file(), expected[0]);

    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            for (int i = 0; i < 200; ++i) {
                IniFile ini(file());
                ini.writeInt(u"S", u"Writer", w + 1);
                ini.writeString(u"S", u"Data", w == 0 ? big : big + big);
                // A failed save ends the child with exit 1, which the parent's WEXITSTATUS check
                // then reports.
                if (!ini.save())
                    ::_exit(1);
            }
            ::_exit(0);
        }
    }
    int torn = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string seen = readBytes(file());
        if (seen != expected[0] && seen != expected[1])
            ++torn;
    }
    for (const pid_t writer : writers) {
        int status = 0;
        ::waitpid(writer, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(torn, 0);
    // Whichever writer saved last, the final file is one of the two whole versions.
    const std::string last = readBytes(file());
    EXPECT_TRUE(last == expected[0] || last == expected[1]);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace
