#pragma once

// A parent window that records what its skinned buttons tell it, solid
// full-window state images, and input through the window as a user gives it.
#include "controls/CBitmapBtn.h"
#include "controls/MessageWindow.h"
#include "controls/SkinDocuments.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <tuple>
#include <vector>

namespace vornik::test {

using Message = std::tuple<std::uint32_t, std::int64_t, std::int64_t>;

class RecordingParent : public QWidget, public MessageReceiver {
public:
    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override {
        received.emplace_back(message, wParam, lParam);
        return 0;
    }
    // The messages of one kind, in order, after the posted ones have arrived.
    [[nodiscard]] std::vector<Message> messages(std::uint32_t message) {
        QCoreApplication::processEvents();
        std::vector<Message> selected;
        std::copy_if(received.begin(), received.end(), std::back_inserter(selected),
                     [message](const Message& m) { return std::get<0>(m) == message; });
        return selected;
    }
    std::vector<Message> received;
    int keysReached = 0;

protected:
    void keyPressEvent(QKeyEvent* /*event*/) override { ++keysReached; }
    void keyReleaseEvent(QKeyEvent* /*event*/) override { ++keysReached; }
};

// The colours of the state images the tests draw.
inline constexpr QRgb kNormalColour = qRgb(255, 0, 0);
inline constexpr QRgb kHoverColour = qRgb(0, 255, 0);
inline constexpr QRgb kPressedColour = qRgb(0, 0, 255);
inline constexpr QRgb kDisabledColour = qRgb(128, 128, 128);

[[nodiscard]] inline QImage solidImage(QRgb colour, int width = 200, int height = 100) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// The pixel of a grab of the widget, as an unpremultiplied colour.
[[nodiscard]] inline QRgb grabbedPixel(QWidget& widget, int x, int y) {
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32).pixel(x, y);
}

// A shown parent window with one button at (20, 10), 60 x 30, whose state
// images are the four solid colours above.
template <typename Button = CBitmapBtn> struct ButtonOnWindow {
    explicit ButtonOnWindow(TimerFactory& timers = eventLoopTimers())
        : button(documents, &parent, timers) {
        parent.resize(120, 60);
        button.setGeometry(kPlace);
        button.setControlId(kId);
        button.SetImages(solidImage(kNormalColour), solidImage(kHoverColour),
                         solidImage(kPressedColour), solidImage(kDisabledColour), kPlace.left(),
                         kPlace.top(), kPlace.right() + 1, kPlace.bottom() + 1);
        parent.show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(&parent);
        // The pointer may still be where an earlier window had it: a move to
        // the same place would be no move at all.
        moveOut();
    }
    ~ButtonOnWindow() {
        // QTest remembers the buttons it holds down across windows.
        if (held)
            release();
    }
    [[nodiscard]] QWindow* window() { return parent.windowHandle(); }
    void moveIn() { QTest::mouseMove(window(), kInside); }
    void moveOut() { QTest::mouseMove(window(), kOutside); }
    void press(QPoint at = kInside) {
        QTest::mousePress(window(), Qt::LeftButton, {}, at);
        held = true;
        last = at;
    }
    void release() {
        QTest::mouseRelease(window(), Qt::LeftButton, {}, last);
        held = false;
    }
    void dragOut() {
        QTest::mouseMove(window(), kOutside);
        last = kOutside;
    }
    void click() {
        press();
        release();
    }

    static constexpr int kId = 0x1234;
    static constexpr QRect kPlace{20, 10, 60, 30};
    static constexpr QPoint kInside{50, 25}; // the button's middle, in the window
    static constexpr QPoint kOutside{5, 50}; // the window, off the button
    SkinDocuments documents;
    RecordingParent parent;
    Button button;
    bool held = false;
    QPoint last = kInside;
};

} // namespace vornik::test
