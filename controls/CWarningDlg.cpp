/*
 * Builds one skinned, frameless question or notice box from a warning kind. The constructor loads
 * the kind's normal, hover and pressed pictures and an optional mask, reads the title and message
 * strings (page variant only), and creates one button per descriptor with ids 1 to n. If the
 * background picture is missing, it then derives a size from the buttons and texts. windowMessage
 * turns a clicked id into that descriptor's result and closes the box with it, while Enter and
 * Escape close it with 1 or 2. paintEvent draws the picture or a dark ground, then the texts;
 * dragging works only for draggable kinds.
 */
#include "controls/CWarningDlg.h"

#include "base/ResourcePath.h"
#include "controls/ButtonCommand.h"
#include "controls/ControlMessages.h"
#include "controls/CreateSkinButton.h"
#include "controls/SkinFonts.h"
#include "controls/SkinImage.h"
#include "markup/LookupText.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vornik {

namespace {

// The codes handed to done(). DoModal folds every other exec() result, such as 0 from closing the
// window, into kDeclined.
constexpr int kAgreed = 1;
constexpr int kDeclined = 2;

// A box whose picture is missing takes the room its controls and texts need,
// at least this much, with a row along its bottom for the buttons that have
// no place of their own; a plain dark ground keeps the white texts legible.
constexpr QSize kFallbackMinimum{360, 140};
constexpr QSize kFallbackButton{120, 36};
constexpr int kFallbackMargin = 16;
// Passed to SetFrame for each button that takeFallbackSize lays out in its own row.
constexpr std::uint32_t kFallbackButtonFrame = 0x00504842; // 0x00BBGGRR
const QColor kFallbackGround{0x14, 0x17, 0x1f};

// Where the title and the message stand, and how they look.
struct TextPlace {
    QRect rect;
    int pixelSize;
    int weight;
    QColor colour;
    bool wrap;
};
// The corners are inclusive, so the title rect runs from 130 to 379 and from 50 to 94, which makes
// it 250 by 45 pixels; the two key rects serve shaped kinds.
constexpr QRect kTitleRect{QPoint(130, 50), QPoint(379, 94)};
constexpr QRect kMessageRect{QPoint(150, 140), QPoint(585, 171)};
constexpr QRect kKeyTitleRect{QPoint(635, 503), QPoint(708, 528)};
constexpr QRect kKeyMessageRect{QPoint(734, 497), QPoint(953, 533)};

// Shaped kinds draw a 20 px red title that wraps inside the key rect; the others draw a 40 px
// white title on a single line.
TextPlace titlePlace(bool shaped) {
    return shaped ? TextPlace{kKeyTitleRect, 20, 700, QColor(255, 0, 0), true}
                  : TextPlace{kTitleRect, 40, 700, QColor(255, 255, 255), false};
}

TextPlace messagePlace(bool shaped) {
    return {shaped ? kKeyMessageRect : kMessageRect, 18, 500, QColor(255, 255, 255), true};
}

// Empty text draws nothing. Wrapping text is top-aligned and word-wrapped, while other text is one
// line centred vertically in its rect.
void drawText(QPainter& painter, const TextPlace& place, const QString& text) {
    if (text.isEmpty())
        return;
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(place.pixelSize);
    font.setWeight(static_cast<QFont::Weight>(place.weight));
    painter.setFont(font);
    painter.setPen(place.colour);
    const int flags = place.wrap ? (Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap)
                                 : (Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine);
    painter.drawText(place.rect, flags, text);
}

QString lookup(MarkupDoc& doc, std::u16string_view section, std::u16string_view key) {
    return QString::fromStdU16String(LookupText(doc, section, key));
}

// Skin file names come from the markup as UTF-16 and go to LoadSkinImage as UTF-8.
std::string utf8(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

} // namespace

CWarningDlg::CWarningDlg(SkinDocuments& documents, const WarningSkin& skin, QWidget* parent,
                         const QString& /*text*/, const QString& /*text2*/, int kind,
                         const ErrorReporter& reportError)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , kind_(kind)
    , frameVariant_(skin.frameVariant)
    , warning_(skin.frameVariant ? frameWarningKind(kind) : pageWarningKind(kind)) {
    AddSkinFonts();
    const std::u16string group = warning_.skinGroup;
    // All three pictures are named under the kind's skin group; only the normal one fixes the
    // window size, and only when it loaded.
    background_ = LoadSkinImage(skin.folder, utf8(LookupText(skin.images, group, u"MAIN_NORMAL")));
    const QImage hover =
        LoadSkinImage(skin.folder, utf8(LookupText(skin.images, group, u"MAIN_OVER")));
    const QImage pressed =
        LoadSkinImage(skin.folder, utf8(LookupText(skin.images, group, u"MAIN_DOWN")));
    if (!background_.isNull())
        setFixedSize(background_.size());
    if (warning_.shaped) {
        const std::string mask = utf8(LookupText(skin.images, group, u"MAIN_MASK"));
        // The mask file is taken from findResource when it finds it, otherwise from the skin
        // folder joined with the name.
        SetMaskRegion(*this, findResource(skin.folder, mask).value_or(skin.folder / mask),
                      reportError);
    }
    // The frame variant reads no strings, so title_ and message_ stay empty and paintEvent draws
    // no text.
    if (!frameVariant_) {
        MarkupDoc& strings = skinStrings(documents);
        title_ = lookup(strings, u"WARN_STRING", u"WARNING");
        message_ = lookup(strings, u"WARN_STRING", warning_.messageKey);
    }
    // Buttons must exist before takeFallbackSize, which sizes the box around their geometry.
    createButtons(documents, hover, pressed);
    if (background_.isNull())
        takeFallbackSize();
    // Comes last because readableTitle may fall back to a label button's caption.
    setWindowTitle(readableTitle());
}

CWarningDlg::~CWarningDlg() = default;

// Example: with no placed content and two unplaced answering buttons, the row is 2 × (120 + 16) +
// 16 = 288 and the size becomes 360 by 140 + 52 = 192. The first button then sits at left 360 −
// 288 + 16 = 88 and top 192 − 16 − 36 = 140, and the second at 224, ending 16 px from the edge.
// Label buttons (result 0) without geometry are left unplaced.
void CWarningDlg::takeFallbackSize() {
    QRect content;
    std::vector<CBitmapBtn*> unplaced;
    // Index i of buttons_ matches warning_.buttons[i] because createButtons appends in descriptor
    // order.
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        CBitmapBtn& button = *buttons_[i].second;
        if (!button.geometry().isEmpty())
            content |= button.geometry();
        else if (warning_.buttons[i].result != 0)
            unplaced.push_back(&button);
    }
    if (!frameVariant_) {
        if (!title_.isEmpty())
            content |= titlePlace(warning_.shaped).rect;
        if (!message_.isEmpty())
            content |= messagePlace(warning_.shaped).rect;
    }
    QSize size = kFallbackMinimum;
    // Right and bottom are inclusive, so the +1 turns them into extents before the margin is
    // added.
    if (!content.isEmpty())
        size = size.expandedTo(
            QSize(content.right() + 1 + kFallbackMargin, content.bottom() + 1 + kFallbackMargin));
    if (!unplaced.empty()) {
        const int row =
            static_cast<int>(unplaced.size()) * (kFallbackButton.width() + kFallbackMargin) +
            kFallbackMargin;
        size = QSize(std::max(size.width(), row),
                     size.height() + kFallbackButton.height() + kFallbackMargin);
        // Right-aligned, in the kind's order: the answer that agrees first.
        int left = size.width() - row + kFallbackMargin;
        const int top = size.height() - kFallbackMargin - kFallbackButton.height();
        for (CBitmapBtn* button : unplaced) {
            button->setGeometry(QRect(QPoint(left, top), kFallbackButton));
            button->SetFrame(kFallbackButtonFrame, 0, 0, kFallbackButton.width(),
                             kFallbackButton.height());
            left += kFallbackButton.width() + kFallbackMargin;
        }
    }
    setFixedSize(size);
}

void CWarningDlg::createButtons(SkinDocuments& documents, const QImage& hover,
                                const QImage& pressed) {
    // The background serves as both the normal picture and the fourth picture of the context.
    const SkinButtonContext context{background_, hover, pressed, background_, false, nullptr, 0, 0};
    MarkupDoc& strings = skinStrings(documents);
    // Ids start at 1, so a button's id minus one is its descriptor index in windowMessage.
    int id = 0;
    for (const WarningButton& wanted : warning_.buttons) {
        auto button = std::make_unique<CBitmapBtn>(documents, this);
        ++id;
        CreateSkinButton(documents, context, *button, wanted.section, wanted.key, id);
        // A caption from the strings document is set only when the descriptor names one.
        if (!wanted.captionKey.empty())
            button->SetText(lookup(strings, wanted.captionSection, wanted.captionKey), 0);
        if (!frameVariant_)
            button->setCaptionFont(QStringLiteral("Tahoma"), 16, 500);
        if (wanted.result == 0) // a label: clicks go to the window, which may move
            button->setAttribute(Qt::WA_TransparentForMouseEvents);
        buttons_.emplace_back(wanted.key, std::move(button));
    }
}

QString CWarningDlg::readableTitle() const {
    // What a task bar or window list shows: the box's own heading, the
    // title it draws or the caption of its title label.
    if (!title_.isEmpty())
        return title_;
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (warning_.buttons[i].result == 0 && !buttons_[i].second->caption().isEmpty())
            return buttons_[i].second->caption();
    return QGuiApplication::applicationDisplayName();
}

// A linear search that returns the first button with that key, or null when the kind shows none.
CBitmapBtn* CWarningDlg::button(std::u16string_view key) const {
    for (const auto& [name, button] : buttons_)
        if (name == key)
            return button.get();
    return nullptr;
}

int CWarningDlg::DoModal() {
    return exec() == kAgreed ? kAgreed : kDeclined;
}

std::int64_t CWarningDlg::windowMessage(std::uint32_t message, std::int64_t wParam,
                                        std::int64_t lParam) {
    if (message != msg::kCommand)
        return 0;
    const int id = clickedControl(wParam, lParam);
    // Ids outside 1 to n are ignored, and so are labels, whose result is 0 and which leave the box
    // open.
    if (id >= 1 && id <= static_cast<int>(warning_.buttons.size())) {
        const int result = warning_.buttons[static_cast<std::size_t>(id - 1)].result;
        if (result != 0)
            done(result);
    }
    return 0;
}

void CWarningDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!background_.isNull())
        painter.drawImage(0, 0, background_);
    else
        painter.fillRect(rect(), kFallbackGround);
    // The frame's own variant shows only its picture.
    if (frameVariant_)
        return;
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawText(painter, titlePlace(warning_.shaped), title_);
    drawText(painter, messagePlace(warning_.shaped), message_);
}

void CWarningDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    // Enter and Escape answer whatever buttons the kind shows, even when it has a single OK
    // button.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        done(kAgreed);
        return;
    case Qt::Key_Escape:
        done(kDeclined);
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CWarningDlg::mousePressEvent(QMouseEvent* event) {
    // Only a left press on a draggable kind starts a drag; moves and releases are always handed to
    // drag_.
    if (event->button() != Qt::LeftButton || !warning_.draggable)
        return;
    drag_.start(this, event->globalPosition().toPoint());
}

void CWarningDlg::mouseMoveEvent(QMouseEvent* event) {
    drag_.follow(event->globalPosition().toPoint());
}

void CWarningDlg::mouseReleaseEvent(QMouseEvent*) {
    drag_.end();
}

void CWarningDlg::showEvent(QShowEvent* event) {
    // The base class runs first, and then the box is placed at its parent's top-left corner in
    // screen coordinates.
    QDialog::showEvent(event);
    // Kinds 8 and 9 lie over the page, their bubble beside the key.
    if (warning_.shaped && parentWidget())
        move(parentWidget()->mapToGlobal(QPoint(0, 0)));
}

} // namespace vornik
