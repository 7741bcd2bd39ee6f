/*
 * Checks how the configurator decides whether the program should start at login, and how it keeps
 * the autostart desktop entry in step with that choice. AutorunWanted reads UI_Autorun from
 * config.ini in a data folder, and LoadSettings with ConfigSide::Service creates that file when it
 * is missing. UpdateAutostartEntry writes or deletes the entry at AutostartEntryPath under a home
 * folder. Each test works in its own scratch folder under XDG_CONFIG_HOME, and any earlier
 * contents of that folder are wiped first, so the tests do not depend on one another.
 */
#include "mainframe/ConfiguratorAutostart.h"

#include "config/IniFile.h"
#include "config/Settings.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace vornik {
namespace {

// Deleting before creating gives each test an empty folder, even when an earlier run left files
// behind; the path needs XDG_CONFIG_HOME to be set in the test environment.
std::filesystem::path scratchFolder(const std::string& name) {
    const auto folder = std::filesystem::path(std::getenv("XDG_CONFIG_HOME")) / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

// Reads the whole file in binary mode so line ends reach the substring checks unchanged; a file
// that cannot be opened gives an empty string.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// One row of the parameter table: the test name suffix, the raw UI_Autorun text to write to
// config.ini, and the answer AutorunWanted must give for it.
struct AutorunCase {
    const char* name;
    std::optional<std::u16string> value; // none: config.ini has no UI_Autorun
    bool wanted;
};

class AutorunSetting : public testing::TestWithParam<AutorunCase> {};

// Writes a config.ini holding Profile=2 and, when the row has one, a UI_Autorun value, then checks
// that AutorunWanted reads it as the table says.
TEST_P(AutorunSetting, ReadsAsTheSettingsDo) {
    const std::filesystem::path dataFolder = scratchFolder("VORNIK");
    IniFile config(configFilePath(dataFolder));
    config.writeInt(u"Setting", u"Profile", 2);
    if (GetParam().value)
        config.writeString(u"Setting", u"UI_Autorun", *GetParam().value);
    ASSERT_TRUE(config.save());
    EXPECT_EQ(AutorunWanted(dataFolder), GetParam().wanted);
}

// The table pins the reading: a missing entry and any nonzero number, including 7 and -1, mean on,
// while 0, a quoted 0 and text that is not a number mean off.
INSTANTIATE_TEST_SUITE_P(
    ConfiguratorAutostart, AutorunSetting,
    testing::Values(AutorunCase{"Missing", std::nullopt, true}, AutorunCase{"On", u"1", true},
                    AutorunCase{"Off", u"0", false}, AutorunCase{"OffQuoted", u"\"0\"", false},
                    AutorunCase{"AboveRange", u"7", true}, AutorunCase{"Negative", u"-1", true},
                    AutorunCase{"Garbage", u"abc", false}),
    [](const testing::TestParamInfo<AutorunCase>& info) { return std::string(info.param.name); });

// The configurator may start before the service has made config.ini: it
// then answers as the service's new file will, so that a first start does
// not write the entry that the next one removes.
TEST(ConfiguratorAutostart, WithoutConfigFileTheAnswerIsTheServicesNewFile) {
    // Only home is created here, so the first AutorunWanted call sees no config.ini at all.
    const std::filesystem::path home = scratchFolder("first-start");
    const std::filesystem::path dataFolder = home / "VORNIK";
    const bool beforeTheService = AutorunWanted(dataFolder);
    ASSERT_TRUE(UpdateAutostartEntry(home, beforeTheService, "/usr/bin/vornik"));
    // Records whether the first call left an entry, so the state after the service has made its
    // file can be compared with it.
    const bool entryBefore = std::filesystem::exists(AutostartEntryPath(home));

    std::filesystem::create_directories(dataFolder);
    const auto settings = std::make_unique<SETTING_INFO>(); // too big for the stack
    // Loading as the service creates config.ini with its defaults, the file the first answer had
    // to predict.
    ASSERT_TRUE(LoadSettings(dataFolder, *settings, ConfigSide::Service));
    ASSERT_TRUE(std::filesystem::exists(configFilePath(dataFolder)));
    EXPECT_EQ(AutorunWanted(dataFolder), beforeTheService);
    // The configurator's answer must also agree with the autorun field the settings loader filled
    // in.
    EXPECT_EQ(AutorunWanted(dataFolder), settings->autorun != 0);
    ASSERT_TRUE(UpdateAutostartEntry(home, AutorunWanted(dataFolder), "/usr/bin/vornik"));
    // The same entry state after both calls means the first start did not add an entry that the
    // second start then deleted.
    EXPECT_EQ(std::filesystem::exists(AutostartEntryPath(home)), entryBefore);
    EXPECT_FALSE(beforeTheService) << "the new config.ini has UI_Autorun=0";
}

TEST(ConfiguratorAutostart, WritesTheEntryWhenOnAndRemovesItWhenOff) {
    const std::filesystem::path home = scratchFolder("home");
    const std::filesystem::path entry = AutostartEntryPath(home);
    // The entry sits in an autostart folder directly under the given home, under the name
    // vornik.desktop.
    EXPECT_EQ(entry, home / "autostart" / "vornik.desktop");

    ASSERT_TRUE(UpdateAutostartEntry(home, true, "/usr/bin/vornik"));
    const std::string text = fileText(entry);
    // rfind starting at position 0 only matches at the very start, so this checks that the text
    // begins with the group header.
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    // Each key is searched for with a newline on both sides, so a match is a whole line and not
    // part of another value.
    EXPECT_NE(text.find("\nExec=/usr/bin/vornik\n"), std::string::npos);
    EXPECT_NE(text.find("\nTryExec=/usr/bin/vornik\n"), std::string::npos);
    EXPECT_NE(text.find("\nIcon=vornik\n"), std::string::npos);

    // Another program path replaces the entry.
    ASSERT_TRUE(UpdateAutostartEntry(home, true, "/opt/v/bin/vornik"));
    EXPECT_NE(fileText(entry).find("\nExec=/opt/v/bin/vornik\n"), std::string::npos);

    // Turning autostart off deletes the file rather than writing a disabled entry.
    ASSERT_TRUE(UpdateAutostartEntry(home, false, "/usr/bin/vornik"));
    EXPECT_FALSE(std::filesystem::exists(entry));
    // Off twice is still off.
    EXPECT_TRUE(UpdateAutostartEntry(home, false, "/usr/bin/vornik"));
    // is_empty needs the folder to exist, so this also shows that removal keeps the autostart
    // folder and leaves nothing in it.
    EXPECT_TRUE(std::filesystem::is_empty(home / "autostart"));
}

TEST(ConfiguratorAutostart, QuotesAProgramPathWithSpecialCharacters) {
    const std::filesystem::path home = scratchFolder("quoted");
    // The program path holds a space, a percent sign and double quotes.
    ASSERT_TRUE(UpdateAutostartEntry(home, true, "/home/a b/100%/\"x\"/vornik"));
    // Expected Exec value: the path is wrapped in double quotes, the percent sign is doubled, and
    // each inner quote is preceded by two backslashes in the file.
    EXPECT_NE(fileText(AutostartEntryPath(home))
                  .find("\nExec=\"/home/a b/100%%/\\\\\"x\\\\\"/vornik\"\n"),
              std::string::npos);
}

TEST(ConfiguratorAutostart, AnUnwritableFolderFailsQuietly) {
    const std::filesystem::path home = scratchFolder("blocked");
    // A regular file where the autostart folder belongs makes the write fail.
    std::ofstream(home / "autostart") << "a file where the folder belongs";
    EXPECT_FALSE(UpdateAutostartEntry(home, true, "/usr/bin/vornik"));
    // An empty home path also gives false instead of writing anywhere.
    EXPECT_FALSE(UpdateAutostartEntry({}, true, "/usr/bin/vornik"));
}

} // namespace
} // namespace vornik
