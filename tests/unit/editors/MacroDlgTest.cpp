// The macro editor's window: showing a macro, its edit boxes settling after
// typing, Set and its range warning, and recording up to the event limit.
#include "controls/ControlTimers.h"
#include "controls/MessageWindow.h"
#include "editors/CMacroDlg.h"
#include "keys/KeyboardLayout.h"
#include "keys/MacroFile.h"
#include "markup/DescriptionFiles.h"
#include "markup/LocalisedStrings.h"
#include "markup/LookupText.h"
#include "tests/unit/editors/CountingSteps.h"
#include "tests/unit/editors/SkinWithoutHook.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace vornik {
namespace {

using namespace std::chrono_literals;

// Buttons.xml, Strings.xml, Skins.xml and table.xml are all read from this one folder.
const std::filesystem::path kDevice = test::skinFolderWithoutHook();

// Keeps every message the editor sends to its page as a (message, wParam) pair in arrival order,
// so tests can check the last one or that none came; it always answers 0.
class RecordingPage : public QWidget, public MessageReceiver {
public:
    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam, std::int64_t) override {
        received.emplace_back(message, wParam);
        return 0;
    }
    std::vector<std::pair<std::uint32_t, std::int64_t>> received;
};

// Answers every modal box with a key press while it lives, and counts them.
class BoxAnswerer {
public:
    // A modal box runs its own event loop, so this timer keeps firing while the box is open; every
    // 10 ms it looks for an active modal widget, counts it and sends it the key. The timer is a
    // member, so polling ends when the answerer leaves scope.
    explicit BoxAnswerer(Qt::Key key) {
        QObject::connect(&poll_, &QTimer::timeout, [this, key] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                ++shown;
                QTest::keyClick(box, key);
            }
        });
        poll_.start(10);
    }
    int shown = 0;

private:
    QTimer poll_;
};

class MacroDlgTest : public ::testing::Test {
protected:
    // The descriptions are loaded in the constructor, before SetUp builds the window from them
    // through EditorContext.
    MacroDlgTest() {
        documents.folder = kDevice;
        loadDescription(documents.buttons, kDevice / "Buttons.xml");
        loadDescription(documents.strings, kDevice / "Strings.xml");
        loadDescription(skins, kDevice / "Skins.xml");
    }
    // editorWindow is declared last among the members, so it is destroyed first, before everything
    // it was given.
    void SetUp() override {
        editorWindow = std::make_unique<CMacroDlg>(
            EditorContext{documents, skins, names, editorOpen, dataFolder, steps}, page, clock,
            timers);
        editorWindow->show();
    }
    CBitmapBtn& button(const char* name) {
        return *editorWindow->findChild<CBitmapBtn*>(QString::fromLatin1(name));
    }
    QLineEdit& edit(const char* name) {
        return *editorWindow->findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    void click(const char* name) {
        CBitmapBtn& target = button(name);
        QTest::mouseClick(&target, Qt::LeftButton, {}, target.rect().center());
        // processEvents lets work queued by the click run before the test looks at the result.
        QCoreApplication::processEvents();
    }
    QListWidget& list() {
        return *editorWindow->findChild<QListWidget*>(QStringLiteral("MACRO_DISPLAY"));
    }
    // A click on a line of the event list, as the user makes it.
    void clickLine(int row) {
        QListWidget& lines = list();
        // Clicks the centre of the line's rectangle inside the viewport, so the list's current row
        // changes as it would for a real click.
        QTest::mouseClick(lines.viewport(), Qt::LeftButton, {},
                          lines.visualItemRect(lines.item(row)).center());
        QCoreApplication::processEvents();
    }
    // Four events, A to D pressed, named "Four".
    void showFourEvents() {
        MacroData macro;
        macro.name = u"Four";
        // Codes 0x04 to 0x07, each a press with delay 10; as everywhere here, Refresh follows
        // LoadMacro before the window is inspected.
        for (std::uint8_t i = 0; i < 4; ++i)
            macro.events[i] = MacroEvent::make(true, 10, 0x04 + i);
        editorWindow->LoadMacro(macro);
        editorWindow->Refresh();
    }
    std::vector<std::uint8_t> codes() const {
        std::vector<std::uint8_t> result;
        for (std::size_t i = 0; i < editorWindow->macro().eventCount(); ++i)
            result.push_back(editorWindow->macro().events[i].code);
        return result;
    }
    void report(std::int64_t wParam, std::int64_t lParam) {
        // Delivers a hook report to the window as message 0x40A with the given wParam and lParam,
        // the path the recording tests drive.
        SendMessage(editorWindow.get(), 0x40A, wParam, lParam);
    }

    QTemporaryDir data;
    // data is declared before dataFolder, so the temporary folder exists when its path is taken.
    std::filesystem::path dataFolder = data.path().toStdString();
    SkinDocuments documents;
    MarkupDoc skins;
    KeyNames names{kDevice / "table.xml", systemKeyboardLayout()};
    EditorOpenFlag editorOpen;
    test::CountingSteps steps;
    ManualClock clock;
    ManualTimers timers;
    RecordingPage page;
    std::unique_ptr<CMacroDlg> editorWindow;
};

TEST_F(MacroDlgTest, AMacroWithoutANameShowsAsMacroOneRepeatedOnce) {
    MacroData unnamed;
    // A nameless macro shows the default "Macro 1", and a stored repeat of 0 shows as 1 with
    // BUTTON_REPEAT checked.
    unnamed.repeat = 0;
    editorWindow->LoadMacro(unnamed);
    editorWindow->Refresh();
    EXPECT_EQ(edit("EDIT_MACRONAME").text(), QStringLiteral("Macro 1"));
    EXPECT_TRUE(button("BUTTON_REPEAT").isChecked());
    EXPECT_EQ(edit("EDIT_REPEAT").text(), QStringLiteral("1"));

    MacroData held;
    held.name = u"Held";
    // A stored repeat of 0xFFFF checks BUTTON_REPEAT2 instead.
    held.repeat = 0xFFFF;
    editorWindow->LoadMacro(held);
    editorWindow->Refresh();
    EXPECT_TRUE(button("BUTTON_REPEAT2").isChecked());
    EXPECT_FALSE(button("BUTTON_REPEAT").isChecked());
}

TEST_F(MacroDlgTest, TypedNumbersSettleIntoTheirRangeHalfASecondAfterTheKeyIsReleased) {
    edit("EDIT_REPEAT").setText(QStringLiteral("70000"));
    edit("EDIT_DEFAULTDELAY").setText(QStringLiteral("0"));
    // One key release on the repeat box starts the settling for both boxes: at 400 ms nothing has
    // changed; at 500 ms 70000 is cut to 65534 and the delay of 0 is raised to 1.
    QTest::keyRelease(&edit("EDIT_REPEAT"), Qt::Key_0);
    QCoreApplication::processEvents();
    timers.advance(400ms);
    EXPECT_EQ(edit("EDIT_REPEAT").text(), QStringLiteral("70000"));
    timers.advance(100ms);
    EXPECT_EQ(edit("EDIT_REPEAT").text(), QStringLiteral("65534"));
    EXPECT_EQ(edit("EDIT_DEFAULTDELAY").text(), QStringLiteral("1"));
}

TEST_F(MacroDlgTest, SetGivesTheSelectedEventsTheDelayOrWarnsOutOfRange) {
    MacroData macro;
    macro.name = u"M";
    macro.events[0] = MacroEvent::make(true, 5, 0x04);
    macro.events[1] = MacroEvent::make(false, 5, 0x04);
    editorWindow->LoadMacro(macro);
    editorWindow->Refresh();
    click("BUTTON_SELECTALL");

    // 40000 is outside the range Set accepts: one warning box appears, Return answers it, and
    // event 0 keeps its delay of 5.
    edit("EDIT_DEFAULTDELAY").setText(QStringLiteral("40000"));
    {
        BoxAnswerer answerer(Qt::Key_Return);
        click("BUTTON_DELAYSET");
        EXPECT_EQ(answerer.shown, 1);
    }
    EXPECT_EQ(editorWindow->macro().events[0].value(), 5);

    click("BUTTON_SELECTALL");
    // With BUTTON_NODELAY the delay box is disabled, and Set gives every selected event 25 while
    // each keeps its press or release and its code.
    click("BUTTON_NODELAY");
    EXPECT_FALSE(edit("EDIT_DEFAULTDELAY").isEnabled());
    click("BUTTON_DELAYSET");
    EXPECT_EQ(editorWindow->macro().events[0], MacroEvent::make(true, 25, 0x04));
    EXPECT_EQ(editorWindow->macro().events[1], MacroEvent::make(false, 25, 0x04));
}

TEST_F(MacroDlgTest, RecordingStopsAtTheLimitWarnsAndWritesTheMacroFile) {
    std::filesystem::create_directories(dataFolder / "Macros");
    editorWindow->LoadMacro({});
    editorWindow->Refresh();
    click("BUTTON_RECORD");
    ASSERT_TRUE(editorWindow->recording());
    // Starting a recording sends 0x664 with 0 to the page, and OK stays disabled until the
    // recording ends.
    EXPECT_EQ(page.received.back(), (std::pair<std::uint32_t, std::int64_t>{0x664, 0}));
    EXPECT_FALSE(button("BUTTON_OK").isEnabled());
    // 40 press-and-release pairs fill the 80 events; the 81st report brings one limit box, ends
    // the recording, enables OK again, sends 0x664 with 1 and writes "Macro 1.macro".
    for (int i = 0; i < 40; ++i) {
        report(0x41, 0);
        report(0x41, 0x80);
    }
    {
        BoxAnswerer answerer(Qt::Key_Return);
        report(0x42, 0);
        EXPECT_EQ(answerer.shown, 1);
    }
    EXPECT_FALSE(editorWindow->recording());
    EXPECT_TRUE(button("BUTTON_OK").isEnabled());
    EXPECT_EQ(page.received.back(), (std::pair<std::uint32_t, std::int64_t>{0x664, 1}));
    EXPECT_EQ(editorWindow->macro().eventCount(), 80u);
    EXPECT_TRUE(std::filesystem::exists(dataFolder / "Macros" / "Macro 1.macro"));
}

TEST_F(MacroDlgTest, OkTakesTheRepeatChoice) {
    const struct {
        const char* choice;
        const char* typed;
        std::uint16_t repeat;
    } cases[] = {{"BUTTON_REPEAT", "1", 1},
                 {"BUTTON_REPEAT", "0", 1},
                 {"BUTTON_REPEAT2", "", 0xFFFF},
                 {"BUTTON_REPEAT3", "", 0}};
    // BUTTON_REPEAT takes the typed count with 0 raised to 1; with the box empty, BUTTON_REPEAT2
    // stores 0xFFFF and BUTTON_REPEAT3 stores 0. Every OK sends 0x665 with 0x200.
    for (const auto& c : cases) {
        editorWindow->LoadMacro({});
        editorWindow->Refresh();
        editorWindow->show();
        edit("EDIT_REPEAT").setText(QString::fromLatin1(c.typed));
        click(c.choice);
        click("BUTTON_OK");
        EXPECT_EQ(editorWindow->macro().repeat, c.repeat) << c.choice << " " << c.typed;
        EXPECT_EQ(page.received.back(), (std::pair<std::uint32_t, std::int64_t>{0x665, 0x200}));
    }
}

TEST_F(MacroDlgTest, AFloodOfReportsStopsAtTheLimitAndANameNeverLeavesTheMacrosFolder) {
    std::filesystem::create_directories(dataFolder / "Macros");
    editorWindow->LoadMacro({});
    editorWindow->Refresh();
    // The name box takes no "." or "/"; a backslash is left to the file name check.
    edit("EDIT_MACRONAME").setText(QStringLiteral("..\\escape"));
    click("BUTTON_RECORD");
    ASSERT_TRUE(editorWindow->recording());
    // The answerer lives through the whole flood; shown being 1 means the reports after the limit
    // raise no further box.
    BoxAnswerer answerer(Qt::Key_Return);
    for (int i = 0; i < 2000; ++i)
        report(0x41 + (i / 2) % 26, i % 2 == 0 ? 0 : 0x80);
    EXPECT_EQ(answerer.shown, 1);
    EXPECT_EQ(editorWindow->macro().eventCount(), 80u);
    // Any entry that is not a folder fails, so with this name nothing may be written anywhere
    // under the data folder, inside Macros or out.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataFolder))
        EXPECT_TRUE(entry.is_directory()) << "written: " << entry.path();
}

TEST_F(MacroDlgTest, TheListLosingTheFocusNeitherClosesNorConfirms) {
    // The window is activated and the list focused first, so the later focus change really takes
    // focus away from the list.
    editorWindow->activateWindow();
    QApplication::setActiveWindow(editorWindow.get());
    editorWindow->findChild<QWidget*>(QStringLiteral("MACRO_DISPLAY"))->setFocus();
    QCoreApplication::processEvents();
    edit("EDIT_MACRONAME").setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(editorWindow->isVisible());
    // Nothing reaching the page means that neither a close nor a confirmation was sent.
    EXPECT_TRUE(page.received.empty());
}

TEST_F(MacroDlgTest, RecordingNeedsAName) {
    editorWindow->LoadMacro({});
    editorWindow->Refresh();
    // With the name box empty, Record neither starts nor tells the page.
    edit("EDIT_MACRONAME").clear();
    click("BUTTON_RECORD");
    EXPECT_FALSE(editorWindow->recording());
    EXPECT_TRUE(page.received.empty());
}

TEST_F(MacroDlgTest, RecordWithoutANameLeavesTheMacroAsItWas) {
    showFourEvents();
    edit("EDIT_MACRONAME").clear();
    click("BUTTON_RECORD");
    ASSERT_FALSE(editorWindow->recording());
    // keyClicks types into the cleared box, so the name becomes exactly "Renamed"; the four events
    // survive the refused recording.
    QTest::keyClicks(&edit("EDIT_MACRONAME"), QStringLiteral("Renamed"));
    click("BUTTON_OK");
    EXPECT_EQ(editorWindow->macro().name, u"Renamed");
    EXPECT_EQ(codes(), (std::vector<std::uint8_t>{0x04, 0x05, 0x06, 0x07}));
    EXPECT_EQ(page.received.back(), (std::pair<std::uint32_t, std::int64_t>{0x665, 0x200}));
}

TEST_F(MacroDlgTest, PasteGoesAfterTheLineMovedByTopOrBottom) {
    const struct {
        const char* move;
        int line;
        std::vector<std::uint8_t> pasted;
    } cases[] = {
        {"BUTTON_BOTTOM", 1, {0x04, 0x06, 0x05, 0x05, 0x07}},
        {"BUTTON_TOP", 2, {0x04, 0x06, 0x06, 0x05, 0x07}},
    };
    for (const auto& c : cases) {
        showFourEvents();
        clickLine(c.line);
        click("BUTTON_COPY");
        click(c.move);
        click("BUTTON_INSERTCOPY");
        EXPECT_EQ(codes(), c.pasted) << c.move;
    }
}

TEST_F(MacroDlgTest, CtrlZUndoesTheEditorsStepsAndCtrlYRedoesThemButNotWhileRecording) {
    editorWindow->activateWindow();
    // Qt matches window shortcuts only while their window is active, so the test waits for that
    // before sending key chords.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editorWindow.get()));
    const auto key = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(editorWindow.get(), key, modifiers);
        QCoreApplication::processEvents();
    };
    showFourEvents();
    clickLine(1);
    click("BUTTON_BOTTOM");
    clickLine(0);
    click("BUTTON_DELETE");
    const std::vector<std::uint8_t> edited{0x06, 0x05, 0x07};
    ASSERT_EQ(codes(), edited);

    // The first Ctrl+Z undoes the delete, and the list shows four lines again; the second undoes
    // the move.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(codes(), (std::vector<std::uint8_t>{0x04, 0x06, 0x05, 0x07}));
    EXPECT_EQ(list().count(), 4);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(codes(), (std::vector<std::uint8_t>{0x04, 0x05, 0x06, 0x07}));
    // After Ctrl+Shift+Z and Ctrl+Y, both undone steps are back.
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(codes(), edited);

    // A recording is one step; while it runs, the keys are the macro's.
    click("BUTTON_RECORD");
    report(0x41, 0);
    // During a recording Ctrl+Z does not undo, and the one reported event stays.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(editorWindow->recording());
    EXPECT_EQ(editorWindow->macro().eventCount(), 1u);
    click("BUTTON_STOP");
    // After Stop, one Ctrl+Z takes back the whole recording.
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(codes(), edited);
    // The page's history is not the editor's.
    EXPECT_EQ(steps.undos, 0);
}

TEST_F(MacroDlgTest, PasteWithoutAFocusedLineInsertsNothing) {
    showFourEvents();
    click("BUTTON_SELECTALL");
    click("BUTTON_COPY");
    // Select all leaves no current row; the assert makes sure the paste really has no focused
    // line.
    ASSERT_EQ(list().currentRow(), -1);
    click("BUTTON_INSERTCOPY");
    EXPECT_EQ(codes(), (std::vector<std::uint8_t>{0x04, 0x05, 0x06, 0x07}));
}

TEST_F(MacroDlgTest, TwentyCharactersMayBeTypedButALongerNameIsKept) {
    // Thirty-two characters are loaded, more than the 20 that the box lets the user type.
    const QString stored = QStringLiteral("A name of thirty-two characters!");
    const struct {
        QString loaded;
        QString typed; // after clearing the box; empty: left as shown
        QString confirmed;
    } cases[] = {
        {stored, {}, stored},
        {stored, QStringLiteral("Twenty-five characters.."),
         QStringLiteral("Twenty-five characte")},
        {QStringLiteral("Short"), QStringLiteral("Twenty-five characters.."),
         QStringLiteral("Twenty-five characte")},
    };
    // Left untouched, the long name survives OK; once the user types, only the first 20
    // characters, "Twenty-five characte", are kept.
    for (const auto& c : cases) {
        MacroData macro;
        macro.name = c.loaded.toStdU16String();
        editorWindow->LoadMacro(macro);
        editorWindow->Refresh();
        if (!c.typed.isEmpty()) {
            edit("EDIT_MACRONAME").clear();
            QTest::keyClicks(&edit("EDIT_MACRONAME"), c.typed);
        }
        click("BUTTON_OK");
        EXPECT_EQ(QString::fromStdU16String(editorWindow->macro().name), c.confirmed)
            << c.loaded.toStdString();
    }
}

TEST_F(MacroDlgTest, TheEditingCommandsWaitForTheRecordingToEnd) {
    showFourEvents();
    // A current line is chosen first, so the buttons that need one can be enabled after Stop.
    clickLine(0);
    click("BUTTON_RECORD");
    ASSERT_TRUE(editorWindow->recording());
    const char* editing[] = {"BUTTON_DELAYSET", "BUTTON_DELETE", "BUTTON_COPY", "BUTTON_INSERTCOPY",
                             "BUTTON_INSERTSINGLEKEY"};
    for (const char* name : editing)
        EXPECT_FALSE(button(name).isEnabled()) << name;
    click("BUTTON_STOP");
    ASSERT_FALSE(editorWindow->recording());
    for (const char* name : editing)
        EXPECT_TRUE(button(name).isEnabled()) << name;
}

} // namespace
} // namespace vornik

namespace vornik {
namespace {

// A line holds the name, two spaces, then the value padded to width 10; lineName returns the text
// before the gap and lineValue the trimmed value. "A  " has an empty value, and text with no
// double space is all name.
TEST(MacroListBoxTest, ALineShowsItsNameAndItsValue) {
    const struct {
        QString text, name, value;
    } cases[] = {
        {QStringLiteral("Enter  ") + QStringLiteral("%1ms").arg(300, 10), QStringLiteral("Enter"),
         QStringLiteral("300ms")},
        {QStringLiteral("A  "), QStringLiteral("A"), QString()},
        {QStringLiteral("Relative X:-120"), QStringLiteral("Relative X:-120"), QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CMacroListBox::lineName(c.text), c.name) << c.text.toStdString();
        EXPECT_EQ(CMacroListBox::lineValue(c.text), c.value) << c.text.toStdString();
    }
}

} // namespace
} // namespace vornik

namespace vornik {
namespace {

// The words the editor paints into its picture, and the Set button's
// caption, fit their room in every language the suite ships.
TEST_F(MacroDlgTest, EveryPaintedWordFitsInEveryLanguage) {
    // Each language gets freshly cleared strings and its own editor, because the fixture's window
    // was built from the strings loaded in the constructor.
    for (const std::string language : {"en", "de", "fr", "es", "ru", "ja", "zh_CN"}) {
        SCOPED_TRACE(language);
        documents.strings = MarkupDoc{};
        ASSERT_TRUE(loadLocalisedDescription(documents.strings, kDevice, "Strings.xml",
                                             std::vector{language}));
        CMacroDlg editor(EditorContext{documents, skins, names, editorOpen, dataFolder, steps},
                         page, clock, timers);
        editor.show();
        // labelsThatOverflow lists every label too long for its room; the list is joined into the
        // failure message.
        EXPECT_TRUE(editor.labelsThatOverflow().isEmpty())
            << editor.labelsThatOverflow().join(u'\n').toStdString();
        const CBitmapBtn& set = *editor.findChild<CBitmapBtn*>(QStringLiteral("BUTTON_DELAYSET"));
        // The Set caption must be MACRO_STRING's DELAY_SET text for this language, and it must fit
        // its button.
        EXPECT_EQ(set.caption().toStdU16String(),
                  LookupText(documents.strings, u"MACRO_STRING", u"DELAY_SET"));
        EXPECT_TRUE(set.captionFits());
    }
}

} // namespace
} // namespace vornik
