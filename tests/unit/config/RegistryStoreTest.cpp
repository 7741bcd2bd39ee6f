/*
 * Tests RegistryStore, a file-backed registry with one writable user file in .reg text and
 * read-only machine folders built from .reg files. Each test makes its own folder below
 * XDG_CONFIG_HOME, writes through createKey, writeString and writeDword, then checks reads by hive
 * and the exact bytes of the user file. Key paths and value names match without regard to case. A
 * value can only be written under a key that already exists. Machine files merge in folder order,
 * then in name order. Lines that cannot be parsed are skipped on reading but kept byte for byte
 * when the file is rewritten.
 */
#include "config/RegistryStore.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

using namespace vornik;

namespace {

// Binary mode keeps CRLF pairs and UTF-16 zero bytes intact, so the tests can compare whole files
// exactly.
std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Parent folders are created first, because the user file sits in a VORNIK subfolder that no store
// has made yet; the temporary stream is flushed and closed at the end of the statement.
void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// UTF-16LE with byte-order mark, as the Windows registry editor exports.
std::string utf16LeFile(std::string_view ascii) {
    // FF FE is the little-endian byte-order mark; each input byte is then followed by a zero byte,
    // which makes it one UTF-16 code unit. A byte above 0x7F becomes the code unit of that byte
    // value, as 0xE9 does in the UTF-16 test.
    std::string out = "\xFF\xFE";
    for (const char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

class RegistryStoreTest : public ::testing::Test {
protected:
    // Without XDG_CONFIG_HOME the fixture fails here instead of creating the test folders anywhere
    // else.
    void SetUp() override {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        ASSERT_NE(config, nullptr) << "tests run under the isolating wrapper";
        root_ = std::filesystem::path(config) / "registry-test";
        std::filesystem::create_directories(root_);
    }

    // The VORNIK folder does not exist until something writes the user file, so a failed write
    // must leave no file behind.
    std::filesystem::path userFile() const { return root_ / "VORNIK" / "user.reg"; }
    std::filesystem::path machineA() const { return root_ / "share"; }
    std::filesystem::path machineB() const { return root_ / "etc"; }
    // The machine folders are passed in the order share, then etc; values from the later folder
    // override the earlier one.
    RegistryStore store() const { return RegistryStore(userFile(), {machineA(), machineB()}); }

    std::filesystem::path root_;
};

TEST_F(RegistryStoreTest, WrittenValuesReadBackWhateverTheCaseOfKeyAndName) {
    RegistryStore registry = store();
    // Value writes need an existing key, so the key is created first.
    ASSERT_TRUE(registry.createKey("SOFTWARE\\VORNIK"));
    ASSERT_TRUE(registry.writeString("SOFTWARE\\VORNIK", "FWVersion", "15"));
    // A lower-case path reaches the key created in upper case.
    ASSERT_TRUE(registry.writeDword("software\\vornik", "DevicePlug", 1));
    ASSERT_TRUE(registry.writeString("SOFTWARE\\VORNIK", "Path", "C:\\Games \"best\""));

    EXPECT_EQ(registry.readString(RegistryHive::CurrentUser, "Software\\vornik", "fwversion"),
              "15");
    EXPECT_EQ(registry.readDword(RegistryHive::CurrentUser, "Software\\vornik", "DEVICEPLUG"), 1u);
    EXPECT_EQ(registry.readString(RegistryHive::CurrentUser, "Software\\VORNIK", "Path"),
              "C:\\Games \"best\"");
    // A value of the other type is not there for the asking type.
    EXPECT_EQ(registry.readDword(RegistryHive::CurrentUser, "Software\\VORNIK", "FWVersion"),
              std::nullopt);
    // The user hive is not the machine hive.
    EXPECT_FALSE(registry.keyExists(RegistryHive::LocalMachine, "Software\\VORNIK"));

    // A second write replaces the value in place rather than adding a line.
    ASSERT_TRUE(registry.writeDword("SOFTWARE\\VORNIK", "deviceplug", 0));
    // The file keeps the spelling from the first write: DevicePlug keeps its capitals even though
    // the second write used lower case. The dword is rewritten in place as eight hex digits, and
    // backslashes and quotes in the string value are escaped with a backslash. The header line is
    // followed by one blank line.
    EXPECT_EQ(readBytes(userFile()), "Windows Registry Editor Version 5.00\n"
                                     "\n"
                                     "[HKEY_CURRENT_USER\\SOFTWARE\\VORNIK]\n"
                                     "\"FWVersion\"=\"15\"\n"
                                     "\"DevicePlug\"=dword:00000000\n"
                                     "\"Path\"=\"C:\\\\Games \\\"best\\\"\"\n");
}

TEST_F(RegistryStoreTest, MissingKeysAreNeverCreatedByReadsOrValueWrites) {
    RegistryStore registry = store();
    EXPECT_FALSE(registry.keyExists(RegistryHive::CurrentUser, "SOFTWARE\\VORNIK"));
    // Writing under a missing key fails and creates no file at all.
    EXPECT_FALSE(registry.writeString("SOFTWARE\\VORNIK", "FWVersion", "15"));
    EXPECT_FALSE(std::filesystem::exists(userFile()));

    // Creating a nested key makes its parents exist too, as the lower-case keyExists check on
    // SOFTWARE\VORNIK shows.
    ASSERT_TRUE(registry.createKey("SOFTWARE\\VORNIK\\Devices\\Kb"));
    EXPECT_TRUE(registry.keyExists(RegistryHive::CurrentUser, "software\\vornik"));
    // This snapshot shows that the failed writes below leave the file unchanged.
    const std::string before = readBytes(userFile());
    // SOFTWARE\Other was never created, so the write fails even though the file now exists.
    EXPECT_FALSE(registry.writeDword("SOFTWARE\\Other", "DevicePlug", 1));
    EXPECT_EQ(registry.readString(RegistryHive::CurrentUser, "SOFTWARE\\VORNIK", "Nothing"),
              std::nullopt);
    // A line break would let the value pose as further lines of the file.
    EXPECT_FALSE(registry.writeString("SOFTWARE\\VORNIK", "X", "1\n\"Injected\"=\"2\""));
    EXPECT_EQ(readBytes(userFile()), before);

    // A key that only exists as a parent gets its own section for its first value.
    ASSERT_TRUE(registry.writeDword("Software\\Vornik", "DevicePlug", 1));
    EXPECT_EQ(registry.readDword(RegistryHive::CurrentUser, "SOFTWARE\\VORNIK", "DevicePlug"), 1u);
}

TEST_F(RegistryStoreTest, MachineFilesMergeInSortedOrderAcrossFolders) {
    // 20-late sorts after 10-early, so its KB2 Name overrides the earlier one. This file is UTF-8
    // with LF and has no blank line after the header.
    writeBytes(machineA() / "20-late.reg", "Windows Registry Editor Version 5.00\n"
                                           "[HKEY_LOCAL_MACHINE\\Software\\VORNIK\\KB2]\n"
                                           "\"Name\"=\"late\"\n");
    // Exported by the Windows registry editor: UTF-16LE, CRLF.
    writeBytes(machineA() / "10-early.reg",
               utf16LeFile("Windows Registry Editor Version 5.00\r\n\r\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\VORNIK\\KB1]\r\n"
                           "\"Name\"=\"first\"\r\n\"DeviceType\"=dword:0000000a\r\n"
                           "[HKEY_LOCAL_MACHINE\\SOFTWARE\\VORNIK\\KB2]\r\n"
                           "\"Name\"=\"early\"\r\n\"Dll\"=\"Setting.so\"\r\n"));
    // Only .reg files are read, so KB9 never appears.
    writeBytes(machineA() / "30-ignored.txt", "[HKEY_LOCAL_MACHINE\\Software\\VORNIK\\KB9]\n");
    // 00-admin is in the second folder, so it is read after both files in share despite its lower
    // name, and its KB1 Name wins. A header line is not needed for its sections to count.
    writeBytes(machineB() / "00-admin.reg", "[HKEY_LOCAL_MACHINE\\Software\\VORNIK\\KB1]\n"
                                            "\"Name\"=\"admin\"\n"
                                            "[HKEY_CURRENT_USER\\Software\\VORNIK\\Foreign]\n");

    const RegistryStore registry = store();
    // KB2 is written as Software\VORNIK in one file and SOFTWARE\VORNIK in the other, yet it
    // appears once, because paths match without regard to case.
    EXPECT_EQ(registry.subkeys(RegistryHive::LocalMachine, "software\\vornik"),
              (std::vector<std::string>{"KB1", "KB2"}));
    // dword:0000000a is read as hex, which gives 10.
    EXPECT_EQ(registry.readDword(RegistryHive::LocalMachine, "Software\\VORNIK\\KB1", "DeviceType"),
              10u);
    // Later files win: the second folder after the first, and within a folder by name.
    EXPECT_EQ(registry.readString(RegistryHive::LocalMachine, "Software\\VORNIK\\KB1", "Name"),
              "admin");
    EXPECT_EQ(registry.readString(RegistryHive::LocalMachine, "Software\\VORNIK\\KB2", "Name"),
              "late");
    // Merging works per value: Dll from the early file survives, because the late file sets only
    // Name for KB2.
    EXPECT_EQ(registry.readString(RegistryHive::LocalMachine, "Software\\VORNIK\\KB2", "Dll"),
              "Setting.so");
    // Sections of the user hive in a machine file belong to neither.
    EXPECT_FALSE(registry.keyExists(RegistryHive::CurrentUser, "Software\\VORNIK\\Foreign"));
    EXPECT_FALSE(registry.keyExists(RegistryHive::LocalMachine, "Software\\VORNIK\\KB9"));

    ::setenv("VORNIK_MACHINE_REGISTRY_DIR", machineB().c_str(), 1);
    // openDefault takes the machine folder from VORNIK_MACHINE_REGISTRY_DIR; the variable is unset
    // right after, so the store must have read it while being built. With etc alone, only KB1 is
    // present.
    const RegistryStore fromEnvironment = RegistryStore::openDefault();
    ::unsetenv("VORNIK_MACHINE_REGISTRY_DIR");
    EXPECT_EQ(fromEnvironment.subkeys(RegistryHive::LocalMachine, "Software\\VORNIK"),
              (std::vector<std::string>{"KB1"}));
}

TEST_F(RegistryStoreTest, DamagedLinesAreSkippedAndSurviveWrites) {
    // Damaged lines: Broken has no closing quote, BadDword is not hex, TooLong has nine digits,
    // Binary has a hex type, one line has no form at all, and the last header lacks its closing
    // bracket. That damaged header still ends the VORNIK section, so Orphan is not read as a
    // VORNIK value.
    const std::string original = "Windows Registry Editor Version 5.00\r\n"
                                 "; kept comment\r\n"
                                 "[HKEY_CURRENT_USER\\SOFTWARE\\VORNIK]\r\n"
                                 "\"Broken\"=\"no closing quote\r\n"
                                 "\"FWVersion\"=\"15\"\r\n"
                                 "\"BadDword\"=dword:zz\r\n"
                                 "\"TooLong\"=dword:123456789\r\n"
                                 "\"Binary\"=hex:01,02,03\r\n"
                                 "garbage without any meaning\r\n"
                                 "\"DevicePlug\"=dword:00000001\r\n"
                                 "[HKEY_CURRENT_USER\\SOFTWARE\\Damaged\r\n"
                                 "\"Orphan\"=\"not in VORNIK\"\r\n";
    writeBytes(userFile(), original);
    RegistryStore registry = store();

    EXPECT_EQ(registry.readString(RegistryHive::CurrentUser, "SOFTWARE\\VORNIK", "FWVersion"),
              "15");
    EXPECT_EQ(registry.readDword(RegistryHive::CurrentUser, "SOFTWARE\\VORNIK", "DevicePlug"), 1u);
    for (const char* damaged : {"Broken", "BadDword", "TooLong", "Binary", "Orphan"}) {
        EXPECT_EQ(registry.readString(RegistryHive::CurrentUser, "SOFTWARE\\VORNIK", damaged),
                  std::nullopt)
            << damaged;
        EXPECT_EQ(registry.readDword(RegistryHive::CurrentUser, "SOFTWARE\\VORNIK", damaged),
                  std::nullopt)
            << damaged;
    }

    // FWVersion is rewritten inside its own CRLF line. ExitDeviceName is new, so it goes at the
    // end of the VORNIK section, just before the damaged header, with CRLF like the rest of the
    // file.
    ASSERT_TRUE(registry.writeString("SOFTWARE\\VORNIK", "FWVersion", "16"));
    ASSERT_TRUE(registry.writeDword("SOFTWARE\\VORNIK", "ExitDeviceName", 2));
    std::string expected = original;
    // 16 is the length of the quoted FWVersion line without its CRLF: 11 for the quoted name, 1
    // for the equals sign, 4 for the quoted value.
    expected.replace(expected.find("\"FWVersion\"=\"15\""), 16, "\"FWVersion\"=\"16\"");
    expected.insert(expected.find("[HKEY_CURRENT_USER\\SOFTWARE\\Damaged"),
                    "\"ExitDeviceName\"=dword:00000002\r\n");
    EXPECT_EQ(readBytes(userFile()), expected);
}

TEST_F(RegistryStoreTest, Utf16UserFileStaysUtf16) {
    writeBytes(userFile(), utf16LeFile("Windows Registry Editor Version 5.00\r\n\r\n"
                                       "[HKEY_CURRENT_USER\\SOFTWARE\\VORNIK]\r\n"
                                       "\"FWVersion\"=\"15\"\r\n"));
    RegistryStore registry = store();
    // The value is passed as UTF-8. The file is rewritten in UTF-16LE with its mark, so the two
    // UTF-8 bytes become the single code unit 0xE9, and reading converts them back to the same
    // UTF-8 bytes.
    ASSERT_TRUE(registry.writeString("SOFTWARE\\VORNIK", "FWVersion", "V\xC3\xA9"));
    EXPECT_EQ(readBytes(userFile()), utf16LeFile("Windows Registry Editor Version 5.00\r\n\r\n"
                                                 "[HKEY_CURRENT_USER\\SOFTWARE\\VORNIK]\r\n"
                                                 "\"FWVersion\"=\"V\xE9\"\r\n"));
    EXPECT_EQ(registry.readString(RegistryHive::CurrentUser, "SOFTWARE\\VORNIK", "FWVersion"),
              "V\xC3\xA9");
}

} // namespace
