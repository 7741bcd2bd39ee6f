#pragma once

#include "controls/COleDropTargetEx.h"

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>

namespace vornik {

// A skinned button as a drop target: it takes a dragged value (see
// DragValue.h) from `lowest` to `highest` and tells its parent.
//  - While such a value is over it: msg::kDragHover (value << 16, its own
//    value) is sent, and the drag may copy.
//  - When that drag leaves: msg::kDragHover (1, its own value) is sent.
//  - When it is dropped: msg::kDropped (the value, its own value) is posted.
// Anything else is refused without a word.
//
// It registers a COleDropTargetEx on `widget`, which must be a MessageReceiver
// that hands the drop messages to windowMessage() and answers with its result.
class ValueDropTarget {
public:
    ValueDropTarget(QWidget* widget, int value, int lowest, int highest);
    ValueDropTarget(const ValueDropTarget&) = delete;
    ValueDropTarget& operator=(const ValueDropTarget&) = delete;

    void setValue(int value) { value_ = value; }
    void setRange(int lowest, int highest);

    // The answer to a drop message (msg::kDragEnter .. msg::kDragLeave);
    // nothing for any other message, which stays the widget's own.
    std::optional<std::int64_t> windowMessage(std::uint32_t message, std::int64_t wParam,
                                              std::int64_t lParam);

private:
    // The dragged value when the target takes it.
    [[nodiscard]] std::optional<int> acceptedValue(std::int64_t infoParam) const;

    QPointer<QWidget> widget_;
    COleDropTargetEx dropTarget_;
    int value_ = 0;
    int lowest_ = 0;
    int highest_ = 0;
    // A hover was reported, so its end is reported too.
    bool hovering_ = false;
};

} // namespace vornik
