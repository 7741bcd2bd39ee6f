// Undo and redo on the page and in its editors, against the real service and
// keyboard simulator: undoing every step gives back the profile that was
// saved before, on disk and on the keyboard, and redoing them the edits.
#include "base/Utf16.h"
#include "config/DataFolder.h"
#include "config/ProfileData.h"
#include "config/ProfileFiles.h"
#include "controls/ControlMessages.h"
#include "keys/PictureKeys.h"
#include "tests/integration/pages/PageHost.h"
#include "tests/integration/pages/PageWithService.h"
#include "tests/integration/service/ServiceFixture.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vornik::test {
namespace {

using PageUndoTest = PageWith<ServiceWithKeyboard>;

// What the keyboard uses of profile slot 1, the active one: its key map,
// macros and effect, and the colour or key colours when the effect shows
// them. The service sends a slot's lighting colours only for the effect
// that shows them; the keyboard keeps the others unused.
QJsonArray slotOne(const QJsonObject& state) {
    constexpr int kSingleColour = 16;
    constexpr int kPerKeyColours = 19;
    const auto slot = [&](const char* part) {
        return state[QString::fromLatin1(part)].toArray().at(1);
    };
    const int effect = state[QStringLiteral("effect")].toInt();
    QJsonArray used{slot("keymaps"), slot("macros"), effect};
    if (effect == kSingleColour)
        used.append(slot("colours"));
    if (effect == kPerKeyColours)
        used.append(slot("key_colours"));
    return used;
}

bool sameProfile(const PROFILE_DATA& a, const PROFILE_DATA& b) {
    return std::memcmp(&a, &b, sizeof(PROFILE_DATA)) == 0;
}

class Edits {
public:
    Edits(PageUndoTest& test, int effect)
        : test_(test)
        , effect_(effect) {}

    QWidget& window(const char* name) {
        auto* found = test_.host.findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    void clickIn(QWidget& window, const QString& name) {
        CBitmapBtn* button = window.findChild<CBitmapBtn*>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCoreApplication::processEvents();
    }
    void click(const QString& name) { clickIn(test_.host, name); }
    void answered(Qt::Key key, const QString& file, const std::function<void()>& action) {
        ModalAnswerer answer(key, file);
        action();
        EXPECT_EQ(answer.boxes + answer.fileDialogs, 1);
    }

    // The page with no editor over it, or the editor that `edit` needs.
    void onPage() {
        if (QWidget* lighting =
                test_.host.findChild<QWidget*>(QStringLiteral("VORNIK_Lighting_Dlg"));
            lighting && lighting->isVisible()) {
            // Applied, so that opening the editor again forgets nothing. The
            // service then has the page read its profile again.
            clickIn(*lighting, QStringLiteral("BUTTON_APPLY"));
            test_.settle();
            clickIn(*lighting, QStringLiteral("BUTTON_CANCEL"));
        }
        if (QWidget* sync = test_.host.findChild<QWidget*>(QStringLiteral("SYNC_DLG"));
            sync && sync->isVisible())
            clickIn(*sync, QStringLiteral("BUTTON_OK"));
    }
    QWidget& lighting() {
        QWidget* editor = test_.host.findChild<QWidget*>(QStringLiteral("VORNIK_Lighting_Dlg"));
        if (!editor || !editor->isVisible()) {
            // The editor's Apply has the page read its profile from the
            // file again: what was not saved would be gone.
            onPage();
            click(QStringLiteral("BUTTON_APPLY"));
            test_.settle();
            click(QStringLiteral("BUTTON_BACKLIGHT"));
        }
        return window("VORNIK_Lighting_Dlg");
    }
    QWidget& linkedPrograms() {
        QWidget* dialog = test_.host.findChild<QWidget*>(QStringLiteral("SYNC_DLG"));
        if (!dialog || !dialog->isVisible()) {
            onPage();
            click(QStringLiteral("BUTTON_SYNC"));
        }
        return window("SYNC_DLG");
    }

    // One random change the user could make; every one changes the profile.
    void any(std::mt19937& random) {
        const std::string program =
            std::string("/usr/bin/") + (random() % 2 ? "env" : "true") + std::to_string(edits_);
        switch (random() % 7) {
        case 0: { // a key disabled, or given its function back
            onPage();
            const std::size_t key = anyKey(random);
            click(QStringLiteral("KEY_%1").arg(key));
            const bool isDefault = changedKeys_.insert(key).second;
            if (!isDefault) {
                changedKeys_.erase(key);
                launchKeys_.erase(key);
            }
            answered(Qt::Key_Return, {}, [&] {
                click(isDefault ? QStringLiteral("BUTTON_DISABLE")
                                : QStringLiteral("BUTTON_DEFAULT"));
            });
            break;
        }
        case 1: { // a key that starts a program
            onPage();
            const std::size_t key = anyKey(random);
            click(QStringLiteral("KEY_%1").arg(key));
            changedKeys_.insert(key);
            // A file in a folder reached without a symbolic link, so the
            // chooser gives its path back as it was typed.
            answered(Qt::Key_Escape, QStringLiteral("/usr/bin/env"),
                     [&] { click(QStringLiteral("BUTTON_LAUNCH")); });
            // The same program on the same key again would change nothing.
            if (!launchKeys_.insert(key).second)
                return any(random);
            break;
        }
        case 2: { // a program linked on the page, or in the dialog
            if (random() % 2 && hasFreeLink()) {
                onPage();
                answered(Qt::Key_Escape, QString::fromStdString(program),
                         [&] { click(QStringLiteral("BUTTON_NEW")); });
            } else {
                QWidget& dialog = linkedPrograms();
                const int link = static_cast<int>(random() % kLinkCount) + 1;
                answered(Qt::Key_Escape, QString::fromStdString(program),
                         [&] { clickIn(dialog, QStringLiteral("BUTTON_SYNC_%1").arg(link)); });
            }
            break;
        }
        case 3: // the lighting effect
            chooseEffect((effect_ + 1 + static_cast<int>(random() % 18)) % 20);
            break;
        case 4: // high brightness
            clickIn(lighting(), QStringLiteral("BUTTON_HIBRIGHT"));
            break;
        case 5: // the colour of the one-colour effect, typed in
            if (effect_ != kSingleColour) {
                chooseEffect(kSingleColour);
            } else {
                QWidget& editor = lighting();
                const std::array<int, 3> colour = {(edits_ * 37) % 256, (edits_ * 91) % 256, 200};
                const std::array boxes = {"EDIT_R", "EDIT_G", "EDIT_B"};
                // Set whole, so that no pause in typing reads the boxes half done.
                for (std::size_t i = 0; i < boxes.size(); ++i)
                    editor.findChild<QLineEdit*>(QString::fromLatin1(boxes[i]))
                        ->setText(QString::number(colour[i]));
                QTest::keyClick(editor.findChild<QLineEdit*>(QStringLiteral("EDIT_B")),
                                Qt::Key_Return);
                QCoreApplication::processEvents(); // the editor hears of the key
            }
            break;
        default: { // a link removed, when there is one
            onPage();
            for (int slot = 1; slot <= static_cast<int>(kLinkCount); ++slot) {
                CBitmapBtn* link =
                    findButton(test_.host, QStringLiteral("BUTTON_SYNC%1").arg(slot));
                if (link && link->isEnabled()) {
                    click(QStringLiteral("BUTTON_SYNC%1").arg(slot));
                    click(QStringLiteral("BUTTON_DELETE"));
                    ++edits_;
                    return;
                }
            }
            return any(random);
        }
        }
        ++edits_;
    }

    void chooseEffect(int effect) {
        QWidget& editor = lighting();
        clickIn(editor, QStringLiteral("BUTTON_MENU"));
        effect_ = effect;
        SendMessage(&editor, msg::kMenuPick, makeParam(0, static_cast<std::uint16_t>(effect)), 0);
    }

    static constexpr int kSingleColour = 16;

    bool hasFreeLink() {
        onPage();
        for (int slot = 1; slot <= static_cast<int>(kLinkCount); ++slot)
            if (!findButton(test_.host, QStringLiteral("BUTTON_SYNC%1").arg(slot))->isEnabled())
                return true;
        return false;
    }

    std::size_t anyKey(std::mt19937& random) {
        for (;;) {
            const std::size_t key = 16 + random() % 60;
            if (!isAbsentKey(key))
                return key;
        }
    }

private:
    PageUndoTest& test_;
    int effect_;
    int edits_ = 0;
    std::set<std::size_t> changedKeys_;
    std::set<std::size_t> launchKeys_;
};

TEST_F(PageUndoTest, TwentyUndosGiveBackTheSavedProfileAndTwentyRedosTheEdits) {
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    click("BUTTON_PROFILE_1");
    ASSERT_TRUE(waitForKeyboard([](const QJsonObject& s) { return activeSlot(s) == 1; }));
    CBitmapBtn* undo = findButton(host, QStringLiteral("BUTTON_UNDO"));
    CBitmapBtn* redo = findButton(host, QStringLiteral("BUTTON_REDO"));
    ASSERT_TRUE(undo && redo);
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    // The profile starts in the one-colour effect, whose colour the keyboard
    // then holds and must get back.
    Edits edits(*this, 0);
    edits.chooseEffect(Edits::kSingleColour);
    edits.onPage();
    click("BUTTON_APPLY");
    settle();
    const PROFILE_DATA saved = readProfile(u"Profile 1");
    ASSERT_EQ(saved.lightInfo.effect, Edits::kSingleColour);
    const QJsonArray savedOnKeyboard = slotOne(state());
    const QString undoneAll = undo->toolTip();

    constexpr int kSteps = 20;
    std::mt19937 random(2026);
    for (int step = 0; step < kSteps; ++step) {
        edits.any(random);
        ASSERT_FALSE(HasFatalFailure()) << "edit " << step;
    }
    edits.onPage();
    click("BUTTON_APPLY");
    settle();
    const PROFILE_DATA edited = readProfile(u"Profile 1");
    const QJsonArray editedOnKeyboard = slotOne(state());
    ASSERT_FALSE(sameProfile(saved, edited));

    // Undo by button and by both keys, redo by button and by the three keys,
    // in the page's window (the file choosers made it lose the focus).
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    for (int step = 0; step < kSteps; ++step) {
        ASSERT_TRUE(undo->isEnabled()) << step;
        if (step % 2 == 0)
            click("BUTTON_UNDO");
        else
            QTest::keyClick(&host, Qt::Key_Z, Qt::ControlModifier);
    }
    EXPECT_EQ(undo->toolTip(), undoneAll);
    click("BUTTON_APPLY");
    ASSERT_TRUE(
        waitForKeyboard([&](const QJsonObject& s) { return slotOne(s) == savedOnKeyboard; }));
    EXPECT_TRUE(sameProfile(readProfile(u"Profile 1"), saved));

    for (int step = 0; step < kSteps; ++step) {
        ASSERT_TRUE(redo->isEnabled()) << step;
        switch (step % 3) {
        case 0:
            click("BUTTON_REDO");
            break;
        case 1:
            QTest::keyClick(&host, Qt::Key_Y, Qt::ControlModifier);
            break;
        default:
            QTest::keyClick(&host, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
            break;
        }
    }
    EXPECT_FALSE(redo->isEnabled());
    click("BUTTON_APPLY");
    ASSERT_TRUE(
        waitForKeyboard([&](const QJsonObject& s) { return slotOne(s) == editedOnKeyboard; }));
    EXPECT_TRUE(sameProfile(readProfile(u"Profile 1"), edited));
    EXPECT_TRUE(violations().isEmpty()) << violations().join(u'\n').toStdString();
}

TEST_F(PageUndoTest, TheButtonsNameTheStepAndEachProfileKeepsItsOwnHistory) {
    click("BUTTON_PROFILE_1");
    ASSERT_TRUE(waitForKeyboard([](const QJsonObject& s) { return activeSlot(s) == 1; }));
    click("KEY_20");
    {
        ModalAnswerer agree(Qt::Key_Return);
        click("BUTTON_DISABLE");
    }
    CBitmapBtn* undo = findButton(host, QStringLiteral("BUTTON_UNDO"));
    CBitmapBtn* redo = findButton(host, QStringLiteral("BUTTON_REDO"));
    const QString keyName = findButton(host, QStringLiteral("BUTTON_KEY_TEXT"))->caption();
    EXPECT_EQ(undo->toolTip(), QStringLiteral("Undo: disable ") + keyName);
    EXPECT_EQ(redo->toolTip(), QStringLiteral("Nothing to redo"));
    click("BUTTON_UNDO");
    EXPECT_EQ(redo->toolTip(), QStringLiteral("Redo: disable ") + keyName);
    EXPECT_EQ(findButton(host, QStringLiteral("BUTTON_FUNC_TEXT"))->caption(), keyName);
    click("BUTTON_REDO");
    click("BUTTON_APPLY");

    // Profile 0 has a history of its own; back on profile 1, its step is there.
    click("BUTTON_PROFILE_0");
    EXPECT_FALSE(undo->isEnabled());
    click("BUTTON_PROFILE_1");
    ASSERT_TRUE(undo->isEnabled());
    click("BUTTON_UNDO");
    click("BUTTON_APPLY");
    settle();
    EXPECT_EQ(readProfile(u"Profile 1").keys[20].state, 0);
}

TEST_F(PageUndoTest, AResetAndAnImportAreStepsToo) {
    click("BUTTON_PROFILE_1");
    ASSERT_TRUE(waitForKeyboard([](const QJsonObject& s) { return activeSlot(s) == 1; }));
    click("KEY_20");
    {
        ModalAnswerer agree(Qt::Key_Return);
        click("BUTTON_DISABLE");
    }
    click("BUTTON_APPLY");
    settle();
    const PROFILE_DATA disabled = readProfile(u"Profile 1");
    ASSERT_EQ(disabled.keys[20].state, 1);

    // The reset saves at once; its undo comes back with the next Apply.
    {
        ModalAnswerer agree(Qt::Key_Return);
        click("BUTTON_RESET");
    }
    settle();
    ASSERT_EQ(readProfile(u"Profile 1").keys[20].state, 0);
    CBitmapBtn* undo = findButton(host, QStringLiteral("BUTTON_UNDO"));
    EXPECT_EQ(undo->toolTip(), QStringLiteral("Undo: reset the profile"));
    click("BUTTON_UNDO");
    click("BUTTON_APPLY");
    settle();
    EXPECT_TRUE(sameProfile(readProfile(u"Profile 1"), disabled));

    QTemporaryDir elsewhere;
    PROFILE_DATA shared = disabled;
    shared.keys[30].state = 1;
    setFieldText(shared.LinkExe[0], u"/usr/bin/true");
    ASSERT_TRUE(WriteProfileFile(DataFolder(), u"Shared", elsewhere.path().toStdString(), shared));
    {
        ModalAnswerer answerer(Qt::Key_Escape, elsewhere.filePath(QStringLiteral("Shared.ini")));
        click("BUTTON_IMPORT");
    }
    EXPECT_EQ(undo->toolTip(), QStringLiteral("Undo: import Shared.ini"));
    click("BUTTON_UNDO");
    click("BUTTON_APPLY");
    settle();
    EXPECT_TRUE(sameProfile(readProfile(u"Profile 1"), disabled));
}

TEST_F(PageUndoTest, AChangeMadeOnTheKeyboardIsNoStep) {
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    click("BUTTON_PROFILE_1");
    ASSERT_TRUE(waitForKeyboard([](const QJsonObject& s) { return activeSlot(s) == 1; }));
    click("BUTTON_BACKLIGHT");
    QWidget& editor = *host.findChild<QWidget*>(QStringLiteral("VORNIK_Lighting_Dlg"));
    CBitmapBtn* highBrightness = editor.findChild<CBitmapBtn*>(QStringLiteral("BUTTON_HIBRIGHT"));
    const bool wasHigh = highBrightness->isChecked();
    QTest::mouseClick(highBrightness, Qt::LeftButton, {}, highBrightness->rect().center());
    ctl({QStringLiteral("brightness"), QStringLiteral("1")}); // level 2, on the keyboard
    settle();
    CBitmapBtn* undo = findButton(host, QStringLiteral("BUTTON_UNDO"));
    EXPECT_EQ(undo->toolTip(), QStringLiteral("Undo: high brightness"));
    QTest::keyClick(&host, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(highBrightness->isChecked(), wasHigh);
    EXPECT_FALSE(undo->isEnabled());
    QTest::mouseClick(editor.findChild<CBitmapBtn*>(QStringLiteral("BUTTON_APPLY")),
                      Qt::LeftButton);
    settle();
    EXPECT_EQ(readProfile(u"Profile 1").lightInfo.brightness, 2);
}

} // namespace
} // namespace vornik::test
