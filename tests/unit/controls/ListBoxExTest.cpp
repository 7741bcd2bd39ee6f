// The owner-drawn list box: hover repaints and tooltips, its notifications,
// how it draws items, icons and grid lines, and the drop-down behaviour.
#include "ControlTestSupport.h"
#include "controls/CListBoxEx.h"
#include "controls/ControlMessages.h"

#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QTest>
#include <QToolTip>

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace vornik {
namespace {

using test::MessageRecorder;
using test::SentMessage;

// Each palette role gets its own colour, so a pixel's value tells which role painted it.
constexpr QRgb kBase = qRgb(255, 255, 255);
constexpr QRgb kHighlight = qRgb(200, 0, 0);
constexpr QRgb kHighlightedText = qRgb(255, 255, 0);
constexpr QRgb kWindowText = qRgb(0, 0, 200);
constexpr QRgb kShadow = qRgb(0, 150, 0);
// Only the test's icon provider draws in this colour.
constexpr QRgb kIconColour = qRgb(0, 200, 200);
// The colour the grid lines are expected in.
constexpr QRgb kGrid = qRgb(0x68, 0x68, 0x68);

// Keeps the regions the list's viewport paints.
class PaintRecorder : public QObject {
public:
    // Adds up the region of every paint event the viewport receives; returning false lets each
    // paint go on as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
    QRegion painted;
};

// A dialog 300 x 500 holding a list of ten items "Item 0" .. "Item 9" with
// values 100 .. 109, in colours the tests can tell apart.
struct ListFixture {
    explicit ListFixture(int height = 200) {
        dialog.resize(300, 500);
        // The list is 200 pixels wide; its height defaults to 200, and the grid tests pass 450.
        list->setGeometry(0, 0, 200, height);
        list->setFrameStyle(QFrame::NoFrame);
        QPalette colours = list->palette();
        colours.setColor(QPalette::Base, QColor::fromRgb(kBase));
        colours.setColor(QPalette::Highlight, QColor::fromRgb(kHighlight));
        colours.setColor(QPalette::HighlightedText, QColor::fromRgb(kHighlightedText));
        colours.setColor(QPalette::WindowText, QColor::fromRgb(kWindowText));
        colours.setColor(QPalette::Dark, QColor::fromRgb(kShadow));
        list->setPalette(colours);
        QFont font = list->font();
        font.setStyleStrategy(QFont::NoAntialias); // text pixels in the pen's own colour
        list->setFont(font);
        dialog.show();
    }
    // Values are 100 + index, so item 5 holds 105. Posted events are delivered afterwards so that
    // any work the list queued while appending is done before a test looks.
    void fill(int items = 10) {
        for (int i = 0; i < items; ++i)
            list->AppendItem(QStringLiteral("Item %1").arg(i), 100 + i);
        test::deliverPosted();
    }
    QRect itemRect(int index) const { return list->visualItemRect(list->item(index)); }
    QPoint itemCentre(int index) const { return itemRect(index).center(); }
    QImage image() const { return list->viewport()->grab().toImage(); }
    // Delivers queued messages first, then keeps only those of the given kind that reached the
    // dialog.
    std::vector<SentMessage> posted(std::uint32_t message) {
        test::deliverPosted();
        return dialog.only(message);
    }

    MessageRecorder dialog;
    // Parented to the dialog, which deletes it.
    CListBoxEx* list = new CListBoxEx(&dialog);
};

// The colours found in a row band of an image, left of `right`.
bool hasColour(const QImage& image, QRect area, QRgb colour) {
    // Checks every pixel of area, right and bottom edges included, and stops at the first match.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) == colour)
                return true;
        }
    }
    return false;
}

// The leftmost column of an item holding its text colour.
std::optional<int> textStart(const QImage& image, QRect item, QRgb text) {
    // Walks columns left to right and each column top to bottom, so the first hit is the leftmost
    // column that holds the text colour; returns nullopt when that colour is absent.
    for (int x = item.left(); x <= item.right(); ++x) {
        for (int y = item.top(); y <= item.bottom(); ++y) {
            if (image.pixel(x, y) == text)
                return x;
        }
    }
    return std::nullopt;
}

TEST(ListBoxEx, ItemsKeepTheirValues) {
    ListFixture fixture;
    fixture.fill(3);
    // Inserting at 1 shifts the last two filled items down. Index 99 lies past the end, so the
    // item is appended and lands at 4 once the count is 4.
    EXPECT_EQ(fixture.list->InsertItem(1, QStringLiteral("Inserted"), -1), 1);
    EXPECT_EQ(fixture.list->InsertItem(99, QStringLiteral("Last"), 7), 4);
    EXPECT_EQ(fixture.list->GetCount(), 5);
    EXPECT_EQ(fixture.list->GetItemData(1), -1);
    EXPECT_EQ(fixture.list->GetItemData(2), 101);
    EXPECT_EQ(fixture.list->GetItemData(4), 7);
    EXPECT_EQ(fixture.list->GetItemData(5), -1) << "no such item";
    fixture.list->SetItemData(0, 55);
    EXPECT_EQ(fixture.list->GetItemData(0), 55);
    // Removing "Inserted" brings "Item 1" back to index 1, and rows stay packed from the top at
    // kItemHeight each.
    fixture.list->DeleteItem(1);
    EXPECT_EQ(fixture.list->item(1)->text(), QStringLiteral("Item 1"));
    EXPECT_EQ(fixture.itemRect(1).height(), CListBoxEx::kItemHeight);
    EXPECT_EQ(fixture.itemRect(1).top(), CListBoxEx::kItemHeight);
}

TEST(ListBoxEx, HoveringRepaintsExactlyTheItemsEnteredAndLeftAndSetsTheTooltip) {
    ListFixture fixture;
    fixture.fill();
    fixture.list->SetHoverMode(true);
    PaintRecorder paints;
    fixture.list->viewport()->installEventFilter(&paints);
    test::deliverPosted();
    // Each pass enters item i and then moves again inside it. Exactly item i and the item just
    // left, i - 1, must have been repainted; for i = 0 only item 0 is, since nothing was hovered
    // before. The second move must add no repaint.
    for (int i = 0; i < 10; ++i) {
        paints.painted = QRegion();
        test::hoverTo(fixture.list->viewport(), fixture.itemCentre(i));
        test::hoverTo(fixture.list->viewport(), fixture.itemCentre(i) + QPoint(3, 1)); // same item
        QCoreApplication::processEvents();
        QRegion expected(fixture.itemRect(i));
        if (i > 0)
            expected += fixture.itemRect(i - 1);
        EXPECT_EQ(paints.painted, expected) << "entering item " << i;
        EXPECT_EQ(fixture.list->HoveredIndex(), i);
        EXPECT_EQ(fixture.list->viewport()->toolTip(), QStringLiteral("Item %1").arg(i));
    }
    EXPECT_TRUE(fixture.list->PointerInside());
    // A Leave event alone clears the pointer-inside flag.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(fixture.list->viewport(), &leave);
    EXPECT_FALSE(fixture.list->PointerInside());

    // Item 9 is still hovered, so deleting it must reset the hovered index; clear() after hovering
    // item 2 must do the same.
    fixture.list->DeleteItem(9);
    EXPECT_EQ(fixture.list->HoveredIndex(), -1) << "the hovered item is gone";
    test::hoverTo(fixture.list->viewport(), fixture.itemCentre(2));
    fixture.list->clear();
    EXPECT_EQ(fixture.list->HoveredIndex(), -1);
}

TEST(ListBoxEx, TooltipShowsTheItemUnderThePointer) {
    ListFixture fixture;
    fixture.fill();
    QWidget* viewport = fixture.list->viewport();
    test::hoverTo(viewport, fixture.itemCentre(3));
    const QPoint at = fixture.itemCentre(3);
    // The help event goes straight to the viewport at item 3's centre, in both local and global
    // coordinates.
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Item 3"));
    // Hides the tooltip so it cannot carry over into later tests.
    QToolTip::hideText();
}

TEST(ListBoxEx, LeftButtonDownReportsTheHoveredItem) {
    ListFixture fixture;
    fixture.fill();
    QWidget* viewport = fixture.list->viewport();
    test::hoverTo(viewport, fixture.itemCentre(4));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, fixture.itemCentre(4));
    // The message carries the hovered index 4, then 0.
    EXPECT_EQ(fixture.posted(msg::kListButtonDown),
              (std::vector<SentMessage>{{msg::kListButtonDown, 4, 0}}));
    EXPECT_EQ(fixture.list->GetCurSel(), 4) << "then the standard processing";

    fixture.dialog.received.clear();
    // A click with no item under it posts nothing.
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(50, 190)); // below the items
    EXPECT_TRUE(fixture.posted(msg::kListButtonDown).empty());

    // With input disabled, no button and no double-click reports anything or moves the selection
    // off 4.
    fixture.list->SetInputDisabled(true);
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton})
        QTest::mouseClick(viewport, button, {}, fixture.itemCentre(7));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, fixture.itemCentre(7));
    EXPECT_TRUE(fixture.posted(msg::kListButtonDown).empty());
    EXPECT_EQ(fixture.list->GetCurSel(), 4) << "disabled input selects nothing";
}

// One right-click on item 5 and what it must cause: which of the two recipients hears of it, with
// which message, and whether item 5 ends up selected.
struct RightClickCase {
    std::string name;
    bool switchOn;
    bool notifyWindow;
    std::int64_t value; // of item 5
    bool inputDisabled;
    std::optional<SentMessage> toNotifyWindow;
    std::optional<SentMessage> toParent;
    bool selects; // item 5
};

// gtest calls this to print a case, so failures show its name instead of raw bytes.
void PrintTo(const RightClickCase& c, std::ostream* out) {
    *out << c.name;
}

class ListRightClickTest : public ::testing::TestWithParam<RightClickCase> {};

TEST_P(ListRightClickTest, SelectsAndReportsAsTheSwitchSays) {
    const RightClickCase& c = GetParam();
    ListFixture fixture;
    fixture.fill();
    MessageRecorder notify;
    fixture.list->SetItemData(5, c.value);
    // A null notify window leaves the parent dialog as the only recipient.
    fixture.list->SetRightClickSelect(c.switchOn, c.notifyWindow ? &notify : nullptr);
    fixture.list->SetInputDisabled(c.inputDisabled);
    // Kept so that a case which must not select can check that the selection did not move.
    const int before = fixture.list->GetCurSel();
    QTest::mouseClick(fixture.list->viewport(), Qt::RightButton, {}, fixture.itemCentre(5));
    test::deliverPosted();
    const auto asOptional = [](const std::vector<SentMessage>& messages) {
        return messages.empty() ? std::nullopt : std::optional<SentMessage>(messages.front());
    };
    EXPECT_EQ(asOptional(notify.only(msg::kListRightClick)), c.toNotifyWindow);
    EXPECT_EQ(asOptional(fixture.dialog.only(msg::kListRightClick)), c.toParent);
    // notify.received counts every message of any kind the notify window got, so this also checks
    // that nothing but the one right-click report reached it.
    EXPECT_EQ(notify.received.size() + fixture.dialog.only(msg::kListRightClick).size(),
              (c.toNotifyWindow ? 1u : 0u) + (c.toParent ? 1u : 0u));
    EXPECT_EQ(fixture.list->GetCurSel(), c.selects ? 5 : before);
    EXPECT_EQ(fixture.list->item(5)->isSelected(), c.selects);
}

// Both reports name item 5. The parent receives 0 as the last value; the notify window receives
// the item's value, here 105.
const SentMessage kReportZero{msg::kListRightClick, 5, 0};
const SentMessage kReportValue{msg::kListRightClick, 5, 105};

// Reading the rows: a notify window with value -1 receives nothing, yet item 5 is still selected,
// and a parent still gets its zero report even then. Disabled input neither selects nor reports.
INSTANTIATE_TEST_SUITE_P(
    ListBoxEx, ListRightClickTest,
    ::testing::Values(
        // name, switch, notify window, value, input disabled, to notify, to parent, selects
        RightClickCase{"SwitchOffDoesNothing", false, true, 105, false, {}, {}, false},
        RightClickCase{"ToTheParentWithZero", true, false, 105, false, {}, kReportZero, true},
        RightClickCase{"ToNotifyWindowWithValue", true, true, 105, false, kReportValue, {}, true},
        RightClickCase{"ValueMinusOneSendsNothing", true, true, -1, false, {}, {}, true},
        RightClickCase{"ValueMinusOneToParent", true, false, -1, false, {}, kReportZero, true},
        RightClickCase{"DisabledInputIgnoresIt", true, true, 105, true, {}, {}, false}),
    [](const auto& info) { return info.param.name; });

TEST(ListBoxEx, SelectionModeFillsSelectedItemsAndColoursTheirText) {
    ListFixture fixture;
    fixture.fill();
    fixture.list->SetCurSel(1);
    // Clearing ItemIsEnabled makes item 3 a disabled item.
    fixture.list->item(3)->setFlags(fixture.list->item(3)->flags() & ~Qt::ItemIsEnabled);
    const QImage image = fixture.image();
    // Columns 150 to 189 of the row's top line, so the fill colour is tested where no text is
    // drawn.
    const QRect blank(150, 0, 40, 1); // right of every text
    EXPECT_TRUE(hasColour(image, blank.translated(fixture.itemRect(1).topLeft()), kHighlight));
    EXPECT_TRUE(hasColour(image, fixture.itemRect(1), kHighlightedText));
    // Item 2 is neither selected nor hovered, so it shows plain text on no fill.
    EXPECT_FALSE(hasColour(image, fixture.itemRect(2), kHighlight));
    EXPECT_TRUE(hasColour(image, fixture.itemRect(2), kWindowText));
    EXPECT_TRUE(hasColour(image, fixture.itemRect(3), kShadow)) << "a disabled item";
    EXPECT_FALSE(hasColour(image, fixture.itemRect(3), kWindowText));
}

TEST(ListBoxEx, HoverModeFillsOnlyTheItemUnderThePointer) {
    ListFixture fixture;
    fixture.fill();
    fixture.list->SetHoverMode(true);
    fixture.list->SetCurSel(1);
    test::hoverTo(fixture.list->viewport(), fixture.itemCentre(6));
    const QImage image = fixture.image();
    // Column 180, row 7 of an item lies right of its text and so shows the fill alone: item 6,
    // under the pointer, is filled, while the selected item 1 is not.
    EXPECT_EQ(image.pixel(fixture.itemRect(6).topLeft() + QPoint(180, 7)), kHighlight);
    EXPECT_EQ(image.pixel(fixture.itemRect(1).topLeft() + QPoint(180, 7)), kBase);
    EXPECT_TRUE(hasColour(image, fixture.itemRect(1), kHighlightedText)) << "still selected";
}

// Value 7 gets a 13 x 13 icon. kNoIcon, kIconNotDrawn and 8 (for which the provider returns a null
// image) get none, and their text must sit at the plain indent.
TEST(ListBoxEx, IconsAtNinetyFiveWithBlackTransparentAndTheIndents) {
    ListFixture fixture;
    fixture.list->AppendItem(QStringLiteral("Icon"), 7);
    fixture.list->AppendItem(QStringLiteral("None"), CListBoxEx::kNoIcon);
    fixture.list->AppendItem(QStringLiteral("Undrawn"), CListBoxEx::kIconNotDrawn);
    fixture.list->AppendItem(QStringLiteral("Missing"), 8);
    int asked = 0;
    fixture.list->SetIconProvider([&asked](std::int64_t value) {
        ++asked;
        if (value != 7)
            return QImage();
        QImage icon = test::filledImage(13, 13, QColor::fromRgb(kIconColour));
        QPainter(&icon).fillRect(0, 0, 13, 3, Qt::black); // the top rows are see-through
        return icon;
    });
    test::deliverPosted();
    QImage image = fixture.image();
    // Icons are drawn from column kIconX, one pixel below the item's top.
    const QPoint icon = fixture.itemRect(0).topLeft() + QPoint(CListBoxEx::kIconX, 1);
    const QRgb fill = image.pixel(fixture.itemRect(0).topLeft() + QPoint(180, 7));
    EXPECT_EQ(image.pixel(icon + QPoint(6, 8)), kIconColour);
    EXPECT_EQ(image.pixel(icon + QPoint(12, 12)), kIconColour);
    // (12, 12) is the icon's last pixel and (13, 8) the first column past it, which must show the
    // row's fill.
    EXPECT_EQ(image.pixel(icon + QPoint(13, 8)), fill);
    EXPECT_EQ(image.pixel(icon + QPoint(6, 1)), fill) << "black is transparent";
    EXPECT_FALSE(hasColour(image, fixture.itemRect(2), kIconColour));

    // The column of the first text pixel, or -1 when the item shows no text colour.
    const auto start = [&](int item) {
        return textStart(image, fixture.itemRect(item), kWindowText).value_or(-1);
    };
    // Text may start up to 3 pixels right of the indent, since glyphs can begin with blank
    // columns.
    EXPECT_GE(start(0), CListBoxEx::kIconTextIndent);
    EXPECT_LT(start(0), CListBoxEx::kIconTextIndent + 4);
    for (const int item : {1, 2, 3}) {
        EXPECT_GE(start(item), CListBoxEx::kTextIndent) << item;
        EXPECT_LT(start(item), CListBoxEx::kTextIndent + 4) << item;
    }
    // The provider must have been consulted at least once.
    EXPECT_GT(asked, 0);

    // Without the indent, items lacking an icon start their text within the first 4 columns, while
    // the icon item keeps kIconTextIndent.
    fixture.list->SetIndent(false);
    image = fixture.image();
    EXPECT_LT(start(1), 4);
    EXPECT_GE(start(0), CListBoxEx::kIconTextIndent) << "icons keep their indent";
}

// style is passed to SetGridStyle. lines lists rows that must hold the grid colour at both column
// 0 and column 199; plain lists rows that must stay the base colour at column 100.
struct GridCase {
    std::string name;
    int style;
    std::vector<int> lines;
    std::vector<int> plain;
};

void PrintTo(const GridCase& c, std::ostream* out) {
    *out << c.name;
}

class ListGridTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(ListGridTest, DrawsLinesUnderTheRows) {
    // 450 pixels tall, so rows down to 449 exist. No items are added, so the lines are drawn over
    // an empty list.
    ListFixture fixture(450);
    fixture.list->SetGridStyle(GetParam().style);
    const QImage image = fixture.image();
    for (const int y : GetParam().lines) {
        EXPECT_EQ(image.pixel(0, y), kGrid) << y;
        EXPECT_EQ(image.pixel(199, y), kGrid) << y;
    }
    for (const int y : GetParam().plain)
        EXPECT_EQ(image.pixel(100, y), kBase) << y;
}

// Style 0 draws a line every 15 pixels from row 14 to row 89, six lines in all, and leaves 104
// plain. Style 2 keeps going to 434 = 14 + 28 * 15. Styles 1 and -1 draw none.
INSTANTIATE_TEST_SUITE_P(
    ListBoxEx, ListGridTest,
    ::testing::Values(
        GridCase{"ShortDownTo103", 0, {14, 29, 44, 59, 74, 89}, {0, 13, 15, 104, 434}},
        GridCase{"LongDownTo434", 2, {14, 89, 104, 239, 434}, {13, 15, 435, 449}},
        GridCase{"OtherStylesNone", 1, {}, {14, 29, 89, 434}},
        GridCase{"NegativeNone", -1, {}, {14, 29, 89, 434}}),
    [](const auto& info) { return info.param.name; });

TEST(ListBoxEx, DisabledListKeepsItsOwnBackground) {
    ListFixture fixture;
    fixture.fill(2);
    // The custom brush shows where no item is drawn.
    fixture.list->SetBackgroundBrush(QColor(10, 20, 30));
    EXPECT_EQ(fixture.image().pixel(150, 100), qRgb(10, 20, 30));
    // Once the list is disabled, both the empty area and the blank part of row 0 show the
    // palette's disabled Base colour instead of the custom brush.
    fixture.list->setEnabled(false);
    const QRgb disabled = fixture.list->palette().color(QPalette::Disabled, QPalette::Base).rgb();
    EXPECT_EQ(fixture.image().pixel(150, 100), disabled);
    EXPECT_EQ(fixture.image().pixel(180, 7), disabled);
}

TEST(ListBoxEx, LosingTheFocusClosesItsDropDownUnlessKeptOpen) {
    // Runs once without and once with keep-open, each time with a fresh top-level tool window that
    // holds only the list.
    for (const bool keepOpen : {false, true}) {
        MessageRecorder popUp(nullptr, Qt::Tool);
        popUp.resize(200, 100);
        auto* list = new CListBoxEx(&popUp);
        list->resize(200, 100);
        list->SetKeepOpen(keepOpen);
        popUp.show();
        QFocusEvent lost(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(list, &lost);
        EXPECT_EQ(popUp.isVisible(), keepOpen);
        // Closing is reported to the pop-up as a command carrying 2 and the list's window
        // parameter; keeping it open sends no command.
        const std::vector<SentMessage> cancel = {{msg::kCommand, 2, windowParam(list)}};
        EXPECT_EQ(popUp.only(msg::kCommand), keepOpen ? std::vector<SentMessage>{} : cancel);
    }
    ListFixture inDialog; // an ordinary window stays
    QFocusEvent lost(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(inDialog.list, &lost);
    EXPECT_TRUE(inDialog.dialog.isVisible());
    EXPECT_TRUE(inDialog.dialog.only(msg::kCommand).empty());
}

TEST(ListBoxEx, KeysGoToTheEditWindowOrNowhere) {
    ListFixture fixture;
    fixture.fill();
    fixture.list->SetCurSel(2);
    // Navigation keys do nothing while there is no edit window, so the selection stays at 2.
    QTest::keyClick(fixture.list, Qt::Key_Down);
    QTest::keyClick(fixture.list, Qt::Key_End);
    EXPECT_EQ(fixture.list->GetCurSel(), 2);

    QLineEdit edit;
    // Typed characters are passed on to the edit window, still without moving the selection.
    fixture.list->SetEditWindow(&edit);
    QTest::keyClicks(fixture.list, QStringLiteral("ab"));
    EXPECT_EQ(edit.text(), QStringLiteral("ab"));
    EXPECT_EQ(fixture.list->GetCurSel(), 2);
}

// Passes as long as nothing crashes. The inputs are empty text with value -1, a delete and a
// selection past the end, a hover outside the list, a zero-sized list painted with grid style 2,
// and a right-click at the viewport's centre.
TEST(ListBoxEx, BadInputCrashesNothing) {
    ListFixture fixture;
    fixture.list->SetIconProvider([](std::int64_t) { return QImage(); });
    fixture.list->AppendItem(QString(), -1);
    fixture.list->DeleteItem(5);
    fixture.list->SetCurSel(7);
    test::hoverTo(fixture.list->viewport(), QPoint(-10, -10));
    EXPECT_EQ(fixture.list->HoveredIndex(), -1);
    fixture.list->setGeometry(0, 0, 0, 0);
    fixture.list->SetGridStyle(2);
    fixture.dialog.grab();
    QTest::mouseClick(fixture.list->viewport(), Qt::RightButton);
}

} // namespace
} // namespace vornik
