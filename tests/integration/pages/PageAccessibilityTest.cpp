// What a screen reader finds on the page and in its editors through Qt's
// accessibility interfaces (which the AT-SPI bridge passes on): every
// control named, with its role and state, and usable through its action.
#include "tests/integration/pages/PageShown.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCoreApplication>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace vornik::test {
namespace {

// Fixture that shows the page before each test and reaches its controls through Qt's accessibility
// interfaces, the same ones a screen reader queries, rather than through the widgets' own methods.
class PageAccessibilityTest : public PageShown<> {
protected:
    void SetUp() override { showPage(); }

    // EXPECT_NE is used rather than ASSERT_NE because gtest's ASSERT macros only compile in
    // functions returning void, and this helper returns a reference.
    static QAccessibleInterface& accessible(QWidget* widget) {
        QAccessibleInterface* found = QAccessible::queryAccessibleInterface(widget);
        EXPECT_NE(found, nullptr);
        return *found;
    }
    // Looks the button up by object name under the frame. The name is streamed into the failure
    // message, so a missing control is named in the report.
    QAccessibleInterface& control(const char* name) {
        CBitmapBtn* button = findButton(frame, QString::fromLatin1(name));
        EXPECT_NE(button, nullptr) << name;
        return accessible(button);
    }
    // Presses through the action interface as assistive technology does, then processes pending
    // events so the action's effects are applied before the caller checks state.
    static void press(QAccessibleInterface& control) {
        ASSERT_NE(control.actionInterface(), nullptr);
        control.actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
    }

    // The visible controls of `window` a user acts on that have no name.
    static QStringList unnamed(QWidget& window) {
        QStringList found;
        for (QWidget* child : window.findChildren<QWidget*>()) {
            // Hidden and zero-size children are skipped, since they are not offered to a user.
            if (!child->isVisibleTo(&window) || child->rect().isEmpty())
                continue;
            QAccessibleInterface* control = QAccessible::queryAccessibleInterface(child);
            if (!control)
                continue;
            const QAccessible::Role role = control->role();
            // Only roles a user operates count, so static text and containers may stay unnamed.
            const bool acts = role == QAccessible::Button || role == QAccessible::CheckBox ||
                              role == QAccessible::EditableText || role == QAccessible::List ||
                              role == QAccessible::Slider;
            // Whitespace-only names count as missing. Each entry pairs the object name with the
            // numeric role, for example "BUTTON_X (role 43)" for QAccessible::Button.
            if (acts && control->text(QAccessible::Name).trimmed().isEmpty())
                found << child->objectName() + QStringLiteral(" (role ") + QString::number(role) +
                             QStringLiteral(")");
        }
        return found;
    }
};

// Each row gives the control's expected role and spoken name. The undo button's name states that
// there is nothing to undo yet.
TEST_F(PageAccessibilityTest, ControlsHaveRolesNamesAndStates) {
    const struct {
        const char* control;
        QAccessible::Role role;
        const char* name;
    } cases[] = {
        {"BUTTON_CLOSE", QAccessible::Button, "Close"},
        {"BUTTON_MIN", QAccessible::Button, "Minimise"},
        {"BUTTON_PREVIOUS", QAccessible::Button, "Previous device"},
        {"BUTTON_UNDO", QAccessible::Button, "Nothing to undo"},
        {"BUTTON_APPLY", QAccessible::Button, "Apply"},
        {"BUTTON_PROFILE_1", QAccessible::Button, "Profile 1"},
        {"BUTTON_SYNC1", QAccessible::Button, "Linked program 1"},
    };
    for (const auto& c : cases) {
        QAccessibleInterface& found = control(c.control);
        EXPECT_EQ(found.role(), c.role) << c.control;
        EXPECT_EQ(found.text(QAccessible::Name), QString::fromUtf8(c.name)) << c.control;
    }
    EXPECT_TRUE(control("BUTTON_PREVIOUS").state().disabled);
    EXPECT_EQ(control("BUTTON_KEY_TEXT").role(), QAccessible::StaticText);

    // The profile tab is pressed through its action, as a screen reader does.
    press(control("BUTTON_PROFILE_1"));
    // Checking tab 1 must also uncheck tab 0, so the profile tabs behave as one exclusive group.
    EXPECT_TRUE(control("BUTTON_PROFILE_1").state().checked);
    EXPECT_FALSE(control("BUTTON_PROFILE_0").state().checked);

    // A key says its name and what it does.
    QAccessibleInterface& key = accessible(findKey(frame, 20));
    // The first name is kept so the later checks can see that disabling the key appends ",
    // disabled" and restoring defaults removes it again.
    const QString keyName = key.text(QAccessible::Name);
    ASSERT_FALSE(keyName.isEmpty());
    press(key);
    EXPECT_TRUE(key.state().checked);
    {
        // The answerer lives only inside this block, so its Return answer covers just the prompt
        // raised by this press.
        ModalAnswerer agree(Qt::Key_Return);
        press(control("BUTTON_DISABLE"));
    }
    EXPECT_EQ(key.text(QAccessible::Name), keyName + QStringLiteral(", disabled"));
    {
        ModalAnswerer agree(Qt::Key_Return);
        press(control("BUTTON_DEFAULT"));
    }
    EXPECT_EQ(key.text(QAccessible::Name), keyName);
}

TEST_F(PageAccessibilityTest, EveryControlOfThePageAndItsEditorsHasAName) {
    // Selects profile 1 and key 20 first, so the scan covers the page as it looks with a key
    // chosen.
    press(control("BUTTON_PROFILE_1"));
    press(accessible(findKey(frame, 20)));
    QWidget& page = *findPage(frame);
    // unnamed is called a second time only to build the failure message that lists the offending
    // controls.
    EXPECT_TRUE(unnamed(page).isEmpty()) << unnamed(page).join(u'\n').toStdString();
    const struct {
        const char* opener;
        const char* window;
    } editors[] = {
        {"BUTTON_BACKLIGHT", "VORNIK_Lighting_Dlg"},
        {"BUTTON_SYNC", "SYNC_DLG"},
        {"BUTTON_KEYASSIGNMENT", "KEY_ASSIGNMENT"},
        {"BUTTON_MACRO", "VORNIK_Macro_Dlg"},
    };
    // Each editor is opened from its page button, scanned, then closed with its own cancel button
    // so it is not left open while the next one is checked.
    for (const auto& editor : editors) {
        press(control(editor.opener));
        QWidget* window = findShownWindow(frame, QString::fromLatin1(editor.window));
        ASSERT_NE(window, nullptr) << editor.window;
        EXPECT_TRUE(unnamed(*window).isEmpty()) << editor.window << ":\n"
                                                << unnamed(*window).join(u'\n').toStdString();
        CBitmapBtn* cancel = window->findChild<CBitmapBtn*>(QStringLiteral("BUTTON_CANCEL"));
        ASSERT_NE(cancel, nullptr);
        press(accessible(cancel));
    }
}

} // namespace
} // namespace vornik::test
