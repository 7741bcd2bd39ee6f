// Profiles carried in and out as files, renamed by a reset, the programs
// linked to a profile and the program a key launches: the page's file dialogs
// answered as a user would.
#include "base/Utf16.h"
#include "base/WindowMessages.h"
#include "config/DataFolder.h"
#include "config/IniFile.h"
#include "config/ProfileFiles.h"
#include "platform/WindowDirectory.h"
#include "tests/integration/pages/PageHost.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RecordingWindow.h"

#include <QDir>
#include <QStandardPaths>
#include <QTest>

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

namespace vornik::test {
namespace {

// The whole file is read as bytes. A file that cannot be opened gives an empty string.
std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    // Parent folders are created first. The temporary stream is flushed and closed at the end of
    // the statement, so the bytes are on disk when this returns.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

PROFILE_DATA readProfile(std::u16string_view name) {
    PROFILE_DATA data{};
    ReadProfileFile(DataFolder(), name, {}, data);
    return data;
}

// The saved file of a profile by name: "Profile 1" gives DataFolder/Profiles/Profile 1.ini.
std::filesystem::path profileFile(const char* name) {
    return DataFolder() / "Profiles" / (std::string(name) + ".ini");
}

// The desktop folder is created if it is missing, so the page's file dialogs have a folder to
// open.
std::filesystem::path desktop() {
    const std::filesystem::path folder =
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
    std::filesystem::create_directories(folder);
    return folder;
}

QString qPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// The page is built in the frame, with a RecordingWindow under the service's title that keeps what
// the page sends on Apply and Reset.
class PageProfilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(service.isOnBus());
        ASSERT_TRUE(library.complete()) << library.error();
        // The desktop folder must exist before the page is built, because the export and import
        // dialogs open there.
        desktop();
        showPage();
    }
    void TearDown() override { library.UnIntialPageInfo(); }

    // Also called after UnIntialPageInfo to rebuild the page, so it reads config.ini and the
    // profile files written in between.
    void showPage() {
        library.InitialPageInfo(&frame);
        click("BUTTON_PROFILE_1");
        waitForService(1);
        service.received.clear();
    }
    void click(const QString& name) {
        CBitmapBtn* button = findButton(frame, name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    void click(const char* name) { click(QString::fromLatin1(name)); }
    CBitmapBtn& button(const char* name) { return *findButton(frame, QString::fromLatin1(name)); }
    // Slots count from 0 while the names count from 1: slot 2 is BUTTON_SYNC3.
    CBitmapBtn& linkButton(int slot) {
        return *findButton(frame, QStringLiteral("BUTTON_SYNC%1").arg(slot + 1));
    }
    void waitForService(std::size_t count) {
        // This returns after at most five seconds whether or not count messages arrived. Callers
        // check received themselves.
        processEventsUntil([&] { return service.received.size() >= count; },
                           std::chrono::seconds(5));
        flushBus();
        QCoreApplication::processEvents();
    }
    PROFILE_DATA readProfileAfterApply() {
        apply();
        return readProfile(u"Profile 1");
    }
    // Slot 1 is called "Racing" and has a disabled key.
    static void nameSlotOneRacingWithADisabledKey() {
        // Because this uses ASSERT in a static void function, callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test when it fails. It copies Profile 1 under the
        // name Racing, with key 5 set to state 1 and function 0x1D3.
        IniFile config(DataFolder() / "config.ini");
        ASSERT_TRUE(config.writeString(u"MyXlistIconInfo1", u"ProfileName", u"Racing"));
        ASSERT_TRUE(config.save());
        PROFILE_DATA racing = readProfile(u"Profile 1");
        racing.keys[5].state = 1;
        racing.keys[5].function = 0x1D3;
        ASSERT_TRUE(WriteProfileFile(DataFolder(), u"Racing", {}, racing));
    }
    // Applies and gives what the service was told last.
    Received apply() {
        // Clearing first makes back() the message this Apply caused. An empty list gives a default
        // Received.
        service.received.clear();
        click("BUTTON_APPLY");
        waitForService(2);
        return service.received.empty() ? Received{} : service.received.back();
    }

    RecordingWindow service{QString::fromLatin1(windows::kServiceTitle)};
    PageLibraryHandle library{deviceBuildFolder() / "Setting.so"};
    HostFrame frame;
};

TEST_F(PageProfilesTest, ExportCopiesTheSavedFileOfTheProfilesNumberAndAsksBeforeReplacing) {
    // The first Apply makes sure the saved file exists. The key change posted after it stays
    // unsaved, so the export must equal these bytes.
    apply();
    const std::string saved = readBytes(profileFile("Profile 1"));
    ASSERT_FALSE(saved.empty());
    // An unsaved change is not part of the copy.
    click("KEY_5");
    windows::postToPage(0x665, 0x1D3, 0);

    {
        ModalAnswerer cancel(Qt::Key_Escape);
        click("BUTTON_EXPORT");
        // Escape cancels, so only one file dialog was shown: at the desktop, with the single
        // profile filter. Nothing was written there.
        EXPECT_EQ(cancel.fileDialogs, 1);
        EXPECT_EQ(cancel.folderShown, qPath(desktop()));
        EXPECT_EQ(cancel.filtersShown, QStringList{QStringLiteral("Profile File (*.ini)")});
    }
    EXPECT_TRUE(QDir(qPath(desktop())).isEmpty());

    {
        // A bare name gets the extension.
        ModalAnswerer answerer(Qt::Key_Escape, QStringLiteral("mine"));
        click("BUTTON_EXPORT");
        EXPECT_EQ(answerer.boxes, 0);
    }
    EXPECT_EQ(readBytes(desktop() / "mine.ini"), saved);

    writeBytes(desktop() / "old.ini", "old");
    {
        ModalAnswerer keep(Qt::Key_N, qPath(desktop() / "old.ini"));
        click("BUTTON_EXPORT");
        EXPECT_EQ(keep.boxes, 1);
    }
    EXPECT_EQ(readBytes(desktop() / "old.ini"), "old");
    {
        ModalAnswerer replace(Qt::Key_Y, qPath(desktop() / "old.ini"));
        click("BUTTON_EXPORT");
        EXPECT_EQ(replace.boxes, 1);
    }
    EXPECT_EQ(readBytes(desktop() / "old.ini"), saved);
}

TEST_F(PageProfilesTest, ImportIsWrittenByTheNextSaveOnlyUnderTheProfilesOwnName) {
    PROFILE_DATA exported = readProfile(u"Profile 1");
    exported.keys[7].state = 1;
    exported.keys[7].function = 0x1D3;
    setFieldText(exported.LinkExe[0], u"/usr/bin/true");
    // Shared.ini is written to the desktop with key 7 disabled and a linked program, so the import
    // is visible on the page and in the file.
    ASSERT_TRUE(WriteProfileFile(DataFolder(), u"Shared", desktop(), exported));
    const std::string importedBytes = readBytes(desktop() / "Shared.ini");
    const std::string before = readBytes(profileFile("Profile 1"));

    {
        ModalAnswerer answerer(Qt::Key_Escape, qPath(desktop() / "Shared.ini"));
        click("BUTTON_IMPORT");
        EXPECT_EQ(answerer.fileDialogs, 1);
        EXPECT_EQ(answerer.folderShown, qPath(desktop()));
    }
    // The page shows the import at once but writes nothing yet.
    EXPECT_EQ(linkButton(0).caption(), QStringLiteral("/usr/bin/true"));
    EXPECT_EQ(readBytes(profileFile("Profile 1")), before);
    EXPECT_EQ(readBytes(desktop() / "Shared.ini"), importedBytes);
    EXPECT_FALSE(std::filesystem::exists(profileFile("Shared")));

    // The first Apply writes the import under Profile 1 and sends kUploadProfile with wParam 1. A
    // second Apply with nothing changed sends wParam 0.
    EXPECT_EQ(apply(), (Received{msg::kUploadProfile, 1, 0}));
    const PROFILE_DATA written = readProfile(u"Profile 1");
    EXPECT_EQ(written.keys[7].state, 1);
    EXPECT_EQ(fieldText(written.LinkExe[0]), u"/usr/bin/true");
    EXPECT_EQ(apply(), (Received{msg::kUploadProfile, 0, 0}));
}

TEST_F(PageProfilesTest, ImportThenCancelWritesNothing) {
    PROFILE_DATA exported = readProfile(u"Profile 1");
    exported.keys[7].state = 1;
    ASSERT_TRUE(WriteProfileFile(DataFolder(), u"Shared", desktop(), exported));
    const std::string before = readBytes(profileFile("Profile 1"));
    {
        ModalAnswerer answerer(Qt::Key_Escape, qPath(desktop() / "Shared.ini"));
        click("BUTTON_IMPORT");
    }
    click("BUTTON_CANCEL");
    QCoreApplication::processEvents();
    // Cancel after an import sends only the frame's close message, leaves the profile file as it
    // was, and tells the service nothing.
    EXPECT_EQ(frame.messages, (std::vector<HolderMessage>{{kHolderClose, 0, 0}}));
    EXPECT_EQ(readBytes(profileFile("Profile 1")), before);
    EXPECT_TRUE(service.received.empty());
}

struct ImportCase {
    const char* name;
    std::string bytes;
    // The file is written first and then resized. A larger size pads it with zero bytes.
    std::uintmax_t size = 0; // the file grown to this many bytes (zeros)
};

class BadImportTest : public PageProfilesTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(BadImportTest, AnyFileImportsAsAValidProfile) {
    writeBytes(desktop() / "import.ini", GetParam().bytes);
    if (GetParam().size != 0)
        std::filesystem::resize_file(desktop() / "import.ini", GetParam().size);
    {
        ModalAnswerer answerer(Qt::Key_Escape, qPath(desktop() / "import.ini"));
        click("BUTTON_IMPORT");
        ASSERT_EQ(answerer.fileDialogs, 1);
    }
    // Whatever the file held, the import counts as a change. Every saved lighting value must then
    // fall in the ranges checked below, and every colour set must have a name.
    EXPECT_EQ(apply(), (Received{msg::kUploadProfile, 1, 0}));
    const PROFILE_DATA written = readProfile(u"Profile 1");
    const LIGHT_INFO& light = written.lightInfo;
    EXPECT_LE(light.effect, 20);
    EXPECT_LE(light.option, 2);
    EXPECT_GE(light.brightness, 1);
    EXPECT_LE(light.brightness, 5);
    EXPECT_LE(light.colourSet, 5);
    EXPECT_LE(light.colour, 0xFFFFFFu);
    for (const LIGHT_DATA& set : written.colourSets)
        EXPECT_FALSE(fieldText(set.setName).empty());
}

// Lines end in CRLF, as a profile file's own lines do.
std::string lightInfoLine(const std::string& hexBytes) {
    return "[GROUP]\r\nLIGHT_INFO=" + hexBytes + "\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadImportTest,
    ::testing::Values(ImportCase{"Empty", ""},
                      ImportCase{"NotAProfile", "\x7f"
                                                "ELF\x02\x01\x01\0\0\0\xff\xfe"},
                      ImportCase{"Utf8Text",
                                 "[GROUP]\nCurrentProfileName=Ünïcödé ✓\nLinkExe0=/usr/bin/true\n"},
                      ImportCase{"Truncated", lightInfoLine("1E0709FF")},
                      ImportCase{"Damaged", lightInfoLine("zz00112233445566778899")},
                      ImportCase{"Huge", "[GROUP]\nLIGHT_INFO=", 100u << 20}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageProfilesTest, ImportedLightingOutOfRangeTakesTheDefaults) {
    PROFILE_DATA exported = readProfile(u"Profile 1");
    // Each field is pushed out of range. The save must hold the fallbacks: effect 5, option 1,
    // brightness 5, colour set 0 and colour 0xFFFFFF. Colour set 3, left without a name, becomes
    // "NEW" with zeroed key colours.
    exported.lightInfo.effect = 30;
    exported.lightInfo.option = 7;
    exported.lightInfo.brightness = 9;
    exported.lightInfo.colourSet = 9;
    exported.lightInfo.colour = 0x1000000;
    exported.colourSets[3].setName = {};
    exported.colourSets[3].keyColour.fill(0x123456);
    ASSERT_TRUE(WriteProfileFile(DataFolder(), u"Wild", desktop(), exported));
    {
        ModalAnswerer answerer(Qt::Key_Escape, qPath(desktop() / "Wild.ini"));
        click("BUTTON_IMPORT");
    }
    apply();
    const PROFILE_DATA written = readProfile(u"Profile 1");
    EXPECT_EQ(written.lightInfo.effect, 5);
    EXPECT_EQ(written.lightInfo.option, 1);
    EXPECT_EQ(written.lightInfo.brightness, 5);
    EXPECT_EQ(written.lightInfo.colourSet, 0);
    EXPECT_EQ(written.lightInfo.colour, 0xFFFFFFu);
    EXPECT_EQ(fieldText(written.colourSets[3].setName), u"NEW");
    EXPECT_EQ(written.colourSets[3].keyColour[0], 0u);
}

TEST_F(PageProfilesTest, ResetRenamesACustomProfileAndKeepsTheDefaultsItGave) {
    ASSERT_NO_FATAL_FAILURE(nameSlotOneRacingWithADisabledKey());
    // The page is rebuilt so it reads the Racing name and file just written.
    library.UnIntialPageInfo();
    showPage();
    ASSERT_EQ(findKey(frame, 5)->isEnabled(), true);

    {
        ModalAnswerer agree(Qt::Key_Return);
        click("BUTTON_RESET");
        EXPECT_EQ(agree.boxes, 1);
    }
    waitForService(2);
    EXPECT_EQ(service.received.back(), (Received{msg::kUploadProfile, 0, 1}));
    EXPECT_FALSE(std::filesystem::exists(profileFile("Racing")));
    EXPECT_EQ(readProfile(u"Profile 1").keys[5].state, 0);
    EXPECT_EQ(
        IniFile(DataFolder() / "config.ini").readString(u"MyXlistIconInfo1", u"ProfileName", u""),
        u"Profile 1");

    // The rename is not an unsaved change.
    ModalAnswerer none(Qt::Key_Escape);
    click("BUTTON_CLOSE");
    EXPECT_EQ(none.boxes, 0);
}

TEST_F(PageProfilesTest, AResetWhoseRenameFailsKeepsTheProfilesName) {
    ASSERT_NO_FATAL_FAILURE(nameSlotOneRacingWithADisabledKey());
    // Something that is no profile file stands where the default name goes.
    std::filesystem::remove(profileFile("Profile 1"));
    std::filesystem::create_directories(profileFile("Profile 1"));
    library.UnIntialPageInfo();
    showPage();

    {
        ModalAnswerer agree(Qt::Key_Return);
        click("BUTTON_RESET");
        EXPECT_EQ(agree.boxes, 1);
    }
    waitForService(2);
    EXPECT_EQ(
        IniFile(DataFolder() / "config.ini").readString(u"MyXlistIconInfo1", u"ProfileName", u""),
        u"Racing");
    EXPECT_EQ(readProfile(u"Racing").keys[5].state, 0);
    EXPECT_TRUE(std::filesystem::is_directory(profileFile("Profile 1")));

    ModalAnswerer none(Qt::Key_Escape);
    click("BUTTON_CLOSE");
    EXPECT_EQ(none.boxes, 0);
}

TEST_F(PageProfilesTest, LinkedProgramsFillTheFirstFreeSlotAndLeaveBySelection) {
    const std::filesystem::path launcher =
        QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation).toStdString() +
        "/editor.desktop";
    writeBytes(launcher, "[Desktop Entry]\nType=Application\nName=Editor\nExec=true\n");
    // A path that does not fit the profile's 260-unit field is no choice.
    const std::string folder = std::string(100, 'p') + "/";
    const std::string tooLong = "/tmp/" + folder + folder + folder + "program";
    for (const QString& program :
         {QStringLiteral("/usr/bin/true"), qPath(launcher), QString::fromStdString(tooLong)}) {
        ModalAnswerer answerer(Qt::Key_Escape, program);
        click("BUTTON_NEW");
        EXPECT_EQ(answerer.folderShown, QStringLiteral("/usr/bin"));
        EXPECT_TRUE(
            answerer.filtersShown.contains(QStringLiteral("Application launchers (*.desktop)")));
    }
    EXPECT_EQ(linkButton(0).caption(), QStringLiteral("/usr/bin/true"));
    EXPECT_EQ(linkButton(1).caption(), qPath(launcher));
    EXPECT_TRUE(linkButton(1).isEnabled());
    EXPECT_FALSE(linkButton(2).isEnabled());

    // Slots 2 to 4 take a, b and c. "full" finds no free slot and is dropped.
    for (const char* program : {"/usr/bin/a", "/usr/bin/b", "/usr/bin/c", "/usr/bin/full"}) {
        ModalAnswerer answerer(Qt::Key_Escape, QString::fromLatin1(program));
        click("BUTTON_NEW");
    }
    EXPECT_EQ(linkButton(4).caption(), QStringLiteral("/usr/bin/c"));

    // Nothing selected: nothing goes.
    click("BUTTON_DELETE");
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_TRUE(linkButton(slot).isEnabled()) << slot;

    // Selection moves from slot 1 to slot 2. Delete empties only the selected slot and clears the
    // selection, so the second Delete removes nothing.
    click("BUTTON_SYNC2");
    click("BUTTON_SYNC3");
    EXPECT_FALSE(linkButton(1).isChecked());
    EXPECT_TRUE(linkButton(2).isChecked());
    click("BUTTON_DELETE");
    EXPECT_FALSE(linkButton(2).isEnabled());
    EXPECT_FALSE(linkButton(2).isChecked());
    EXPECT_EQ(linkButton(2).caption(), QString());
    click("BUTTON_DELETE");
    EXPECT_TRUE(linkButton(3).isEnabled());

    apply();
    const PROFILE_DATA written = readProfile(u"Profile 1");
    // Slots are not moved up: the emptied slot 2 is saved blank between the launcher and b.
    EXPECT_EQ(fieldText(written.LinkExe[1]), qPath(launcher).toStdU16String());
    EXPECT_EQ(fieldText(written.LinkExe[2]), u"");
    EXPECT_EQ(fieldText(written.LinkExe[3]), u"/usr/bin/b");
}

TEST_F(PageProfilesTest, AKeyLaunchesTheProgramAsChosenWithoutFollowingLinks) {
    const std::filesystem::path link = desktop() / "run-true";
    std::filesystem::create_symlink("/usr/bin/true", link);
    click("KEY_20");
    {
        // Cancelling the first chooser leaves the key unchanged. The second chooser still opens at
        // /usr/bin.
        ModalAnswerer cancel(Qt::Key_Escape);
        click("BUTTON_LAUNCH");
        EXPECT_EQ(cancel.fileDialogs, 1);
    }
    {
        ModalAnswerer answerer(Qt::Key_Escape, qPath(link));
        click("BUTTON_LAUNCH");
        EXPECT_EQ(answerer.folderShown, QStringLiteral("/usr/bin"));
    }
    // The symlink's own path is kept as chosen, in both the caption and the saved programPath. The
    // key is saved as state 2 with function 0x180.
    EXPECT_EQ(button("BUTTON_FUNC_TEXT").caption(), qPath(link));
    apply();
    const PROFILE_DATA written = readProfile(u"Profile 1");
    const KeyRecord& key = written.keys[20];
    EXPECT_EQ(key.state, 2);
    EXPECT_EQ(key.function, 0x180u);
    EXPECT_EQ(fieldText(key.programPath), qPath(link).toStdU16String());
}

} // namespace
} // namespace vornik::test

namespace vornik::test {
namespace {

TEST_F(PageProfilesTest, TheLinkedProgramsDialogEditsTheProfilesLinksInPlace) {
    click("BUTTON_SYNC");
    QWidget* dialog = frame.findChild<QWidget*>(QStringLiteral("SYNC_DLG"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(dialog->isHidden());
    // The dialog sits at (570, 440). Its label shows only the file name of the chosen path, while
    // the page's slot button and the saved profile get the full path.
    EXPECT_EQ(dialog->pos(), QPoint(570, 440));
    const auto dialogButton = [&](const QString& name) {
        return dialog->findChild<CBitmapBtn*>(name);
    };
    const auto dialogClick = [&](const char* name) {
        CBitmapBtn* button = dialogButton(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCoreApplication::processEvents();
    };

    {
        ModalAnswerer answerer(Qt::Key_Escape, QStringLiteral("/usr/games/run-game"));
        dialogClick("BUTTON_SYNC_3");
        EXPECT_EQ(answerer.fileDialogs, 1);
    }
    EXPECT_EQ(dialogButton(QStringLiteral("TEXT_SYNC_3"))->caption(), QStringLiteral("run-game"));
    {
        // A name from elsewhere may hold backslashes: the label shows what follows the last.
        ModalAnswerer answerer(Qt::Key_Escape, QStringLiteral("C:\\Games\\Run.exe"));
        dialogClick("BUTTON_SYNC_1");
    }
    EXPECT_EQ(dialogButton(QStringLiteral("TEXT_SYNC_1"))->caption(), QStringLiteral("Run.exe"));
    // While it is open the page takes no commands.
    click("BUTTON_APPLY");
    EXPECT_TRUE(service.received.empty());
    dialogClick("BUTTON_OK");
    EXPECT_TRUE(dialog->isHidden());
    EXPECT_EQ(linkButton(2).caption(), QStringLiteral("/usr/games/run-game"));
    EXPECT_EQ(fieldText(readProfileAfterApply().LinkExe[2]), u"/usr/games/run-game");

    // Reset, then Cancel: the links stay gone.
    click("BUTTON_SYNC");
    EXPECT_EQ(dialogButton(QStringLiteral("TEXT_SYNC_3"))->caption(), QStringLiteral("run-game"));
    // Reset clears the dialog's links, and the page follows even though Cancel closes the dialog.
    // Slot 2 is disabled and saved empty.
    dialogClick("BUTTON_RESET");
    dialogClick("BUTTON_CANCEL");
    EXPECT_FALSE(linkButton(2).isEnabled());
    EXPECT_EQ(fieldText(readProfileAfterApply().LinkExe[2]), u"");
}

} // namespace
} // namespace vornik::test
