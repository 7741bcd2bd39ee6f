/*
 * Implements the skinned push or toggle button. The painted look comes from chooseButtonLook over
 * hover_, pressed_, checked_ and the enabled state. The image is taken from the plain pieces, or
 * from the tinted set after Tint while tinting is shown. Pointer events keep leftHeld_, hover_ and
 * pressed_ consistent, and a release inside the button, or any release of a toggle, ends in
 * click(), which sends the parent a command message. Drops and drags go through ValueDropTarget
 * and runValueDrag, and keyboard presses count only once setKeyboardReachable has enabled them.
 */
#include "controls/CBitmapBtn.h"

#include "controls/BitmapButtonAccessible.h"
#include "controls/ButtonCaption.h"
#include "controls/COleDropSourceEx.h"
#include "controls/ControlMessages.h"
#include "controls/DragValue.h"
#include "controls/FileIcon.h"
#include "controls/FocusMark.h"
#include "controls/KeyLegendPrint.h"
#include "controls/MessageWindow.h"
#include "controls/MouseParams.h"
#include "controls/SkinColour.h"
#include "controls/SkinFonts.h"
#include "controls/TintImage.h"
#include "controls/ValueDropTarget.h"
#include "markup/DescriptionFiles.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vornik {

namespace {

// Where the file icon sits on the button.
constexpr QPoint kFileIconOrigin{2, 2};

} // namespace

CBitmapBtn::CBitmapBtn(SkinDocuments& documents, QWidget* parent, TimerFactory& timers)
    : QWidget(parent)
    , documents_(documents)
    , repeatTimer_(timers.create([this] { repeatTick(); })) {
    // Registers the accessibility factory; constructing further buttons does no more than the
    // first did.
    InstallBitmapButtonAccessibility();
    // Hover comes from the pointer alone; the keyboard never reaches a button.
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    // Nothing is erased under the skin's images: what they leave transparent
    // shows the parent.
    setAttribute(Qt::WA_NoSystemBackground);
    // The skin's global font, when it names a face or a height, replaces the defaults before the
    // first font is built.
    const GlobalFont global = globalFont(skinStrings(documents_));
    if (!global.face.empty())
        fontFace_ = QString::fromStdU16String(global.face);
    if (global.height)
        fontHeight_ = *global.height;
    rebuildFont();
}

CBitmapBtn::~CBitmapBtn() = default;

void CBitmapBtn::SetImages(const SkinLook& normal, const SkinLook& hover, const SkinLook& pressed,
                           const SkinLook& disabled, int left, int top, int right, int bottom) {
    // New pieces invalidate any tinted set, since that set was made from the old images.
    plain_ = ButtonPieces(normal, hover, pressed, disabled, left, top, right, bottom);
    tinted_.reset();
    update();
}

const QImage& CBitmapBtn::shownImage(ButtonImage which) const {
    // Tinted images are used only when tinting is shown and a tinted set exists; setTinted(true)
    // before Tint falls back to the plain pieces.
    return tintedShown_ && tinted_ ? tinted_->image(which) : plain_.image(which);
}

void CBitmapBtn::SetText(const QString& text, int margin) {
    if (text == caption_ && margin == margin_)
        return;
    caption_ = text;
    margin_ = margin;
    update();
}

void CBitmapBtn::SetCheck(bool checked) {
    if (checked == checked_)
        return;
    checked_ = checked;
    update();
}

void CBitmapBtn::SetTooltip(const QString& text) {
    setToolTip(text);
}

void CBitmapBtn::SetFileIcon(const std::filesystem::path& file, bool show) {
    fileIconShown_ = show;
    // Hiding drops the pixmap, so showing the icon again loads it afresh.
    fileIcon_ = show ? SmallFileIcon(file) : QPixmap();
    update();
}

void CBitmapBtn::SetFrame(std::uint32_t colour, int left, int top, int right, int bottom) {
    frameShown_ = true;
    frameColour_ = colour;
    // The right and bottom edges are exclusive, but QRect's corner form includes its bottom-right
    // point, hence the minus one: 10,10,20,20 gives a 10 by 10 rect.
    frameRect_ = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    update();
}

void CBitmapBtn::Tint(int red, int green, int blue) {
    const QImage normal = TintImage(plain_.image(ButtonImage::Normal), red, green, blue);
    const QImage hover = TintImage(plain_.image(ButtonImage::Hover), red, green, blue);
    // Only the normal and hover images are tinted; hover doubles as pressed and normal as
    // disabled.
    tinted_ = ButtonImages{normal, hover, hover, normal};
    tintedShown_ = true;
    tint_ = QColor(red, green, blue);
    update();
}

void CBitmapBtn::setLegend(const KeyCapLegend& legend, const std::array<QColor, 4>& colours) {
    if (legend == legend_ && colours == legendColours_)
        return;
    legend_ = legend;
    legendColours_ = colours;
    update();
}

void CBitmapBtn::EnableDrop(int lowest, int highest) {
    // The range is stored apart from the drop target so acceptsDrop can answer without it; a
    // second call changes the range of the existing target.
    dropRange_ = std::pair(lowest, highest);
    if (dropTarget_)
        dropTarget_->setRange(lowest, highest);
    else
        dropTarget_ = std::make_unique<ValueDropTarget>(this, value_, lowest, highest);
}

void CBitmapBtn::setValue(int value) {
    value_ = value;
    if (dropTarget_)
        dropTarget_->setValue(value);
}

std::int64_t CBitmapBtn::windowMessage(std::uint32_t message, std::int64_t wParam,
                                       std::int64_t lParam) {
    // Messages the drop target does not answer give 0.
    if (dropTarget_)
        if (const auto answer = dropTarget_->windowMessage(message, wParam, lParam))
            return *answer;
    return 0;
}

bool CBitmapBtn::acceptsDrop(int value) const {
    // False when EnableDrop was never called.
    return dropRange_ && dropRange_->first <= value && value <= dropRange_->second;
}

void CBitmapBtn::setToggle(bool toggle) {
    toggle_ = toggle;
    update();
}

void CBitmapBtn::setInvertedLook(bool inverted) {
    invertedLook_ = inverted;
    update();
}

void CBitmapBtn::setPressedOffset(bool offset) {
    pressedOffset_ = offset;
    update();
}

// Switches between the tinted and plain images without discarding the tinted set.
void CBitmapBtn::setTinted(bool tinted) {
    tintedShown_ = tinted;
    update();
}

void CBitmapBtn::setTextColours(std::uint32_t normal, std::uint32_t active,
                                std::uint32_t disabled) {
    normalTextColour_ = normal;
    activeTextColour_ = active;
    disabledTextColour_ = disabled;
    update();
}

void CBitmapBtn::setCaptionFont(const QString& face, int height, int weight) {
    fontFace_ = face;
    fontHeight_ = height;
    fontWeight_ = weight;
    rebuildFont();
}

void CBitmapBtn::setFontHeight(int height) {
    fontHeight_ = height;
    rebuildFont();
}

void CBitmapBtn::setAlignment(int alignment) {
    alignment_ = alignment;
    update();
}

void CBitmapBtn::setMarginSide(bool left) {
    marginOnLeft_ = left;
    update();
}

void CBitmapBtn::setTextRect(int left, int top, int right, int bottom) {
    textRect_ = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    update();
}

void CBitmapBtn::setAutoRepeat(bool on, std::chrono::milliseconds interval) {
    autoRepeat_ = on;
    // Takes effect at the next press, because the timer is started with the interval only there.
    repeatInterval_ = interval;
}

void CBitmapBtn::rebuildFont() {
    AddSkinFonts(); // the skins' face must be known before Qt picks a font for it
    font_ = vornik::captionFont(fontFace_, fontHeight_, fontWeight_);
    update();
}

ButtonLook CBitmapBtn::currentLook() const {
    return chooseButtonLook({.toggle = toggle_,
                             .invertedLook = invertedLook_,
                             .checked = checked_,
                             .pressed = pressed_,
                             .hover = hover_,
                             .disabled = !isEnabled()});
}

QColor CBitmapBtn::textColour(ButtonTextColour which) const {
    switch (which) {
    case ButtonTextColour::Active:
        return skinColour(activeTextColour_);
    case ButtonTextColour::Disabled:
        return skinColour(disabledTextColour_);
    case ButtonTextColour::Normal:
        break;
    }
    return skinColour(normalTextColour_);
}

QPoint CBitmapBtn::imageOrigin() const {
    // With the pressed offset on, the image sinks one pixel while the pointer holds the button
    // down inside it.
    return {0, pressedOffset_ && pressed_ ? 1 : 0};
}

bool CBitmapBtn::captionFits() const {
    // Tests with wrapping allowed, the same arguments paintEvent draws with.
    return vornik::captionFits(marginArea(textArea(), margin_, marginOnLeft_), caption_, font_,
                               alignment_, true);
}

QRect CBitmapBtn::textArea() const {
    // Without setTextRect the caption uses the whole button.
    return textRect_.value_or(rect());
}

void CBitmapBtn::drawFileIcon(QPainter& painter) const {
    if (fileIconShown_ && !fileIcon_.isNull())
        painter.drawPixmap(kFileIconOrigin, fileIcon_);
}

void CBitmapBtn::drawFrame(QPainter& painter) const {
    if (frameShown_)
        painter.fillRect(frameRect_, skinColour(frameColour_));
}

void CBitmapBtn::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    const ButtonLook look = currentLook();
    const QImage& image = shownImage(look.image);
    // The frame is drawn only for captionless buttons and before the image, so the image covers it
    // wherever the image is opaque.
    if (caption_.isEmpty())
        drawFrame(painter);
    // Image and caption move together when the pressed button sinks.
    painter.translate(imageOrigin());
    if (!image.isNull())
        painter.drawImage(0, 0, image);
    // A legend whose main is 0 is not drawn. Its colour is the tint when tinted, else the colour
    // for the shown image's state.
    if (legend_.main != 0) {
        const QColor colour =
            tintedShown_ && tinted_ ? tint_ : legendColours_[static_cast<std::size_t>(look.image)];
        printKeyLegend(painter, rect(), legend_, fontFace_, colour);
    }
    // The caption is drawn last among the sinking parts, over the image and the legend.
    drawCaption(painter, marginArea(textArea(), margin_, marginOnLeft_), caption_, font_,
                textColour(look.text), alignment_, true);
    // The file icon and focus mark do not sink with the pressed image.
    painter.resetTransform();
    drawFileIcon(painter);
    if (hasFocus())
        drawFocusMark(painter);
}

void CBitmapBtn::drawFocusMark(QPainter& painter) const {
    DrawFocusMark(painter, rect());
}

void CBitmapBtn::setHover(bool hover) {
    if (hover == hover_)
        return;
    hover_ = hover;
    update();
}

void CBitmapBtn::setPressed(bool pressed) {
    if (pressed == pressed_)
        return;
    pressed_ = pressed;
    update();
}

void CBitmapBtn::enterEvent(QEnterEvent* event) {
    setHover(true);
    QWidget::enterEvent(event);
}

void CBitmapBtn::leaveEvent(QEvent* event) {
    // A held button keeps its hover until the button comes up.
    if (!leftHeld_)
        setHover(false);
    QWidget::leaveEvent(event);
}

void CBitmapBtn::mouseMoveEvent(QMouseEvent* event) {
    const bool inside = rect().contains(event->position().toPoint());
    if (inside)
        setHover(true);
    else if (!leftHeld_)
        setHover(false);
    if (leftHeld_)
        setPressed(inside); // a held button looks pressed only while the pointer is on it
    // Every move is forwarded to the parent in screen coordinates, whether or not the button is
    // held.
    PostMessage(parentWidget(), msg::kMouseMove,
                mouseKeyFlags(event->buttons(), event->modifiers()),
                pointParam(event->globalPosition().toPoint()));
}

void CBitmapBtn::mousePressEvent(QMouseEvent* event) {
    QWidget* parent = parentWidget();
    // A right press sends its own command code at once and never starts a hold.
    if (event->button() == Qt::RightButton) {
        SendMessage(parent, msg::kCommand,
                    makeParam(static_cast<std::uint16_t>(controlId_), msg::kRightClickCode),
                    windowParam(this));
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (parent && parent != QApplication::activeWindow())
        parent->setFocus();
    // The hold starts before the drag or the message, so startDrag sees leftHeld_ and can end it.
    leftHeld_ = true;
    setHover(true);
    setPressed(true);
    if (autoRepeat_)
        repeatTimer_->start(repeatInterval_);
    // A drag source runs its drag right here; otherwise the parent is told the press is done.
    if (dragSource_)
        startDrag();
    else
        PostMessage(parent, msg::kButtonDownDone, 0, 0);
}

void CBitmapBtn::startDrag() {
    COleDropSourceEx dropSource;
    if (!dragImage_.empty())
        dropSource.SetDragImage(dragImage_); // a drag without its image still works
    runValueDrag(this, value_, dropSource);
    // The drag took the button's release: end the hold as the release would.
    if (!leftHeld_)
        return;
    // The repeat timer stops here too, since no release event will stop it.
    repeatTimer_->stop();
    leftHeld_ = false;
    setPressed(false);
    // QCursor::pos is global, so it is mapped into the button before the hover test.
    if (!rect().contains(mapFromGlobal(QCursor::pos())))
        setHover(false);
}

void CBitmapBtn::mouseReleaseEvent(QMouseEvent* event) {
    // A release with no hold, such as one after a drag has ended it, is passed on.
    if (event->button() != Qt::LeftButton || !leftHeld_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    repeatTimer_->stop();
    leftHeld_ = false;
    const bool inside = rect().contains(event->position().toPoint());
    setPressed(false);
    if (!inside)
        setHover(false);
    // A toggle flips even when released outside; a plain button clicks only when released on
    // itself.
    if (toggle_ || inside)
        click();
}

void CBitmapBtn::click() {
    // Keyboard and accessibility clicks also come here, so this enabled check covers them all.
    if (!isEnabled())
        return;
    // The parent may delete the button while it handles the command: it goes last.
    if (toggle_) {
        // The check flips before the message, so the parent reads the new state.
        SetCheck(!checked_);
        SendMessage(parentWidget(), msg::kCommand, msg::kToggleClicked, windowParam(this));
    } else {
        SendMessage(parentWidget(), msg::kCommand,
                    makeParam(static_cast<std::uint16_t>(controlId_), msg::kClicked),
                    windowParam(this));
    }
}

void CBitmapBtn::repeatTick() {
    PostMessage(parentWidget(), msg::kCommand, msg::kAutoRepeatTick, windowParam(this));
}

void CBitmapBtn::setKeyboardReachable(bool reachable) {
    reachable_ = reachable;
    // A click leaves the focus where it was: the pointer's user sees no mark.
    setFocusPolicy(reachable ? Qt::TabFocus : Qt::NoFocus);
}

void CBitmapBtn::keyPressEvent(QKeyEvent* event) {
    // An unreachable button swallows every key, so none travels on to its parent through it.
    if (!reachable_) {
        event->accept();
        return;
    }
    const bool press = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                       event->key() == Qt::Key_Enter;
    // Modified or auto-repeated presses are ignored and passed to the parent, so holding Space
    // clicks once.
    if (press && event->modifiers() == Qt::NoModifier && !event->isAutoRepeat()) {
        event->accept();
        click();
        return;
    }
    event->ignore();
}

void CBitmapBtn::keyReleaseEvent(QKeyEvent* event) {
    // Releases mirror the presses: passed on when reachable, swallowed otherwise.
    if (reachable_)
        event->ignore();
    else
        event->accept();
}

void CBitmapBtn::focusInEvent(QFocusEvent* event) {
    // The repaint adds or removes the focus mark.
    update();
    QWidget::focusInEvent(event);
}

void CBitmapBtn::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

void CBitmapBtn::changeEvent(QEvent* event) {
    // A button disabled while held gets no button-up: end the hold here.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        repeatTimer_->stop();
        leftHeld_ = false;
        // Set directly rather than through setPressed and setHover, with a single update for all
        // of them.
        pressed_ = false;
        hover_ = false;
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace vornik
