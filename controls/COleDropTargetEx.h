#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace vornik {

// The drop target of a window: every drag event over the window becomes a
// message sent to that window (msg::kDragEnter .. msg::kDragLeave in
// ControlMessages.h) whose first parameter is the address of a COleDropInfo,
// and whose answer is the event's answer. The window must be a
// MessageReceiver; one that does not handle the messages answers 0 and so
// refuses every drag. Only copying is ever accepted.
class COleDropTargetEx final : public QObject {
public:
    COleDropTargetEx() = default;
    ~COleDropTargetEx() override;
    COleDropTargetEx(const COleDropTargetEx&) = delete;
    COleDropTargetEx& operator=(const COleDropTargetEx&) = delete;

    // Makes `window` take drags, leaving any window registered before; false
    // for no window.
    bool Register(QWidget* window);
    // The window takes no more drags (as it did before Register).
    void Revoke();
    [[nodiscard]] QWidget* window() const { return window_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
    bool windowAcceptedDrops_ = false;
};

} // namespace vornik
