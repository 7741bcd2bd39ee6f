#pragma once

#include <QMimeData>
#include <QWidget>

#include <memory>
#include <optional>

namespace vornik {

class COleDropSourceEx;

// What a skinned button's drag carries: its value as decimal text.
[[nodiscard]] std::unique_ptr<QMimeData> valueMimeData(int value);

// The value a drag carries: its plain text as a decimal integer (surrounding
// white space allowed). Nothing for other data, other text, or a number out
// of int's range.
[[nodiscard]] std::optional<int> draggedValue(const QMimeData* data);

// A skinned button's drag: carries `value` from `source` with `dropSource`'s
// drag image, then posts msg::kButtonDownDone to the source's parent with
// (0, the source) when the drag ended in a drop, (0, 0) otherwise. Returns
// whether it was dropped.
bool runValueDrag(QWidget* source, int value, const COleDropSourceEx& dropSource);

} // namespace vornik
