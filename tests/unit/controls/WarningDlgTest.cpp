// The warning box with the default skin: what each kind shows, what it
// answers, which kinds move, and the main frame's own variant.
#include "controls/CWarningDlg.h"
#include "markup/DescriptionFiles.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

namespace vornik {
namespace {

namespace fs = std::filesystem;

// Both folders come from build settings. The device folder holds the pages' skin documents, and
// the program folder holds the main frame's.
const fs::path kProgramFolder = VORNIK_TEST_PROGRAM_DIR;
const fs::path kDeviceFolder = VORNIK_TEST_DEVICE_DIR;

// QRect's right() and bottom() are inclusive, so the loops visit exactly width times height
// pixels. Both images are converted to RGB32 first, so differences in format or alpha are not
// counted.
int differingPixels(const QImage& a, const QImage& b, const QRect& rect) {
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += left.pixel(x, y) != right.pixel(x, y);
    return count;
}

// The pages' documents and images, as the page library loads them.
class WarningDlgTest : public ::testing::Test {
protected:
    // Loads two separate skin sets: the pages' buttons, strings and skins from the device folder,
    // and the frame's buttons and skins from the program folder.
    void SetUp() override {
        pages.folder = kDeviceFolder;
        loadDescription(pages.buttons, kDeviceFolder / "Buttons.xml");
        loadDescription(pages.strings, kDeviceFolder / "Strings.xml");
        loadDescription(pageSkins, kDeviceFolder / "Skins.xml");
        frame.folder = kProgramFolder;
        loadDescription(frame.buttons, kProgramFolder / "FrameButtons.xml");
        loadDescription(frameSkins, kProgramFolder / "FrameSkins.xml");
    }

    // Builds a box of the given kind from the page skins, with no parent and empty strings. Its
    // error reporter increments errors, so a test can assert that the skin loaded without a
    // report.
    std::unique_ptr<CWarningDlg> pageWarning(int kind) {
        return std::make_unique<CWarningDlg>(
            pages, WarningSkin{pageSkins, kDeviceFolder / "Skins/Warn"}, nullptr, QString(),
            QString(), kind, [this](QWidget&) { ++errors; });
    }

    // Runs the box modally and does `user` to it once it shows.
    static int answer(CWarningDlg& dialog, const std::function<void(CWarningDlg&)>& user) {
        // A zero-delay single shot runs only after DoModal's event loop has started, so the user's
        // action reaches a box that is already showing. DoModal then returns the answer.
        QTimer::singleShot(0, &dialog, [&] { user(dialog); });
        return dialog.DoModal();
    }

    // Clicks the centre of the button. On a null button the ASSERT fails the test and returns from
    // this helper only.
    static void click(CBitmapBtn* button) {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    SkinDocuments pages;
    MarkupDoc pageSkins;
    SkinDocuments frame;
    MarkupDoc frameSkins;
    // Counts calls of the error reporter for boxes made by pageWarning.
    int errors = 0;
};

TEST_F(WarningDlgTest, EachKindShowsItsButtonsAndMessage) {
    const struct {
        int kind;
        std::vector<std::u16string_view> buttons;
        const char* message;
    } cases[] = {
        {0, {u"BUTTON_OK", u"BUTTON_CANCEL", u"BUTTON_EXIT"}, "unsaved changes"},
        {1, {u"BUTTON_OK", u"BUTTON_CANCEL", u"BUTTON_EXIT"}, "unsaved changes"},
        {4, {u"BUTTON_OK", u"BUTTON_CANCEL", u"BUTTON_EXIT"}, "unsaved changes"},
        {5, {u"BUTTON_OK", u"BUTTON_CANCEL", u"BUTTON_EXIT"}, "factory settings"},
        {6, {u"BUTTON_OK_3", u"BUTTON_EXIT"}, "80 events"},
        {7, {u"BUTTON_OK_3", u"BUTTON_EXIT"}, "1 and 32767"},
        {8, {u"BUTTON_OK", u"BUTTON_CANCEL", u"BUTTON_EXIT"}, "off"},
        {9, {u"BUTTON_OK", u"BUTTON_CANCEL", u"BUTTON_EXIT"}, "Restore"},
        {12, {u"BUTTON_OK_3", u"BUTTON_EXIT"}, "unsaved changes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto dialog = pageWarning(c.kind);
        for (const auto key : c.buttons)
            EXPECT_NE(dialog->button(key), nullptr)
                << QString::fromStdU16String(std::u16string(key)).toStdString();
        // The single-OK button exists exactly for the kinds whose list names it: 6, 7 and 12 here.
        EXPECT_EQ(dialog->button(u"BUTTON_OK_3") != nullptr,
                  std::find(c.buttons.begin(), c.buttons.end(), u"BUTTON_OK_3") != c.buttons.end());
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Alert"))
            << "its title, WARN_STRING WARNING";
        EXPECT_TRUE(dialog->message().contains(QString::fromLatin1(c.message)))
            << dialog->message().toStdString();
        // Title and message are drawn over the picture, where the kind puts them.
        const QImage shown = dialog->grab().toImage();
        // Kinds 8 and 9 place their text in a different spot from all other kinds, so the
        // rectangle checked depends on the kind.
        const QRect messageRect =
            c.kind == 8 || c.kind == 9 ? QRect(734, 497, 220, 37) : QRect(150, 140, 436, 32);
        // More than 50 changed pixels in the message area shows that text was painted over the
        // background picture.
        EXPECT_GT(differingPixels(shown, dialog->background(), messageRect), 50);
    }
    EXPECT_EQ(errors, 0);
}

// Agreeing answers 1, whether by an OK button or Return. Exit, Cancel, Escape and closing the
// window all answer 2.
TEST_F(WarningDlgTest, AnswersOneWhenTheUserAgreesAndTwoOtherwise) {
    const struct {
        int kind;
        std::function<void(CWarningDlg&)> user;
        int expected;
    } cases[] = {
        {7, [](CWarningDlg& d) { click(d.button(u"BUTTON_OK_3")); }, 1},
        {7, [](CWarningDlg& d) { QTest::keyClick(&d, Qt::Key_Return); }, 1},
        {7, [](CWarningDlg& d) { click(d.button(u"BUTTON_EXIT")); }, 2},
        {7, [](CWarningDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 2},
        {1, [](CWarningDlg& d) { click(d.button(u"BUTTON_OK")); }, 1},
        {1, [](CWarningDlg& d) { click(d.button(u"BUTTON_CANCEL")); }, 2},
        {8, [](CWarningDlg& d) { click(d.button(u"BUTTON_OK")); }, 1},
        {9, [](CWarningDlg& d) { click(d.button(u"BUTTON_CANCEL")); }, 2},
        {5, [](CWarningDlg& d) { d.close(); }, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const auto dialog = pageWarning(c.kind);
        EXPECT_EQ(answer(*dialog, c.user), c.expected);
    }
}

// A drag of 30 by 20 pixels moves the box for every kind below 8. Kinds 8 and 9 stay where they
// are and report that they cannot be dragged.
TEST_F(WarningDlgTest, KindsEightAndNineStayPutTheOthersMove) {
    for (const int kind : {0, 5, 7, 8, 9}) {
        SCOPED_TRACE(kind);
        const auto dialog = pageWarning(kind);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        const QPoint before = dialog->pos();
        // Press where no button is: on the title for the box, on the bubble for the others.
        const QPoint start = kind >= 8 ? QPoint(640, 540) : QPoint(60, 200);
        QTest::mousePress(dialog.get(), Qt::LeftButton, {}, start);
        QTest::mouseMove(dialog.get(), start + QPoint(30, 20));
        QTest::mouseRelease(dialog.get(), Qt::LeftButton, {}, start + QPoint(30, 20));
        EXPECT_EQ(dialog->pos() != before, kind < 8);
        EXPECT_EQ(dialog->isDraggable(), kind < 8);
    }
}

// Kind 8 gets a window mask from its outline file: 10,10 lies outside the bubble and 700,540
// inside it. Kind 1 has no mask.
TEST_F(WarningDlgTest, ShapedKindsTakeTheirOutlineAndReportAMissingOne) {
    const auto shaped = pageWarning(8);
    EXPECT_FALSE(shaped->mask().isEmpty());
    EXPECT_FALSE(shaped->mask().contains(QPoint(10, 10)))
        << "the page around the bubble is cut away";
    EXPECT_TRUE(shaped->mask().contains(QPoint(700, 540)));
    EXPECT_TRUE(pageWarning(1)->mask().isEmpty()) << "the others stay rectangular";
    EXPECT_EQ(errors, 0);

    MarkupDoc broken; // a skin without images: an empty window that still answers
    CWarningDlg dialog(pages, WarningSkin{broken, kDeviceFolder / "Skins/Warn"}, nullptr, {}, {}, 9,
                       [this](QWidget&) { ++errors; });
    // An outline that cannot be built calls the reporter exactly once, and the box is still
    // created.
    EXPECT_EQ(errors, 1) << "the outline that cannot be built is reported once";
    EXPECT_EQ(answer(dialog, [](CWarningDlg& d) { QTest::keyClick(&d, Qt::Key_Return); }), 1);
}

// The third WarningSkin value selects the frame's variant. No error reporter is passed here.
TEST_F(WarningDlgTest, FramesVariantShowsOnlyItsPictureAndTitleLabel) {
    CWarningDlg dialog(frame, WarningSkin{frameSkins, kProgramFolder / "FrameSkins/Warn", true},
                       nullptr, {}, {}, 0);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("No keyboard")) << "its title label's caption";
    EXPECT_NE(dialog.button(u"BUTTON_OK_3"), nullptr);
    ASSERT_NE(dialog.button(u"TEXT_TITLE"), nullptr);
    EXPECT_EQ(dialog.button(u"TEXT_TITLE")->caption(), QStringLiteral("No keyboard"));
    // This variant has no Exit button, and its window title comes from the TEXT_TITLE label's
    // caption.
    EXPECT_EQ(dialog.button(u"BUTTON_EXIT"), nullptr);
    EXPECT_EQ(dialog.size(), QSize(640, 260));
    // Zero changed pixels in this strip means the box paints no title or message over its picture.
    EXPECT_EQ(
        differingPixels(dialog.grab().toImage(), dialog.background(), QRect(150, 100, 300, 20)), 0)
        << "it draws no text of its own";
    // The keypad Enter key agrees just as Return does.
    EXPECT_EQ(answer(dialog, [](CWarningDlg& d) { QTest::keyClick(&d, Qt::Key_Enter); }), 1);
}

// A skin whose pictures are gone must still give a box a person can see and
// answer, never a window of no size: the box holds all its controls, each
// answering button has a place inside it, and a click there answers.
TEST_F(WarningDlgTest, WithoutItsPictureTheBoxStillHoldsItsButtons) {
    MarkupDoc noImages;
    SkinDocuments nothing; // no descriptors, no texts either
    const struct {
        const char* name;
        SkinDocuments& documents;
        bool frameVariant;
        int kind;
        std::u16string_view agree;
    } cases[] = {
        {"frame's own", frame, true, 0, u"BUTTON_OK_3"},
        {"yes and no", pages, false, 1, u"BUTTON_OK"},
        {"single OK", pages, false, 7, u"BUTTON_OK_3"},
        {"no descriptors", nothing, true, 0, u"BUTTON_OK_3"},
        {"no descriptors, yes and no", nothing, false, 5, u"BUTTON_OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The skin document is empty, so there is no background picture, and the box must size and
        // lay itself out without one.
        CWarningDlg dialog(c.documents, WarningSkin{noImages, kProgramFolder, c.frameVariant},
                           nullptr, {}, {}, c.kind);
        ASSERT_TRUE(dialog.background().isNull());
        // Even without a picture, the box is at least 200 by 100.
        EXPECT_GE(dialog.width(), 200);
        EXPECT_GE(dialog.height(), 100);
        // Every child that takes clicks, or that has a size, must have a non-empty geometry that
        // lies wholly inside the box.
        for (const QWidget* child : dialog.findChildren<QWidget*>()) {
            if (child->testAttribute(Qt::WA_TransparentForMouseEvents) &&
                child->geometry().isEmpty())
                continue; // a label without a place holds nothing
            EXPECT_FALSE(child->geometry().isEmpty());
            EXPECT_TRUE(dialog.rect().contains(child->geometry()))
                << child->geometry().x() << "," << child->geometry().y();
        }
        ASSERT_NE(dialog.button(c.agree), nullptr);
        const QPoint at = dialog.button(c.agree)->geometry().center();
        EXPECT_EQ(answer(dialog,
                         [at](CWarningDlg& d) {
                             // The click goes to the window at the button's centre, as a real
                             // click would, instead of straight to the button widget.
                             QTest::mouseClick(d.windowHandle(), Qt::LeftButton, {}, at);
                             // A click that missed leaves nobody to answer.
                             QTimer::singleShot(2000, &d, [&d] { d.done(0); });
                         }),
                  1);
    }
}

} // namespace
} // namespace vornik
