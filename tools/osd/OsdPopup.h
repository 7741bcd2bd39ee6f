#pragma once

#include "tools/osd/OsdText.h"

#include <QTimer>
#include <QWidget>

namespace vornik {

// The text on screen: a frameless, translucent window above all others near
// the top of the primary screen, gone after the request's time. A new text
// replaces the one shown and starts the time again.
class OsdPopup : public QWidget {
    Q_OBJECT

public:
    OsdPopup();

    void showText(const OsdText& text);
    [[nodiscard]] const OsdText& shown() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    [[nodiscard]] QFont font() const;

    OsdText text_;
    QTimer hideTimer_;
};

} // namespace vornik
