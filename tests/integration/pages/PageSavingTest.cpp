// Saving from the main page: what reaches the files and the service, the
// check for unsaved changes and the profile reset.
#include "base/Utf16.h"
#include "base/WindowMessages.h"
#include "config/DataFolder.h"
#include "config/ProfileFiles.h"
#include "platform/WindowDirectory.h"
#include "tests/integration/pages/PageHost.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RecordingWindow.h"

#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace vornik::test {
namespace {

// Drives the settings page, loaded from the built library into a host frame, by clicking its
// buttons, then checks three outputs: the profile files on disk, the messages posted to a
// recording window under the service's title, and the messages sent to the holder frame. SetUp
// selects profile 1 and consumes that message, so each test starts with an empty received list.
// waitForService both waits for and clears the expected messages, so calling it with an empty list
// checks that nothing more was posted. A ModalAnswerer answers questions with a set key, and its
// box count shows whether the page asked.
const Received kShowLoading{msg::kShowLoading, 0, 0};
const Received kUpload{msg::kUploadProfile, 0, 0};
// The third field is 1 only for the upload that follows an agreed reset; plain saves post 0.
const Received kUploadAfterReset{msg::kUploadProfile, 0, 1};

// Creates the profiles subfolder before returning the data folder, so paths under Profiles/ can be
// written or removed there.
std::filesystem::path profileFolder() {
    EnsureDataFolder("VORNIK/Profiles");
    return DataFolder();
}

// Reads what is on disk, not what the page holds, so tests see only what was saved; data starts
// value-initialised.
PROFILE_DATA readProfile(std::u16string_view name) {
    PROFILE_DATA data{};
    ReadProfileFile(DataFolder(), name, {}, data);
    return data;
}

class PageSavingTest : public ::testing::Test {
protected:
    // The service window and library must be ready before the page is initialised into the frame,
    // and the profile 1 select is consumed here so test expectations start from an empty list.
    void SetUp() override {
        ASSERT_TRUE(service.isOnBus());
        ASSERT_TRUE(library.complete()) << library.error();
        library.InitialPageInfo(&frame);
        click("BUTTON_PROFILE_1");
        waitForService({{msg::kSelectProfile, 1, 0}});
    }
    void TearDown() override { library.UnIntialPageInfo(); }

    void click(const char* name) {
        CBitmapBtn* button = findButton(frame, QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // Waits for `expected` and takes it off the received list.
    void waitForService(const std::vector<Received>& expected) {
        // Stops once enough messages have arrived or after five seconds; the extra pump lets any
        // surplus message land, so the equality check also catches posts beyond the expected ones.
        // With an empty list the wait ends at once and only that one pump runs.
        processEventsUntil([&] { return service.received.size() >= expected.size(); },
                           std::chrono::seconds(5));
        QCoreApplication::processEvents();
        EXPECT_EQ(service.received, expected);
        service.received.clear();
    }

    // Members are built in declaration order, so frameWindow is created after frame, whose address
    // it takes, and is destroyed before it.
    RecordingWindow service{QString::fromLatin1(windows::kServiceTitle)};
    PageLibraryHandle library{deviceBuildFolder() / "Setting.so"};
    HostFrame frame;
    BusWindow frameWindow{QString::fromLatin1(windows::kFrameTitle), &frame};
};

TEST_F(PageSavingTest, ApplyWritesTheFilesAndTellsTheServiceAfterwards) {
    // Removing the file first means its existence afterwards proves that Apply wrote it.
    std::filesystem::remove(profileFolder() / "Profiles/Profile 1.ini");
    click("BUTTON_APPLY");
    waitForService({kShowLoading, kUpload});
    EXPECT_TRUE(std::filesystem::exists(DataFolder() / "Profiles/Profile 1.ini"));
    // Apply saves without closing: nothing goes to the holder frame.
    EXPECT_TRUE(frame.messages.empty());
}

TEST_F(PageSavingTest, OkSavesAndClosesTheHolderCancelOnlyCloses) {
    click("BUTTON_OK");
    waitForService({kShowLoading, kUpload});
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.messages, (std::vector<HolderMessage>{{kHolderClose, 0, 0}}));

    frame.messages.clear();
    click("BUTTON_CANCEL");
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.messages, (std::vector<HolderMessage>{{kHolderClose, 0, 0}}));
    // Cancel only closes: it posts nothing to the service.
    waitForService({});
}

TEST_F(PageSavingTest, ClickingTheCurrentProfileStillTellsTheService) {
    // Profile 1 is already selected by SetUp, yet clicking it still posts the select.
    click("BUTTON_PROFILE_1");
    waitForService({{msg::kSelectProfile, 1, 0}});
    click("BUTTON_PROFILE_0");
    waitForService({{msg::kSelectProfile, 0, 0}});
}

TEST_F(PageSavingTest, ClosingWithoutChangesAsksNothing) {
    ModalAnswerer answerer(Qt::Key_Escape);
    click("BUTTON_CLOSE");
    QCoreApplication::processEvents();
    // The page's keys and the file agree, so no box is shown and the close goes through at once.
    EXPECT_EQ(answerer.boxes, 0);
    EXPECT_EQ(frame.messages, (std::vector<HolderMessage>{{kHolderClose, 0, 0}}));
    waitForService({});
}

struct UnsavedCase {
    const char* name;
    Qt::Key answer;
    std::vector<Received> posted;
    std::uint8_t keyStateInFile; // what the page's profile file holds afterwards
};

class UnsavedChangesTest : public PageSavingTest,
                           public ::testing::WithParamInterface<UnsavedCase> {};

TEST_P(UnsavedChangesTest, ClosingAsksAndSavesOnlyWhenTheUserAgrees) {
    // The file changed under the page: the page's keys now differ from it.
    PROFILE_DATA changed = readProfile(u"Profile 1");
    // Key 5 is changed in the file behind the page, so the page's copy no longer matches and
    // closing must ask.
    changed.keys[5].state = 1;
    changed.keys[5].function = 0x1D3;
    ASSERT_TRUE(WriteProfileFile(profileFolder(), u"Profile 1", {}, changed));

    ModalAnswerer answerer(GetParam().answer);
    click("BUTTON_CLOSE");
    QCoreApplication::processEvents();
    EXPECT_EQ(answerer.boxes, 1);
    EXPECT_EQ(frame.messages, (std::vector<HolderMessage>{{kHolderClose, 0, 0}}));
    waitForService(GetParam().posted);
    EXPECT_EQ(readProfile(u"Profile 1").keys[5].state, GetParam().keyStateInFile);
}

// Return saves, so the page's own key 5 overwrites the file and its state reads 0; Escape
// discards, posts nothing and leaves the file's 1. The last lambda turns each case's name into the
// test name suffix.
INSTANTIATE_TEST_SUITE_P(
    Answers, UnsavedChangesTest,
    ::testing::Values(UnsavedCase{"Save", Qt::Key_Return, {kShowLoading, kUpload}, 0},
                      UnsavedCase{"Discard", Qt::Key_Escape, {}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageSavingTest, DiscardingChangesRestoresTheWholeSavedBlock) {
    const std::uint8_t savedOption = readProfile(u"Profile 1").lightInfo.option;
    // Unsaved: a disabled key, and a light option only the working block holds.
    click("KEY_5");
    ASSERT_EQ(windows::postToPage(0x665, 0x1D3, 0), BusStatus::Ok);
    ASSERT_EQ(windows::postToPage(msg::kOptionChanged, 0, 2), BusStatus::Ok);
    // The predicate never holds, so this only pumps events for 200 ms, letting both posts reach
    // the page.
    processEventsUntil([] { return false; }, std::chrono::milliseconds(200));
    {
        ModalAnswerer discard(Qt::Key_Escape);
        click("BUTTON_CLOSE");
        EXPECT_EQ(discard.boxes, 1);
    }
    waitForService({});
    // Applying after the discard shows what the working block now holds: the key and the light
    // option must both be back at their saved values.
    click("BUTTON_APPLY");
    waitForService({kShowLoading, kUpload});
    const PROFILE_DATA written = readProfile(u"Profile 1");
    EXPECT_EQ(written.keys[5].state, 0);
    EXPECT_EQ(written.lightInfo.option, savedOption);
}

TEST_F(PageSavingTest, AgreedResetGivesTheProfileItsDefaultsAndTellsTheService) {
    PROFILE_DATA assigned = readProfile(u"Profile 1");
    assigned.keys[5].state = 2;
    assigned.keys[5].function = 0x1D3;
    setFieldText(assigned.LinkExe[0], u"/usr/bin/true");
    ASSERT_TRUE(WriteProfileFile(profileFolder(), u"Profile 1", {}, assigned));
    {
        // The file differs from the page: reloading it asks first.
        ModalAnswerer answerer(Qt::Key_Escape);
        click("BUTTON_PROFILE_1");
        EXPECT_EQ(answerer.boxes, 1);
        // The select is posted even though Escape answered the question.
        waitForService({{msg::kSelectProfile, 1, 0}});
    }
    // The sync button must start enabled, so that its disabling after the reset shows a change.
    ASSERT_TRUE(findButton(frame, QStringLiteral("BUTTON_SYNC1"))->isEnabled());

    {
        ModalAnswerer answerer(Qt::Key_Escape);
        click("BUTTON_RESET");
        EXPECT_EQ(answerer.boxes, 1);
        // Declining the reset posts nothing and leaves the assigned key in the file as written.
        waitForService({});
        EXPECT_EQ(readProfile(u"Profile 1").keys[5].state, 2);
    }
    ModalAnswerer answerer(Qt::Key_Return);
    click("BUTTON_RESET");
    EXPECT_EQ(answerer.boxes, 1);
    // Only the agreed reset posts the upload with its third field set to 1.
    waitForService({kShowLoading, kUploadAfterReset});
    const PROFILE_DATA reset = readProfile(u"Profile 1");
    EXPECT_EQ(reset.keys[5].state, 0);
    EXPECT_EQ(fieldText(reset.LinkExe[0]), u"");
    EXPECT_EQ(reset.lightInfo.colour, 0x0000FFu);
    EXPECT_FALSE(findButton(frame, QStringLiteral("BUTTON_SYNC1"))->isEnabled());
}

// No recording window exists here, so nothing answers on the bus; the file is checked straight
// after the click with no event pumping, so it must be written during the click itself.
TEST(PageSavingWithoutServiceTest, ApplyStillWritesTheFiles) {
    PageLibraryHandle library(deviceBuildFolder() / "Setting.so");
    ASSERT_TRUE(library.complete()) << library.error();
    HostFrame frame;
    library.InitialPageInfo(&frame);
    std::filesystem::remove(DataFolder() / "config.ini");
    CBitmapBtn* apply = findButton(frame, QStringLiteral("BUTTON_APPLY"));
    QTest::mouseClick(apply, Qt::LeftButton, {}, apply->rect().center());
    EXPECT_TRUE(std::filesystem::exists(DataFolder() / "config.ini"));
    library.UnIntialPageInfo();
}

} // namespace
} // namespace vornik::test
