// The skinned scroll bar: where its parts lie, what clicks, holds and drags
// on them send, and how it draws them from the skin's cells.
#include "ControlTestSupport.h"
#include "controls/CSkinScrollBar.h"
#include "controls/ControlMessages.h"

#include <QPainter>
#include <QTest>

#include <string>

#include <gtest/gtest.h>

namespace vornik {
namespace {

using namespace std::chrono_literals;
using test::MessageRecorder;
using test::SentMessage;

// One layout case: the bar's length and cell size in pixels, the scroll range, and a dragged
// thumb's position, or -1 when nothing is dragged.
struct LayoutCase {
    std::string name;
    int length;
    int cell;
    // ScrollInfo is {minimum, maximum, page, position}, the maximum counting the last page in, so
    // {0, 99, 10, *} reaches position 90 at most.
    ScrollInfo info;
    int trackPosition;
    ScrollBarLayout expected;
};

// Lets GoogleTest print a failing parameter by its name instead of its bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class ScrollBarLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ScrollBarLayoutTest, PlacesArrowsAndThumb) {
    const LayoutCase& c = GetParam();
    // Worked for the 68-pixel track: page 10 of 100 gives 68 * 10 / 100 = 6.8 pixels, raised to
    // 12; position 45 of 90 places the thumb 56 * 45 / 90 = 28 pixels into its 56 pixels of
    // travel, at 16 + 28 = 44.
    const ScrollBarLayout layout = LayOutScrollBar(c.length, c.cell, c.info, c.trackPosition);
    EXPECT_EQ(layout.length, c.expected.length);
    EXPECT_EQ(layout.arrow, c.expected.arrow);
    // A thumb is kept only when the track holds at least 12 pixels: a 43-pixel bar leaves 11 and
    // gets thumbLength 0, a 44-pixel bar leaves 12. A 20-pixel bar, shorter than two cells, gives
    // each arrow 10.
    EXPECT_EQ(layout.thumbStart, c.expected.thumbStart);
    // With nothing to scroll the thumb has length 0: a page as large as the range puts thumbStart
    // at 50, the bar's middle, and an empty range puts it at the track's start.
    EXPECT_EQ(layout.thumbLength, c.expected.thumbLength);
}

// 100 pixels, 16-pixel cells: a 68-pixel track from 16 to 84.
INSTANTIATE_TEST_SUITE_P(
    ScrollBar, ScrollBarLayoutTest,
    ::testing::Values(
        LayoutCase{"ShortThumbRaisedToTwelve", 100, 16, {0, 99, 10, 0}, -1, {100, 16, 16, 12}},
        LayoutCase{"ThumbInTheMiddle", 100, 16, {0, 99, 10, 45}, -1, {100, 16, 44, 12}},
        LayoutCase{"ThumbAtTheGreatestPosition", 100, 16, {0, 99, 10, 90}, -1, {100, 16, 72, 12}},
        LayoutCase{"PositionBeyondReachIsClamped", 100, 16, {0, 99, 10, 99}, -1, {100, 16, 72, 12}},
        LayoutCase{"ThumbAsLongAsThePage", 100, 16, {0, 9, 5, 5}, -1, {100, 16, 50, 34}},
        LayoutCase{"RangeNotFromZero", 100, 16, {10, 19, 5, 15}, -1, {100, 16, 50, 34}},
        LayoutCase{
            "DraggedThumbFollowsTheTrackPosition", 100, 16, {0, 99, 10, 0}, 90, {100, 16, 72, 12}},
        LayoutCase{"TrackOfElevenHasNoThumb", 43, 16, {0, 99, 10, 0}, -1, {43, 16, 16, 0}},
        LayoutCase{"TrackOfTwelveHasOne", 44, 16, {0, 99, 10, 0}, -1, {44, 16, 16, 12}},
        LayoutCase{"NoTrackSplitsTheArrows", 20, 16, {0, 99, 10, 0}, -1, {20, 10, 10, 0}},
        LayoutCase{"NoRoomCentresNothing", 100, 16, {0, 9, 10, 0}, -1, {100, 16, 50, 0}},
        LayoutCase{"EmptyRangeHasNoThumb", 100, 16, {4, 4, 0, 4}, -1, {100, 16, 16, 0}},
        LayoutCase{"ZeroLength", 0, 16, {0, 99, 10, 0}, -1, {0, 0, 0, 0}},
        LayoutCase{"NegativeLength", -5, 16, {0, 99, 10, 0}, -1, {0, 0, 0, 0}}),
    [](const auto& info) { return info.param.name; });

TEST(ScrollBarLayout, PartsFollowOneAnotherAlongTheBar) {
    const ScrollBarLayout layout = LayOutScrollBar(100, 16, {0, 99, 10, 45}); // thumb 44..55
    // Parts meet with no gap: each pair gives the last and first pixel of neighbouring parts, and
    // -1 and 100 lie outside the bar.
    const std::pair<int, ScrollBarPart> expected[] = {
        {-1, ScrollBarPart::None},      {0, ScrollBarPart::UpArrow},
        {15, ScrollBarPart::UpArrow},   {16, ScrollBarPart::PageUp},
        {43, ScrollBarPart::PageUp},    {44, ScrollBarPart::Thumb},
        {55, ScrollBarPart::Thumb},     {56, ScrollBarPart::PageDown},
        {83, ScrollBarPart::PageDown},  {84, ScrollBarPart::DownArrow},
        {99, ScrollBarPart::DownArrow}, {100, ScrollBarPart::None}};
    for (const auto& [along, part] : expected)
        EXPECT_EQ(layout.partAt(along), part) << "at " << along;
}

// Skin cells 16 x 16 in nine columns; each state row holds its own colours.
constexpr int kCell = 16;

// Red gives the column and green the state row, so a grabbed pixel tells which cell drew it;
// column 3 of row 2 is qRgb(70, 130, 200).
QRgb cellColour(int column, int row) {
    return qRgb(20 * column + 10, 60 * row + 10, 200);
}
// The thumb cell's first and last six pixels along the bar.
QRgb thumbCapColour(bool first, int row) {
    return first ? qRgb(250, 60 * row + 10, 0) : qRgb(0, 60 * row + 10, 250);
}

// Rows are the states as the tests use them: 0 normal, 1 hover, 2 pressed, 3 disabled. Vertical
// bars draw from columns 0 to 3 (up arrow, down arrow, thumb, track), horizontal ones from 4 to 7
// (left arrow, right arrow, thumb, track).
QImage skinImage(int rows = 4) {
    QImage skin(9 * kCell, rows * kCell, QImage::Format_RGB32);
    QPainter painter(&skin);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 9; ++column) {
            const QRect cell(column * kCell, row * kCell, kCell, kCell);
            painter.fillRect(cell, QColor::fromRgb(cellColour(column, row)));
            if (column == 2) { // vertical thumb: caps at top and bottom
                painter.fillRect(cell.x(), cell.y(), kCell, 6,
                                 QColor::fromRgb(thumbCapColour(true, row)));
                // bottom() is the cell's last row, so bottom() - 5 starts the six-pixel cap at row
                // 10 of 16.
                painter.fillRect(cell.x(), cell.bottom() - 5, kCell, 6,
                                 QColor::fromRgb(thumbCapColour(false, row)));
            }
            if (column == 6) { // horizontal thumb: caps at left and right
                painter.fillRect(cell.x(), cell.y(), 6, kCell,
                                 QColor::fromRgb(thumbCapColour(true, row)));
                painter.fillRect(cell.right() - 5, cell.y(), 6, kCell,
                                 QColor::fromRgb(thumbCapColour(false, row)));
            }
        }
    }
    return skin;
}

constexpr QRgb kParentColour = qRgb(255, 0, 255);

// A parent that moves its bar as a list would: lines by one, pages by the page.
struct BarFixture {
    explicit BarFixture(Qt::Orientation orientation = Qt::Vertical,
                        ScrollInfo info = {0, 99, 10, 0}) {
        parent.resize(200, 200);
        // The parent fills its background with kParentColour, so a grab shows magenta wherever the
        // bar drew nothing.
        parent.setAutoFillBackground(true);
        QPalette colours = parent.palette();
        colours.setColor(QPalette::Window, QColor::fromRgb(kParentColour));
        parent.setPalette(colours);
        // The bar is a child of parent, which deletes it; timers are manual, so repeats fire only
        // when a test calls advance.
        bar = new CSkinScrollBar(orientation, 100, &parent, timers);
        bar->SetSkin(skinImage());
        bar->setGeometry(orientation == Qt::Vertical ? QRect(0, 0, kCell, 100)
                                                     : QRect(0, 0, 100, kCell));
        bar->SetScrollInfo(info);
        // Logs the manual clock's time of every message, then moves the bar as the message's low
        // word asks; the high word carries the position for kThumbPosition.
        parent.onMessage = [this](std::uint32_t, std::int64_t wParam, std::int64_t) {
            sentAt.push_back(timers.now());
            const ScrollInfo now = bar->GetScrollInfo();
            switch (lowWord(wParam)) {
            case msg::kLineUp:
                bar->SetScrollPos(now.position - 1);
                break;
            case msg::kLineDown:
                bar->SetScrollPos(now.position + 1);
                break;
            case msg::kPageUp:
                bar->SetScrollPos(now.position - now.page);
                break;
            case msg::kPageDown:
                bar->SetScrollPos(now.position + now.page);
                break;
            case msg::kThumbPosition:
                bar->SetScrollPos(highWord(wParam));
                break;
            // kThumbTrack falls here, so dragging never moves the bar; only the release's
            // kThumbPosition does.
            default:
                break;
            }
        };
        parent.show();
    }
    // The message the bar is expected to send: kVScroll or kHScroll by orientation, code in the
    // low 16 bits and position in the high, the bar itself as the last parameter.
    SentMessage scroll(std::int64_t code, int position = 0) const {
        const auto message = bar->Orientation() == Qt::Vertical ? msg::kVScroll : msg::kHScroll;
        return {message,
                makeParam(static_cast<std::uint16_t>(code), static_cast<std::uint16_t>(position)),
                windowParam(bar)};
    }
    // A point halfway across the bar's thickness at the given distance along it.
    QPoint at(int along) const {
        return bar->Orientation() == Qt::Vertical ? QPoint(kCell / 2, along)
                                                  : QPoint(along, kCell / 2);
    }
    // Grabs the parent rather than the bar, so unpainted bar pixels read as kParentColour;
    // bar->pos() turns the bar's point into the parent's.
    QRgb pixel(int along) { return parent.grab().toImage().pixel(bar->pos() + at(along)); }

    // Declared first so it is destroyed last, after parent has deleted the bar it was given to.
    ManualTimers timers;
    MessageRecorder parent;
    CSkinScrollBar* bar = nullptr;
    std::vector<std::chrono::milliseconds> sentAt;
};

struct ClickCase {
    std::string name;
    Qt::Orientation orientation;
    int along;
    std::vector<std::int64_t> codes; // sent, each with position 0
    int position;                    // afterwards
};

void PrintTo(const ClickCase& c, std::ostream* out) {
    *out << c.name;
}

class ScrollBarClickTest : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ScrollBarClickTest, SendsThePartsCodeOnce) {
    const ClickCase& c = GetParam();
    BarFixture fixture(c.orientation, {0, 99, 10, 45});
    QTest::mouseClick(fixture.bar, Qt::LeftButton, {}, fixture.at(c.along));
    // Time passes after the click so any repeat a release failed to stop would add messages.
    fixture.timers.advance(2000ms);
    std::vector<SentMessage> expected;
    for (const std::int64_t code : c.codes)
        expected.push_back(fixture.scroll(code));
    EXPECT_EQ(fixture.parent.received, expected);
    // From position 45 an arrow moves one line (44 or 46) and a page moves ten (35 or 55);
    // horizontal bars send nothing for a click on the track and stay at 45.
    EXPECT_EQ(fixture.bar->GetScrollPos(), c.position);
}

// The thumb lies at 44..55 of the 100-pixel bar.
INSTANTIATE_TEST_SUITE_P(
    ScrollBar, ScrollBarClickTest,
    ::testing::Values(ClickCase{"UpArrow", Qt::Vertical, 5, {msg::kLineUp}, 44},
                      ClickCase{"PageUp", Qt::Vertical, 30, {msg::kPageUp}, 35},
                      ClickCase{"PageDown", Qt::Vertical, 70, {msg::kPageDown}, 55},
                      ClickCase{"DownArrow", Qt::Vertical, 90, {msg::kLineDown}, 46},
                      ClickCase{"LeftArrow", Qt::Horizontal, 5, {msg::kLineUp}, 44},
                      ClickCase{"RightArrow", Qt::Horizontal, 90, {msg::kLineDown}, 46},
                      ClickCase{"HorizontalPageDoesNothing", Qt::Horizontal, 30, {}, 45},
                      ClickCase{"HorizontalPageDownDoesNothing", Qt::Horizontal, 70, {}, 45}),
    [](const auto& info) { return info.param.name; });

TEST(ScrollBar, ClickOnTheThumbSendsItsPositionBack) {
    BarFixture fixture(Qt::Vertical, {0, 99, 10, 45});
    QTest::mouseClick(fixture.bar, Qt::LeftButton, {}, fixture.at(50));
    // The thumb click reports the current position, 45, back as kThumbPosition.
    EXPECT_EQ(fixture.parent.received,
              (std::vector<SentMessage>{fixture.scroll(msg::kThumbPosition, 45)}));
}

TEST(ScrollBar, HeldDownArrowRepeatsAfterHalfASecondThenEveryTenthUntilTheEnd) {
    BarFixture fixture(Qt::Vertical, {0, 9, 5, 0}); // greatest position 5
    QTest::mousePress(fixture.bar, Qt::LeftButton, {}, fixture.at(90));
    // The press itself sends the first message, at time 0.
    EXPECT_EQ(fixture.sentAt, (std::vector<std::chrono::milliseconds>{0ms}));
    fixture.timers.advance(499ms);
    EXPECT_EQ(fixture.sentAt.size(), 1u);
    fixture.timers.advance(2000ms);
    // Positions 1 to 5 take five messages: the first on press, the rest at 500 ms and every 100 ms
    // after; at 5 the repeat stops though the arrow stays held.
    EXPECT_EQ(fixture.sentAt,
              (std::vector<std::chrono::milliseconds>{0ms, 500ms, 600ms, 700ms, 800ms}));
    EXPECT_EQ(fixture.bar->GetScrollPos(), 5);
    for (const SentMessage& m : fixture.parent.received)
        EXPECT_EQ(m, fixture.scroll(msg::kLineDown));
    QTest::mouseRelease(fixture.bar, Qt::LeftButton, {}, fixture.at(90));
}

TEST(ScrollBar, HeldUpArrowStopsAtTheMinimum) {
    BarFixture fixture(Qt::Vertical, {0, 9, 5, 3});
    QTest::mousePress(fixture.bar, Qt::LeftButton, {}, fixture.at(5));
    fixture.timers.advance(2000ms);
    EXPECT_EQ(fixture.sentAt, (std::vector<std::chrono::milliseconds>{0ms, 500ms, 600ms}));
    EXPECT_EQ(fixture.bar->GetScrollPos(), 0);
}

TEST(ScrollBar, ReleaseStopsTheRepeat) {
    BarFixture fixture(Qt::Vertical, {0, 99, 10, 0});
    QTest::mousePress(fixture.bar, Qt::LeftButton, {}, fixture.at(90));
    fixture.timers.advance(650ms);
    QTest::mouseRelease(fixture.bar, Qt::LeftButton, {}, fixture.at(90));
    fixture.timers.advance(2000ms);
    EXPECT_EQ(fixture.sentAt, (std::vector<std::chrono::milliseconds>{0ms, 500ms, 600ms}));
}

TEST(ScrollBar, HeldPageRepeatsUntilTheThumbReachesThePointer) {
    BarFixture fixture(Qt::Vertical, {0, 99, 10, 0});
    QTest::mousePress(fixture.bar, Qt::LeftButton, {}, fixture.at(70));
    // The pointer at 70 lies below the thumb until position 70; at 60 the thumb covers 53..64, so
    // one more page is sent.
    fixture.timers.advance(3000ms);
    // Positions 10 .. 70 by pages; at 70 the thumb covers 59..70.
    EXPECT_EQ(fixture.sentAt.size(), 7u);
    EXPECT_EQ(fixture.bar->GetScrollPos(), 70);
    EXPECT_EQ(fixture.bar->PartAt(fixture.at(70)), ScrollBarPart::Thumb);
}

TEST(ScrollBar, HorizontalArrowsDoNotRepeat) {
    BarFixture fixture(Qt::Horizontal, {0, 99, 10, 0});
    QTest::mousePress(fixture.bar, Qt::LeftButton, {}, fixture.at(90));
    fixture.timers.advance(2000ms);
    EXPECT_EQ(fixture.parent.received, (std::vector<SentMessage>{fixture.scroll(msg::kLineDown)}));
}

TEST(ScrollBar, ThumbDragSendsTrackPositionsThenThePositionOnRelease) {
    BarFixture fixture(Qt::Vertical, {0, 99, 10, 0}); // thumb 16..27, 56 pixels of travel
    QTest::mousePress(fixture.bar, Qt::LeftButton, {}, fixture.at(20));
    EXPECT_TRUE(fixture.bar->IsDragging());
    // Half the 56 pixels of travel is half of the greatest position, 90.
    QTest::mouseMove(fixture.bar, fixture.at(48)); // 28 pixels: half way
    EXPECT_EQ(fixture.bar->TrackPosition(), 45);
    EXPECT_EQ(fixture.bar->GetScrollPos(), 0) << "the parent moves the bar, not the drag";
    EXPECT_EQ(fixture.bar->Layout().thumbStart, 44) << "the thumb follows the pointer";
    QTest::mouseMove(fixture.bar, fixture.at(48)); // no change: nothing sent
    // Far past either end the track position is clamped, first to 90 and then to 0.
    QTest::mouseMove(fixture.bar, fixture.at(400));
    QTest::mouseMove(fixture.bar, fixture.at(-300));
    // One pixel below the press point is 90 / 56, about 1.6 positions, sent as 2.
    QTest::mouseMove(fixture.bar, fixture.at(21));
    QTest::mouseRelease(fixture.bar, Qt::LeftButton, {}, fixture.at(21));
    EXPECT_EQ(fixture.parent.received,
              (std::vector<SentMessage>{
                  fixture.scroll(msg::kThumbTrack, 45), fixture.scroll(msg::kThumbTrack, 90),
                  fixture.scroll(msg::kThumbTrack, 0), fixture.scroll(msg::kThumbTrack, 2),
                  fixture.scroll(msg::kThumbPosition, 2)}));
    EXPECT_FALSE(fixture.bar->IsDragging());
    EXPECT_EQ(fixture.bar->TrackPosition(), -1);
    EXPECT_EQ(fixture.bar->GetScrollPos(), 2);
}

TEST(ScrollBar, DrawsArrowsTrackAndAThumbWithEndCaps) {
    BarFixture fixture(Qt::Vertical, {0, 9, 5, 5}); // thumb 50..83
    // Top arrow from column 0, track above the thumb from column 3, six-pixel caps at both ends of
    // the 34-pixel thumb with column 2's middle between, and the down arrow from column 1 right
    // after the thumb.
    EXPECT_EQ(fixture.pixel(0), cellColour(0, 0));
    EXPECT_EQ(fixture.pixel(15), cellColour(0, 0));
    EXPECT_EQ(fixture.pixel(16), cellColour(3, 0));
    EXPECT_EQ(fixture.pixel(49), cellColour(3, 0));
    EXPECT_EQ(fixture.pixel(50), thumbCapColour(true, 0));
    EXPECT_EQ(fixture.pixel(55), thumbCapColour(true, 0));
    EXPECT_EQ(fixture.pixel(56), cellColour(2, 0));
    EXPECT_EQ(fixture.pixel(77), cellColour(2, 0));
    EXPECT_EQ(fixture.pixel(78), thumbCapColour(false, 0));
    EXPECT_EQ(fixture.pixel(83), thumbCapColour(false, 0));
    EXPECT_EQ(fixture.pixel(84), cellColour(1, 0));
    EXPECT_EQ(fixture.pixel(99), cellColour(1, 0));
}

TEST(ScrollBar, HorizontalBarsUseTheirOwnColumns) {
    BarFixture fixture(Qt::Horizontal, {0, 9, 5, 0}); // thumb 16..49
    // Horizontal: left arrow column 4, thumb column 6 with its caps at 16 and 49, track column 7,
    // right arrow column 5.
    EXPECT_EQ(fixture.pixel(0), cellColour(4, 0));
    EXPECT_EQ(fixture.pixel(16), thumbCapColour(true, 0));
    EXPECT_EQ(fixture.pixel(30), cellColour(6, 0));
    EXPECT_EQ(fixture.pixel(49), thumbCapColour(false, 0));
    EXPECT_EQ(fixture.pixel(60), cellColour(7, 0));
    EXPECT_EQ(fixture.pixel(99), cellColour(5, 0));
}

TEST(ScrollBar, StatesPickTheSkinRow) {
    BarFixture fixture(Qt::Vertical, {0, 99, 10, 0});
    // Hover alone switches the hovered arrow to row 1 while the other arrow stays in row 0.
    test::hoverTo(fixture.bar, fixture.at(5));
    EXPECT_EQ(fixture.pixel(5), cellColour(0, 1)) << "hovered arrow";
    EXPECT_EQ(fixture.pixel(90), cellColour(1, 0));
    QTest::mousePress(fixture.bar, Qt::LeftButton, {}, fixture.at(90));
    EXPECT_EQ(fixture.pixel(90), cellColour(1, 2)) << "pressed arrow";
    QTest::mouseRelease(fixture.bar, Qt::LeftButton, {}, fixture.at(90));
    EXPECT_NE(fixture.pixel(90), cellColour(1, 2)) << "released arrow";

    QTest::mousePress(fixture.bar, Qt::LeftButton, {}, fixture.at(20)); // thumb at 16..27
    EXPECT_EQ(fixture.pixel(20), thumbCapColour(true, 2)) << "dragged thumb";
    QTest::mouseRelease(fixture.bar, Qt::LeftButton, {}, fixture.at(20));

    fixture.bar->setEnabled(false);
    EXPECT_EQ(fixture.pixel(5), cellColour(0, 3));
    EXPECT_EQ(fixture.pixel(60), cellColour(3, 3));
    fixture.bar->SetSkin(skinImage(3)); // no disabled row: the normal look
    EXPECT_EQ(fixture.pixel(5), cellColour(0, 0));
}

TEST(ScrollBar, BadSkinsSizesAndRangesDrawNothingOfThem) {
    BarFixture fixture(Qt::Vertical, {0, 99, 10, 0});
    fixture.bar->SetSkin(QImage());
    // An empty skin leaves the cell size at 16 and draws no cell, so the parent colour shows.
    EXPECT_EQ(fixture.bar->CellSize(), 16);
    EXPECT_EQ(fixture.pixel(5), kParentColour);
    // A skin 8 pixels wide, narrower than nine 16-pixel columns: the cell size stays 16 and the
    // thumb area is left unpainted.
    fixture.bar->SetSkin(QImage(8, 40, QImage::Format_RGB32));
    EXPECT_EQ(fixture.bar->CellSize(), 16);
    EXPECT_EQ(fixture.pixel(50), kParentColour);
    fixture.bar->SetSkin(skinImage(1)); // only the normal row
    fixture.bar->setEnabled(false);
    // A one-row skin has no disabled row, so a disabled bar draws its normal look.
    EXPECT_EQ(fixture.pixel(5), cellColour(0, 0));
    fixture.bar->setEnabled(true);

    fixture.bar->SetSkin(skinImage());
    // An empty range: no thumb, and the whole track between the arrows draws as track.
    fixture.bar->SetScrollInfo({3, 3, 0, 3});
    EXPECT_EQ(fixture.bar->Layout().thumbLength, 0);
    for (const int along : {16, 30, 50, 83})
        EXPECT_EQ(fixture.pixel(along), cellColour(3, 0)) << "track only at " << along;

    // A bar of no size must paint and take a click without sending anything, even after the repeat
    // delay has passed.
    fixture.bar->setGeometry(0, 0, 0, 0);
    fixture.bar->repaint();
    QTest::mouseClick(fixture.bar, Qt::LeftButton, {}, QPoint(0, 0));
    fixture.timers.advance(1000ms);
    EXPECT_TRUE(fixture.parent.received.empty());
}

} // namespace
} // namespace vornik
