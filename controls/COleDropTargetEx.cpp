/*
 * Turns Qt drag events on one registered window into messages sent to that window, each carrying
 * the address of a COleDropInfo that lives on the stack only while the message is sent. Register
 * installs this object as the window's event filter and remembers whether the window took drops
 * before, so Revoke, which the destructor also calls, can restore that setting. Each event's
 * answer comes from the message's result. Enter and over accept on the copy bit, a drop tries
 * kDropEx and may fall back to kDrop, and leave sends no record.
 */
#include "COleDropTargetEx.h"

#include "controls/COleDropInfo.h"
#include "controls/ControlMessages.h"
#include "controls/MessageWindow.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QEvent>

namespace vornik {

namespace {

// Example: the left button held with Ctrl gives kLeftButton | kControl, which is 0x09.
std::uint32_t keyStateOf(const QDropEvent& event) {
    std::uint32_t state = 0;
    const Qt::MouseButtons buttons = event.buttons();
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (buttons & Qt::LeftButton)
        state |= keystate::kLeftButton;
    if (buttons & Qt::RightButton)
        state |= keystate::kRightButton;
    if (buttons & Qt::MiddleButton)
        state |= keystate::kMiddleButton;
    if (modifiers & Qt::ShiftModifier)
        state |= keystate::kShift;
    if (modifiers & Qt::ControlModifier)
        state |= keystate::kControl;
    if (modifiers & Qt::AltModifier)
        state |= keystate::kAlt;
    return state;
}

std::int64_t effectOf(Qt::DropAction action) {
    switch (action) {
    case Qt::CopyAction:
        return kDropEffectCopy;
    case Qt::MoveAction:
        return kDropEffectMove;
    case Qt::LinkAction:
        return kDropEffectLink;
    default:
        return kDropEffectNone;
    }
}

// Each allowed action adds its bit: copy and move allowed gives 1 | 2 = 3.
std::int64_t effectsOf(Qt::DropActions actions) {
    std::int64_t effects = kDropEffectNone;
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::MoveAction, Qt::LinkAction})
        if (actions & action)
            effects |= effectOf(action);
    return effects;
}

// A copy is the only effect this suite's drags offer and take.
void answer(QDropEvent& event, bool accepted) {
    // A window that accepts is still refused when the source offers no copy, and an accepted event
    // is always answered as a copy.
    if (accepted && (event.possibleActions() & Qt::CopyAction)) {
        event.setDropAction(Qt::CopyAction);
        event.accept();
    } else {
        event.ignore();
    }
}

} // namespace

COleDropTargetEx::~COleDropTargetEx() {
    Revoke();
}

bool COleDropTargetEx::Register(QWidget* window) {
    // Revoking first puts any earlier window back as it was, so only one window is watched at a
    // time.
    Revoke();
    if (!window)
        return false;
    window_ = window;
    windowAcceptedDrops_ = window->acceptDrops();
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    return true;
}

void COleDropTargetEx::Revoke() {
    // Either nothing is registered or the QPointer went null because the window was destroyed.
    if (!window_)
        return;
    window_->removeEventFilter(this);
    window_->setAcceptDrops(windowAcceptedDrops_);
    window_ = nullptr;
}

bool COleDropTargetEx::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // A drag enter is a drag move too.
        auto& drag = static_cast<QDragMoveEvent&>(*event);
        // The record lives in this stack frame, so its address is good only while SendMessage
        // below runs.
        const COleDropInfo info{.dataObject = drag.mimeData(),
                                .keyState = keyStateOf(drag),
                                .point = drag.position().toPoint()};
        const std::uint32_t message =
            event->type() == QEvent::DragEnter ? msg::kDragEnter : msg::kDragOver;
        const std::int64_t effect = SendMessage(window_, message, dropInfoParam(info), 0);
        answer(drag, (effect & kDropEffectCopy) != 0);
        // Returning true keeps the window's own drag handlers from seeing the event.
        return true;
    }
    case QEvent::Drop: {
        auto& drop = static_cast<QDropEvent&>(*event);
        const std::int64_t effect = effectOf(drop.dropAction());
        const COleDropInfo withList{.dataObject = drop.mimeData(),
                                    .dropEffect = effect,
                                    .effectList = effectsOf(drop.possibleActions()),
                                    .point = drop.position().toPoint()};
        std::int64_t result = SendMessage(window_, msg::kDropEx, dropInfoParam(withList), 0);
        // kDropFallBack asks for the plain drop message, whose record also carries the effect in
        // keyState.
        if (result == kDropFallBack) {
            const COleDropInfo plain{.dataObject = drop.mimeData(),
                                     .keyState = static_cast<std::uint32_t>(effect),
                                     .dropEffect = effect,
                                     .point = drop.position().toPoint()};
            result = SendMessage(window_, msg::kDrop, dropInfoParam(plain), 0);
        }
        // Any answer other than kDropEffectNone accepts the drop.
        answer(drop, result != kDropEffectNone);
        return true;
    }
    case QEvent::DragLeave:
        // Drag leave carries no record, so its first parameter is 0.
        SendMessage(window_, msg::kDragLeave, 0, 0);
        return true;
    default:
        return false;
    }
}

} // namespace vornik
