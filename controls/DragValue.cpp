/*
 * Encodes a button's value as decimal text for a drag, decodes it again on drop, and runs the
 * drag, reporting its end to the parent.
 */
#include "DragValue.h"

#include "controls/COleDropSourceEx.h"
#include "controls/ControlMessages.h"
#include "controls/MessageWindow.h"

#include <QByteArray>
#include <QPointer>
#include <QString>

#include <charconv>

namespace vornik {

std::unique_ptr<QMimeData> valueMimeData(int value) {
    auto data = std::make_unique<QMimeData>();
    data->setText(QString::number(value));
    return data;
}

std::optional<int> draggedValue(const QMimeData* data) {
    // hasText() would also take a list of links.
    if (!data || !data->hasFormat(QStringLiteral("text/plain")))
        return std::nullopt;
    const QByteArray digits = data->text().trimmed().toLatin1();
    int value = 0;
    const char* end = digits.constData() + digits.size();
    // from_chars takes no leading plus sign and reports an out-of-range number as an error. The
    // stop check refuses trailing characters, so "12a" gives nothing while " 12 " gives 12.
    const auto [stop, error] = std::from_chars(digits.constData(), end, value);
    if (digits.isEmpty() || error != std::errc{} || stop != end)
        return std::nullopt;
    return value;
}

bool runValueDrag(QWidget* source, int value, const COleDropSourceEx& dropSource) {
    if (!source)
        return false;
    // The drag runs the event loop: the parent may be gone when it is over.
    const QPointer<QWidget> parent = source->parentWidget();
    const bool dropped = dropSource.DoDragDrop(source, valueMimeData(value));
    // If the parent was destroyed during the drag, nothing is posted.
    if (parent)
        PostMessage(parent, msg::kButtonDownDone, 0, dropped ? windowParam(source) : 0);
    return dropped;
}

} // namespace vornik
