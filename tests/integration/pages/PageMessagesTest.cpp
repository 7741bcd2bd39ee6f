// The page's messages from the service and the editors, posted over the bus
// to its window "VORNIK" inside the frame's "VORNIK".
#include "base/Utf16.h"
#include "base/WindowMessages.h"
#include "config/DataFolder.h"
#include "config/ProfileFiles.h"
#include "controls/CPngHSliderBar.h"
#include "controls/ControlMessages.h"
#include "controls/MessageWindow.h"
#include "markup/DescriptionFiles.h"
#include "markup/LookupText.h"
#include "platform/BusWindow.h"
#include "platform/WindowDirectory.h"
#include "tests/integration/pages/PageHost.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RecordingWindow.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace vornik::test {
namespace {

// Message numbers the page handles when they are posted to it over the bus. kDisable is not a
// message: it is sent as the wParam of kAssignFunction. kKey is the index the tests read back as
// keys[kKey] after clicking KEY_5.
constexpr std::uint32_t kRestoreKey = 0x65B;
constexpr std::uint32_t kLockFrameButtons = 0x664;
constexpr std::uint32_t kAssignFunction = 0x665;
constexpr std::uint32_t kDefaultLightColour = 0x667;
constexpr std::uint32_t kLightSaved = 0x668;
constexpr std::uint32_t kSelectProfileLight = 0x669;
constexpr std::uint32_t kDisable = 0x1D3;
constexpr std::size_t kKey = 5;

// The record starts value-initialised, so any field the read leaves alone compares as zero in the
// tests.
PROFILE_DATA readProfile(std::u16string_view name) {
    PROFILE_DATA data{};
    ReadProfileFile(DataFolder(), name, {}, data);
    return data;
}

// Three things are set up here: a host frame, the frame's bus window, and a RecordingWindow under
// the service's title that keeps every message the page sends it. The page library is loaded from
// the device build folder and built into the frame for each test.
class PageMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The page posts to both windows by title, so both must be on the bus before the page is
        // built.
        ASSERT_TRUE(service.isOnBus() && frameWindow.isOnBus());
        ASSERT_TRUE(library.complete()) << library.error();
        library.InitialPageInfo(&frame);
        // Choosing slot 1 makes the page notify the service. The fixture waits for that message
        // and then clears it, so each test sees only the messages its own actions cause.
        click("BUTTON_PROFILE_1");
        ASSERT_TRUE(processEventsUntil([&] { return !service.received.empty(); }));
        service.received.clear();
    }
    // The page is taken down before the members are destroyed. Otherwise its widgets would outlive
    // the fixture's bus windows.
    void TearDown() override { library.UnIntialPageInfo(); }

    void click(const char* name) {
        CBitmapBtn* button = findButton(frame, QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // Posts over the bus and waits until the page has handled it.
    void postToPage(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
        // Three steps, in this order: flushBus delivers the queued bus message, processEvents runs
        // the page's handler, and the 50 ms wait lets any events that handler queued run before
        // the test looks.
        ASSERT_EQ(windows::postToPage(message, wParam, lParam), BusStatus::Ok);
        flushBus();
        QCoreApplication::processEvents();
        QTest::qWait(50);
    }
    // Apply writes the page's current state into Profile 1's file, and reading that file back
    // gives what the next save holds. Each call is also a save, so it changes the file for later
    // steps.
    PROFILE_DATA saved() {
        click("BUTTON_APPLY");
        return readProfile(u"Profile 1");
    }
    std::uint8_t savedKeyState() { return saved().keys[kKey].state; }
    CBitmapBtn& button(const char* name) { return *findButton(frame, QString::fromLatin1(name)); }

    // frame is declared before frameWindow because frameWindow keeps &frame. Members are built in
    // declaration order and destroyed in reverse, so the bus window goes away before the frame it
    // points at.
    HostFrame frame;
    BusWindow frameWindow{QString::fromLatin1(windows::kFrameTitle), &frame};
    RecordingWindow service{QString::fromLatin1(windows::kServiceTitle)};
    PageLibraryHandle library{deviceBuildFolder() / "Setting.so"};
};

TEST_F(PageMessagesTest, TheServicesProfileChangeIsFollowedWithoutEcho) {
    // wParam 0 selects slot 0. The page follows the change but sends nothing back, which is why
    // received stays empty.
    postToPage(msg::kSelectProfile, 0, 0);
    EXPECT_TRUE(button("BUTTON_PROFILE_0").isChecked());
    EXPECT_FALSE(findKey(frame, kKey)->isEnabled());
    EXPECT_TRUE(service.received.empty());
}

TEST_F(PageMessagesTest, AssignmentsGoToTheSelectedKeyAndAResetTakesThemBack) {
    click("KEY_5");
    const QString ownFunction = button("BUTTON_FUNC_TEXT").caption();
    postToPage(kAssignFunction, kDisable, 0);
    EXPECT_NE(button("BUTTON_FUNC_TEXT").caption(), ownFunction);
    EXPECT_EQ(savedKeyState(), 1);

    postToPage(kAssignFunction, 0, 32);
    EXPECT_EQ(button("BUTTON_FUNC_TEXT").caption(), ownFunction);
    EXPECT_EQ(savedKeyState(), 0);
}

TEST_F(PageMessagesTest, RestoringAKeyTakesItsRecordFromTheFileOfTheCurrentProfileOnly) {
    click("KEY_5");
    postToPage(kAssignFunction, kDisable, 0);
    // kRestoreKey's wParam is the profile number, and its lParam packs the key index and a flag
    // through makeParam. Profile 2 is not the current one, and a set flag keeps the page's record,
    // so after both messages the key is still disabled.
    postToPage(kRestoreKey, 2, makeParam(kKey, 0)); // another profile: dropped
    postToPage(kRestoreKey, 1, makeParam(kKey, 1)); // flag set: the record stays
    EXPECT_EQ(savedKeyState(), 1);

    // The reset only changes the page. The file still holds state 1, saved by the savedKeyState
    // call above, and the restore with a clear flag takes the record back from that file.
    postToPage(kAssignFunction, 0, 32);
    PROFILE_DATA file = readProfile(u"Profile 1");
    ASSERT_EQ(file.keys[kKey].state, 1);
    postToPage(kRestoreKey, 1, makeParam(kKey, 0));
    EXPECT_EQ(savedKeyState(), 1);
}

TEST_F(PageMessagesTest, TheMacroEditorLocksTheFrameButtonsWhileRecording) {
    // Lock value 0 disables the frame buttons and 1 enables them again. The loop runs 0 first, so
    // each test ends with the buttons enabled.
    for (const auto& [lock, enabled] : {std::pair{0, false}, std::pair{1, true}}) {
        postToPage(kLockFrameButtons, lock, 0);
        for (const char* name : {"BUTTON_MIN", "BUTTON_CLOSE", "BUTTON_APPLY"})
            EXPECT_EQ(button(name).isEnabled(), enabled) << name << lock;
    }
}

TEST_F(PageMessagesTest, SavedLightSettingsReachTheFileAndTheService) {
    // The brightness is held by the page until kLightSaved arrives. Then the page writes it to the
    // file and passes the message on to the service with wParam 1.
    postToPage(msg::kBrightnessChanged, 0, 3);
    postToPage(kLightSaved, 0, 0);
    ASSERT_TRUE(processEventsUntil([&] { return !service.received.empty(); }));
    EXPECT_EQ(service.received, (std::vector<Received>{{kLightSaved, 1, 0}}));
    EXPECT_EQ(readProfile(u"Profile 1").lightInfo.brightness, 3);
}

// One row of the parameterised light test. Pointers to members let a single table check a 32-bit
// field and an 8-bit field. Exactly one of wide and narrow is set per case.
struct LightMessageCase {
    const char* name;
    std::uint32_t message;
    std::int64_t wParam;
    std::int64_t lParam;
    std::uint32_t LIGHT_INFO::*wide; // the value it sets, one of these two
    std::uint8_t LIGHT_INFO::*narrow;
    std::uint32_t expected;
};

class LightMessageTest : public PageMessagesTest,
                         public ::testing::WithParamInterface<LightMessageCase> {};

TEST_P(LightMessageTest, TheValueReachesTheNextSave) {
    const LightMessageCase& c = GetParam();
    postToPage(c.message, c.wParam, c.lParam);
    const LIGHT_INFO light = saved().lightInfo;
    // When wide is null the 8-bit field is read instead. It is promoted for the comparison with
    // the 32-bit expected value.
    EXPECT_EQ(c.wide ? light.*c.wide : light.*c.narrow, c.expected);
}

// kSelectProfileLight with wParam 1 takes lParam as the high-brightness value. With wParam 2 the
// profile's file is read again, so lParam 1 does not reach the save and 0 stays. The last lambda
// names each case after its name field.
INSTANTIATE_TEST_SUITE_P(
    Messages, LightMessageTest,
    ::testing::Values(
        LightMessageCase{"Effect", msg::kEffectChanged, 0, 7, nullptr, &LIGHT_INFO::effect, 7},
        LightMessageCase{"Option", msg::kOptionChanged, 0, 2, nullptr, &LIGHT_INFO::option, 2},
        LightMessageCase{"Brightness", msg::kBrightnessChanged, 0, 3, nullptr,
                         &LIGHT_INFO::brightness, 3},
        LightMessageCase{"HighBrightness", kSelectProfileLight, 1, 1, &LIGHT_INFO::highBrightness,
                         nullptr, 1},
        LightMessageCase{"HighBrightnessKept", kSelectProfileLight, 2, 1,
                         &LIGHT_INFO::highBrightness, nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The lighting editor over the page, seen as the page library's widgets.
class PageLightingTest : public PageMessagesTest {
protected:
    // The found widget is dereferenced unchecked, so call this only once BUTTON_BACKLIGHT has
    // created the editor.
    QWidget& editor() { return *frame.findChild<QWidget*>(QStringLiteral("VORNIK_Lighting_Dlg")); }
    CBitmapBtn& editorButton(const char* name) {
        return *findButton(editor(), QString::fromLatin1(name));
    }
    // False both when the menu was never created and when it exists but is hidden.
    bool menuOpen() {
        const QWidget* menu = editor().findChild<QWidget*>(QStringLiteral("EFFECT_MENU"));
        return menu && menu->isVisible();
    }
    int brightnessShown() {
        // dynamic_cast to a reference throws std::bad_cast if the widget is not a slider.
        return dynamic_cast<CPngHSliderBar&>(
                   *editor().findChild<QWidget*>(QStringLiteral("BUTTON_BRIGHTNESS")))
            .GetPos();
    }
    void clickInEditor(const char* name) {
        CBitmapBtn& target = editorButton(name);
        QTest::mouseClick(&target, Qt::LeftButton, {}, target.rect().center());
        QCoreApplication::processEvents();
    }
    void chooseEffect(int effect) {
        clickInEditor("BUTTON_MENU");
        // The effect number travels as makeParam's second part, with zero as the first. The menu
        // has to be open before the pick is sent.
        SendMessage(&editor(), msg::kMenuPick, makeParam(0, static_cast<std::uint16_t>(effect)), 0);
    }
};

TEST_F(PageLightingTest, TheEditorCoversThePageAndHoldsItUntilCancel) {
    click("BUTTON_BACKLIGHT");
    ASSERT_FALSE(editor().isHidden());
    // At (0, 0) the editor covers the page, so page buttons are reached only through the frame.
    EXPECT_EQ(editor().pos(), QPoint(0, 0));
    EXPECT_EQ(editor().windowTitle(), QStringLiteral("VORNIK_Lighting_Dlg"));
    click("BUTTON_OK");
    QCoreApplication::processEvents();
    EXPECT_TRUE(frame.messages.empty()) << "the page takes no command while the editor is open";

    // A command of the page closes the editor's open menu first.
    clickInEditor("BUTTON_MENU");
    ASSERT_TRUE(menuOpen());
    click("BUTTON_OK");
    EXPECT_FALSE(menuOpen());

    // Cancel only hides the editor. After that the page's own Cancel is accepted again and reaches
    // the frame as exactly one message.
    clickInEditor("BUTTON_CANCEL");
    EXPECT_TRUE(editor().isHidden());
    click("BUTTON_CANCEL");
    EXPECT_TRUE(processEventsUntil([&] { return frame.messages.size() == 1; }));
}

TEST_F(PageLightingTest, ReopeningShowsTheLightingOfTheLastApply) {
    click("BUTTON_BACKLIGHT");
    // Effect 16 is applied and saved. Effect 3 is then chosen and cancelled, so reopening must
    // show 16, whose caption is "Single colour".
    chooseEffect(16);
    clickInEditor("BUTTON_APPLY");
    ASSERT_TRUE(processEventsUntil([&] { return !service.received.empty(); }));
    EXPECT_EQ(service.received, (std::vector<Received>{{kLightSaved, 1, 0}}));
    EXPECT_EQ(readProfile(u"Profile 1").lightInfo.effect, 16);

    chooseEffect(3);
    clickInEditor("BUTTON_CANCEL");
    click("BUTTON_BACKLIGHT");
    EXPECT_EQ(editorButton("BUTTON_MENU").caption(), QStringLiteral("Single colour"));
}

TEST_F(PageLightingTest, TheKeyboardsEffectAndBrightnessShowInTheOpenEditor) {
    click("BUTTON_BACKLIGHT");
    // With wParam 1 the open editor follows the keyboard: effect 19 shows as "Custom" with its
    // assign button. The brightness of 2 reaches both the slider and the next save, even after
    // Cancel.
    postToPage(msg::kEffectChanged, 1, 19);
    EXPECT_EQ(editorButton("BUTTON_MENU").caption(), QStringLiteral("Custom"));
    EXPECT_TRUE(editorButton("BUTTON_CUS_ASSIGN").isVisibleTo(&editor()));
    postToPage(msg::kBrightnessChanged, 1, 2);
    EXPECT_EQ(brightnessShown(), 2);
    clickInEditor("BUTTON_CANCEL");
    EXPECT_EQ(saved().lightInfo.brightness, 2);
}

TEST_F(PageMessagesTest, TheDefaultColourMessageGivesTheProfileItsOwnColour) {
    PROFILE_DATA file = readProfile(u"Profile 1");
    // The colour is written behind the page's back. wParam 2 makes the page reload it without
    // telling the service. The default-colour message must then replace 0x123456 with 0x0000FF in
    // the next save.
    file.lightInfo.colour = 0x123456;
    ASSERT_TRUE(WriteProfileFile(DataFolder(), u"Profile 1", {}, file));
    // Selecting the current profile again reads its file.
    postToPage(kSelectProfileLight, 2, 1);
    EXPECT_TRUE(service.received.empty());
    postToPage(kDefaultLightColour, 0, 0);
    EXPECT_EQ(saved().lightInfo.colour, 0x0000FFu);
}

TEST_F(PageMessagesTest, TheDeviceOptionIsWrittenAndPassedOn) {
    // With config.ini deleted, the file reappearing proves the option was written. The service
    // gets the same wParam and lParam, 3 and 4.
    std::filesystem::remove(DataFolder() / "config.ini");
    postToPage(msg::kDeviceOption, 3, 4);
    EXPECT_TRUE(std::filesystem::exists(DataFolder() / "config.ini"));
    ASSERT_TRUE(processEventsUntil([&] { return !service.received.empty(); }));
    EXPECT_EQ(service.received, (std::vector<Received>{{msg::kDeviceOption, 3, 4}}));
}

TEST_F(PageMessagesTest, TheSingleKeyDialogHoldsThePageUntilItAssignsTheCapturedKey) {
    click("KEY_5");
    click("BUTTON_KEYASSIGNMENT");
    QWidget* dialog = frame.findChild<QWidget*>(QStringLiteral("KEY_ASSIGNMENT"));
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(dialog->isHidden());
    // The dialog must stay at (570, 440). Neither OK nor KEY_9 may reach the service or the frame,
    // and KEY_5 must stay selected.
    EXPECT_EQ(dialog->pos(), QPoint(570, 440));

    // While it is open the page takes no commands: OK neither saves nor closes.
    click("BUTTON_OK");
    click("KEY_9");
    QCoreApplication::processEvents();
    EXPECT_TRUE(service.received.empty());
    EXPECT_TRUE(frame.messages.empty());
    EXPECT_TRUE(findKey(frame, kKey)->isChecked());

    // The hook reports B; OK assigns it to the key.
    SendMessage(dialog, 0x40A, 0x42, 0);
    auto* ok = dialog->findChild<CBitmapBtn*>(QStringLiteral("BUTTON_OK"));
    QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog->isHidden());
    // The captured key is saved as state 2 with function 0x1D1. The same code 0x05 appears in the
    // first two events.
    const KeyRecord key = saved().keys[kKey];
    EXPECT_EQ(key.state, 2);
    EXPECT_EQ(key.function, 0x1D1u);
    EXPECT_EQ(key.events[0].code, 0x05);
    EXPECT_EQ(key.events[1].code, 0x05);
}

TEST_F(PageMessagesTest, AMacroRecordedInTheEditorGoesToTheKey) {
    click("KEY_5");
    click("BUTTON_MACRO");
    QWidget* editor = frame.findChild<QWidget*>(QStringLiteral("VORNIK_Macro_Dlg"));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    const auto editorClick = [&](const char* name) {
        auto* button = editor->findChild<CBitmapBtn*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCoreApplication::processEvents();
    };

    // Exit leaves the key as it was.
    editorClick("BUTTON_EXIT");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(saved().keys[kKey].function, 0u);
    click("BUTTON_MACRO");

    editorClick("BUTTON_RECORD");
    EXPECT_FALSE(button("BUTTON_APPLY").isEnabled()); // 0x664 (0) locked the page
    // Each key is reported twice, first with flags 0 and then with 0x80. The fourth event, from
    // flags 0x80, must be saved as a release.
    for (const auto& [key, flags] : {std::pair{0x41, 0}, {0x41, 0x80}, {0x42, 0}, {0x42, 0x80}})
        SendMessage(editor, 0x40A, key, flags);
    editorClick("BUTTON_STOP");
    EXPECT_TRUE(button("BUTTON_APPLY").isEnabled());
    editorClick("BUTTON_OK");
    EXPECT_FALSE(editor->isVisible());

    const KeyRecord key = saved().keys[kKey];
    EXPECT_EQ(key.state, 2);
    EXPECT_EQ(key.function, 0x200u);
    EXPECT_EQ(fieldText(key.macroName), u"Macro 1");
    EXPECT_EQ(key.events[0], MacroEvent::make(true, 1, 0x04));
    EXPECT_EQ(key.events[3].code, 0x05);
    EXPECT_FALSE(key.events[3].isPress());
}

TEST_F(PageMessagesTest, TheDisableButtonAsksFirst) {
    click("KEY_5");
    // Escape declines the question, so state 0 is saved. Return confirms it, so state 1 is saved.
    // The answerer goes out of scope before the save is checked.
    for (const auto& [answer, state] :
         {std::pair{Qt::Key_Escape, 0}, std::pair{Qt::Key_Return, 1}}) {
        {
            ModalAnswerer answerer(answer);
            click("BUTTON_DISABLE");
        }
        EXPECT_EQ(savedKeyState(), state) << answer;
    }
}

TEST(PageStartTest, TheServicesMessagesWaitUntilThePageIsBuilt) {
    // Without its outline image the page shows "error" while it is built;
    // the keyboard may change its lighting meanwhile.
    QTemporaryDir copy;
    ASSERT_TRUE(copy.isValid());
    const std::filesystem::path folder = copy.path().toStdString();
    std::filesystem::copy(deviceBuildFolder(), folder, std::filesystem::copy_options::recursive);
    MarkupDoc skins;
    ASSERT_TRUE(loadDescription(skins, folder / "Skins.xml"));
    // The name of the mask image is read from Skins.xml under MAIN and MAIN_MASK, and that file is
    // removed from the copy.
    const std::string mask = lookupTextUtf8(skins, u"MAIN", u"MAIN_MASK");
    ASSERT_FALSE(mask.empty());
    ASSERT_TRUE(std::filesystem::remove(folder / "Skins" / mask));

    HostFrame frame;
    BusWindow frameWindow{QString::fromLatin1(windows::kFrameTitle), &frame};
    ASSERT_TRUE(frameWindow.isOnBus());
    PageLibraryHandle library{folder / "Setting.so"};
    ASSERT_TRUE(library.complete()) << library.error();
    int boxes = 0;
    QTimer poll;
    // InitialPageInfo blocks in the error box's modal loop, so the timer is what sees the box. It
    // stops itself first so that box is handled once. It then posts three light messages while the
    // page is unbuilt, waits 100 ms and accepts the box.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr)
            return;
        poll.stop();
        ++boxes;
        for (const std::uint32_t message :
             {msg::kBrightnessChanged, msg::kEffectChanged, std::uint32_t{0x669}})
            windows::postToPage(message, 1, 3);
        flushBus();
        QTest::qWait(100);
        QTest::keyClick(box, Qt::Key_Return);
    });
    poll.start(10);
    library.InitialPageInfo(&frame);
    EXPECT_EQ(boxes, 1);
    ASSERT_NE(findPage(frame), nullptr);
    // Built, the page takes the service's messages.
    ASSERT_TRUE(processEventsUntil([] { return windowExists(windows::page()); }));
    library.UnIntialPageInfo();
}

} // namespace
} // namespace vornik::test
