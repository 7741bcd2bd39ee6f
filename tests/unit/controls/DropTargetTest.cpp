// Drag events turned into drop messages, and a skinned button's rules for
// taking a dragged value, driven by drag events as the window system sends them.
#include "controls/COleDropInfo.h"
#include "controls/COleDropTargetEx.h"
#include "controls/ControlMessages.h"
#include "controls/DragValue.h"
#include "controls/MessageWindow.h"
#include "controls/ValueDropTarget.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

namespace vornik {
namespace {

using Message = std::tuple<std::uint32_t, std::int64_t, std::int64_t>;

constexpr QPointF kPointer{7, 9};

// Whether the target took the drag; when it did, only as a copy.
bool answered(const QDropEvent& event) {
    // An accepted event is expected to carry only the copy action, so every call through here also
    // checks that.
    if (event.isAccepted()) {
        EXPECT_EQ(event.dropAction(), Qt::CopyAction);
    }
    return event.isAccepted();
}

bool sendEnter(QWidget& window, const QMimeData& data, Qt::DropActions actions = Qt::CopyAction,
               Qt::MouseButtons buttons = Qt::LeftButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // The enter event offers the caller's actions, buttons and modifiers at kPointer, which the
    // target turns into the record's effect, key state and point.
    QDragEnterEvent event(kPointer.toPoint(), actions, &data, buttons, modifiers);
    QCoreApplication::sendEvent(&window, &event);
    return answered(event);
}

bool sendMove(QWidget& window, const QMimeData& data, Qt::DropActions actions = Qt::CopyAction,
              Qt::MouseButtons buttons = Qt::LeftButton,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QDragMoveEvent event(kPointer.toPoint(), actions, &data, buttons, modifiers);
    QCoreApplication::sendEvent(&window, &event);
    return answered(event);
}

bool sendDrop(QWidget& window, const QMimeData& data,
              Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction) {
    // The drop offers copy and move and proposes copy; these reach the window as effectList copy |
    // move and dropEffect copy.
    QDropEvent event(kPointer, actions, &data, Qt::NoButton, Qt::NoModifier);
    event.setDropAction(Qt::CopyAction);
    QCoreApplication::sendEvent(&window, &event);
    return answered(event);
}

void sendLeave(QWidget& window) {
    QDragLeaveEvent event;
    QCoreApplication::sendEvent(&window, &event);
}

std::unique_ptr<QMimeData> text(const QString& value) {
    auto data = std::make_unique<QMimeData>();
    data->setText(value);
    return data;
}

// A target window that notes each drop message with what its record held
// during the call, and answers as told.
class TargetWindow : public QWidget, public MessageReceiver {
public:
    // Seen copies the record, because the record wParam points to is only read during the call;
    // the text is read from the data then too.
    struct Seen {
        std::uint32_t message;
        bool hasInfo;
        COleDropInfo info;
        QString text; // read from the data during the call
    };

    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam, std::int64_t) override {
        // A null result means the message came with no record; a leave comes that way.
        const COleDropInfo* info = dropInfoFromParam(wParam);
        seen.push_back({message, info != nullptr, info ? *info : COleDropInfo{},
                        info && info->dataObject ? info->dataObject->text() : QString()});
        // A message with no answer set gets 0, because operator[] inserts a zero entry for it.
        return answers[message];
    }

    std::vector<Seen> seen;
    std::map<std::uint32_t, std::int64_t> answers;
};

// As Qt delivers them: moves and the drop only follow an enter the target
// took, and a drop or a leave ends every drag.
TEST(COleDropTargetEx, EnterAndOverAskTheWindowWhichDecidesOnACopy) {
    struct Case {
        std::int64_t answer;
        Qt::DropActions offered;
        bool accepted;
    };
    // A drag is accepted only when the window's answer includes copy and the source offers copy.
    // Move alone is refused on either side.
    const Case cases[] = {
        {kDropEffectCopy, Qt::CopyAction, true},
        {kDropEffectCopy, Qt::CopyAction | Qt::MoveAction, true},
        {kDropEffectCopy | kDropEffectMove, Qt::CopyAction, true},
        {kDropEffectNone, Qt::CopyAction, false},
        {kDropEffectMove, Qt::MoveAction, false}, // copying is all it takes
        {kDropEffectCopy, Qt::MoveAction, false}, // a source that will not copy
    };
    const auto data = text(QStringLiteral("17"));
    const Qt::MouseButtons buttons = Qt::LeftButton | Qt::RightButton;
    const Qt::KeyboardModifiers modifiers = Qt::ShiftModifier | Qt::ControlModifier;
    // Both buttons and both modifiers held must reach the record as this combined key state.
    const std::uint32_t keyState =
        keystate::kLeftButton | keystate::kRightButton | keystate::kShift | keystate::kControl;
    for (const Case& c : cases) {
        TargetWindow window;
        COleDropTargetEx target;
        // Registering sets acceptDrops on the window, so Qt delivers drag events to it.
        ASSERT_TRUE(target.Register(&window));
        EXPECT_TRUE(window.acceptDrops());

        window.answers[msg::kDragEnter] = c.answer;
        EXPECT_EQ(sendEnter(window, *data, c.offered, buttons, modifiers), c.accepted)
            << "enter answered " << c.answer;
        sendLeave(window);

        // Enter is answered with copy in this round, so that the move event tests the over answer
        // alone.
        window.answers[msg::kDragEnter] = kDropEffectCopy;
        window.answers[msg::kDragOver] = c.answer;
        sendEnter(window, *data);
        EXPECT_EQ(sendMove(window, *data, c.offered, buttons, modifiers), c.accepted)
            << "over answered " << c.answer;
        sendLeave(window);

        // What Qt sends after a refused enter is its own affair: look for ours.
        for (const std::uint32_t message : {msg::kDragEnter, msg::kDragOver}) {
            // Only the first message of each kind is checked, because Qt may send more after a
            // refused enter.
            const auto seen = std::find_if(window.seen.begin(), window.seen.end(),
                                           [&](const auto& s) { return s.message == message; });
            ASSERT_NE(seen, window.seen.end()) << message;
            ASSERT_TRUE(seen->hasInfo);
            EXPECT_EQ(seen->info.dataObject, data.get());
            EXPECT_EQ(seen->text, QStringLiteral("17"));
            EXPECT_EQ(seen->info.keyState, keyState);
            EXPECT_EQ(seen->info.point, kPointer.toPoint());
        }
    }
}

TEST(COleDropTargetEx, ADropAsksWithTheEffectListFirstAndFallsBackToThePlainDrop) {
    struct Case {
        std::int64_t withListAnswer;
        std::int64_t plainAnswer;
        bool plainAsked;
        bool accepted;
    };
    // If kDropEx answers kDropFallBack, the plain kDrop is asked next and its answer decides. Any
    // other kDropEx answer decides the drop alone. Seen then holds the enter and kDropEx, plus
    // kDrop when it was asked.
    const Case cases[] = {
        {kDropFallBack, kDropEffectCopy, true, true},
        {kDropFallBack, kDropEffectNone, true, false},
        {kDropEffectCopy, kDropEffectNone, false, true},
        {kDropEffectNone, kDropEffectCopy, false, false}, // a window that ignores it refuses
    };
    const auto data = text(QStringLiteral("17"));
    for (const Case& c : cases) {
        TargetWindow window;
        COleDropTargetEx target;
        target.Register(&window);
        window.answers[msg::kDragEnter] = kDropEffectCopy;
        window.answers[msg::kDropEx] = c.withListAnswer;
        window.answers[msg::kDrop] = c.plainAnswer;
        sendEnter(window, *data);
        EXPECT_EQ(sendDrop(window, *data), c.accepted) << c.withListAnswer << "," << c.plainAnswer;
        ASSERT_EQ(window.seen.size(), c.plainAsked ? 3u : 2u);
        const auto& withList = window.seen[1];
        EXPECT_EQ(withList.message, msg::kDropEx);
        EXPECT_EQ(withList.info.dataObject, data.get());
        EXPECT_EQ(withList.text, QStringLiteral("17"));
        EXPECT_EQ(withList.info.dropEffect, kDropEffectCopy);
        EXPECT_EQ(withList.info.effectList, kDropEffectCopy | kDropEffectMove);
        EXPECT_EQ(withList.info.point, kPointer.toPoint());
        if (!c.plainAsked)
            continue;
        const auto& plain = window.seen[2];
        EXPECT_EQ(plain.message, msg::kDrop);
        EXPECT_EQ(plain.info.dataObject, data.get());
        EXPECT_EQ(plain.text, QStringLiteral("17"));
        EXPECT_EQ(plain.info.keyState, static_cast<std::uint32_t>(kDropEffectCopy));
        EXPECT_EQ(plain.info.dropEffect, kDropEffectCopy);
        EXPECT_EQ(plain.info.point, kPointer.toPoint());
    }
}

TEST(COleDropTargetEx, LeavingSendsNoRecordAndRevokingEndsTheMessages) {
    const auto data = text(QStringLiteral("17"));
    TargetWindow window;
    window.answers[msg::kDragEnter] = kDropEffectCopy;
    // The target is held in a unique_ptr so it can be destroyed partway through the test.
    auto target = std::make_unique<COleDropTargetEx>();
    target->Register(&window);
    sendEnter(window, *data);
    sendLeave(window);
    ASSERT_EQ(window.seen.size(), 2u);
    EXPECT_EQ(window.seen[1].message, msg::kDragLeave);
    EXPECT_FALSE(window.seen[1].hasInfo);

    // After Revoke the window refuses drops and the target forgets it, so the enter that follows
    // records nothing. Register, then destruction, also leave seen at its two entries.
    target->Revoke();
    EXPECT_FALSE(window.acceptDrops());
    EXPECT_EQ(target->window(), nullptr);
    sendEnter(window, *data);
    target->Register(&window);
    target.reset(); // a target that goes revokes itself
    sendEnter(window, *data);
    EXPECT_EQ(window.seen.size(), 2u);

    // A window that took drops of its own keeps doing so.
    window.setAcceptDrops(true);
    COleDropTargetEx again;
    again.Register(&window);
    // Revoke restores the acceptDrops the window had before Register, which here was true.
    again.Revoke();
    EXPECT_TRUE(window.acceptDrops());
    EXPECT_FALSE(again.Register(nullptr));
}

TEST(COleDropTargetEx, AWindowThatTakesNoMessagesRefusesEverything) {
    const auto data = text(QStringLiteral("17"));
    // A plain QWidget is not a MessageReceiver, so nothing can answer the enter and it is refused.
    QWidget window;
    COleDropTargetEx target;
    target.Register(&window);
    EXPECT_FALSE(sendEnter(window, *data));
    sendLeave(window);
}

// The parent of a skinned button, which hears of values dragged over it.
class ButtonParent : public QWidget, public MessageReceiver {
public:
    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override {
        received.emplace_back(message, wParam, lParam);
        return 0;
    }
    std::vector<Message> received;
};

// What a skinned button does with the drop messages: hands them on.
class DropButton : public QWidget, public MessageReceiver {
public:
    // ValueDropTarget is given the button, the button's own value and the inclusive range it
    // accepts.
    DropButton(QWidget* parent, int value, int lowest, int highest)
        : QWidget(parent)
        , dropTarget(this, value, lowest, highest) {}

    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override {
        // Messages the drop target does not handle return an empty optional, which becomes 0 here.
        return dropTarget.windowMessage(message, wParam, lParam).value_or(0);
    }
    ValueDropTarget dropTarget;
};

constexpr int kOwnValue = 5;

// The dragged value goes in the high 16 bits: hover(17) is 17 << 16 = 1114112.
std::int64_t hover(int value) {
    return static_cast<std::int64_t>(value) << 16;
}

TEST(ValueDropTarget, TakesDecimalValuesInItsRangeAndRefusesTheRestSilently) {
    struct Case {
        const char* name;
        std::unique_ptr<QMimeData> data;
        std::optional<int> taken;
    };
    auto links = std::make_unique<QMimeData>();
    // Data with only URLs or with only raw bytes is refused, even when its content reads as 17.
    links->setUrls({QUrl(QStringLiteral("17"))}); // whose text would read as 17
    auto bytes = std::make_unique<QMimeData>();
    bytes->setData(QStringLiteral("application/octet-stream"), "17");
    // The range is 1 to 255 inclusive. Only plain decimal text inside that range is taken, and a
    // refusal sends nothing to the parent.
    Case cases[] = {
        {"inside", text(QStringLiteral("17")), 17},
        {"lowest", text(QStringLiteral("1")), 1},
        {"highest", text(QStringLiteral("255")), 255},
        {"below", text(QStringLiteral("0")), {}},
        {"above", text(QStringLiteral("300")), {}},
        {"negative", text(QStringLiteral("-5")), {}},
        {"not a number", text(QStringLiteral("17abc")), {}},
        {"empty text", text(QString()), {}},
        {"links", std::move(links), {}},
        {"no text", std::move(bytes), {}},
    };
    for (const Case& c : cases) {
        ButtonParent parent;
        DropButton button(&parent, kOwnValue, 1, 255);
        // Every case runs enter, move and drop in that order, each answered on its own.
        const bool entered = sendEnter(button, *c.data);
        const bool over = sendMove(button, *c.data);
        const bool dropped = sendDrop(button, *c.data);
        EXPECT_EQ(entered, c.taken.has_value()) << c.name;
        EXPECT_EQ(over, c.taken.has_value()) << c.name;
        EXPECT_EQ(dropped, c.taken.has_value()) << c.name;
        if (!c.taken) {
            // Posted events are delivered first, so "nothing heard" also covers a posted drop.
            QCoreApplication::processEvents();
            EXPECT_TRUE(parent.received.empty()) << c.name;
            continue;
        }
        // Enter and over each send kDragHover to the parent at once, with the button's own value
        // as lParam. The kDropped message is posted, so it appears only after processEvents.
        const std::vector<Message> hovering = {{msg::kDragHover, hover(*c.taken), kOwnValue},
                                               {msg::kDragHover, hover(*c.taken), kOwnValue}};
        EXPECT_EQ(parent.received, hovering) << c.name << ": the drop is posted";
        QCoreApplication::processEvents();
        std::vector<Message> all = hovering;
        all.emplace_back(msg::kDropped, *c.taken, kOwnValue);
        EXPECT_EQ(parent.received, all) << c.name;
    }
}

TEST(ValueDropTarget, ADragThatLeavesEndsItsHoverOnlyIfItWasTaken) {
    struct Case {
        QString value;
        std::vector<Message> heard;
    };
    // A taken drag that leaves ends its hover with kDragHover and wParam 1. A refused drag sends
    // nothing, even on leave.
    const Case cases[] = {
        {QStringLiteral("17"),
         {{msg::kDragHover, hover(17), kOwnValue}, {msg::kDragHover, 1, kOwnValue}}},
        {QStringLiteral("300"), {}},
    };
    for (const Case& c : cases) {
        ButtonParent parent;
        DropButton button(&parent, kOwnValue, 1, 255);
        const auto data = text(c.value);
        sendEnter(button, *data);
        sendLeave(button);
        // Said once, also when the leave comes straight after (as some Qt
        // versions balance even a refused enter).
        button.windowMessage(msg::kDragLeave, 0, 0);
        // Posted messages are delivered before the check, so a posted duplicate would also be
        // counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(parent.received, c.heard) << c.value.toStdString();
    }
}

TEST(ValueDropTarget, FollowsItsButtonsValueAndRange) {
    ButtonParent parent;
    DropButton button(&parent, kOwnValue, 1, 255);
    // With the range moved to 300..400, 17 is refused and 300 is taken. The hover messages carry
    // the new own value 9 as lParam.
    button.dropTarget.setRange(300, 400);
    button.dropTarget.setValue(9);
    EXPECT_FALSE(sendEnter(button, *text(QStringLiteral("17"))));
    EXPECT_TRUE(sendEnter(button, *text(QStringLiteral("300"))));
    sendLeave(button);
    EXPECT_EQ(parent.received,
              (std::vector<Message>{{msg::kDragHover, hover(300), 9}, {msg::kDragHover, 1, 9}}));

    // A button without a parent to tell still answers.
    DropButton alone(nullptr, kOwnValue, 1, 255);
    EXPECT_TRUE(sendEnter(alone, *text(QStringLiteral("17"))));
    EXPECT_TRUE(sendDrop(alone, *text(QStringLiteral("17"))));
    // The posted drop message is delivered with no parent to receive it.
    QCoreApplication::processEvents();
}

TEST(DragValue, CarriesTheValueAsDecimalText) {
    // Values outside any button's range, such as 0, -42 and INT_MAX, survive the trip, so
    // draggedValue itself checks no range.
    for (const int value : {17, 0, -42, 2147483647})
        EXPECT_EQ(draggedValue(valueMimeData(value).get()), value);

    struct Case {
        const char* text;
        std::optional<int> value;
    };
    // Surrounding whitespace is dropped and INT_MIN is read. An explicit plus sign, two numbers,
    // hex, one past INT_MAX, empty text, a lone minus and non-ASCII digits all give no value.
    const Case cases[] = {
        {"17", 17},         {" 17\n", 17}, {"-2147483648", -2147483647 - 1},
        {"+17", {}},        {"17 18", {}}, {"0x11", {}},
        {"2147483648", {}}, {"", {}},      {"-", {}},
        {"١٧", {}}, // digits of another script
    };
    for (const Case& c : cases)
        EXPECT_EQ(draggedValue(text(QString::fromUtf8(c.text)).get()), c.value) << c.text;
    // Null data gives no value.
    EXPECT_EQ(draggedValue(nullptr), std::nullopt);
}

} // namespace
} // namespace vornik
