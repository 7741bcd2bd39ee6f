// The page without a pointer: Tab through the controls in reading order,
// the arrow keys over the keyboard picture, Space and Enter to press, and a
// visible mark on the focused control.
#include "tests/integration/pages/PageShown.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace vornik::test {
namespace {

class PageKeyboardTest : public PageShown<> {
protected:
    void SetUp() override { showPage(true); }

    static QString focused() {
        QWidget* widget = QApplication::focusWidget();
        return widget ? widget->objectName() : QString();
    }
    void key(Qt::Key key) {
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : &frame, key);
        QCoreApplication::processEvents();
    }
    // Tabs on until `name` has the focus, as a user would, at most a lap.
    bool tabTo(const QString& name) {
        for (int i = 0; i < 60; ++i) {
            if (focused() == name)
                return true;
            key(Qt::Key_Tab);
        }
        return false;
    }
    bool tabToAKey() {
        for (int i = 0; i < 60; ++i) {
            if (focused().startsWith(QLatin1String("KEY_")))
                return true;
            key(Qt::Key_Tab);
        }
        return false;
    }
};

TEST_F(PageKeyboardTest, AKeyIsChosenAndDisabledWithoutThePointer) {
    ASSERT_TRUE(tabTo(QStringLiteral("BUTTON_PROFILE_1")));
    key(Qt::Key_Space);
    EXPECT_TRUE(findButton(frame, QStringLiteral("BUTTON_PROFILE_1"))->isChecked());

    // The keyboard picture is one stop; the arrows move inside it by position.
    ASSERT_TRUE(tabToAKey());
    QWidget* start = QApplication::focusWidget();
    key(Qt::Key_Right);
    QWidget* right = QApplication::focusWidget();
    ASSERT_NE(right, start);
    EXPECT_GT(right->x(), start->x());
    EXPECT_LT(std::abs(right->y() - start->y()), 10);
    key(Qt::Key_Down);
    QWidget* below = QApplication::focusWidget();
    EXPECT_GT(below->y(), right->y());
    EXPECT_LT(std::abs(below->geometry().center().x() - right->geometry().center().x()), 40);
    key(Qt::Key_Left);
    key(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), below);

    // Space chooses the key; its name is what the page shows for it.
    key(Qt::Key_Space);
    auto* chosen = dynamic_cast<CBitmapBtn*>(below);
    ASSERT_NE(chosen, nullptr);
    EXPECT_TRUE(chosen->isChecked());
    const QString name = QAccessible::queryAccessibleInterface(chosen)->text(QAccessible::Name);
    EXPECT_EQ(findButton(frame, QStringLiteral("BUTTON_KEY_TEXT"))->caption(), name);

    // The mark in the skin's accent on the focused control.
    const QImage picture = chosen->grab().toImage();
    EXPECT_EQ(picture.pixelColor(1, picture.height() / 2), QColor(0x00, 0xb8, 0xff));

    // Enter presses the focused Disable; the question is answered by key too.
    ASSERT_TRUE(tabTo(QStringLiteral("BUTTON_DISABLE")));
    {
        ModalAnswerer agree(Qt::Key_Return);
        key(Qt::Key_Return);
        EXPECT_EQ(agree.boxes, 1);
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(chosen)->text(QAccessible::Name),
              name + QStringLiteral(", disabled"));
    // Back from the question (here, without a window manager, by hand), the
    // focus is where it was.
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    EXPECT_EQ(focused(), QStringLiteral("BUTTON_DISABLE"));
    // The Tab stop of the picture is the key last moved to.
    ASSERT_TRUE(tabToAKey());
    EXPECT_EQ(QApplication::focusWidget(), chosen);
}

} // namespace
} // namespace vornik::test
