#pragma once

#include "controls/ButtonCaption.h"
#include "controls/ButtonImages.h"
#include "controls/ButtonLook.h"
#include "controls/ButtonPieces.h"
#include "controls/ControlTimers.h"
#include "controls/MessageWindow.h"
#include "controls/SkinDocuments.h"
#include "keys/KeyCapLegend.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>

namespace vornik {

// The skinned button every page and dialog is made of. It paints one of four
// state images cut from its window's full-size skin images, with an optional
// caption in the skin's font, and tells its parent window everything through
// numbered messages (controls/ControlMessages.h): clicks, toggles, repeats
// while held, right clicks, the pointer's moves. It reacts to the keyboard
// only where its window makes it reachable: then Tab stops on it, a mark in
// the skin's accent shows the focus, and Space or Enter presses it. Colours
// are 0x00BBGGRR values.
class ValueDropTarget;

class CBitmapBtn : public QWidget, public MessageReceiver {
public:
    // The button reads the skin's global caption font (GLOBAL FONT and SIZE
    // of the strings document) now; `documents` must outlive it.
    explicit CBitmapBtn(SkinDocuments& documents, QWidget* parent = nullptr,
                        TimerFactory& timers = eventLoopTimers());
    ~CBitmapBtn() override;

    // The number the button reports itself by in commands.
    void setControlId(int id) { controlId_ = id; }
    [[nodiscard]] int controlId() const { return controlId_; }

    // The four state images are cut out of these full-window looks, each
    // when the button is first drawn in that state; any tint is dropped.
    void SetImages(const SkinLook& normal, const SkinLook& hover, const SkinLook& pressed,
                   const SkinLook& disabled, int left, int top, int right, int bottom);
    void SetText(const QString& text, int margin);
    void SetCheck(bool checked);
    // What a left click does, for assistive technology: a toggle changes,
    // and the parent hears of it. A disabled button does nothing.
    void click();
    // Tab stops on the button and Space or Enter press it; other keys go on
    // to the window. A button that is not reachable swallows every key.
    void setKeyboardReachable(bool reachable);
    void SetTooltip(const QString& text);
    void SetFileIcon(const std::filesystem::path& file, bool show);
    // A filled rectangle under the image, drawn only while there is no caption.
    void SetFrame(std::uint32_t colour, int left, int top, int right, int bottom);
    // Builds the tinted set from the plain normal and hover images (see
    // TintImage) and shows it.
    void Tint(int red, int green, int blue);
    // A key cap's legend printed over the images in the skin's face, in one
    // colour for each image (normal, hover, pressed, disabled); a tinted key
    // prints it in its tint, as the skin's white legends come out tinted.
    void setLegend(const KeyCapLegend& legend, const std::array<QColor, 4>& colours);
    // Accepts dragged values from `lowest` to `highest`.
    void EnableDrop(int lowest, int highest);

    // Plain settings of the owner.
    void setToggle(bool toggle);
    void setInvertedLook(bool inverted);
    void setPressedOffset(bool offset);
    void setTinted(bool tinted);
    void setTextColours(std::uint32_t normal, std::uint32_t active, std::uint32_t disabled);
    void setCaptionFont(const QString& face, int height, int weight);
    void setFontHeight(int height);
    void setAlignment(int alignment);
    void setMarginSide(bool left);
    // Where the caption goes instead of the whole button.
    void setTextRect(int left, int top, int right, int bottom);
    void setAutoRepeat(bool on, std::chrono::milliseconds interval = kDefaultRepeatInterval);
    void setDragSource(bool source) { dragSource_ = source; }
    // The image file that follows the pointer while the button is dragged.
    void setDragImage(const std::filesystem::path& file) { dragImage_ = file; }
    void setValue(int value);

    [[nodiscard]] bool isChecked() const { return checked_; }
    [[nodiscard]] bool isToggle() const { return toggle_; }
    [[nodiscard]] bool isAutoRepeat() const { return autoRepeat_; }
    [[nodiscard]] bool isHover() const { return hover_; }
    [[nodiscard]] const QString& caption() const { return caption_; }
    [[nodiscard]] const KeyCapLegend& legend() const { return legend_; }
    [[nodiscard]] int margin() const { return margin_; }
    [[nodiscard]] int alignment() const { return alignment_; }
    [[nodiscard]] const QFont& captionFont() const { return font_; }
    // Whether the caption shows whole, without an ellipsis.
    [[nodiscard]] bool captionFits() const;
    [[nodiscard]] int value() const { return value_; }
    [[nodiscard]] const std::filesystem::path& dragImage() const { return dragImage_; }
    // Whether a dragged value may be dropped here.
    [[nodiscard]] bool acceptsDrop(int value) const;

    static constexpr std::chrono::milliseconds kDefaultRepeatInterval{100};

    // The drop events of a button that accepts drops; nothing else.
    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // What the variants draw with.
    [[nodiscard]] ButtonLook currentLook() const;
    [[nodiscard]] const QImage& plainImage(ButtonImage which) const { return plain_.image(which); }
    // The tinted image while the tint is shown and built, else the plain one.
    [[nodiscard]] const QImage& shownImage(ButtonImage which) const;
    [[nodiscard]] QColor textColour(ButtonTextColour which) const;
    // Where the state image goes: one pixel lower while pressed, when asked.
    [[nodiscard]] QPoint imageOrigin() const;
    // The client area or the explicit text rectangle, less nothing.
    [[nodiscard]] QRect textArea() const;
    [[nodiscard]] bool marginOnLeft() const { return marginOnLeft_; }
    void drawFileIcon(QPainter& painter) const;
    void drawFrame(QPainter& painter) const;
    void drawFocusMark(QPainter& painter) const;

private:
    void setHover(bool hover);
    void setPressed(bool pressed);
    void repeatTick();
    // Drags the button's value and tells the parent how the drag ended.
    void startDrag();
    void rebuildFont();

    SkinDocuments& documents_;
    std::unique_ptr<ControlTimer> repeatTimer_;
    int controlId_ = 0;

    ButtonPieces plain_;
    std::optional<ButtonImages> tinted_; // built by Tint
    bool tintedShown_ = false;
    QColor tint_;

    KeyCapLegend legend_;
    std::array<QColor, 4> legendColours_;

    bool checked_ = false;
    bool toggle_ = false;
    bool hover_ = false;
    bool pressed_ = false;  // held with the pointer inside: the "selected" look
    bool leftHeld_ = false; // the left button went down on the button and is still down
    bool invertedLook_ = false;
    bool pressedOffset_ = false;

    QString caption_;
    int alignment_ = kCaptionCentre;
    int margin_ = 0;
    bool reachable_ = false;
    bool marginOnLeft_ = true;
    std::optional<QRect> textRect_;

    QString fontFace_ = QStringLiteral("Arial");
    int fontHeight_ = 14;
    int fontWeight_ = 500;
    QFont font_;

    std::uint32_t normalTextColour_ = 0xFFFFFF;
    std::uint32_t activeTextColour_ = 0xFFFFFF;
    std::uint32_t disabledTextColour_ = 0x808080;

    bool frameShown_ = false;
    std::uint32_t frameColour_ = 0;
    QRect frameRect_;

    bool fileIconShown_ = false;
    QPixmap fileIcon_;

    bool autoRepeat_ = false;
    std::chrono::milliseconds repeatInterval_ = kDefaultRepeatInterval;

    int value_ = 0;
    bool dragSource_ = false;
    std::filesystem::path dragImage_;
    std::optional<std::pair<int, int>> dropRange_;
    std::unique_ptr<ValueDropTarget> dropTarget_;
};

} // namespace vornik
