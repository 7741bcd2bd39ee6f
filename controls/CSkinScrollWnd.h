#pragma once

#include "controls/ControlTimers.h"
#include "controls/MessageWindow.h"

#include <QFrame>
#include <QImage>
#include <QPointer>

#include <cstdint>
#include <memory>

class QAbstractScrollArea;
class QScrollBar;

namespace vornik {

class CSkinScrollBar;

// A frame that puts skinned scroll bars on a Qt item view or scroll area.
// It takes the control's place in its parent; inside it a clipping child
// "LIMIT" becomes the control's parent, and two CSkinScrollBars (ids 100
// vertical, 101 horizontal) stand in for the control's own bars, which are
// turned off. The skin bars follow the control's scroll bars (range, page,
// value) and move them when the user works them.
//
// The control keeps reporting to its parent: LIMIT and the frame pass every
// numbered message above 0x400 on to the frame's parent, the window that
// owned the control. Showing, hiding, moving or resizing the control does the
// same to the frame (the control's new place is read in its former parent's
// coordinates). The frame goes when the control is destroyed.
class CSkinScrollWnd final : public QFrame, public MessageReceiver {
    Q_OBJECT

public:
    static constexpr int kVerticalBarId = 100;
    static constexpr int kHorizontalBarId = 101;
    // The control's scroll state is read back at this pace at the latest.
    static constexpr std::chrono::milliseconds kSyncInterval{500};

    CSkinScrollWnd(QAbstractScrollArea* control, const QImage& skin, TimerFactory& timers);
    ~CSkinScrollWnd() override;

    [[nodiscard]] QAbstractScrollArea* Control() const { return control_; }
    [[nodiscard]] QWidget* LimitWindow() const { return limit_; }
    [[nodiscard]] CSkinScrollBar* VerticalBar() const { return vertical_; }
    [[nodiscard]] CSkinScrollBar* HorizontalBar() const { return horizontal_; }

    // The skin bars' scrolls, kResizeLimit, and the messages passed on to the parent.
    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override;

protected:
    // The frame reads the control's scroll state every tick only while it
    // is on screen; hidden, it has nothing to show.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void syncFromControl();
    void copyScrollState(CSkinScrollBar& bar, const QScrollBar& source);
    void layOutChildren();
    void forwardScroll(CSkinScrollBar& bar, std::int64_t wParam);
    void followControlGeometry(const QWidget& control);
    void releaseControl();

    QPointer<QAbstractScrollArea> control_;
    const QObject* watched_ = nullptr; // the control, only ever compared
    QWidget* limit_ = nullptr;
    CSkinScrollBar* vertical_ = nullptr;
    CSkinScrollBar* horizontal_ = nullptr;
    Qt::ScrollBarPolicy verticalPolicy_ = Qt::ScrollBarAsNeeded;
    Qt::ScrollBarPolicy horizontalPolicy_ = Qt::ScrollBarAsNeeded;
    bool verticalShown_ = false;
    bool horizontalShown_ = false;
    bool busy_ = false;    // forwarding a skin bar's scroll to the control
    bool syncing_ = false; // inside syncFromControl
    bool syncAgain_ = false;
    std::unique_ptr<ControlTimer> syncTimer_;
};

// Wraps `control` in a CSkinScrollWnd drawn with `skinBitmap` (cells
// skinBitmap width / 9 square) and returns the frame; a control already
// wrapped keeps its frame. Null for a null control.
CSkinScrollWnd* SkinWndScroll(QAbstractScrollArea* control, const QImage& skinBitmap,
                              TimerFactory& timers = eventLoopTimers());

} // namespace vornik
