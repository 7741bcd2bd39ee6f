/*
 * Tests how the service loads and saves its configuration in the VORNIK data folder under
 * XDG_CONFIG_HOME. That folder holds a UTF-16LE config.ini, six slot profiles under Profiles, and
 * the plug and firmware values, which are also written to a registry key when it exists. Each test
 * sets up a folder with EnsureDataFolder or freshFolder, runs LoadServiceConfiguration,
 * LoadSettings or a Write function, and checks the files through IniFile, raw bytes and
 * groupKeyCount. The cases cover a first start, range checks of setting values, later starts that
 * keep the user's files, an interrupted first start, a profile name with path parts, and saves
 * that fail because a folder stands where a file should be.
 */
#include "config/Settings.h"

#include "ConfigTestSupport.h"
#include "base/Utf16.h"
#include "config/DataFolder.h"
#include "config/IniFile.h"
#include "config/ProfileDefaults.h"
#include "config/ProfileFiles.h"
#include "config/RegistryStore.h"
#include "config/ServiceConfiguration.h"
#include "config/SettingKeys.h"

#include <cstring>
#include <memory>

#include <gtest/gtest.h>

using namespace vornik;
using namespace vornik::test;

namespace {

// This is the base that DataFolder places VORNIK under in these tests.
std::filesystem::path configHome() {
    return std::getenv("XDG_CONFIG_HOME");
}

// Slot n's file is Profiles/Profile n.ini; for example, slot 2 gives Profiles/Profile 2.ini.
std::filesystem::path profilePath(const std::filesystem::path& dataFolder, int slot) {
    return dataFolder / "Profiles" / ("Profile " + std::to_string(slot) + ".ini");
}

// Splits UTF-16 text on CRLF and counts lines that contain an equals sign, so a complete profile
// counts 24. A last line without CRLF still counts: find returns npos, min clamps end to the size,
// and start then passes the size.
std::size_t groupKeyCount(const std::filesystem::path& path) {
    const std::u16string text = fileText(path);
    std::size_t count = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find(u"\r\n", start), text.size());
        if (text.substr(start, end - start).find(u'=') != std::u16string::npos)
            ++count;
        start = end + 2;
    }
    return count;
}

TEST(Settings, FirstStartCreatesConfigAndSixDefaultProfiles) {
    // The returned path keeps the trailing slash it was given, while DataFolder reports the same
    // folder without it.
    const std::filesystem::path dataFolder = EnsureDataFolder("VORNIK/");
    EXPECT_EQ(dataFolder, configHome() / "VORNIK/");
    EXPECT_EQ(DataFolder(), configHome() / "VORNIK");
    ASSERT_TRUE(std::filesystem::is_directory(dataFolder));

    auto settings = std::make_unique<SETTING_INFO>();
    auto links = std::make_unique<ProfileLinks>();
    EXPECT_TRUE(LoadServiceConfiguration(DataFolder(), *settings, *links));

    const std::string config = readBytes(DataFolder() / "config.ini");
    // Only the start of config.ini is checked: the Setting keys in a fixed order with their
    // new-file values, then a list count of 6.
    EXPECT_TRUE(config.starts_with(utf16File(
        u"[Setting]\r\nProfile=0\r\nKeyMode=0\r\nPollingRate=0\r\nLanguage=101\r\nOSD_Color=0\r\n"
        u"OSD_Profile=0\r\nOSD_Effect=0\r\nUI_Autorun=0\r\nSyncMode=0\r\n[MyXlistNumber]\r\n"
        u"TotalListNumber=6\r\n[ProfileData]\r\nMode_1=0\r\n")));
    const IniFile ini(DataFolder() / "config.ini");
    EXPECT_EQ(ini.readString(u"MyXlistIconInfo5", u"ProfileName", u""), u"Profile 5");
    // What those who read before the file exists take it to hold.
    for (const SettingKey& key : kSettingKeys) {
        if (key.writtenBySettings) {
            // The -1 fallback makes a key missing from the file show up as a mismatch.
            EXPECT_EQ(ini.readInt(u"Setting", key.key, -1), newFileValue(key))
                << utf16ToUtf8(key.key);
        }
    }

    auto data = std::make_unique<PROFILE_DATA>();
    for (int slot = 0; slot < 6; ++slot) {
        const auto path = profilePath(DataFolder(), slot);
        ASSERT_TRUE(std::filesystem::exists(path)) << slot;
        EXPECT_EQ(readBytes(path).substr(0, 2), "\xFF\xFE") << slot;
        EXPECT_EQ(groupKeyCount(path), 24u) << slot;
        auto expected = std::make_unique<PROFILE_DATA>();
        // The defaults depend on the slot number, so each file must read back as exactly its own
        // slot's defaults, compared byte for byte across the whole struct.
        DefaultProfileData(*expected, true, static_cast<std::size_t>(slot));
        ReadProfileFile(DataFolder(), utf8ToUtf16("Profile " + std::to_string(slot)), {}, *data);
        EXPECT_EQ(std::memcmp(data.get(), expected.get(), sizeof(PROFILE_DATA)), 0) << slot;
    }
    // What the service holds matches the files it has just written.
    EXPECT_EQ(settings->active.lightInfo.effect, 5);
    EXPECT_EQ(settings->active.lightInfo.colour, 0xFFFFFFu);
    EXPECT_EQ(settings->language, 101);
    EXPECT_EQ(fieldText(settings->profiles[3].ProfileName), u"Profile 3");
}

TEST(Settings, ValuesOutOfRangeAreReplacedAndMissingKeysGetTheirDefaults) {
    struct Case {
        std::u16string line;
        // A pointer to a member lets one loop check a different uint8_t field for each line.
        std::uint8_t SETTING_INFO::*field;
        int expected;
    };
    // Profile=261 would become 5 if it were cut down to the uint8_t field (261 - 256); the
    // expected 1 shows that the range check runs on the full number. Out-of-range values take the
    // missing-key default, not zero.
    const Case cases[] = {
        {u"Profile=9", &SETTING_INFO::ProfileIndex, 1},
        {u"Profile=261", &SETTING_INFO::ProfileIndex, 1}, // not wrapped into 5
        {u"Profile=-1", &SETTING_INFO::ProfileIndex, 1},
        {u"Profile=4", &SETTING_INFO::ProfileIndex, 4},
        {u"Language=0", &SETTING_INFO::language, 101},
        {u"Language=200", &SETTING_INFO::language, 101},
        {u"Language=107", &SETTING_INFO::language, 107},
        {u"PollingRate=7", &SETTING_INFO::pollingRate, 3},
        {u"PollingRate=2", &SETTING_INFO::pollingRate, 2},
        {u"KeyMode=2", &SETTING_INFO::keyMode, 0},
        {u"OSD_Color=3", &SETTING_INFO::osdColor, 0},
        {u"SyncMode=1", &SETTING_INFO::syncMode, 1},
        {u"SyncMode=5", &SETTING_INFO::syncMode, 0},
        {u"Plug=1", &SETTING_INFO::plug, 1},
    };
    const auto dataFolder = freshFolder("VORNIK");
    auto settings = std::make_unique<SETTING_INFO>();
    for (const auto& c : cases) {
        // Each file holds a single key, so every other field also falls back to its default on
        // each pass.
        writeBytes(dataFolder / "config.ini", utf16File(u"[Setting]\r\n" + c.line + u"\r\n"));
        LoadSettings(dataFolder, *settings, ConfigSide::Service);
        EXPECT_EQ((*settings).*c.field, c.expected) << utf16ToUtf8(c.line);
    }
    // Keys absent from an existing file read as their defaults.
    writeBytes(dataFolder / "config.ini", utf16File(u"[Setting]\r\nOSD_Profile=7\r\n"));
    LoadSettings(dataFolder, *settings, ConfigSide::Service);
    EXPECT_EQ(settings->pollingRate, 3);
    EXPECT_EQ(settings->language, 101);
    EXPECT_EQ(settings->osdProfile, 1);
    EXPECT_EQ(settings->osdEffect, 1);
    EXPECT_EQ(settings->autorun, 1);
    // The check does not rewrite the file.
    EXPECT_EQ(IniFile(dataFolder / "config.ini").readString(u"Setting", u"OSD_Profile", u""), u"7");
}

TEST(Settings, LaterStartsKeepTheUsersProfilesAndReadTheActiveOne) {
    const auto dataFolder = EnsureDataFolder("VORNIK");
    auto settings = std::make_unique<SETTING_INFO>();
    auto links = std::make_unique<ProfileLinks>();
    // The first load writes config.ini and six default profiles.
    LoadServiceConfiguration(dataFolder, *settings, *links);

    auto custom = std::make_unique<PROFILE_DATA>();
    DefaultProfileData(*custom, true, 2);
    custom->lightInfo.effect = 16;
    setFieldText(custom->LinkExe[1], u"/opt/game/bin/game");
    // Slot 2 now holds a profile of the user's, with effect 16 and a launch path in link 1, and is
    // made the active one.
    ASSERT_TRUE(WriteProfileFile(dataFolder, u"Profile 2", {}, *custom));
    settings->ProfileIndex = 2;
    ASSERT_TRUE(WriteSettings(dataFolder, *settings));
    const std::string slot2 = readBytes(profilePath(dataFolder, 2));

    // A missing active file is what a first start leaves: it and every other
    // missing file get their slot's defaults; the other files stay as they are.
    std::filesystem::remove(profilePath(dataFolder, 2));
    std::filesystem::remove(profilePath(dataFolder, 4));
    const std::string slot3 = readBytes(profilePath(dataFolder, 3));
    // Slot 2's missing file is rewritten with slot 2's defaults and read from there; slot 3's
    // existing file stays byte for byte the same.
    LoadServiceConfiguration(dataFolder, *settings, *links);
    EXPECT_EQ(groupKeyCount(profilePath(dataFolder, 2)), 24u);
    EXPECT_EQ(groupKeyCount(profilePath(dataFolder, 4)), 24u);
    EXPECT_EQ(readBytes(profilePath(dataFolder, 3)), slot3);
    // Effect 6 rather than slot 0's 5 shows the defaults follow the slot number.
    EXPECT_EQ(settings->active.lightInfo.effect, 6); // slot 2's defaults
    EXPECT_EQ(settings->active.lightInfo.colour, 0xFF0000u);
    EXPECT_EQ(settings->active.lightInfo.brightness, 5);

    // Restoring the user's slot 2 file lets the next load read it back.
    ASSERT_TRUE(WriteProfileFile(dataFolder, u"Profile 2", {}, *custom));
    LoadServiceConfiguration(dataFolder, *settings, *links);
    EXPECT_EQ(settings->ProfileIndex, 2);
    EXPECT_EQ(settings->active.lightInfo.effect, 16);
    // Links are indexed first by slot, then by entry.
    EXPECT_EQ(fieldText((*links)[2][1]), u"/opt/game/bin/game");
    // Loading does not rewrite an existing complete profile, so the file still matches the first
    // write.
    EXPECT_EQ(readBytes(profilePath(dataFolder, 2)), slot2);
}

TEST(Settings, AFirstStartCutShortIsCompletedByTheNextStart) {
    const auto dataFolder = EnsureDataFolder("VORNIK");
    auto settings = std::make_unique<SETTING_INFO>();
    auto links = std::make_unique<ProfileLinks>();
    // What a first start killed just after making the Profiles folder leaves,
    // with a file of the user's and one the pages have named since.
    ASSERT_TRUE(LoadSettings(dataFolder, *settings, ConfigSide::Service));
    std::filesystem::create_directory(dataFolder / "Profiles");
    const std::string mine =
        utf16File(u"[GROUP]\r\nCurrentProfileName=Profile 2\r\nLinkExe0=/usr/bin/mine\r\n");
    writeBytes(profilePath(dataFolder, 2), mine);
    // Slot 3 holds only its name line, so it is filled out to 24 keys. Slot 2, which holds a link
    // of the user's, is kept byte for byte.
    writeBytes(profilePath(dataFolder, 3),
               utf16File(u"[GROUP]\r\nCurrentProfileName=Profile 3\r\n"));

    LoadServiceConfiguration(dataFolder, *settings, *links);
    for (int slot : {0, 1, 3, 4, 5})
        EXPECT_EQ(groupKeyCount(profilePath(dataFolder, slot)), 24u) << slot;
    EXPECT_EQ(readBytes(profilePath(dataFolder, 2)), mine);
    EXPECT_EQ(settings->active.lightInfo.effect, 5); // slot 0's defaults, as in its file
}

TEST(Settings, UnsafeActiveProfileNameWritesNothingOutsideTheDataFolder) {
    const auto dataFolder = EnsureDataFolder("VORNIK");
    // Entry 1 is active, and its name climbs out of the Profiles folder with parent-directory
    // parts.
    writeBytes(dataFolder / "config.ini",
               utf16File(u"[Setting]\r\nProfile=1\r\n[ProfileData]\r\nMode_2=1\r\n"
                         u"[MyXlistIconInfo1]\r\nProfileName=../../escaped\r\n"));
    // The user's own profile of another slot is not replaced by the defaults.
    std::filesystem::create_directories(dataFolder / "Profiles");
    const std::string mine =
        utf16File(u"[GROUP]\r\nCurrentProfileName=Profile 3\r\nLinkExe0=/usr/bin/mine\r\n");
    writeBytes(profilePath(dataFolder, 3), mine);
    auto settings = std::make_unique<SETTING_INFO>();
    auto links = std::make_unique<ProfileLinks>();
    LoadServiceConfiguration(dataFolder, *settings, *links);
    EXPECT_EQ(readBytes(profilePath(dataFolder, 3)), mine);
    // The name is kept in memory as written, but no file is made from it, either above the config
    // home or in it.
    EXPECT_EQ(fieldText(settings->profiles[1].ProfileName), u"../../escaped");
    EXPECT_FALSE(std::filesystem::exists(configHome().parent_path() / "escaped.ini"));
    EXPECT_FALSE(std::filesystem::exists(configHome() / "escaped.ini"));
    EXPECT_EQ(settings->active.lightInfo.brightness, 5); // cleared, nothing read
    // Slot 1 is skipped because of its name and slot 3 is the user's; every other slot gets its
    // defaults.
    for (int slot : {0, 2, 4, 5})
        EXPECT_EQ(groupKeyCount(profilePath(dataFolder, slot)), 24u) << slot;
}

TEST(Settings, AFileInPlaceOfTheDataFolderFailsQuietly) {
    // A plain file named VORNIK blocks the data folder, so nothing can be created beneath it.
    writeBytes(configHome() / "VORNIK", "not a folder");
    const auto dataFolder = EnsureDataFolder("VORNIK/Profiles");
    EXPECT_FALSE(std::filesystem::is_directory(dataFolder));
    auto settings = std::make_unique<SETTING_INFO>();
    auto links = std::make_unique<ProfileLinks>();
    // Loading still fills the settings with defaults, such as language 101, and leaves the
    // blocking file untouched.
    LoadServiceConfiguration(DataFolder(), *settings, *links);
    EXPECT_EQ(settings->language, 101);
    EXPECT_EQ(readBytes(configHome() / "VORNIK"), "not a folder");
}

TEST(Settings, PlugAndFirmwareGoToConfigAndToAnExistingRegistryKey) {
    const auto dataFolder = EnsureDataFolder("VORNIK");
    const auto userReg = dataFolder / "user.reg";
    // There are no machine folders; only the user file matters here.
    RegistryStore registry(userReg, {});

    // With no SOFTWARE\VORNIK key, both writes still succeed through config.ini alone.
    EXPECT_TRUE(WritePlugState(dataFolder, registry, 1));
    EXPECT_TRUE(WriteFirmwareVersion(dataFolder, registry, u"1.0.5"));
    const IniFile first(dataFolder / "config.ini");
    EXPECT_EQ(first.readInt(u"Setting", u"Plug", 0), 1);
    EXPECT_EQ(first.readString(u"Setting", u"FWVersion", u""), u"1.0.5");
    EXPECT_FALSE(std::filesystem::exists(userReg)); // the key is never created here

    // Once the key exists, the same calls also write to the registry, and mixed-case reads find
    // the values.
    ASSERT_TRUE(registry.createKey("SOFTWARE\\VORNIK"));
    EXPECT_TRUE(WritePlugState(dataFolder, registry, 0));
    EXPECT_TRUE(WriteFirmwareVersion(dataFolder, registry, u"2.1"));
    EXPECT_EQ(registry.readDword(RegistryHive::CurrentUser, "Software\\Vornik", "DevicePlug"), 0u);
    EXPECT_EQ(registry.readString(RegistryHive::CurrentUser, "Software\\Vornik", "FWVersion"),
              "2.1");
    const IniFile second(dataFolder / "config.ini");
    EXPECT_EQ(second.readInt(u"Setting", u"Plug", 1), 0);
    EXPECT_EQ(second.readString(u"Setting", u"FWVersion", u""), u"2.1");
}

TEST(Settings, SavesThatFailAreReported) {
    const auto dataFolder = EnsureDataFolder("VORNIK");
    RegistryStore registry(dataFolder / "user.reg", {});
    auto settings = std::make_unique<SETTING_INFO>();
    auto links = std::make_unique<ProfileLinks>();

    // A folder in place of config.ini: it can be neither read nor replaced.
    std::filesystem::create_directory(dataFolder / "config.ini");
    // A folder named config.ini makes every write and the load report false, and the folder is
    // left in place.
    EXPECT_FALSE(WritePlugState(dataFolder, registry, 1));
    EXPECT_FALSE(WriteFirmwareVersion(dataFolder, registry, u"1.0.5"));
    EXPECT_FALSE(LoadServiceConfiguration(dataFolder, *settings, *links));
    EXPECT_TRUE(std::filesystem::is_directory(dataFolder / "config.ini"));

    // The completed profile list cannot name slot 4's file.
    std::filesystem::remove(dataFolder / "config.ini");
    std::filesystem::remove(profilePath(dataFolder, 4));
    std::filesystem::create_directory(profilePath(dataFolder, 4));
    // With config.ini gone, the load rebuilds it and the profile list, but slot 4's file is a
    // folder, so the load returns false. config.ini is still written, and entry 4 still names
    // Profile 4.
    EXPECT_FALSE(LoadServiceConfiguration(dataFolder, *settings, *links));
    EXPECT_EQ(
        IniFile(dataFolder / "config.ini").readString(u"MyXlistIconInfo4", u"ProfileName", u""),
        u"Profile 4");
}

TEST(Settings, ProfileFilesThatCannotBeSavedAreReported) {
    const struct {
        const char* what;
        // Slot 0 is active by default, so case 0 blocks the file being rewritten and case 3 blocks
        // a missing one being completed.
        int blocked; // the slot whose file is a folder
    } cases[] = {
        {"the active slot's file", 0},
        {"another slot's file", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(DataFolder());
        const auto dataFolder = EnsureDataFolder("VORNIK");
        auto settings = std::make_unique<SETTING_INFO>();
        auto links = std::make_unique<ProfileLinks>();
        // A complete config.ini and profile list; then the active slot's file
        // goes, so the defaults are written again, and a folder takes the
        // place of the blocked slot's file.
        ASSERT_TRUE(LoadServiceConfiguration(dataFolder, *settings, *links));
        std::filesystem::remove(profilePath(dataFolder, 0));
        std::filesystem::remove(profilePath(dataFolder, c.blocked));
        std::filesystem::create_directory(profilePath(dataFolder, c.blocked));

        // In both cases the load reports false, leaves the folder as it is, and still writes all
        // other slots in full.
        EXPECT_FALSE(LoadServiceConfiguration(dataFolder, *settings, *links));
        EXPECT_TRUE(std::filesystem::is_directory(profilePath(dataFolder, c.blocked)));
        for (int slot = 0; slot < 6; ++slot) {
            if (slot != c.blocked) {
                EXPECT_EQ(groupKeyCount(profilePath(dataFolder, slot)), 24u) << slot;
            }
        }
    }
}

} // namespace
