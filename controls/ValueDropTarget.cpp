/*
 * Answers the drop-target messages for one widget and reports to its parent. Enter and over
 * messages check the dragged value against the inclusive range and send a hover report. A drop
 * posts the value. A leave reports the hover's end only when hovering_ shows that a hover report
 * was sent.
 */
#include "ValueDropTarget.h"

#include "controls/COleDropInfo.h"
#include "controls/ControlMessages.h"
#include "controls/DragValue.h"
#include "controls/MessageWindow.h"

namespace vornik {

namespace {

// The hover report's first parameter when the drag has left.
constexpr std::int64_t kHoverEnded = 1;

} // namespace

ValueDropTarget::ValueDropTarget(QWidget* widget, int value, int lowest, int highest)
    : widget_(widget)
    , value_(value)
    , lowest_(lowest)
    , highest_(highest) {
    dropTarget_.Register(widget);
}

void ValueDropTarget::setRange(int lowest, int highest) {
    lowest_ = lowest;
    highest_ = highest;
}

std::optional<int> ValueDropTarget::acceptedValue(std::int64_t infoParam) const {
    const COleDropInfo* info = dropInfoFromParam(infoParam);
    if (!info)
        return std::nullopt;
    const std::optional<int> value = draggedValue(info->dataObject);
    // With range 1..8, the values 1 and 8 are taken, while 0, 9 and a drag with no readable value
    // are refused.
    if (!value || *value < lowest_ || *value > highest_)
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> ValueDropTarget::windowMessage(std::uint32_t message,
                                                           std::int64_t wParam, std::int64_t) {
    QWidget* parent = widget_ ? widget_->parentWidget() : nullptr;
    switch (message) {
    case msg::kDragEnter:
    case msg::kDragOver: {
        const std::optional<int> value = acceptedValue(wParam);
        if (!value)
            return kDropEffectNone;
        hovering_ = true;
        // Shifted left by 16, the first parameter has zero low bits, so it never equals
        // kHoverEnded; value 3 gives 196608.
        SendMessage(parent, msg::kDragHover, static_cast<std::int64_t>(*value) << 16, value_);
        return kDropEffectCopy;
    }
    case msg::kDropEx:
        return kDropFallBack;
    case msg::kDrop: {
        // The flag is cleared before the check, so a refused drop does not report a leave later.
        hovering_ = false;
        const std::optional<int> value = acceptedValue(wParam);
        if (!value)
            return kDropEffectNone;
        // Posted rather than sent, so the parent handles the drop after this message has been
        // answered.
        PostMessage(parent, msg::kDropped, *value, value_);
        return kDropEffectCopy;
    }
    case msg::kDragLeave:
        if (hovering_)
            SendMessage(parent, msg::kDragHover, kHoverEnded, value_);
        hovering_ = false;
        return kDropEffectNone;
    default:
        return std::nullopt;
    }
}

} // namespace vornik
