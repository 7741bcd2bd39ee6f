// The service against the keyboard simulator on a private bus, with a test
// page window "VORNIK/VORNIK" standing in for the settings page. Protocol
// waits are shortened (VORNIK_TEST_WAIT_DIVISOR) and the simulator's timing
// check relaxed; its sequence checks stay on.
#include "base/Utf16.h"
#include "config/DataFolder.h"
#include "config/IniFile.h"
#include "config/ProfileFiles.h"
#include "config/RegistryStore.h"
#include "keys/Keymap.h"
#include "platform/BusClient.h"
#include "tests/integration/service/ServiceFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EventLoop.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

#include <gtest/gtest.h>

using namespace vornik;
using vornik::test::ChildProcess;

using ServiceKeyboardTest = vornik::test::ServiceWithKeyboard;
using vornik::test::configIni;
using vornik::test::kService;

// Reads config.ini in full before posting anything, so the final comparison covers every byte of
// the file, not only the keys a reader would parse.
TEST_F(ServiceKeyboardTest, PagesSelectSlotsAndOptionsWithoutSaving) {
    QFile config(QString::fromStdString(configIni().string()));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    const QByteArray before = config.readAll();
    config.close();

    // The three posts are queued without waiting; the drain after them returns only once all three
    // were handled, so written() sees one report per post, in posting order.
    postWindowMessage(kService, 0x658, 4, 0);
    postWindowMessage(kService, 0x659, 0, 2);
    postWindowMessage(kService, 0x659, 1, 1);
    drain();
    EXPECT_EQ(written(),
              (QStringList{QStringLiteral("0a03040000000000"), QStringLiteral("0701040000000000"),
                           QStringLiteral("0711010000000000")}));
    // Reopening reads from the start again; equal bytes mean the page selections reached the
    // keyboard but were never saved.
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_EQ(config.readAll(), before);
}

TEST_F(ServiceKeyboardTest, SyncMessagesSwitchTemporarilyAndReturn) {
    const QString sync = QStringLiteral("QIRA_DEV_SYNC");
    // Going to slot 0 first gives a known starting point, and the reset clears its report so only
    // the four later messages are counted.
    broadcastWindowMessage(sync, 0, 0); // start from slot 0
    drain();
    ctl({QStringLiteral("reset")});
    // Each message is drained before the next, so the order holds. Values 3 and 5 give the reports
    // ending 02 and 04; the two -1 messages give only one report between them, ending 00, so three
    // reports in all.
    for (const auto& [command, value] : {std::pair{1, 3}, {1, 5}, {1, -1}, {1, -1}}) {
        broadcastWindowMessage(sync, command, value);
        drain();
    }
    EXPECT_EQ(written(),
              (QStringList{QStringLiteral("0a03020000000000"), QStringLiteral("0a03040000000000"),
                           QStringLiteral("0a03000000000000")}));
    // Both the simulator and config.ini end at slot 0, the slot held before the temporary
    // switches.
    EXPECT_EQ(state()[QStringLiteral("active_slot")].toInt(), 0);
    EXPECT_EQ(IniFile(configIni()).readInt(u"Setting", u"Profile", -1), 0);
    // waitForLine also matches a line printed earlier, so this checks the frame was told of 4 at
    // some point during the sequence.
    EXPECT_TRUE(frame->waitForLine(QStringLiteral("VORNIK/VORNIK message 658 0 4")));
}

TEST_F(ServiceKeyboardTest, KeyboardChangesAreFollowedAndShown) {
    // The change starts at the keyboard. Setting the simulator to 4 shows up as 5 both in the
    // frame's message and in the saved profile.
    ctl({QStringLiteral("brightness"), QStringLiteral("4")});
    EXPECT_TRUE(frame->waitForLine(QStringLiteral("VORNIK/VORNIK message 65d 0 5")));
    // Lets the service finish saving before the profile file is read back.
    drain();
    PROFILE_DATA profile{};
    ReadProfileFile(DataFolder(), u"Profile 0", {}, profile);
    EXPECT_EQ(profile.lightInfo.brightness, 5);

    ChildProcess osd(ChildProcess::builtProgram("bus-test-window"),
                     {QStringLiteral("--title"), QStringLiteral("VORNIK OSD")});
    ASSERT_TRUE(osd.waitForLine(QStringLiteral("ready")));
    {
        // The block makes sure the setting is saved before 0x651 has the service read its settings
        // again, which in turn comes before the key press.
        IniFile config(configIni()); // the user wants to see profile changes
        config.writeInt(u"Setting", u"OSD_Profile", 1);
        ASSERT_TRUE(config.save());
    }
    sendWindowMessage(kService, 0x651, 0, 0);
    ctl({QStringLiteral("fn-profile"), QStringLiteral("3")});
    EXPECT_TRUE(frame->waitForLine(QStringLiteral("VORNIK/VORNIK message 658 0 3")));
    drain();
    EXPECT_EQ(IniFile(configIni()).readInt(u"Setting", u"Profile", -1), 3);
    // Nothing is written back because the keyboard made the change itself.
    EXPECT_TRUE(written().isEmpty()); // the keyboard had made the change itself

    ctl({QStringLiteral("fn-profile"), QStringLiteral("0")});
    drain();
    // One display request per change, its text in UTF-16 at the record's start.
    const auto hexOf = [](const char16_t* text) {
        // Each UTF-16 code unit is hexed as two bytes in the host's byte order, matching how the
        // window prints the payload.
        const QString s = QString::fromUtf16(text);
        return QString::fromLatin1(
            QByteArray(reinterpret_cast<const char*>(s.utf16()), s.size() * 2).toHex());
    };
    // Slot 0's request carries "PC Mode" rather than a profile name; waiting for it makes sure
    // both requests have arrived.
    ASSERT_TRUE(osd.waitForLine(QStringLiteral("copydata 0 0 ") + hexOf(u"PC Mode")))
        << osd.lines().join(u'\n').toStdString();
    const QStringList requests = osd.lines().filter(QStringLiteral("VORNIK OSD copydata 0 0 "));
    ASSERT_EQ(requests.size(), 2);
    // The first request's text is followed by 0000, a UTF-16 terminator.
    EXPECT_TRUE(requests[0].contains(QStringLiteral("copydata 0 0 ") + hexOf(u"Profile 3") +
                                     QStringLiteral("0000")));
    // The hex after the prefix is 2088 characters, so each record is 1044 bytes whatever the
    // length of its text.
    EXPECT_EQ(requests[0].size() - requests[0].indexOf(QStringLiteral("copydata 0 0 ")) -
                  QStringLiteral("copydata 0 0 ").size(),
              1044 * 2);
}

TEST_F(ServiceKeyboardTest, UploadPutsTheSavedProfileOnTheKeyboard) {
    // What the pages do before they post 0x650: save the profile, make its slot active.
    PROFILE_DATA profile{};
    ReadProfileFile(DataFolder(), u"Profile 2", {}, profile);
    // Keys 20 and 57 get the same macro, with macroRepeat set to the key index so their blocks
    // differ.
    for (const std::size_t k : {std::size_t{20}, std::size_t{57}}) {
        profile.keys[k].state = 2;
        profile.keys[k].function = 0x200;
        profile.keys[k].macroRepeat = static_cast<std::uint16_t>(k);
        profile.keys[k].events[0] = MacroEvent{0x81, 0x2C, 0x04};
    }
    profile.lightInfo.effect = 19;
    // Each key gets its own colour, offset by its index, so a misplaced colour can be detected.
    for (std::size_t k = 0; k < kKeyCount; ++k)
        profile.colourSets[0].keyColour[k] = 0x00102030u + static_cast<std::uint32_t>(k);
    ASSERT_TRUE(WriteProfileFile(DataFolder(), u"Profile 2", {}, profile));
    // Making slot 2 active and then resetting leaves only the upload's own reports in the log.
    broadcastWindowMessage(QStringLiteral("QIRA_DEV_SYNC"), 0, 2);
    drain();
    ctl({QStringLiteral("reset")});

    ChildProcess listener(ChildProcess::builtProgram("bus-test-window"),
                          {QStringLiteral("--title"), QStringLiteral("DLGLoading")});
    ASSERT_TRUE(listener.waitForLine(QStringLiteral("ready")));
    postWindowMessage(kService, 0x650, 0, 0);
    drain();
    EXPECT_TRUE(listener.waitForLine(QStringLiteral("DLGLoading message 650 0 0")));
    // The loading window is told exactly once, and the service must not log an incomplete upload.
    EXPECT_EQ(listener.lines().filter(QStringLiteral("message 650")).size(), 1);
    EXPECT_TRUE(service->lines().filter(QStringLiteral("upload incomplete")).isEmpty());
    const QStringList reports = written();
    // With effect 19 the upload writes 137 per-key colour reports. The last report selects slot 2
    // again, the same report that selecting that slot gives.
    EXPECT_EQ(reports.filter(QRegularExpression(QStringLiteral("^0a0c02"))).size(), 137);
    EXPECT_EQ(reports.value(reports.size() - 1), QStringLiteral("0a03020000000000"));

    const QJsonObject s = state();
    const Keymap map = BuildKeymap(profile);
    // Slot 2's keymap in the simulator must equal BuildKeymap of the profile, compared as hex.
    EXPECT_EQ(s[QStringLiteral("keymaps")].toArray()[2].toString(),
              QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(map.data()),
                                             static_cast<qsizetype>(map.size()))
                                      .toHex()));
    const auto macros = s[QStringLiteral("macros")].toArray()[2].toObject();
    // Both macro keys arrive; only key 20's block is compared, found under the number keyCell
    // gives for it.
    EXPECT_EQ(macros.size(), 2);
    const auto block = macroBlock(profile.keys[20]);
    const QString cell = QString::number(*keyCell(20));
    EXPECT_EQ(macros[cell].toString(),
              QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(block.data()),
                                             static_cast<qsizetype>(block.size()))
                                      .toHex()));
    EXPECT_EQ(s[QStringLiteral("effect")].toInt(), 19);
    // The simulator's colour list for slot 2 is expected to hold key 0's colour at position 1.
    EXPECT_EQ(s[QStringLiteral("key_colours")].toArray()[2].toArray()[1].toInteger(), 0x00102030);
    EXPECT_EQ(violations(), QStringList{});
}

TEST_F(ServiceKeyboardTest, RemovalIsWrittenToConfigAndRegistry) {
    ctl({QStringLiteral("unplug")});
    EXPECT_TRUE(frame->waitForLine(QStringLiteral("VORNIK message 5401 0 0")));
    drain();
    // The file holds the single space; reading it back trims it, as every
    // profile-file reader does.
    QFile file(QString::fromStdString(configIni().string()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Skips the first two bytes and reads the rest as UTF-16 code units; an odd trailing byte is
    // dropped.
    const QString text = QString::fromUtf16(
        reinterpret_cast<const char16_t*>(bytes.constData() + 2), (bytes.size() - 2) / 2);
    EXPECT_TRUE(text.contains(QStringLiteral("FWVersion= \r\n"))) << text.toStdString();
    const IniFile config(configIni());
    EXPECT_EQ(config.readInt(u"Setting", u"Plug", -1), 0);
    auto registry = RegistryStore::openDefault();
    // The registry mirrors the file: the firmware version becomes a single space, and DevicePlug
    // becomes 0.
    EXPECT_EQ(registry.readString(RegistryHive::CurrentUser, "SOFTWARE\\VORNIK", "FWVersion"), " ");
    EXPECT_EQ(registry.readDword(RegistryHive::CurrentUser, "SOFTWARE\\VORNIK", "DevicePlug"), 0u);
}

TEST_F(ServiceKeyboardTest, PlugWritesTheFirmwareVersion) {
    const IniFile config(configIni());
    // The simulator reports firmware 15; the plug at start-up writes it with Plug set to 1.
    EXPECT_EQ(config.readString(u"Setting", u"FWVersion", u"?"), u"15");
    EXPECT_EQ(config.readInt(u"Setting", u"Plug", -1), 1);
    EXPECT_EQ(RegistryStore::openDefault().readString(RegistryHive::CurrentUser, "SOFTWARE\\VORNIK",
                                                      "FWVersion"),
              "15");
}

TEST_F(ServiceKeyboardTest, AFreshStartKeepsThePlugStateInTheRegistryToo) {
    // Nothing made the user's registry key before the service started.
    const auto registry = RegistryStore::openDefault();
    // The user's registry key is created by the service itself, with the same plug state and
    // version as the file.
    EXPECT_EQ(registry.readDword(RegistryHive::CurrentUser, "SOFTWARE\\VORNIK", "DevicePlug"), 1u);
    EXPECT_EQ(registry.readString(RegistryHive::CurrentUser, "SOFTWARE\\VORNIK", "FWVersion"),
              "15");
}

TEST_F(ServiceKeyboardTest, VornikctlDrivesTheService) {
    const auto vornikctl = [](const QStringList& args) {
        ChildProcess tool(ChildProcess::builtProgram("vornikctl"), args);
        EXPECT_TRUE(tool.waitForExit());
        // A failing command prints its arguments and its output, so the failure can be read
        // without running it again.
        EXPECT_EQ(tool.exitCode(), 0)
            << args.join(u' ').toStdString() << ": " << tool.lines().join(u'\n').toStdString();
        return tool.lines();
    };
    const QStringList status = vornikctl({QStringLiteral("status")});
    EXPECT_TRUE(status.contains(QStringLiteral("service:  running")));
    // No display and no sway here: the X11 source, seeing nothing.
    EXPECT_TRUE(status.contains(QStringLiteral("foreground source: x11")));
    EXPECT_TRUE(status.contains(QStringLiteral("foreground: unknown")));
    EXPECT_TRUE(status.contains(QStringLiteral("keyboard: plugged in")));
    EXPECT_TRUE(status.contains(QStringLiteral("firmware: 15")));
    EXPECT_TRUE(status.contains(QStringLiteral("slot 0:   Profile 0 (active)")));
    EXPECT_TRUE(status.contains(QStringLiteral("slot 5:   Profile 5")));

    // A switch from the command line writes exactly one slot report.
    vornikctl({QStringLiteral("switch"), QStringLiteral("3")});
    drain();
    EXPECT_EQ(written(), QStringList{QStringLiteral("0a03030000000000")});

    ctl({QStringLiteral("reset")});
    vornikctl({QStringLiteral("upload-lighting"), QStringLiteral("1")});
    drain();
    // An upload of lighting first selects its slot, then sends that slot's effect.
    EXPECT_EQ(written().value(0), QStringLiteral("0a03010000000000"));
    EXPECT_TRUE(written().value(1).startsWith(QStringLiteral("0a0a"))); // the slot's effect

    ctl({QStringLiteral("reset")});
    vornikctl({QStringLiteral("apply")});
    drain();
    const QStringList applied = written();
    // Apply ends with a slot report, and the simulator's sequence checks must find nothing wrong.
    EXPECT_TRUE(applied.value(applied.size() - 1).startsWith(QStringLiteral("0a03")));
    EXPECT_EQ(violations(), QStringList{});
}

TEST_F(ServiceKeyboardTest, AnUploadToAMissingKeyboardIsNotCalledASuccess) {
    ctl({QStringLiteral("unplug")});
    EXPECT_TRUE(frame->waitForLine(QStringLiteral("VORNIK message 5401 0 0")));
    // With the keyboard gone the upload cannot finish, so the service must log it as incomplete
    // rather than report success.
    postWindowMessage(kService, 0x650, 0, 0);
    drain();
    EXPECT_TRUE(service->waitForLine(QStringLiteral("upload incomplete")));
}
