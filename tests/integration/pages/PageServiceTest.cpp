// The page in its frame against the real service and the keyboard simulator:
// what a user does on the page reaches the keyboard, and what happens on the
// keyboard reaches the page.
#include "config/ProfileData.h"
#include "controls/CPngHSliderBar.h"
#include "controls/ControlMessages.h"
#include "keys/KeyMatrix.h"
#include "keys/Keymap.h"
#include "tests/integration/pages/PageHost.h"
#include "tests/integration/pages/PageWithService.h"
#include "tests/integration/service/ServiceFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <algorithm>
#include <array>

#include <gtest/gtest.h>

namespace vornik::test {
namespace {

// Runs the page in its host frame against the real service and a simulated keyboard, checking both
// directions: clicks on the page must end up in the keyboard's reported JSON state, and commands
// given on the keyboard side must show up on the page. Tests click page buttons, then poll the
// state with waitForKeyboard until a predicate holds; keymapByte and activeSlot read fields of
// that state, and the violations list holds the simulator's complaints. The last test runs with an
// X server, so xdotool input is captured by the page's hook. kKey is the key index used
// throughout, matching the KEY_20 button.
constexpr std::size_t kKey = 20;

using PageWithKeyboardTest = PageWith<ServiceWithKeyboard>;
using PageOnXServerTest = PageWith<ServiceOnXServer>;

TEST_F(PageWithKeyboardTest, ADisabledKeyReachesTheKeyMapOfItsSlot) {
    click("BUTTON_PROFILE_1");
    ASSERT_TRUE(waitForKeyboard([](const QJsonObject& s) { return activeSlot(s) == 1; }));
    // The slot's map starts with a non-zero byte for the key, so reading 0 later shows that the
    // disable arrived.
    ASSERT_NE(keymapByte(state(), 1, kKey), 0);

    click("KEY_20");
    {
        // Disabling asks first; Return agrees, and exactly one box must appear.
        ModalAnswerer agree(Qt::Key_Return);
        click("BUTTON_DISABLE");
        EXPECT_EQ(agree.boxes, 1);
    }
    click("BUTTON_APPLY");
    // The wait starts only after Apply, which uploads the page's blocks.
    EXPECT_TRUE(waitForKeyboard([](const QJsonObject& s) { return keymapByte(s, 1, kKey) == 0; }));
    EXPECT_EQ(readProfile(u"Profile 1").keys[kKey].state, 1);
    // The upload must leave slot 1 active.
    EXPECT_EQ(activeSlot(state()), 1);
    EXPECT_TRUE(violations().isEmpty()) << violations().join(u'\n').toStdString();
}

TEST_F(PageWithKeyboardTest, ProfileButtonsSwitchTheKeyboard) {
    for (const auto& [name, slot] : {std::pair{"BUTTON_PROFILE_1", 1}, {"BUTTON_PROFILE_0", 0}}) {
        // Each click is checked against the slot the keyboard reports, with the button name in any
        // failure.
        click(name);
        EXPECT_TRUE(waitForKeyboard([slot](const QJsonObject& s) { return activeSlot(s) == slot; }))
            << name;
    }
    EXPECT_TRUE(violations().isEmpty());
}

TEST_F(PageWithKeyboardTest, AProfileChosenOnTheKeyboardIsSelectedOnThePageWithoutEcho) {
    // The profile is switched on the keyboard side, not on the page.
    ctl({QStringLiteral("fn-profile"), QStringLiteral("1")});
    ASSERT_TRUE(processEventsUntil(
        [&] { return findButton(host, QStringLiteral("BUTTON_PROFILE_1"))->isChecked(); },
        std::chrono::seconds(10)));
    // After the switch the page's key buttons stay usable.
    EXPECT_TRUE(findKey(host, kKey)->isEnabled());
    // Lets any reply the page might send reach the simulator before the written log is searched.
    settle();
    // Had the page told the service back, the service would select the slot again.
    EXPECT_TRUE(written().filter(QStringLiteral("0a0301")).isEmpty())
        << written().join(u' ').toStdString();
}

TEST_F(PageWithKeyboardTest, KeyboardBrightnessReachesThePage) {
    click("BUTTON_PROFILE_1");
    ASSERT_TRUE(waitForKeyboard([](const QJsonObject& s) { return activeSlot(s) == 1; }));
    ctl({QStringLiteral("brightness"), QStringLiteral("1")}); // level 2
    settle();
    // The page's next save writes its own blocks: they hold the new level.
    click("BUTTON_APPLY");
    settle();
    EXPECT_EQ(readProfile(u"Profile 1").lightInfo.brightness, 2);
}

// The lighting editor over the page, and a click on one of its buttons.
QWidget& lightingEditor(QWidget& host) {
    return *host.findChild<QWidget*>(QStringLiteral("VORNIK_Lighting_Dlg"));
}
void clickIn(QWidget& window, const QString& name) {
    CBitmapBtn* button = findButton(window, name);
    // An ASSERT inside this void helper ends only the helper on failure, not the calling test.
    ASSERT_NE(button, nullptr) << name.toStdString();
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QCoreApplication::processEvents();
}

TEST_F(PageWithKeyboardTest, LightingMadeInTheEditorReachesTheKeyboard) {
    click("BUTTON_PROFILE_1");
    ASSERT_TRUE(waitForKeyboard([](const QJsonObject& s) { return activeSlot(s) == 1; }));
    click("BUTTON_BACKLIGHT");
    QWidget& editor = lightingEditor(host);
    clickIn(editor, QStringLiteral("BUTTON_MENU"));
    // Menu entry 19 is the value the keyboard's effect field must report at the end.
    SendMessage(&editor, msg::kMenuPick, makeParam(0, 19), 0); // "Custom"
    // The test expects the third colour-set button to be stored as index 2 in the saved light
    // block.
    clickIn(editor, QStringLiteral("BUTTON_COLORSET_3"));
    const std::array components = {"0", "128", "255"};
    const std::array boxes = {"EDIT_R", "EDIT_G", "EDIT_B"};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        auto* box = editor.findChild<QLineEdit*>(QString::fromLatin1(boxes[i]));
        ASSERT_NE(box, nullptr);
        box->clear();
        // Each box is cleared first so that the typed digits replace the old value.
        QTest::keyClicks(box, QString::fromLatin1(components[i]));
    }
    // Return in the last box commits the three components.
    QTest::keyClick(editor.findChild<QLineEdit*>(QStringLiteral("EDIT_B")), Qt::Key_Return);
    QCoreApplication::processEvents();
    // Keys 20, 35 and 57 are painted; key 21 stays unpainted as a control.
    constexpr std::array<std::size_t, 3> painted = {20, 35, 57};
    for (const std::size_t key : painted)
        clickIn(editor, QStringLiteral("KEY_%1").arg(key));
    clickIn(editor, QStringLiteral("BUTTON_APPLY"));

    // Red in the low byte, then green, then blue: 0 + 128*256 + 255*65536 = 16744448, that is
    // 0xFF8000.
    const std::uint32_t colour = 0 + 128 * 256 + 255 * 65536;
    const auto keyColour = [](const QJsonObject& s, std::size_t key) {
        // Index 1 picks slot 1's colour array; keyCell maps a key index to its cell there and is
        // dereferenced, so the key must have a cell.
        return s[QStringLiteral("key_colours")].toArray()[1].toArray()[*keyCell(key)].toInteger();
    };
    // Waits for the effect and all three painted keys together, and prints the whole state if that
    // never happens.
    ASSERT_TRUE(waitForKeyboard([&](const QJsonObject& s) {
        return s[QStringLiteral("effect")].toInt() == 19 &&
               std::ranges::all_of(painted,
                                   [&](std::size_t key) { return keyColour(s, key) == colour; });
    })) << QJsonDocument(state()).toJson().toStdString();
    const QJsonObject s = state();
    EXPECT_EQ(keyColour(s, 21), 0) << "an unpainted key";
    EXPECT_TRUE(violations().isEmpty()) << violations().join(u'\n').toStdString();
    const PROFILE_DATA saved = readProfile(u"Profile 1");
    EXPECT_EQ(saved.lightInfo.colourSet, 2);
    // Key 35's colour is stored in set 2 of the saved profile.
    EXPECT_EQ(saved.colourSets[2].keyColour[35], colour);
}

TEST_F(PageWithKeyboardTest, KeyboardBrightnessMovesTheEditorsSlider) {
    click("BUTTON_PROFILE_1");
    ASSERT_TRUE(waitForKeyboard([](const QJsonObject& s) { return activeSlot(s) == 1; }));
    click("BUTTON_BACKLIGHT");
    ctl({QStringLiteral("brightness"), QStringLiteral("2")}); // level 3
    settle();
    const auto& slider = dynamic_cast<CPngHSliderBar&>(
        *lightingEditor(host).findChild<QWidget*>(QStringLiteral("BUTTON_BRIGHTNESS")));
    // The slider is polled because the level comes back from the service through the event loop.
    EXPECT_TRUE(processEventsUntil([&] { return slider.GetPos() == 3; }));
}

} // namespace
} // namespace vornik::test

namespace vornik::test {
namespace {

TEST_F(PageOnXServerTest, AMacroAndASingleKeyCapturedThroughTheHookReachTheKeyboard) {
    // The hook reads the X server's input; this process's windows stay offscreen.
    qputenv("DISPLAY", display.toLocal8Bit());
    click("BUTTON_PROFILE_1");
    ASSERT_TRUE(waitForKeyboard([](const QJsonObject& s) { return activeSlot(s) == 1; }));

    click("KEY_20");
    click("BUTTON_MACRO");
    QWidget* editor = host.findChild<QWidget*>(QStringLiteral("VORNIK_Macro_Dlg"));
    ASSERT_NE(editor, nullptr);
    const auto editorClick = [&](const char* name) {
        auto* button = editor->findChild<CBitmapBtn*>(QString::fromLatin1(name));
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCoreApplication::processEvents();
    };
    // Recording starts before any input so that all of it is captured.
    editorClick("BUTTON_RECORD");
    // Three letters typed 50 ms apart and one mouse click make four inputs, each recorded as a
    // press and a release: eight entries.
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("50"),
             QStringLiteral("abc")});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    ASSERT_TRUE(processEventsUntil([&] {
        return editor->findChild<QListWidget*>(QStringLiteral("MACRO_DISPLAY"))->count() == 8;
    }));
    // Stop and OK come only after all eight entries are shown, so none is lost.
    editorClick("BUTTON_STOP");
    editorClick("BUTTON_OK");

    click("KEY_30");
    click("BUTTON_KEYASSIGNMENT");
    xdotool({QStringLiteral("key"), QStringLiteral("x")});
    QWidget* dialog = host.findChild<QWidget*>(QStringLiteral("KEY_ASSIGNMENT"));
    // The captured key appears as the caption of BUTTON_KEY; a non-empty caption means the hook
    // delivered it.
    ASSERT_TRUE(processEventsUntil([&] {
        return !dialog->findChild<CBitmapBtn*>(QStringLiteral("BUTTON_KEY"))->caption().isEmpty();
    }));
    auto* ok = dialog->findChild<CBitmapBtn*>(QStringLiteral("BUTTON_OK"));
    QTest::mouseClick(ok, Qt::LeftButton, {}, ok->rect().center());
    QCoreApplication::processEvents();
    click("BUTTON_APPLY");

    // The file is read straight after Apply; the keyboard side is awaited further down.
    const PROFILE_DATA saved = readProfile(u"Profile 1");
    const KeyRecord& macro = saved.keys[kKey];
    ASSERT_EQ(macro.function, 0x200u);
    const std::uint8_t expected[] = {0x04, 0x04, 0x05, 0x05, 0x06, 0x06, 0xB7, 0xB7};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(macro.events[i].code, expected[i]) << i;
        // Each code appears twice, press first: even indexes must be presses, odd ones releases.
        EXPECT_EQ(macro.events[i].isPress(), i % 2 == 0) << i;
    }
    EXPECT_EQ(saved.keys[30].events[0].code, 0x1B); // X

    // The upload puts both on the keyboard: the macro block and the key map.
    const QString cell = QString::number(*keyCell(kKey));
    // The block becomes lowercase hex, as QByteArray::toHex produces it, to compare with the
    // string the state holds for slot 1 at the key's cell.
    const MacroBlock block = macroBlock(macro);
    const QString blockHex = QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(block.data()), block.size()).toHex());
    // All three must hold at once: the macro block, and the map bytes of the macro key and of key
    // 30, each computed with KeymapByte at argument 0.
    EXPECT_TRUE(waitForKeyboard([&](const QJsonObject& s) {
        return s[QStringLiteral("macros")].toArray()[1].toObject()[cell].toString() == blockHex &&
               keymapByte(s, 1, kKey) == KeymapByte(macro, 0) &&
               keymapByte(s, 1, 30) == KeymapByte(saved.keys[30], 0);
    })) << state()[QStringLiteral("keymaps")].toArray()[1].toString().toStdString();
    EXPECT_TRUE(violations().isEmpty()) << violations().join(u'\n').toStdString();
}

} // namespace
} // namespace vornik::test
