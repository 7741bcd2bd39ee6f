// The image slider: values from pointer positions, its notifications, and
// how it draws its images.
#include "ControlTestSupport.h"
#include "controls/CPngHSliderBar.h"
#include "controls/ControlMessages.h"

#include <QAccessible>
#include <QTest>

#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace vornik {
namespace {

using test::MessageRecorder;
using test::SentMessage;

// One pointer x and the value the slider should report there.
struct ValueCase {
    std::string name;
    SliderTrack track;
    int x;
    int value;
};

// Gives gtest the case name to print instead of the struct's raw bytes.
void PrintTo(const ValueCase& c, std::ostream* out) {
    *out << c.name;
}

class SliderValueAtTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(SliderValueAtTest, GivesTheValueUnderThePointer) {
    EXPECT_EQ(SliderValueAt(GetParam().track, GetParam().x), GetParam().value);
}

// Range 0..100 over a 210-pixel slider with a 10-pixel thumb: two pixels a step.
constexpr SliderTrack kPercent{0, 210, 10, 0, 100};

// The cases measure from half a thumb in, over the width less one thumb, which is 200 pixels here.
// So x = 105 gives (105 - 5) * 100 / 200 = 50, and x = 12 gives 3.5 steps, rounded up to 4. x = 10
// gives 2.5, rounded to 3, while x = 9 is still the minimum.
INSTANTIATE_TEST_SUITE_P(
    Slider, SliderValueAtTest,
    ::testing::Values(ValueCase{"Middle", kPercent, 105, 50},
                      ValueCase{"NearTheLeftEndIsTheMinimum", kPercent, 4, 0},
                      ValueCase{"LessThanHalfAThumbInIsTheMinimum", kPercent, 9, 0},
                      ValueCase{"HalfAThumbInCounts", kPercent, 10, 3},
                      ValueCase{"RoundsHalfAStepUp", kPercent, 12, 4},
                      ValueCase{"TruncatesBelowHalfAStep", kPercent, 11, 3},
                      ValueCase{"LastThumbPlace", kPercent, 205, 100},
                      ValueCase{"RightEdgeIsTheMaximum", kPercent, 210, 100},
                      ValueCase{"PastTheEndIsTheMaximum", kPercent, 500, 100},
                      ValueCase{"LeftOfTheSliderIsTheMinimum", kPercent, -40, 0},
                      ValueCase{"OwnerCoordinates", SliderTrack{50, 260, 10, 0, 100}, 155, 50},
                      ValueCase{"RangeNotFromZero", SliderTrack{0, 110, 10, 10, 20}, 55, 15},
                      ValueCase{"EmptyRangeIsItsOnlyValue", SliderTrack{0, 210, 10, 7, 7}, 105, 7},
                      ValueCase{"NoRoomForTheThumb", SliderTrack{0, 10, 10, 0, 100}, 5, 0},
                      ValueCase{"ZeroWidth", SliderTrack{0, 0, 0, 0, 100}, 0, 0}),
    [](const auto& info) { return info.param.name; });

TEST(SliderThumbX, FollowsThePositionAndStaysInTheTrack) {
    // The thumb's left edge moves over the width less the thumb. Position 50 of 0..100 puts it at
    // 50 * 200 / 100 = 100, and 250 stays at the last place, 200.
    EXPECT_EQ(SliderThumbX(kPercent, 0), 0);
    EXPECT_EQ(SliderThumbX(kPercent, 50), 100);
    EXPECT_EQ(SliderThumbX(kPercent, 100), 200);
    EXPECT_EQ(SliderThumbX(kPercent, 250), 200);
    // A 16-pixel thumb in 150 pixels ends flush with the right edge: 150 - 16 = 134.
    EXPECT_EQ(SliderThumbX(SliderTrack{0, 150, 16, 0, 100}, 100), 134);
    // With an empty range the thumb stays at the left.
    EXPECT_EQ(SliderThumbX(SliderTrack{0, 210, 10, 5, 5}, 5), 0);
}

// Each image is one distinct colour, so a grabbed pixel tells which image, or the owner, shows
// there.
constexpr QRgb kOwnerColour = qRgb(255, 0, 255);
constexpr QRgb kBackground = qRgb(0, 0, 255);
constexpr QRgb kFilled = qRgb(0, 255, 0);
constexpr QRgb kThumb = qRgb(255, 0, 0);
constexpr QRgb kThumbHover = qRgb(255, 255, 0);
constexpr QRgb kThumbDisabled = qRgb(128, 128, 128);
// Sent with every notification as its last parameter, beside the value.
constexpr std::int64_t kSliderId = 42;

// An owner with a 0..100 slider 210 x 24 at (left, 10) and a 10 x 24 thumb.
struct SliderFixture {
    // The window colour and auto-filled background make any pixel the slider leaves undrawn read
    // as kOwnerColour.
    explicit SliderFixture(int left = 0) {
        owner.resize(300, 60);
        owner.setAutoFillBackground(true);
        QPalette colours = owner.palette();
        colours.setColor(QPalette::Window, QColor::fromRgb(kOwnerColour));
        owner.setPalette(colours);
        // The rectangle is in the owner's coordinates; `left` moves the slider sideways.
        slider->SetSliderRect(QRect(left, 10, 210, 24));
        slider->SetRange(0, 100);
        slider->SetThumbSize(10, 24);
        owner.show();
    }
    void setImages(int thumbHeight = 24) {
        // The images come in this order: background, fill, thumb, hovered thumb, disabled thumb,
        // as the colours show in the drawing tests.
        slider->SetImages({test::filledImage(210, 24, kBackground),
                           test::filledImage(210, 24, kFilled),
                           test::filledImage(10, thumbHeight, kThumb),
                           test::filledImage(10, thumbHeight, kThumbHover),
                           test::filledImage(10, thumbHeight, kThumbDisabled)});
        // The thumb size follows the image height, for the low-thumb test.
        slider->SetThumbSize(10, thumbHeight);
    }
    // A pixel of the slider, in its own coordinates.
    QRgb pixel(int x, int y) { return owner.grab().toImage().pixel(slider->pos() + QPoint(x, y)); }
    // Notifications are posted, so they are delivered before the owner's record is read.
    std::vector<SentMessage> notifications() {
        test::deliverPosted();
        return owner.only(msg::kSliderChanged);
    }

    MessageRecorder owner;
    // Declared after owner, so the owner is built first and, as the Qt parent, deletes the slider.
    CPngHSliderBar* slider = new CPngHSliderBar(&owner, kSliderId);
};

struct Drag {
    std::string name;
    int left;     // the slider's left edge in the owner
    int position; // set by the owner beforehand
    int press;    // slider x of the press
    std::vector<int> moves;
    int release;
    std::vector<std::int64_t> values; // posted, in order
};

void PrintTo(const Drag& c, std::ostream* out) {
    *out << c.name;
}

class SliderPointerTest : public ::testing::TestWithParam<Drag> {};

// The cases expect that a press posts nothing and a move posts only when its value differs from
// the last one. The release always posts its value.
TEST_P(SliderPointerTest, PostsTheValuesAndLeavesThePositionToTheOwner) {
    const Drag& drag = GetParam();
    SliderFixture fixture(drag.left);
    fixture.slider->SetPos(drag.position);
    QTest::mousePress(fixture.slider, Qt::LeftButton, {}, QPoint(drag.press, 12));
    EXPECT_TRUE(fixture.slider->IsDragging());
    for (const int x : drag.moves)
        QTest::mouseMove(fixture.slider, QPoint(x, 12));
    QTest::mouseRelease(fixture.slider, Qt::LeftButton, {}, QPoint(drag.release, 12));
    EXPECT_FALSE(fixture.slider->IsDragging());

    std::vector<SentMessage> expected;
    for (const std::int64_t value : drag.values)
        expected.push_back({msg::kSliderChanged, value, kSliderId});
    EXPECT_EQ(fixture.notifications(), expected);
    // The slider never moves itself: the owner sets its position from the notifications.
    EXPECT_EQ(fixture.slider->GetPos(), drag.position);
}

// In DragPostsEveryNewValue, moves to 105, 150 and 205 give 50, then (150 - 5) / 2 = 72.5 rounded
// to 73, then 100; the release posts 100 again. SliderAwayFromTheOwnersEdge presses at slider x
// 65, which gives (65 - 5) / 2 = 30 wherever the slider sits.
INSTANTIATE_TEST_SUITE_P(
    Slider, SliderPointerTest,
    ::testing::Values(
        Drag{"ClickPostsOnRelease", 0, 0, 105, {}, 105, {50}},
        Drag{"ClickNearTheLeftEnd", 0, 30, 4, {}, 4, {0}},
        Drag{"ClickAtTheRightEdge", 0, 0, 209, {}, 210, {100}},
        Drag{"ClickOnTheCurrentValueStillPosts", 0, 50, 105, {}, 105, {50}},
        Drag{"DragPostsEveryNewValue", 0, 0, 5, {105, 150, 205}, 205, {50, 73, 100, 100}},
        Drag{"DragOverTheCurrentValuePostsNothing", 0, 50, 105, {105, 104}, 104, {50}},
        Drag{"DragPastTheEnds", 0, 50, 105, {400, -50}, -50, {100, 0, 0}},
        Drag{"SliderAwayFromTheOwnersEdge", 40, 0, 65, {}, 65, {30}}),
    [](const auto& info) { return info.param.name; });

// A screen reader sees a slider with its name, range and value, and a value
// it sets reaches the owner as the pointer's would, within the range; a
// disabled slider takes none.
TEST(Slider, ScreenReadersReadAndSetItsValue) {
    SliderFixture fixture;
    fixture.slider->setToolTip(QStringLiteral("Set on the keyboard"));
    fixture.slider->setAccessibleName(QStringLiteral("Brightness"));
    fixture.slider->SetPos(40);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(fixture.slider);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Slider);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Brightness"));
    EXPECT_EQ(face->text(QAccessible::Description), QStringLiteral("Set on the keyboard"));
    QAccessibleValueInterface* value = face->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->currentValue().toInt(), 40);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 100);
    // 500 lies outside 0..100 and reaches the owner as 100.
    value->setCurrentValue(70);
    value->setCurrentValue(500);
    const std::vector<SentMessage> expected{{msg::kSliderChanged, 70, kSliderId},
                                            {msg::kSliderChanged, 100, kSliderId}};
    EXPECT_EQ(fixture.notifications(), expected);
    EXPECT_EQ(value->currentValue().toInt(), 40) << "the owner sets the position";
    fixture.owner.received.clear();
    fixture.slider->setEnabled(false);
    value->setCurrentValue(20);
    EXPECT_TRUE(fixture.notifications().empty());
}

TEST(Slider, MovesWithoutTheButtonPostNothing) {
    SliderFixture fixture;
    test::hoverTo(fixture.slider, QPoint(150, 12));
    QTest::mouseClick(fixture.slider, Qt::RightButton, {}, QPoint(150, 12));
    EXPECT_TRUE(fixture.notifications().empty());
}

TEST(Slider, DrawsTheFillUpToTheThumbsCentreAndTheThumbAtThePosition) {
    SliderFixture fixture;
    fixture.setImages();
    fixture.slider->SetPos(50); // thumb at 100..109, centre 105
    EXPECT_EQ(fixture.slider->ThumbRect(), QRect(100, 0, 10, 24));
    // The fill runs to the thumb's centre, 105, but the thumb covers 100..109, so the fill shows
    // only up to 99.
    EXPECT_EQ(fixture.pixel(0, 12), kFilled);
    EXPECT_EQ(fixture.pixel(99, 12), kFilled);
    EXPECT_EQ(fixture.pixel(100, 12), kThumb);
    EXPECT_EQ(fixture.pixel(109, 12), kThumb);
    EXPECT_EQ(fixture.pixel(110, 12), kBackground);
    EXPECT_EQ(fixture.pixel(209, 12), kBackground);

    // At 0 the thumb covers 0..9 and hides the fill up to its centre, 5.
    fixture.slider->SetPos(0);
    EXPECT_EQ(fixture.pixel(0, 12), kThumb);
    EXPECT_EQ(fixture.pixel(10, 12), kBackground);
    // At 100 the thumb sits at 200..209, its last place, with the fill showing up to 199.
    fixture.slider->SetPos(100);
    EXPECT_EQ(fixture.pixel(199, 12), kFilled);
    EXPECT_EQ(fixture.pixel(200, 12), kThumb);
}

TEST(Slider, PutsALowThumbOnTheBottomOrTopRow) {
    SliderFixture fixture;
    // A 10-pixel thumb in the 24-pixel slider sits on the bottom rows, 14..23, until it is placed
    // at the top, on rows 0..9.
    fixture.setImages(10);
    // The thumb spans 100..109 with its centre at 105, so beside the thumb x = 102 shows the fill
    // and x = 107 the background.
    fixture.slider->SetPos(50);
    EXPECT_EQ(fixture.pixel(102, 5), kFilled) << "the fill spans the whole height";
    EXPECT_EQ(fixture.pixel(107, 5), kBackground);
    EXPECT_EQ(fixture.pixel(102, 20), kThumb);
    fixture.slider->SetThumbAtTop(true);
    EXPECT_EQ(fixture.pixel(102, 5), kThumb);
    EXPECT_EQ(fixture.pixel(102, 20), kFilled);
}

TEST(Slider, ThumbShowsHoverAndDisabledLooks) {
    SliderFixture fixture;
    fixture.setImages();
    fixture.slider->SetPos(50);
    // x = 30 is on the slider but not over the thumb at 100..109, so only the thumb counts for
    // hover.
    test::hoverTo(fixture.slider, QPoint(30, 12));
    EXPECT_FALSE(fixture.slider->IsHover());
    test::hoverTo(fixture.slider, QPoint(104, 12));
    EXPECT_TRUE(fixture.slider->IsHover());
    EXPECT_EQ(fixture.pixel(104, 12), kThumbHover);

    fixture.slider->setEnabled(false);
    EXPECT_EQ(fixture.pixel(104, 12), kThumbDisabled) << "disabled wins over hover";
    fixture.slider->setEnabled(true);

    // A leave event sent directly ends the hover, as a pointer leaving would.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(fixture.slider, &leave);
    EXPECT_FALSE(fixture.slider->IsHover());
    EXPECT_EQ(fixture.pixel(104, 12), kThumb);

    // Without their own images, hover and disabled keep the normal thumb.
    fixture.slider->SetImages(
        {test::filledImage(210, 24, kBackground), {}, test::filledImage(10, 24, kThumb), {}, {}});
    test::hoverTo(fixture.slider, QPoint(104, 12));
    EXPECT_EQ(fixture.pixel(104, 12), kThumb);
    fixture.slider->setEnabled(false);
    EXPECT_EQ(fixture.pixel(104, 12), kThumb);
}

TEST(Slider, MissingImagesAndEmptyRangesDrawNothingOfThem) {
    SliderFixture fixture;
    fixture.slider->SetPos(50);
    EXPECT_EQ(fixture.pixel(50, 12), kOwnerColour) << "no images: the owner shows through";
    EXPECT_EQ(fixture.pixel(104, 12), kOwnerColour);

    fixture.setImages();
    fixture.slider->SetRange(5, 5);
    EXPECT_TRUE(fixture.slider->ThumbRect().isNull());
    EXPECT_EQ(fixture.pixel(0, 12), kBackground) << "no range: no fill, no thumb";
    EXPECT_EQ(fixture.pixel(104, 12), kBackground);
    // A click on an empty range still posts its one value, 5.
    QTest::mouseClick(fixture.slider, Qt::LeftButton, {}, QPoint(150, 12));
    EXPECT_EQ(fixture.notifications(),
              (std::vector<SentMessage>{{msg::kSliderChanged, 5, kSliderId}}));

    // A zero-size slider with a range must take a click without failing; the test needs only that
    // the click returns.
    fixture.slider->SetSliderRect(QRect(0, 10, 0, 0));
    fixture.slider->SetRange(0, 100);
    fixture.slider->repaint();
    QTest::mouseClick(fixture.slider, Qt::LeftButton, {}, QPoint(0, 0));
}

} // namespace
} // namespace vornik
