#pragma once

#include "controls/MessageWindow.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

namespace vornik::test {

struct SentMessage {
    std::uint32_t message = 0;
    std::int64_t wParam = 0;
    std::int64_t lParam = 0;
    bool operator==(const SentMessage&) const = default;
};

inline void PrintTo(const SentMessage& m, std::ostream* out) {
    *out << std::hex << "{0x" << m.message << ", 0x" << m.wParam << ", 0x" << m.lParam << "}";
}

// A parent window that keeps the messages its controls send and post, and
// can answer them (a scroll bar's owner moving the bar).
class MessageRecorder : public QWidget, public MessageReceiver {
public:
    using QWidget::QWidget;
    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override {
        received.push_back({message, wParam, lParam});
        if (onMessage)
            onMessage(message, wParam, lParam);
        return 0;
    }
    // The messages of one number, in arrival order.
    [[nodiscard]] std::vector<SentMessage> only(std::uint32_t message) const {
        std::vector<SentMessage> found;
        for (const SentMessage& m : received) {
            if (m.message == message)
                found.push_back(m);
        }
        return found;
    }
    std::vector<SentMessage> received;
    std::function<void(std::uint32_t, std::int64_t, std::int64_t)> onMessage;
};

// Delivers posted messages, including those posted on by a window that got one.
inline void deliverPosted() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

inline QImage filledImage(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A pointer move with no button held, straight to the widget (QTest moves
// the real cursor for that, which needs an exposed window under it).
inline void hoverTo(QWidget* widget, QPoint pos) {
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

inline QRgb pixelAt(QWidget& widget, QPoint pos) {
    return widget.grab().toImage().pixel(pos);
}

} // namespace vornik::test
