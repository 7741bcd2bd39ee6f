// The keyboard picture in the user's own layout: the caps of letters, digits
// and punctuation print what the X server's layout types, the keys are named
// by it, and both follow setxkbmap while the page is open.
#include "controls/KeyLegendPrint.h"
#include "markup/DescriptionFiles.h"
#include "tests/integration/pages/PageShown.h"
#include "tests/support/VirtualDisplay.h"

#include <QAccessible>
#include <QImage>
#include <QPainter>

#include <memory>

#include <gtest/gtest.h>

namespace vornik::test {
namespace {

struct KeyCase {
    const char* key; // the key's button
    KeyCapLegend cap;
    const char* name; // what the page and screen readers call it
};

struct LayoutCase {
    const char* layout;
    KeyCase keys[3]; // the US places Y, Q and ;
};

const LayoutCase kLayouts[] = {
    {"de",
     {{"KEY_43", {.main = U'Z'}, "Z"},
      {"KEY_38", {.main = U'Q'}, "Q"},
      {"KEY_68", {.main = U'Ö'}, "Ö"}}},
    {"fr",
     {{"KEY_43", {.main = U'Y'}, "Y"},
      {"KEY_38", {.main = U'A'}, "A"},
      {"KEY_68", {.main = U'M'}, "M"}}},
    {"ru",
     {{"KEY_43", {.main = U'Н', .latin = U'Y'}, "Н"},
      {"KEY_38", {.main = U'Й', .latin = U'Q'}, "Й"},
      {"KEY_68", {.main = U'Ж', .latin = U';'}, "Ж"}}},
    {"us",
     {{"KEY_43", {.main = U'Y'}, "Y"},
      {"KEY_38", {.main = U'Q'}, "Q"},
      {"KEY_68", {.main = U';', .shifted = U':'}, ";"}}},
};

class PageLayoutsTest : public PageShown<> {
protected:
    void SetUp() override {
        ASSERT_TRUE(VirtualDisplay::available()) << "Xvfb is needed (scripts/setup.sh)";
        display_ = std::make_unique<VirtualDisplay>();
        ASSERT_FALSE(display_->name().isEmpty()) << "Xvfb did not start";
        // The layout is the X server's; the page itself draws offscreen.
        qputenv("DISPLAY", display_->name().toLocal8Bit());
        setLayout("us");
        showPage();
        QTest::mouseClick(findButton(frame, QStringLiteral("BUTTON_PROFILE_1")), Qt::LeftButton);
    }

    void setLayout(const char* layout) {
        ChildProcess tool(QStringLiteral("setxkbmap"),
                          {QStringLiteral("-display"), display_->name(), QStringLiteral("-layout"),
                           QString::fromLatin1(layout)});
        ASSERT_TRUE(tool.waitForExit());
        ASSERT_EQ(tool.exitCode(), 0);
    }

    CBitmapBtn& key(const char* name) { return *findButton(frame, QString::fromLatin1(name)); }

    static QString accessibleName(QWidget& widget) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&widget);
        return face ? face->text(QAccessible::Name) : QString();
    }

    // The key as it is drawn, and as its blank cap with `cap` printed on it.
    static std::pair<QImage, QImage> drawnAndExpected(CBitmapBtn& button, const KeyCapLegend& cap,
                                                      const QColor& colour) {
        const QImage drawn = button.grab().toImage();
        const KeyCapLegend shown = button.legend();
        button.setLegend({}, {colour, colour, colour, colour});
        QImage expected = button.grab().toImage();
        button.setLegend(shown, {colour, colour, colour, colour});
        QPainter painter(&expected);
        printKeyLegend(painter, button.rect(), cap, button.captionFont().family(), colour);
        return {drawn, expected};
    }

    std::unique_ptr<VirtualDisplay> display_;
};

TEST_F(PageLayoutsTest, CapsAndNamesFollowTheLayoutWhileThePageIsOpen) {
    MarkupDoc keyboard;
    ASSERT_TRUE(loadDescription(keyboard, deviceBuildFolder() / "KeyboardButtons.xml"));
    const auto colours = readKeyLegendColours(keyboard);
    ASSERT_TRUE(colours) << "the skin leaves the layout's caps blank";
    QTest::mouseClick(&key("KEY_43"), Qt::LeftButton);
    CBitmapBtn* keyText = findButton(frame, QStringLiteral("BUTTON_KEY_TEXT"));
    ASSERT_NE(keyText, nullptr);

    for (const LayoutCase& layout : kLayouts) {
        SCOPED_TRACE(layout.layout);
        setLayout(layout.layout);
        ASSERT_TRUE(processEventsUntil([&] {
            return key("KEY_68").legend() == layout.keys[2].cap;
        })) << "the page did not follow the new layout";
        for (const KeyCase& k : layout.keys) {
            SCOPED_TRACE(k.key);
            CBitmapBtn& button = key(k.key);
            EXPECT_EQ(button.legend(), k.cap);
            EXPECT_EQ(accessibleName(button), QString::fromUtf8(k.name));
            // The selected key (Y's place) prints in the pressed colour.
            const QColor& colour = button.isChecked() ? colours->down : colours->normal;
            const auto [drawn, expected] = drawnAndExpected(button, k.cap, colour);
            EXPECT_EQ(drawn, expected) << "the cap does not print its legend";
        }
        // The selected key's name on the page follows as well.
        EXPECT_EQ(keyText->caption(), QString::fromUtf8(layout.keys[0].name));
    }
}

} // namespace
} // namespace vornik::test
