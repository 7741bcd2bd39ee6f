#pragma once

#include "controls/CListBoxEx.h"

#include <QString>

namespace vornik {

// The macro editor's event list: one line per event, drawn as the event's
// name, its icon 80 pixels in, and its value (a delay or a distance) at the
// right. A line's text is the name, two blanks, then the value; its item
// value names the icon.
class CMacroListBox final : public CListBoxEx {
    Q_OBJECT

public:
    static constexpr int kIconLeft = 80;

    explicit CMacroListBox(QWidget* parent = nullptr);

    // The parts of a line's text: before its first double blank, and its
    // last ten characters trimmed when the text is longer than twelve and
    // holds both.
    [[nodiscard]] static QString lineName(const QString& text);
    [[nodiscard]] static QString lineValue(const QString& text);
};

} // namespace vornik
