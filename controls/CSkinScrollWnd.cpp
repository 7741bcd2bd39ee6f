#include "controls/CSkinScrollWnd.h"

#include "controls/CSkinScrollBar.h"
#include "controls/ControlMessages.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>

namespace vornik {

namespace {

// Messages above this are the windows' own (the control's notifications);
// the ones below are the system's and stay where they are sent.
constexpr std::uint32_t kFirstOwnMessage = 0x400;
// Showing a bar narrows the control, which can make it need the other bar:
// a few rounds settle every case.
constexpr int kSyncRounds = 4;

// The clipping window between the frame and the control. The control takes
// it for its parent, so it passes the control's notifications on to the
// window that owned the control.
class ScrollLimitWindow final : public QWidget, public MessageReceiver {
public:
    explicit ScrollLimitWindow(QWidget* frame)
        : QWidget(frame) {
        setObjectName(QStringLiteral("LIMIT"));
    }

    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override {
        if (message > kFirstOwnMessage)
            PostMessage(parentWidget()->parentWidget(), message, wParam, lParam);
        return 0;
    }
};

// The control's scroll bar in the native terms: Qt's maximum is the greatest
// position, the native maximum the last line of the last page.
ScrollInfo scrollInfoOf(const QScrollBar& bar) {
    const int page = bar.pageStep();
    return {bar.minimum(), bar.maximum() + std::max(page - 1, 0), page, bar.value()};
}

// Room to scroll: a native maximum at least the page.
bool hasScrollRoom(const QScrollBar& bar) {
    return bar.maximum() > bar.minimum();
}

bool wanted(Qt::ScrollBarPolicy policy, const QScrollBar& bar) {
    switch (policy) {
    case Qt::ScrollBarAlwaysOn:
        return true;
    case Qt::ScrollBarAlwaysOff:
        return false;
    case Qt::ScrollBarAsNeeded:
        break;
    }
    return hasScrollRoom(bar);
}

} // namespace

CSkinScrollWnd::CSkinScrollWnd(QAbstractScrollArea* control, const QImage& skin,
                               TimerFactory& timers)
    : QFrame(control->parentWidget())
    , control_(control)
    , syncTimer_(timers.create([this] { syncFromControl(); })) {
    setObjectName(QStringLiteral("SkinScrollBarFrame"));
    const QRect place = control->geometry();
    const bool hidden = control->isHidden();

    // The border moves to the frame, so the bars sit inside it.
    setFrameStyle(control->frameStyle());
    setLineWidth(control->lineWidth());
    setMidLineWidth(control->midLineWidth());
    control->setFrameStyle(QFrame::NoFrame);

    limit_ = new ScrollLimitWindow(this);
    vertical_ = new CSkinScrollBar(Qt::Vertical, kVerticalBarId, this, timers);
    horizontal_ = new CSkinScrollBar(Qt::Horizontal, kHorizontalBarId, this, timers);
    vertical_->SetSkin(skin);
    horizontal_->SetSkin(skin);
    vertical_->hide();
    horizontal_->hide();

    verticalPolicy_ = control->verticalScrollBarPolicy();
    horizontalPolicy_ = control->horizontalScrollBarPolicy();
    control->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    control->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    control->setParent(limit_);
    control->setVisible(!hidden);
    setGeometry(place);
    setVisible(!hidden);

    connect(control, &QObject::destroyed, this, [this] { releaseControl(); });
    for (QScrollBar* source : {control->verticalScrollBar(), control->horizontalScrollBar()}) {
        connect(source, &QScrollBar::valueChanged, this, [this] { syncFromControl(); });
        connect(source, &QScrollBar::rangeChanged, this, [this] { syncFromControl(); });
    }
    watched_ = control;
    control->installEventFilter(this);

    syncFromControl();
    layOutChildren();
    if (isVisible())
        syncTimer_->start(kSyncInterval);
}

void CSkinScrollWnd::showEvent(QShowEvent* event) {
    syncTimer_->start(kSyncInterval);
    QFrame::showEvent(event);
}

void CSkinScrollWnd::hideEvent(QHideEvent* event) {
    syncTimer_->stop();
    QFrame::hideEvent(event);
}

CSkinScrollWnd::~CSkinScrollWnd() {
    // The control dies with LIMIT below: nothing of it may call back into a
    // frame that is half gone.
    if (control_) {
        control_->removeEventFilter(this);
        disconnect(control_, nullptr, this, nullptr);
        disconnect(control_->verticalScrollBar(), nullptr, this, nullptr);
        disconnect(control_->horizontalScrollBar(), nullptr, this, nullptr);
    }
}

void CSkinScrollWnd::releaseControl() {
    syncTimer_->stop();
    hide();
    deleteLater(); // not now: the control is still being taken apart under LIMIT
}

std::int64_t CSkinScrollWnd::windowMessage(std::uint32_t message, std::int64_t wParam,
                                           std::int64_t lParam) {
    if (message == msg::kVScroll || message == msg::kHScroll) {
        const QWidget* sender = windowFromParam(lParam);
        if (sender == vertical_)
            forwardScroll(*vertical_, wParam);
        else if (sender == horizontal_)
            forwardScroll(*horizontal_, wParam);
        return 0;
    }
    if (message == msg::kResizeLimit) {
        layOutChildren();
        return 0;
    }
    if (message > kFirstOwnMessage)
        PostMessage(parentWidget(), message, wParam, lParam);
    return 0;
}

void CSkinScrollWnd::forwardScroll(CSkinScrollBar& bar, std::int64_t wParam) {
    if (!control_)
        return;
    QScrollBar& target = bar.Orientation() == Qt::Vertical ? *control_->verticalScrollBar()
                                                           : *control_->horizontalScrollBar();
    const std::int64_t code = lowWord(wParam);
    busy_ = true;
    switch (code) {
    case msg::kLineUp:
        target.triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case msg::kLineDown:
        target.triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case msg::kPageUp:
        target.triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case msg::kPageDown:
        target.triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case msg::kThumbPosition:
    case msg::kThumbTrack:
        // The bar's own track position holds all 32 bits of a long pixel range.
        target.setValue(bar.IsDragging() ? bar.TrackPosition() : highWord(wParam));
        break;
    case msg::kScrollTop:
        target.triggerAction(QAbstractSlider::SliderToMinimum);
        break;
    case msg::kScrollBottom:
        target.triggerAction(QAbstractSlider::SliderToMaximum);
        break;
    default:
        break;
    }
    busy_ = false;
    if (code != msg::kThumbTrack)
        bar.SetScrollInfo(scrollInfoOf(target));
}

void CSkinScrollWnd::copyScrollState(CSkinScrollBar& bar, const QScrollBar& source) {
    if (bar.IsDragging())
        return; // the user's hand wins until the thumb is let go
    bar.SetScrollInfo(scrollInfoOf(source));
    // A disabled control shows its arrows disabled too.
    bar.setEnabled(hasScrollRoom(source) && control_ && control_->isEnabled());
}

void CSkinScrollWnd::syncFromControl() {
    if (!control_ || busy_)
        return;
    if (syncing_) {
        syncAgain_ = true;
        return;
    }
    syncing_ = true;
    for (int round = 0; round < kSyncRounds; ++round) {
        syncAgain_ = false;
        const QScrollBar& verticalSource = *control_->verticalScrollBar();
        const QScrollBar& horizontalSource = *control_->horizontalScrollBar();
        copyScrollState(*vertical_, verticalSource);
        copyScrollState(*horizontal_, horizontalSource);
        const bool showVertical = wanted(verticalPolicy_, verticalSource);
        const bool showHorizontal = wanted(horizontalPolicy_, horizontalSource);
        if (showVertical != verticalShown_ || showHorizontal != horizontalShown_) {
            verticalShown_ = showVertical;
            horizontalShown_ = showHorizontal;
            SendMessage(this, msg::kResizeLimit, 0, 0);
        }
        if (!syncAgain_)
            break;
    }
    syncing_ = false;
}

void CSkinScrollWnd::layOutChildren() {
    if (!control_)
        return;
    const int cell = vertical_->CellSize();
    const QRect area = contentsRect();
    // The mirror of the native left-scroll-bar style.
    const bool barOnLeft = control_->layoutDirection() == Qt::RightToLeft;
    QRect inner = area;
    if (verticalShown_) {
        if (barOnLeft)
            inner.setLeft(area.left() + cell);
        else
            inner.setRight(area.right() - cell);
    }
    if (horizontalShown_)
        inner.setBottom(area.bottom() - cell);
    inner.setSize(inner.size().expandedTo(QSize(0, 0)));

    vertical_->setGeometry(barOnLeft ? area.left() : area.right() + 1 - cell, area.top(), cell,
                           inner.height());
    horizontal_->setGeometry(inner.left(), area.bottom() + 1 - cell, inner.width(), cell);
    vertical_->setVisible(verticalShown_);
    horizontal_->setVisible(horizontalShown_);
    limit_->setGeometry(inner);
    control_->setGeometry(QRect(QPoint(0, 0), inner.size()));
}

void CSkinScrollWnd::followControlGeometry(const QWidget& control) {
    const QPoint at = control.pos();
    const QSize size = control.size();
    const bool moved = at != QPoint(0, 0);
    const bool resized = size != limit_->size();
    if (!moved && !resized)
        return; // where layOutChildren put it
    // The owner placed the control in its own coordinates: the frame goes there.
    setGeometry(QRect(moved ? at : pos(), resized ? size : this->size()));
    layOutChildren();
}

bool CSkinScrollWnd::eventFilter(QObject* watched, QEvent* event) {
    // The control may be half destroyed here, a QWidget and no more.
    if (watched == watched_) {
        switch (event->type()) {
        case QEvent::ShowToParent:
            show();
            break;
        case QEvent::HideToParent:
            hide();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            followControlGeometry(*static_cast<QWidget*>(watched));
            break;
        case QEvent::EnabledChange:
            syncFromControl();
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void CSkinScrollWnd::resizeEvent(QResizeEvent* event) {
    layOutChildren();
    QFrame::resizeEvent(event);
}

CSkinScrollWnd* SkinWndScroll(QAbstractScrollArea* control, const QImage& skinBitmap,
                              TimerFactory& timers) {
    if (!control)
        return nullptr;
    if (const QWidget* limit = control->parentWidget();
        limit && limit->objectName() == QLatin1String("LIMIT")) {
        if (auto* frame = qobject_cast<CSkinScrollWnd*>(limit->parentWidget()))
            return frame;
    }
    return new CSkinScrollWnd(control, skinBitmap, timers);
}

} // namespace vornik
