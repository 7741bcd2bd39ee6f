// The lighting editor's window: what it shows for each effect and mode, the
// effect menu, colours typed, picked and painted on keys, Apply and Cancel.
#include "base/Utf16.h"
#include "controls/ControlMessages.h"
#include "controls/ControlTimers.h"
#include "controls/MessageWindow.h"
#include "editors/CLightingDlg.h"
#include "keys/KeyboardLayout.h"
#include "markup/DescriptionFiles.h"
#include "tests/unit/editors/CountingSteps.h"
#include "tests/unit/editors/SkinWithoutHook.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace vornik {
namespace {

using namespace std::chrono_literals;

// The same hookless skin folder that the other editor tests use.
const std::filesystem::path kDevice = test::skinFolderWithoutHook();

// Records every numbered message the editor posts to the page and answers 0 to each.
class RecordingPage : public QWidget, public MessageReceiver {
public:
    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override {
        received.push_back({message, wParam, lParam});
        return 0;
    }
    struct Message {
        std::uint32_t message;
        std::int64_t wParam, lParam;
        bool operator==(const Message&) const = default;
    };
    std::vector<Message> received;
};

class LightingDlgTest : public ::testing::Test {
protected:
    LightingDlgTest() {
        documents.folder = kDevice;
        loadDescription(documents.buttons, kDevice / "Buttons.xml");
        loadDescription(documents.strings, kDevice / "Strings.xml");
        loadDescription(skins, kDevice / "Skins.xml");
        // The page gets its fixed size before SetUp builds the editor on it; the palette test
        // clicks at fixed editor points.
        page.resize(1180, 720);
    }
    // Each test starts at effect 5 with brightness 3, single-key colour 0x00FF00 and all-key
    // colour 0xFF0000, and with set 0 named DEFAULT. Colours keep red in the low byte, green in
    // the next and blue in the third, so these two are full green and full blue.
    void SetUp() override {
        LIGHT_INFO& light = profile->lightInfo;
        light.effect = 5;
        light.brightness = 3;
        light.singleKeyColour = 0x00FF00;
        light.allKeyColour = 0xFF0000;
        setFieldText(profile->colourSets[0].setName, u"DEFAULT");
        editor = std::make_unique<CLightingDlg>(
            EditorContext{documents, skins, names, editorOpen, dataFolder, steps}, page, timers);
        // Attach binds the editor to this one profile, which the tests then read and change
        // directly.
        editor->Attach(*profile);
        editor->Refresh();
        page.show();
        editor->show();
        // Marked open after show, so that tests can see Cancel and Escape clear it.
        editorOpen.open = true;
    }
    template <typename Control = CBitmapBtn> Control& control(const QString& name) {
        auto* found = editor->findChild<Control*>(name);
        // A missing control is reported by name here, before the reference to it is taken.
        EXPECT_NE(found, nullptr) << name.toStdString();
        return *found;
    }
    CBitmapBtn& button(const char* name) { return control(QString::fromLatin1(name)); }
    CBitmapBtn& key(std::size_t index) { return control(QStringLiteral("KEY_%1").arg(index)); }
    QLineEdit& box(const char* name) { return control<QLineEdit>(QString::fromLatin1(name)); }
    void click(QWidget& target) {
        QTest::mouseClick(&target, Qt::LeftButton, {}, target.rect().center());
        QCoreApplication::processEvents();
    }
    void click(const char* name) { click(button(name)); }
    void chooseEffect(int effect) {
        click("BUTTON_MENU");
        ASSERT_NE(editor->effectMenu(), nullptr);
        // The pick message carries the effect number packed by makeParam with 0, as a menu item's
        // choice.
        SendMessage(editor.get(), msg::kMenuPick, makeParam(0, static_cast<std::uint16_t>(effect)),
                    0);
    }
    void typeColour(const char* name, const QString& text) {
        QLineEdit& target = box(name);
        target.setText(text);
        // The settle tests time their wait from this key release that follows setText.
        QTest::keyRelease(&target, Qt::Key_0);
        QCoreApplication::processEvents();
    }
    // The key's look with the pointer gone.
    QImage look(std::size_t index) {
        // A Leave event drops any hover look left by a click, so two grabs differ only by the
        // key's colour.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&key(index), &leave);
        return key(index).grab().toImage();
    }
    std::uint32_t setColour(std::size_t keyIndex) const {
        // Reads from the colour set the profile has selected at that moment, so it follows
        // colour-set clicks.
        return profile->colourSets[profile->lightInfo.colourSet].keyColour[keyIndex];
    }

    QTemporaryDir data;
    // A fresh temporary folder for each test, removed together with data when the fixture ends.
    std::filesystem::path dataFolder = data.path().toStdString();
    SkinDocuments documents;
    MarkupDoc skins;
    KeyNames names{kDevice / "table.xml", systemKeyboardLayout()};
    EditorOpenFlag editorOpen;
    test::CountingSteps steps;
    ManualTimers timers;
    RecordingPage page;
    std::unique_ptr<PROFILE_DATA> profile = std::make_unique<PROFILE_DATA>();
    std::unique_ptr<CLightingDlg> editor;
};

TEST_F(LightingDlgTest, EachEffectShowsItsNameAndOnlyItsControls) {
    struct Case {
        int effect;
        const char* name;
        bool colours; // the colour boxes and field
        bool custom;  // modes, swatches, colour sets and keys
    };
    for (const Case c : {Case{5, "Reactive", false, false}, Case{16, "Single colour", true, false},
                         Case{19, "Custom", true, true}, Case{20, "", false, false}}) {
        editor->SetEffect(c.effect);
        EXPECT_EQ(button("BUTTON_MENU").caption(), QString::fromUtf8(c.name)) << c.effect;
        EXPECT_EQ(box("EDIT_G").isVisible(), c.colours) << c.effect;
        EXPECT_EQ(control<QWidget>(QStringLiteral("RECT_COLOR")).isVisible(), c.colours);
        for (const char* name : {"BUTTON_CUS_ALLKEY", "BUTTON_CUS_SINGLEKEY", "BUTTON_COLORSET_3",
                                 "BUTTON_CUS_ASSIGN"})
            EXPECT_EQ(button(name).isVisible(), c.custom) << c.effect << " " << name;
        // Key 20 exists on the keyboard and follows the custom flag, while key 92 stays hidden for
        // every effect.
        EXPECT_EQ(key(20).isVisible(), c.custom) << c.effect;
        EXPECT_FALSE(key(92).isVisible()) << "the keyboard has no such key";
    }
}

TEST_F(LightingDlgTest, AllKeysModeShowsItsSwatchAndLocksTheKeys) {
    editor->SetEffect(19);
    EXPECT_TRUE(key(0).isEnabled());
    EXPECT_TRUE(control<QWidget>(QStringLiteral("BUTTON_SINGLERECT")).isVisible());
    click("BUTTON_CUS_ALLKEY");
    // customMode 1 is the all-keys mode chosen by BUTTON_CUS_ALLKEY.
    EXPECT_EQ(profile->lightInfo.customMode, 1);
    EXPECT_TRUE(button("BUTTON_CUS_ALLKEY").isChecked());
    EXPECT_FALSE(button("BUTTON_CUS_SINGLEKEY").isChecked());
    EXPECT_FALSE(key(0).isEnabled());
    // In all-keys mode single keys cannot be painted, so the keys are disabled and the assign
    // button is hidden.
    EXPECT_FALSE(button("BUTTON_CUS_ASSIGN").isVisible());
    EXPECT_TRUE(control<QWidget>(QStringLiteral("BUTTON_ALLKEYRECT")).isVisible());
    EXPECT_FALSE(control<QWidget>(QStringLiteral("BUTTON_SINGLERECT")).isVisible());

    // 0, 128, 255 typed: every key and the all-key colour.
    typeColour("EDIT_R", QStringLiteral("0"));
    typeColour("EDIT_G", QStringLiteral("128"));
    typeColour("EDIT_B", QStringLiteral("255"));
    timers.advance(500ms);
    // With red low, green next and blue third: 0 + 128*256 + 255*65536 = 0xFF8000.
    const std::uint32_t colour = 0 + 128 * 256 + 255 * 65536;
    EXPECT_EQ(profile->lightInfo.allKeyColour, colour);
    for (std::size_t k = 0; k < kKeyCount; ++k)
        ASSERT_EQ(setColour(k), colour) << k;
}

TEST_F(LightingDlgTest, TypedColoursSettleHalfASecondAfterTheLastKeyOrAtEnter) {
    editor->SetEffect(19);
    // 300 is over 255; once the colour settles, the box is shown clamped to 255.
    typeColour("EDIT_G", QStringLiteral("300"));
    timers.advance(400ms);
    typeColour("EDIT_R", QStringLiteral("10"));
    timers.advance(400ms);
    // The second typed box restarts the 500 ms wait, so nothing has settled 800 ms after the first
    // key.
    EXPECT_EQ(profile->lightInfo.singleKeyColour, 0x00FF00u) << "restarted by the second key";
    timers.advance(100ms);
    // 500 ms after the last key: red 10 and green 255 (clamped) give 0x00FF0A.
    EXPECT_EQ(profile->lightInfo.singleKeyColour, 0x00FF0Au);
    EXPECT_EQ(box("EDIT_G").text(), QStringLiteral("255"));

    box("EDIT_B").setText(QString());
    box("EDIT_R").setText(QStringLiteral("7"));
    // Enter settles at once, without the timers being advanced.
    QTest::keyRelease(&box("EDIT_R"), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(profile->lightInfo.singleKeyColour, 0x00FF07u) << "an empty box counts as 0";
    EXPECT_TRUE(editor->isVisible()) << "Enter does not close the editor";
}

TEST_F(LightingDlgTest, KeysArePaintedAndClearedWithClicks) {
    chooseEffect(19);
    EXPECT_EQ(profile->lightInfo.effect, 19);
    EXPECT_EQ(editor->effectMenu(), nullptr) << "a pick closes the menu";
    const QImage plain = look(30);
    // In the default assign mode a click paints the key with the single-key colour 0x00FF00.
    click(key(30));
    EXPECT_EQ(setColour(30), 0x00FF00u);
    EXPECT_NE(look(30), plain) << "the key shows its colour";
    click("BUTTON_CUS_DELETE");
    // Delete and assign are exclusive modes: choosing one unchecks the other.
    EXPECT_TRUE(button("BUTTON_CUS_DELETE").isChecked());
    EXPECT_FALSE(button("BUTTON_CUS_ASSIGN").isChecked());
    click(key(30));
    // A cleared key holds 0 and looks just as it did before it was painted.
    EXPECT_EQ(setColour(30), 0u);
    EXPECT_EQ(look(30), plain);

    click("BUTTON_COLORSET_3");
    click("BUTTON_CUS_ASSIGN");
    click(key(31));
    // BUTTON_COLORSET_3 selects set index 2, and painting then writes to that set only, leaving
    // set 0 untouched.
    EXPECT_EQ(profile->lightInfo.colourSet, 2);
    EXPECT_EQ(profile->colourSets[2].keyColour[31], 0x00FF00u);
    EXPECT_EQ(profile->colourSets[0].keyColour[31], 0u);
}

TEST_F(LightingDlgTest, ThePaletteGivesThePixelUnderThePointer) {
    editor->SetEffect(16);
    // The palette's left end is red in the default skin; its dark border is not taken.
    QTest::mouseClick(editor.get(), Qt::LeftButton, {}, QPoint(630, 494));
    const std::uint32_t picked = profile->lightInfo.colour;
    // The check is a range rather than an exact pixel: red, the low byte, is high and blue, the
    // third byte, is low.
    EXPECT_GT(picked & 0xFF, 200u);
    EXPECT_LT(picked >> 16 & 0xFF, 80u);
    EXPECT_EQ(box("EDIT_R").text(), QString::number(picked & 0xFF));
    QTest::mouseClick(editor.get(), Qt::LeftButton, {}, QPoint(700, 600)); // outside it
    // A click off the palette leaves the picked colour as it was.
    EXPECT_EQ(profile->lightInfo.colour, picked);
}

TEST_F(LightingDlgTest, TheMenuListsTwentyEffectsAndClosesBeforeAnyCommand) {
    click("BUTTON_MENU");
    ASSERT_NE(editor->effectMenu(), nullptr);
    EXPECT_EQ(editor->effectMenu()->items().size(), 20u);
    EXPECT_EQ(editor->effectMenu()->items()[19].text, u"Custom");
    // Clicking another button closes an open menu before that button's own command runs.
    click("BUTTON_HIBRIGHT");
    EXPECT_EQ(editor->effectMenu(), nullptr);
    click("BUTTON_MENU");
    // CloseMenu closes an open menu directly, without any click.
    editor->CloseMenu();
    EXPECT_EQ(editor->effectMenu(), nullptr);
}

TEST_F(LightingDlgTest, HighBrightnessShowsTheStoredFlagAndEachClickInvertsIt) {
    profile->lightInfo.highBrightness = 1;
    // Refresh reads the stored flag into the button's checked state.
    editor->Refresh();
    EXPECT_TRUE(button("BUTTON_HIBRIGHT").isChecked());
    click("BUTTON_HIBRIGHT");
    EXPECT_EQ(profile->lightInfo.highBrightness, 0u);
    EXPECT_FALSE(button("BUTTON_HIBRIGHT").isChecked());
    click("BUTTON_HIBRIGHT");
    EXPECT_EQ(profile->lightInfo.highBrightness, 1u);
}

TEST_F(LightingDlgTest, TheBrightnessSliderFollowsTheKeyboard) {
    EXPECT_EQ(editor->brightnessSlider().GetPos(), 3);
    editor->SetBrightness(5);
    EXPECT_EQ(editor->brightnessSlider().GetPos(), 5);
    // A level of 9 does not move the slider, which keeps the 5 it was given before.
    editor->SetBrightness(9);
    EXPECT_EQ(editor->brightnessSlider().GetPos(), 5);
}

TEST_F(LightingDlgTest, ApplyAsksThePageToSaveAndCancelOnlyCloses) {
    click("BUTTON_APPLY");
    QCoreApplication::processEvents();
    ASSERT_EQ(page.received.size(), 1u);
    // Apply posts a single 0x668 with both parameters 0 and leaves the editor open; the saving
    // itself is left to the page.
    EXPECT_EQ(page.received[0], (RecordingPage::Message{0x668, 0, 0}));
    EXPECT_TRUE(editor->isVisible());

    // Enter closes nothing; Cancel and Escape close the editor alike.
    QTest::keyClick(editor.get(), Qt::Key_Return);
    EXPECT_TRUE(editor->isVisible());
    // An effect change that is never applied, made just before Cancel.
    chooseEffect(16);
    click("BUTTON_CANCEL");
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(editorOpen.open);
    // Marked open and shown again by hand, so that Escape is tested the same way Cancel was.
    editorOpen.open = true;
    editor->show();
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(editorOpen.open);
    EXPECT_EQ(profile->lightInfo.effect, 16) << "the page puts back what was not applied";
}

TEST_F(LightingDlgTest, ColourSetNamesAreShownWhole) {
    // A name of 49 characters outside Latin-1, and a name with markup characters and an emoji that
    // needs a surrogate pair; both must show unchanged.
    const std::u16string longest(49, u'Ω');
    const std::u16string odd = u"<Set & \"1\"> \U0001F3AE";
    for (const std::u16string& name : {longest, odd}) {
        setFieldText(profile->colourSets[1].setName, name);
        profile->lightInfo.colourSet = 1;
        profile->lightInfo.effect = 19;
        editor->Refresh();
        // The caption is the label followed by the whole name, with nothing cut or escaped.
        EXPECT_EQ(button("RECT_TXCOLORSET").caption(),
                  QStringLiteral("Colour set: ") + QString::fromStdU16String(name));
        // Refresh leaves the stored name exactly as it was set.
        EXPECT_EQ(fieldText(profile->colourSets[1].setName), name);
    }
}

} // namespace
} // namespace vornik
