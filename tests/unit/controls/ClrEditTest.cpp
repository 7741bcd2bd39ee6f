// The coloured number edit: which characters it takes, however they come,
// the key releases it posts, and its colours and font.
#include "ControlTestSupport.h"
#include "controls/CClrEdit.h"
#include "controls/ControlMessages.h"
#include "controls/KeyEventVirtualKey.h"
#include "controls/SignedNumberFilter.h"
#include "keys/UsKeyboardLayout.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTest>

#include <string>

#include <gtest/gtest.h>

namespace vornik {
namespace {

using test::MessageRecorder;
using test::SentMessage;

// The edit is given the recorder as its Qt parent, which deletes it together with the recorder.
struct EditFixture {
    EditFixture() {
        parent.resize(200, 60);
        edit->setGeometry(10, 10, 120, 24);
        parent.show();
    }
    MessageRecorder parent;
    CClrEdit* edit = new CClrEdit(&parent);
};

struct TypingCase {
    std::string name;
    QString start;
    int cursor; // where typing starts
    QString typed;
    QString result;
};

// gtest prints this name instead of the raw bytes of the case when a case fails.
void PrintTo(const TypingCase& c, std::ostream* out) {
    *out << c.name;
}

class ClrEditTypingTest : public ::testing::TestWithParam<TypingCase> {};

TEST_P(ClrEditTypingTest, KeepsTheCharactersASignedNumberTakes) {
    const TypingCase& c = GetParam();
    EditFixture fixture;
    fixture.edit->setText(c.start);
    fixture.edit->setCursorPosition(c.cursor);
    QTest::keyClicks(fixture.edit, c.typed);
    EXPECT_EQ(fixture.edit->text(), c.result);
}

// A minus is taken anywhere, but only if the text has none yet, so a minus before "5-" is refused
// just as a second one typed after "-5" is.
INSTANTIATE_TEST_SUITE_P(
    ClrEdit, ClrEditTypingTest,
    ::testing::Values(TypingCase{"SecondMinusRefused", "", 0, "-5-", "-5"},
                      TypingCase{"DotRefused", "", 0, "3.5", "35"},
                      TypingCase{"SlashRefused", "", 0, "1/2", "12"},
                      TypingCase{"MinusAfterDigitsTaken", "", 0, "12-3", "12-3"},
                      TypingCase{"MinusBeforeAMinusRefused", "5-", 0, "-", "5-"},
                      TypingCase{"MinusInFrontTaken", "42", 0, "-", "-42"},
                      TypingCase{"LettersPassAsInAnyEdit", "", 0, "a1", "a1"}),
    [](const auto& info) { return info.param.name; });

TEST(ClrEdit, PastedAndInsertedTextIsFilteredTheSameWay) {
    EditFixture fixture;
    // The clipboard is shared, so this text also replaces whatever another test left there.
    QGuiApplication::clipboard()->setText(QStringLiteral("3.5-2-/"));
    fixture.edit->paste();
    // The dot, the second minus and the slash are dropped, and the cursor ends after the four
    // characters that were kept.
    EXPECT_EQ(fixture.edit->text(), QStringLiteral("35-2"));
    EXPECT_EQ(fixture.edit->cursorPosition(), 4);

    fixture.edit->setText(QStringLiteral("-4"));
    fixture.edit->end(false);
    fixture.edit->insert(QStringLiteral("-7.1"));
    // The text already has a minus, so the inserted minus goes together with the dot.
    EXPECT_EQ(fixture.edit->text(), QStringLiteral("-471"));

    fixture.edit->selectAll();
    fixture.edit->insert(QStringLiteral("-9"));
    EXPECT_EQ(fixture.edit->text(), QStringLiteral("-9"))
        << "the old minus went with the selection";
}

struct FilterCase {
    std::string name;
    QString before;
    QString after;
    int cursor;
    QString result;
    int resultCursor;
};

void PrintTo(const FilterCase& c, std::ostream* out) {
    *out << c.name;
}

class SignedNumberFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(SignedNumberFilterTest, KeepsWhatWasThereAndFiltersWhatCameIn) {
    const FilterCase& c = GetParam();
    int cursor = c.cursor;
    // The filter compares the text before and after an edit, keeps what was there, and removes
    // what it refuses from the new part. It moves the cursor back by each character it removed in
    // front of it.
    EXPECT_EQ(FilterSignedNumberEdit(c.before, c.after, &cursor), c.result);
    EXPECT_EQ(cursor, c.resultCursor);
}

INSTANTIATE_TEST_SUITE_P(
    ClrEdit, SignedNumberFilterTest,
    ::testing::Values(FilterCase{"Unchanged", "-12", "-12", 3, "-12", 3},
                      FilterCase{"Deletion", "-12", "-2", 1, "-2", 1},
                      FilterCase{"InsertedDotsGo", "1", "1.2.3", 5, "123", 3},
                      FilterCase{"OnlyTheFirstNewMinus", "", "-1-2", 4, "-12", 3},
                      FilterCase{"AnOldMinusBlocksNewOnes", "4-", "-4-", 1, "4-", 0},
                      FilterCase{"ReplacingTheMinus", "-4", "-9", 2, "-9", 2},
                      FilterCase{"CursorAfterTheInsertStaysPut", "12", "1.x2", 3, "1x2", 2},
                      FilterCase{"CursorOutOfRangeIsClamped", "", "...", 9, "", 0}),
    [](const auto& info) { return info.param.name; });

struct KeyCase {
    std::string name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::uint32_t virtualKey;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class ClrEditKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ClrEditKeyTest, PostsTheReleasedKeysVirtualKey) {
    const KeyCase& c = GetParam();
    EditFixture fixture;
    // keyClick sends both a press and a release. The code is posted, so it only arrives after
    // deliverPosted.
    QTest::keyClick(fixture.edit, c.key, c.modifiers);
    test::deliverPosted();
    // Exactly one key-up is expected, with the virtual key as wParam and 0 as lParam.
    EXPECT_EQ(fixture.parent.only(msg::kEditKeyUp),
              (std::vector<SentMessage>{{msg::kEditKeyUp, c.virtualKey, 0}}));
}

INSTANTIATE_TEST_SUITE_P(
    ClrEdit, ClrEditKeyTest,
    ::testing::Values(
        KeyCase{"Digit", Qt::Key_5, {}, 0x35}, KeyCase{"Zero", Qt::Key_0, {}, 0x30},
        KeyCase{"Letter", Qt::Key_A, {}, 0x41}, KeyCase{"LetterZ", Qt::Key_Z, {}, 0x5A},
        KeyCase{"Enter", Qt::Key_Return, {}, 13},
        KeyCase{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier, 13},
        KeyCase{"Escape", Qt::Key_Escape, {}, 27}, KeyCase{"Backspace", Qt::Key_Backspace, {}, 8},
        KeyCase{"Delete", Qt::Key_Delete, {}, 46}, KeyCase{"Left", Qt::Key_Left, {}, 37},
        KeyCase{"Up", Qt::Key_Up, {}, 38}, KeyCase{"Right", Qt::Key_Right, {}, 39},
        KeyCase{"Down", Qt::Key_Down, {}, 40}, KeyCase{"Minus", Qt::Key_Minus, {}, 0xBD},
        KeyCase{"KeypadMinus", Qt::Key_Minus, Qt::KeypadModifier, 0x6D},
        KeyCase{"KeypadDigit", Qt::Key_5, Qt::KeypadModifier, 0x65},
        KeyCase{"KeypadDivide", Qt::Key_Slash, Qt::KeypadModifier, 0x6F},
        KeyCase{"Period", Qt::Key_Period, {}, 0xBE}, KeyCase{"Space", Qt::Key_Space, {}, 0x20},
        KeyCase{"FunctionKey", Qt::Key_F5, {}, 0x74}),
    [](const auto& info) { return info.param.name; });

TEST(ClrEdit, RepeatedAndUnknownKeysPostNothing) {
    EditFixture fixture;
    // The final argument marks this release as an auto-repeat, which posts nothing. Volume Up
    // below is a key that has no code.
    QKeyEvent repeated(QEvent::KeyRelease, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"), true);
    QApplication::sendEvent(fixture.edit, &repeated);
    QTest::keyClick(fixture.edit, Qt::Key_VolumeUp);
    test::deliverPosted();
    EXPECT_TRUE(fixture.parent.only(msg::kEditKeyUp).empty());
}

struct NativeKeyCase {
    std::string name;
    quint32 x11Keycode; // Linux key code + 8
    Qt::Key qtKey;
    std::uint32_t virtualKey;
};

void PrintTo(const NativeKeyCase& c, std::ostream* out) {
    *out << c.name;
}

class NativeKeyTest : public ::testing::TestWithParam<NativeKeyCase> {};

TEST_P(NativeKeyTest, PhysicalKeysGoThroughTheLayout) {
    const NativeKeyCase& c = GetParam();
    UsKeyboardLayout layout;
    // The native scan code is set to the X11 key code, and the layout turns it into a virtual key
    // in preference to the Qt key.
    const QKeyEvent event(QEvent::KeyRelease, c.qtKey, Qt::NoModifier, c.x11Keycode, 0, 0);
    EXPECT_EQ(VirtualKeyOfKeyEvent(event, layout), c.virtualKey);
}

// The Qt keys are deliberately unrelated where the key code must win.
INSTANTIATE_TEST_SUITE_P(
    ClrEdit, NativeKeyTest,
    ::testing::Values(NativeKeyCase{"LetterA", 30 + 8, Qt::Key_Q, 0x41},
                      NativeKeyCase{"TopRowOne", 2 + 8, Qt::Key_Ampersand, 0x31},
                      NativeKeyCase{"RightControl", 97 + 8, Qt::Key_Control, 0x11},
                      NativeKeyCase{"LeftShift", 42 + 8, Qt::Key_Shift, 0x10},
                      NativeKeyCase{"ArrowLeft", 105 + 8, Qt::Key_Left, 0x25},
                      NativeKeyCase{"Delete", 111 + 8, Qt::Key_Delete, 0x2E},
                      NativeKeyCase{"Keypad5", 76 + 8, Qt::Key_5, 0x65},
                      NativeKeyCase{"UnknownCodeFallsBackToQt", 250 + 8, Qt::Key_Escape, 0x1B}),
    [](const auto& info) { return info.param.name; });

TEST(ClrEdit, DrawsItsTextColourOnItsBackground) {
    EditFixture fixture;
    // Colours are read with red in the lowest byte, so 0xFFFFFF is white and 0 is black, as the
    // pixel checks below confirm.
    EXPECT_EQ(fixture.edit->TextColor(), 0xFFFFFFu);
    EXPECT_EQ(fixture.edit->BackColor(), 0x000000u);
    QFont font = fixture.edit->font();
    EXPECT_EQ(font.pixelSize(), 12);
    EXPECT_EQ(font.weight(), 500);
    EXPECT_EQ(font.family(), QStringLiteral("Tahoma"));
    // Without antialiasing the text is drawn only in its exact colour, so the set of colours found
    // stays small and predictable.
    font.setStyleStrategy(QFont::NoAntialias);
    fixture.edit->setFont(font);
    fixture.edit->setText(QStringLiteral("888"));

    const auto colours = [&] {
        const QImage image = fixture.edit->grab().toImage();
        QList<QRgb> found;
        // A 4-pixel inset leaves out the edit's frame, so only the background and the text are
        // sampled.
        for (int y = 4; y < image.height() - 4; ++y) {
            for (int x = 4; x < image.width() - 4; ++x) {
                if (!found.contains(image.pixel(x, y)))
                    found.push_back(image.pixel(x, y));
            }
        }
        return found;
    };
    QList<QRgb> found = colours();
    EXPECT_TRUE(found.contains(qRgb(0, 0, 0)));
    EXPECT_TRUE(found.contains(qRgb(255, 255, 255)));

    fixture.edit->SetTextColor(0x0000FF); // red
    fixture.edit->SetBackColor(0x204080); // 0x80 red, 0x40 green, 0x20 blue
    found = colours();
    EXPECT_TRUE(found.contains(qRgb(0x80, 0x40, 0x20)));
    EXPECT_TRUE(found.contains(qRgb(255, 0, 0)));
    // White must be gone, which shows the new text colour replaced the old one instead of being
    // added to it.
    EXPECT_FALSE(found.contains(qRgb(255, 255, 255)));
    EXPECT_EQ(fixture.edit->BackColor(), 0x204080u);
}

} // namespace
} // namespace vornik
