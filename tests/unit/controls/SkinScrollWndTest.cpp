// Skinned scroll bars put on a list: the frame takes the list's place, the
// skin bars stand in for the native ones and both stay in step, and the
// list's notifications still reach its dialog.
#include "ControlTestSupport.h"
#include "controls/CListBoxEx.h"
#include "controls/CSkinScrollBar.h"
#include "controls/CSkinScrollWnd.h"
#include "controls/ControlMessages.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <memory>

#include <gtest/gtest.h>

namespace vornik {
namespace {

using namespace std::chrono_literals;
using test::MessageRecorder;
using test::SentMessage;

// Cell size of the skin below; bars made from it come out kCell thick.
constexpr int kCell = 16;

// One flat colour: these tests check places and scrolling, so only the nine-by-four cell size
// matters.
QImage skin() {
    return test::filledImage(9 * kCell, 4 * kCell, QColor(40, 80, 120));
}

// QScrollBar's maximum is the greatest value, while ScrollInfo's maximum also covers the last
// page, so pageStep - 1 is added: minimum 0, maximum 20, page 10 becomes {0, 29, 10, value}.
ScrollInfo nativeInfo(const QScrollBar& bar) {
    return {bar.minimum(), bar.maximum() + bar.pageStep() - 1, bar.pageStep(), bar.value()};
}

struct WrappedList {
    WrappedList() {
        dialog.resize(400, 300);
        // Placed before wrapping, so the frame takes over this place in the dialog.
        list->setGeometry(20, 30, 150, 100);
        // A QPointer, so tests can see the frame become null once it is deleted.
        frame = SkinWndScroll(list, skin(), timers);
        dialog.show();
        settle();
    }
    void fill(int items, const QString& text = QStringLiteral("Item %1")) {
        for (int i = 0; i < items; ++i)
            list->AppendItem(text.arg(list->count()), list->count());
        settle();
    }
    // The list lays itself out from the event loop; then one sync tick.
    void settle() {
        // Advancing by exactly kSyncInterval makes the frame sync from the native bars once.
        test::deliverPosted();
        timers.advance(CSkinScrollWnd::kSyncInterval);
    }
    QScrollBar& nativeVertical() const { return *list->verticalScrollBar(); }
    QScrollBar& nativeHorizontal() const { return *list->horizontalScrollBar(); }

    // Declared first so it outlives the dialog, which deletes the frame that was given it.
    ManualTimers timers;
    MessageRecorder dialog;
    // Made a child of the dialog; wrapping moves it into the frame's limit window, and the
    // dialog's destruction deletes it.
    CListBoxEx* list = new CListBoxEx(&dialog);
    QPointer<CSkinScrollWnd> frame;
};

TEST(SkinWndScroll, FrameTakesTheListsPlaceWithLimitBetween) {
    WrappedList wrapped;
    // A fresh QListWidget's frame style, which the frame is expected to take over.
    const int frameStyle = QListWidget().frameStyle();
    ASSERT_NE(wrapped.frame, nullptr);
    CSkinScrollWnd& frame = *wrapped.frame;
    EXPECT_EQ(frame.parentWidget(), &wrapped.dialog);
    EXPECT_EQ(frame.geometry(), QRect(20, 30, 150, 100));
    EXPECT_TRUE(frame.isVisible());
    EXPECT_EQ(frame.frameStyle(), frameStyle) << "the border moves to the frame";
    EXPECT_EQ(wrapped.list->frameStyle(), QFrame::NoFrame);

    // The limit window sits between frame and list: it fills the frame's contents and the list
    // fills it from its origin.
    QWidget* limit = frame.LimitWindow();
    EXPECT_EQ(limit->objectName(), QStringLiteral("LIMIT"));
    EXPECT_EQ(limit->parentWidget(), &frame);
    EXPECT_EQ(wrapped.list->parentWidget(), limit);
    EXPECT_EQ(limit->geometry(), frame.contentsRect()) << "no bar needed yet";
    EXPECT_EQ(wrapped.list->geometry(), QRect(QPoint(0, 0), limit->size()));
    EXPECT_TRUE(wrapped.list->isVisible());

    EXPECT_EQ(frame.VerticalBar()->controlId(), 100);
    EXPECT_EQ(frame.HorizontalBar()->controlId(), 101);
    EXPECT_EQ(frame.VerticalBar()->Orientation(), Qt::Vertical);
    EXPECT_EQ(frame.HorizontalBar()->Orientation(), Qt::Horizontal);
    EXPECT_EQ(frame.VerticalBar()->CellSize(), kCell);
    EXPECT_FALSE(frame.VerticalBar()->isVisible());
    EXPECT_FALSE(frame.HorizontalBar()->isVisible());
    // The native bars are switched off for good; only the skin bars show.
    EXPECT_EQ(wrapped.list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(wrapped.list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    EXPECT_EQ(SkinWndScroll(wrapped.list, skin(), wrapped.timers), &frame) << "wrapped once";
    EXPECT_EQ(SkinWndScroll(nullptr, skin(), wrapped.timers), nullptr);
}

TEST(SkinWndScroll, GrowingListGetsTheSkinBarWithinOneTick) {
    WrappedList wrapped;
    CSkinScrollWnd& frame = *wrapped.frame;
    int firstScrolling = -1;
    for (int items = 1; items <= 12; ++items) {
        wrapped.list->AppendItem(QStringLiteral("Item %1").arg(items), items);
        wrapped.settle();
        // The native maximum decides whether scrolling is needed; the skin bar must show exactly
        // then, one tick after the item is added.
        const bool needsScrolling = wrapped.nativeVertical().maximum() > 0;
        EXPECT_EQ(frame.VerticalBar()->isVisible(), needsScrolling) << items << " items";
        EXPECT_FALSE(wrapped.nativeVertical().isVisible());
        if (needsScrolling && firstScrolling < 0)
            firstScrolling = items;
    }
    ASSERT_GT(firstScrolling, 1) << "the first items fit without scrolling";

    const QRect area = frame.contentsRect();
    // Right edge: right() is inclusive, so the bar starts at right() + 1 - kCell and the limit
    // window loses kCell of width.
    EXPECT_EQ(frame.VerticalBar()->geometry(),
              QRect(area.right() + 1 - kCell, area.top(), kCell, area.height()));
    EXPECT_EQ(frame.LimitWindow()->geometry(), area.adjusted(0, 0, -kCell, 0));
    EXPECT_EQ(wrapped.list->size(), frame.LimitWindow()->size());
    // Range, page and position copied from the native bar.
    EXPECT_EQ(frame.VerticalBar()->GetScrollInfo(), nativeInfo(wrapped.nativeVertical()));
    EXPECT_TRUE(frame.VerticalBar()->isEnabled());
    EXPECT_FALSE(frame.HorizontalBar()->isVisible());

    // A disabled list shows its scroll arrows disabled too, at once.
    wrapped.list->setEnabled(false);
    EXPECT_FALSE(frame.VerticalBar()->isEnabled());
    wrapped.list->setEnabled(true);
    EXPECT_TRUE(frame.VerticalBar()->isEnabled());

    // Clearing the list brings the limit window back to the whole contents area.
    wrapped.list->clear();
    wrapped.settle();
    EXPECT_FALSE(frame.VerticalBar()->isVisible()) << "nothing left to scroll";
    EXPECT_EQ(frame.LimitWindow()->geometry(), area);
}

TEST(SkinWndScroll, WorkingTheSkinBarScrollsTheList) {
    WrappedList wrapped;
    wrapped.fill(30);
    CSkinScrollBar& bar = *wrapped.frame->VerticalBar();
    ASSERT_TRUE(bar.isVisible());
    const int page = wrapped.nativeVertical().pageStep();
    const int length = bar.height();

    // Two pixels above the bottom lies the down arrow: one line down, passed on to the list's
    // native bar.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(kCell / 2, length - 2));
    EXPECT_EQ(wrapped.nativeVertical().value(), 1);
    EXPECT_EQ(bar.GetScrollPos(), 1);

    const ScrollBarLayout layout = bar.Layout();
    // Just below the thumb is the page-down area; the list moves by its own page step.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, QPoint(kCell / 2, layout.thumbEnd() + 2));
    EXPECT_EQ(wrapped.nativeVertical().value(), 1 + page);
    EXPECT_EQ(bar.GetScrollPos(), 1 + page);

    const QPoint thumb(kCell / 2, bar.Layout().thumbStart + 2);
    const int before = bar.GetScrollPos();
    QTest::mousePress(&bar, Qt::LeftButton, {}, thumb);
    // Dragged far past the end: the list follows each thumb track message at once, without waiting
    // for a tick.
    QTest::mouseMove(&bar, QPoint(kCell / 2, length * 2));
    EXPECT_EQ(wrapped.nativeVertical().value(), wrapped.nativeVertical().maximum())
        << "the list follows the dragged thumb";
    wrapped.timers.advance(CSkinScrollWnd::kSyncInterval);
    EXPECT_TRUE(bar.IsDragging());
    EXPECT_EQ(bar.GetScrollPos(), before) << "a tick leaves a dragged bar alone";
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(kCell / 2, length * 2));
    // Only the release sets the skin bar's position, to the list's maximum.
    EXPECT_EQ(bar.GetScrollPos(), wrapped.nativeVertical().maximum());
    EXPECT_EQ(bar.GetScrollInfo(), nativeInfo(wrapped.nativeVertical()));
}

TEST(SkinWndScroll, ScrollingTheListMovesTheSkinBar) {
    WrappedList wrapped;
    wrapped.fill(30);
    CSkinScrollBar& bar = *wrapped.frame->VerticalBar();
    QWidget* viewport = wrapped.list->viewport();
    const QPoint middle = viewport->rect().center();
    // A wheel delta of -120 scrolls the list down; the skin bar shows the new position after the
    // next tick.
    QWheelEvent wheel(middle, viewport->mapToGlobal(middle), {}, QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    ASSERT_GT(wrapped.nativeVertical().value(), 0);
    wrapped.timers.advance(CSkinScrollWnd::kSyncInterval);
    EXPECT_EQ(bar.GetScrollPos(), wrapped.nativeVertical().value());

    // After scrolling to the bottom, settle lets the list update and a tick copy the new position.
    wrapped.list->scrollToBottom();
    wrapped.settle();
    EXPECT_EQ(bar.GetScrollPos(), wrapped.nativeVertical().maximum());

    // A page change tells nobody: the next tick reads it.
    wrapped.nativeVertical().setPageStep(3);
    EXPECT_NE(bar.GetScrollInfo().page, 3);
    wrapped.timers.advance(CSkinScrollWnd::kSyncInterval);
    EXPECT_EQ(bar.GetScrollInfo(), nativeInfo(wrapped.nativeVertical()));
}

TEST(SkinWndScroll, ListNotificationsStillReachTheDialog) {
    WrappedList wrapped;
    wrapped.fill(5);
    QWidget* viewport = wrapped.list->viewport();
    const QPoint item = wrapped.list->visualItemRect(wrapped.list->item(2)).center();
    test::hoverTo(viewport, item);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, item);
    test::deliverPosted();
    // The click on item 2 reaches the dialog as kListButtonDown with the item's index, 2, and 0.
    EXPECT_EQ(wrapped.dialog.only(msg::kListButtonDown),
              (std::vector<SentMessage>{{msg::kListButtonDown, 2, 0}}));

    // Only numbered messages above 0x400 are the windows' own to pass on.
    PostMessage(wrapped.frame->LimitWindow(), 0x400, 1, 2);
    // Posted to the limit window and sent to the frame: 0x400 stays, while 0x401 and 0x5555 reach
    // the dialog with both parameters.
    PostMessage(wrapped.frame->LimitWindow(), 0x401, 3, 4);
    SendMessage(wrapped.frame, 0x5555, 5, 6);
    test::deliverPosted();
    EXPECT_TRUE(wrapped.dialog.only(0x400).empty());
    EXPECT_EQ(wrapped.dialog.only(0x401), (std::vector<SentMessage>{{0x401, 3, 4}}));
    EXPECT_EQ(wrapped.dialog.only(0x5555), (std::vector<SentMessage>{{0x5555, 5, 6}}));
}

TEST(SkinWndScroll, FrameFollowsTheListsVisibilityAndPlace) {
    WrappedList wrapped;
    CSkinScrollWnd& frame = *wrapped.frame;
    wrapped.list->hide();
    EXPECT_FALSE(frame.isVisible());
    wrapped.list->show();
    EXPECT_TRUE(frame.isVisible());
    EXPECT_TRUE(wrapped.list->isVisible());

    wrapped.list->move(60, 70); // in the dialog's coordinates, as before wrapping
    EXPECT_EQ(frame.geometry(), QRect(60, 70, 150, 100));
    // The list itself stays at the limit window's origin; the move goes to the frame.
    EXPECT_EQ(wrapped.list->pos(), QPoint(0, 0));

    wrapped.list->resize(200, 120);
    EXPECT_EQ(frame.geometry(), QRect(60, 70, 200, 120));
    // A resize reaches the frame, and the list is fitted back to the limit window.
    EXPECT_EQ(wrapped.list->size(), frame.LimitWindow()->size());

    wrapped.list->setGeometry(10, 10, 120, 80);
    EXPECT_EQ(frame.geometry(), QRect(10, 10, 120, 80));

    wrapped.list->hide(); // placed while hidden: the frame follows when it shows
    wrapped.list->setGeometry(30, 40, 150, 90);
    wrapped.list->show();
    EXPECT_EQ(frame.geometry(), QRect(30, 40, 150, 90));
    // Showing applies the place set while hidden and refits the list inside the limit window.
    EXPECT_EQ(wrapped.list->geometry(), QRect(QPoint(0, 0), frame.LimitWindow()->size()));
}

TEST(SkinWndScroll, ListsElideWideItemsInsteadOfScrollingSideways) {
    WrappedList wrapped;
    wrapped.fill(3, QStringLiteral("A rather long item text that is wider than the list %1"));
    // No horizontal range at all, so the skin bar stays hidden.
    EXPECT_EQ(wrapped.nativeHorizontal().maximum(), 0);
    EXPECT_FALSE(wrapped.frame->HorizontalBar()->isVisible());
}

TEST(SkinWndScroll, WideContentGetsTheHorizontalBarWhichStepsOnce) {
    ManualTimers timers;
    MessageRecorder dialog;
    dialog.resize(400, 300);
    // A QScrollArea with content 600 pixels wide in a 150-pixel area needs only horizontal
    // scrolling.
    auto* area = new QScrollArea(&dialog);
    area->setGeometry(20, 30, 150, 100);
    auto* content = new QWidget;
    content->resize(600, 40);
    area->setWidget(content);
    CSkinScrollWnd* frame = SkinWndScroll(area, skin(), timers);
    dialog.show();
    test::deliverPosted();
    timers.advance(CSkinScrollWnd::kSyncInterval);

    QScrollBar& native = *area->horizontalScrollBar();
    ASSERT_GT(native.maximum(), 0);
    ASSERT_TRUE(frame->HorizontalBar()->isVisible());
    EXPECT_FALSE(frame->VerticalBar()->isVisible());
    EXPECT_FALSE(native.isVisible());
    const QRect inside = frame->contentsRect();
    // Bottom edge: the bar starts at bottom() + 1 - kCell and the limit window gives up kCell of
    // height.
    EXPECT_EQ(frame->HorizontalBar()->geometry(),
              QRect(inside.left(), inside.bottom() + 1 - kCell, inside.width(), kCell));
    EXPECT_EQ(frame->LimitWindow()->geometry(), inside.adjusted(0, 0, 0, -kCell));
    EXPECT_EQ(frame->HorizontalBar()->GetScrollInfo(), nativeInfo(native));

    CSkinScrollBar& bar = *frame->HorizontalBar();
    // Held on the right arrow for two seconds and then released: horizontal arrows send one step
    // however long they are held.
    QTest::mousePress(&bar, Qt::LeftButton, {}, QPoint(bar.width() - 2, kCell / 2));
    timers.advance(2000ms);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, QPoint(bar.width() - 2, kCell / 2));
    EXPECT_EQ(native.value(), native.singleStep()) << "one step, not repeated";
    EXPECT_EQ(bar.GetScrollPos(), native.value());
}

TEST(SkinWndScroll, RightToLeftListsHaveTheBarOnTheLeft) {
    WrappedList wrapped;
    // Set before filling, so the bar that the items call for is placed right to left.
    wrapped.list->setLayoutDirection(Qt::RightToLeft);
    wrapped.fill(30);
    CSkinScrollWnd& frame = *wrapped.frame;
    const QRect area = frame.contentsRect();
    EXPECT_EQ(frame.VerticalBar()->geometry().left(), area.left());
    // The limit window moves right by kCell to leave the left edge to the bar.
    EXPECT_EQ(frame.LimitWindow()->geometry(), area.adjusted(kCell, 0, 0, 0));
}

TEST(SkinWndScroll, DestroyingTheListTakesTheFrameAlong) {
    WrappedList wrapped;
    wrapped.fill(30);
    // Deleting the list hides the frame; a later tick and a scroll message sent to the frame must
    // then be handled with no list, before the frame's deferred deletion runs.
    delete wrapped.list;
    EXPECT_FALSE(wrapped.frame->isVisible());
    wrapped.timers.advance(2000ms); // a tick with no list to read
    SendMessage(wrapped.frame, msg::kVScroll, msg::kLineDown,
                windowParam(wrapped.frame->VerticalBar()));
    // The frame goes through a deferred delete, so it is only gone once these events are
    // delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(wrapped.frame, nullptr);
}

TEST(SkinWndScroll, DestroyingTheDialogTakesFrameAndListAlong) {
    auto wrapped = std::make_unique<WrappedList>();
    wrapped->fill(30);
    QPointer<CListBoxEx> list = wrapped->list;
    wrapped->dialog.setParent(nullptr);
    // Destroying the WrappedList destroys its dialog, which deletes frame, limit window and list
    // as its children; the QPointer sees the list go.
    wrapped.reset();
    EXPECT_EQ(list, nullptr);
}

TEST(SkinWndScroll, BadSkinsAndSizesCrashNothing) {
    ManualTimers timers;
    MessageRecorder dialog;
    auto* list = new CListBoxEx(&dialog);
    // Zero size and a null skin: the cell size falls back to 16, the limit window never gets a
    // negative size, and painting the dialog must not fail.
    list->setGeometry(0, 0, 0, 0);
    CSkinScrollWnd* frame = SkinWndScroll(list, QImage(), timers);
    dialog.show();
    for (int i = 0; i < 20; ++i)
        list->AppendItem(QStringLiteral("Item"), i);
    test::deliverPosted();
    timers.advance(1000ms);
    EXPECT_EQ(frame->VerticalBar()->CellSize(), kCell);
    EXPECT_GE(frame->LimitWindow()->width(), 0);
    EXPECT_GE(frame->LimitWindow()->height(), 0);
    dialog.grab();

    auto orphan = std::make_unique<CListBoxEx>(); // no parent: the frame is a window of its own
    CSkinScrollWnd* own = SkinWndScroll(orphan.get(), skin(), timers);
    // With no parent the frame has none either; deleting the list still takes the frame along
    // through a deferred delete.
    EXPECT_EQ(own->parentWidget(), nullptr);
    QPointer<CSkinScrollWnd> guard(own);
    orphan.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(guard, nullptr);
}

} // namespace
} // namespace vornik
