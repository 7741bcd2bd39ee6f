// The page and its editors in every language the suite ships: each text is
// the translation's, and every caption shows whole in its control.
#include "tests/integration/pages/PageShown.h"

#include <QCoreApplication>
#include <QDialog>
#include <QTest>

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace vornik::test {
namespace {

struct Language {
    const char* locale; // LANG as a user has it
    const char* apply;  // the page's Apply button in that language
    const char* close;  // the tooltip of the page's picture-only Close button
};

class PageLanguagesTest : public PageShown<::testing::TestWithParam<Language>> {
protected:
    void SetUp() override {
        // Each case runs in a process of its own: the texts are read once.
        qputenv("LANG", GetParam().locale);
        qunsetenv("LANGUAGE");
        qunsetenv("LC_ALL");
        qunsetenv("LC_MESSAGES");
        showPage();
    }

    void click(const char* name) {
        CBitmapBtn* button = findButton(frame, QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCoreApplication::processEvents();
    }
    void closeWith(QWidget& window, const char* name) {
        auto* button = window.findChild<CBitmapBtn*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCoreApplication::processEvents();
    }

    // Every shown caption of `window` that does not fit its control. A control
    // the skin gives no place shows nothing.
    static QStringList overflowing(QWidget& window) {
        QStringList cut;
        // Not every widget is a skinned button, and the buttons carry no
        // meta-object of their own for findChildren to tell them by.
        for (QWidget* child : window.findChildren<QWidget*>())
            if (auto* button = dynamic_cast<CBitmapBtn*>(child);
                button && button->isVisibleTo(&window) && !button->rect().isEmpty() &&
                !button->captionFits())
                cut << button->objectName() + QStringLiteral(" \"") + button->caption() +
                           QStringLiteral("\"");
        return cut;
    }
};

TEST_P(PageLanguagesTest, EveryCaptionOfThePageAndItsEditorsShowsWhole) {
    EXPECT_EQ(findButton(frame, QStringLiteral("BUTTON_APPLY"))->caption(),
              QString::fromUtf8(GetParam().apply));
    EXPECT_EQ(findButton(frame, QStringLiteral("BUTTON_CLOSE"))->toolTip(),
              QString::fromUtf8(GetParam().close));
    click("BUTTON_PROFILE_1");
    click("KEY_20");
    QWidget& page = *findPage(frame);
    EXPECT_TRUE(overflowing(page).isEmpty()) << overflowing(page).join(u'\n').toStdString();

    const struct {
        const char* opener;
        const char* window;
        const char* closer;
    } editors[] = {
        {"BUTTON_BACKLIGHT", "VORNIK_Lighting_Dlg", "BUTTON_CANCEL"},
        {"BUTTON_SYNC", "SYNC_DLG", "BUTTON_CANCEL"},
        {"BUTTON_KEYASSIGNMENT", "KEY_ASSIGNMENT", "BUTTON_CANCEL"},
        {"BUTTON_MACRO", "VORNIK_Macro_Dlg", "BUTTON_CANCEL"},
    };
    for (const auto& editor : editors) {
        click(editor.opener);
        QWidget* window = findShownWindow(frame, QString::fromLatin1(editor.window));
        ASSERT_NE(window, nullptr) << editor.window;
        EXPECT_TRUE(overflowing(*window).isEmpty())
            << editor.window << ":\n"
            << overflowing(*window).join(u'\n').toStdString();
        closeWith(*window, editor.closer);
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, PageLanguagesTest,
                         ::testing::Values(Language{"en_GB.UTF-8", "Apply", "Close"},
                                           Language{"de_DE.UTF-8", "Übernehmen", "Schließen"},
                                           Language{"fr_FR.UTF-8", "Appliquer", "Fermer"},
                                           Language{"es_ES.UTF-8", "Aplicar", "Cerrar"},
                                           Language{"ru_RU.UTF-8", "Применить", "Закрыть"},
                                           Language{"ja_JP.UTF-8", "適用", "閉じる"},
                                           Language{"zh_CN.UTF-8", "应用", "关闭"}),
                         [](const auto& info) {
                             std::string name = info.param.locale;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
} // namespace vornik::test
