// The single-key dialog: what it captures from hook reports, what it shows,
// and how it ends in the page's mode and in the macro editor's.
#include "controls/ControlMessages.h"
#include "controls/MessageWindow.h"
#include "editors/CKeyAssignmentDlg.h"
#include "keys/KeyboardLayout.h"
#include "markup/DescriptionFiles.h"
#include "tests/unit/editors/CountingSteps.h"
#include "tests/unit/editors/SkinWithoutHook.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <vector>

#include <gtest/gtest.h>

namespace vornik {
namespace {

// The skin folder from which every test here loads its Buttons, Strings, Skins and table
// documents.
const std::filesystem::path kDevice = test::skinFolderWithoutHook();

// One hook report as the dialog receives it; in the cases below, 0x80 in lParam marks a release
// and 1 an extended key.
struct Report {
    std::int64_t wParam;
    std::int64_t lParam;
};

// The page: it records the numbered messages the dialog posts to it.
class RecordingPage : public QWidget, public MessageReceiver {
public:
    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override {
        received.push_back({message, wParam, lParam});
        // Answers 0 to every message, since the page here only records what it gets.
        return 0;
    }
    struct Message {
        std::uint32_t message;
        std::int64_t wParam;
        std::int64_t lParam;
        bool operator==(const Message&) const = default;
    };
    std::vector<Message> received;
};

class KeyAssignmentDlgTest : public ::testing::Test {
protected:
    KeyAssignmentDlgTest() {
        documents.folder = kDevice;
        loadDescription(documents.buttons, kDevice / "Buttons.xml");
        loadDescription(documents.strings, kDevice / "Strings.xml");
        loadDescription(skins, kDevice / "Skins.xml");
    }

    static void report(CKeyAssignmentDlg& dialog, const std::vector<Report>& reports) {
        for (const Report& r : reports)
            SendMessage(&dialog, kHookReportMessage, r.wParam, r.lParam);
    }
    static QString shownKey(CKeyAssignmentDlg& dialog) {
        // BUTTON_KEY's caption names the captured key, or is empty when nothing is captured.
        return dialog.findChild<CBitmapBtn*>(QStringLiteral("BUTTON_KEY"))->caption();
    }
    static void click(CKeyAssignmentDlg& dialog, const char* name) {
        auto* button = dialog.findChild<CBitmapBtn*>(QString::fromLatin1(name));
        // Clicks the button's centre so that the press lands inside it.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    SkinDocuments documents;
    MarkupDoc skins;
    KeyNames names{kDevice / "table.xml", systemKeyboardLayout()};
    EditorOpenFlag editorOpen;
    std::filesystem::path dataFolder = std::filesystem::temp_directory_path();
    test::CountingSteps steps;
    // context holds references to the members declared above it, which are built first because
    // members are initialised in declaration order.
    EditorContext context{documents, skins, names, editorOpen, dataFolder, steps};
    RecordingPage page;
};

struct CaptureCase {
    const char* name;
    std::vector<Report> reports;
    std::uint8_t captured; // usage; 0: nothing
    const char* shown;
};

class CaptureTest : public KeyAssignmentDlgTest,
                    public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(CaptureTest, TheLastPressedKeyIsCaptured) {
    CKeyAssignmentDlg dialog(context, page);
    // With no record nothing is captured at the start, so each case's result comes from its
    // reports alone.
    dialog.Start(nullptr, 0x04, -1);
    report(dialog, GetParam().reports);
    EXPECT_EQ(dialog.capturedKeyCode(), GetParam().captured);
    EXPECT_EQ(shownKey(dialog), QString::fromUtf8(GetParam().shown));
}

// captured holds a usage, such as 0x04 for A. A later press wins even while A is still held, media
// keys leave the earlier capture as it was, and releases on their own capture nothing.
INSTANTIATE_TEST_SUITE_P(
    Reports, CaptureTest,
    ::testing::Values(
        CaptureCase{"PressAndRelease", {{0x41, 0}, {0x41, 0x80}}, 0x04, "A"},
        CaptureCase{"HoldAThenPressB", {{0x41, 0}, {0x41, 0}, {0x42, 0}, {0x41, 0x80}}, 0x05, "B"},
        CaptureCase{"MediaKeysAreNotCaptured", {{0x41, 0}, {0xAF, 0}, {0xCD, 0}}, 0x04, "A"},
        CaptureCase{"ReleasesAlone", {{0x41, 0x80}, {0x42, 0x80}}, 0, ""},
        CaptureCase{"ExtendedKey", {{0xA3, 1}, {0xA3, 0x81}}, 0xE4, "Right Ctrl"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KeyAssignmentDlgTest, PageModeStartsFromTheKeysSingleKeyAndPostsTheAssignmentOnOk) {
    CKeyAssignmentDlg dialog(context, page);
    KeyRecord record{};
    // This function value is what OK posts back to the page as wParam.
    record.function = 0x1D1;
    record.events[0].code = 0x05; // B
    // BUTTON_CKEY names the key being assigned, from the 0x04 argument, while BUTTON_KEY shows the
    // record's first event.
    dialog.Start(&record, 0x04, -1);
    EXPECT_EQ(dialog.findChild<CBitmapBtn*>(QStringLiteral("BUTTON_CKEY"))->caption(),
              QStringLiteral("A"));
    EXPECT_EQ(shownKey(dialog), QStringLiteral("B"));
    EXPECT_EQ(dialog.capturedKeyCode(), 0x05);

    // The flag is set by hand so the test can see OK clear it.
    editorOpen.open = true;
    dialog.show();
    // Keys pressed in the dialog press none of its buttons.
    QTest::keyClick(&dialog, Qt::Key_Return);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.isHidden());
    // Return and Escape neither close the dialog nor post the assignment.
    EXPECT_TRUE(page.received.empty());

    click(dialog, "BUTTON_OK");
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isHidden());
    EXPECT_FALSE(dialog.isWindow()); // it lies on the page
    EXPECT_FALSE(editorOpen.open);
    // OK posts exactly one message: 0x665, the record's function value, and 0.
    EXPECT_EQ(page.received, (std::vector<RecordingPage::Message>{{0x665, 0x1D1, 0}}));
}

TEST_F(KeyAssignmentDlgTest, PageModeCancelPostsNothingAndNamesAGKey) {
    CKeyAssignmentDlg dialog(context, page);
    KeyRecord record{};
    record.function = 0x1D3;
    // With 2 as the last argument the key being assigned is named G3 instead of after the 0x04
    // usage. A record with no event code leaves nothing captured.
    dialog.Start(&record, 0x04, 2);
    EXPECT_EQ(dialog.findChild<CBitmapBtn*>(QStringLiteral("BUTTON_CKEY"))->caption(),
              QStringLiteral("G3"));
    EXPECT_EQ(dialog.capturedKeyCode(), 0);
    editorOpen.open = true;
    dialog.show();
    click(dialog, "BUTTON_CANCEL");
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialog.isHidden());
    EXPECT_FALSE(editorOpen.open);
    EXPECT_TRUE(page.received.empty());
}

TEST_F(KeyAssignmentDlgTest, InsertModeOpensBelowTheEditorAndAnswersOkOrCancel) {
    const QRect editorRect(100, 50, 1040, 600);
    for (const auto& [button, answer] :
         {std::pair{"BUTTON_OK", 1}, std::pair{"BUTTON_CANCEL", 2}}) {
        // With no page and with an editor rectangle, the dialog takes its place from that
        // rectangle (182, 435 for this one) and hides BUTTON_CKEY.
        CKeyAssignmentDlg dialog(context, nullptr, editorRect);
        EXPECT_EQ(dialog.pos(), QPoint(182, 435));
        EXPECT_FALSE(dialog.findChild<CBitmapBtn*>(QStringLiteral("BUTTON_CKEY"))->isVisible());
        // DoModal runs until an answer is given, so the report and the click are queued to run
        // inside its loop.
        QTimer::singleShot(0, &dialog, [&dialog, button = button] {
            report(dialog, {{0x43, 0}});
            click(dialog, button);
        });
        // OK answers 1 and Cancel 2; either way, the captured key stays readable after the dialog
        // has ended.
        EXPECT_EQ(dialog.DoModal(), answer) << button;
        EXPECT_EQ(dialog.capturedKeyCode(), 0x06); // C
    }
}

} // namespace
} // namespace vornik
