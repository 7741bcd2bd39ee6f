#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <filesystem>
#include <memory>
#include <optional>

class QMimeData;
class QWidget;

namespace vornik {

// The source of a drag, with the small image that follows the pointer while
// the drag lasts: the image of a file, with an optional text beside it.
class COleDropSourceEx {
public:
    // Drag images larger than this either way are scaled to exactly this size.
    static constexpr QSize kDragImageLimit{60, 60};
    // Between the image and the text.
    static constexpr int kTextGap = 5;
    // Pixels of exactly this colour (0x030201 as a colour reference) are
    // transparent in the drag image, in the picture as in the text's background.
    static constexpr QRgb kMaskColour = 0xFF010203;

    // Builds the drag image from the image file at `path` (PNG transparency
    // shows the white the image is laid on) and the text set so far. A file
    // that cannot be loaded leaves the drag without an image and gives false.
    bool SetDragImage(const std::filesystem::path& path);

    // The text drawn beside the image (none by default), its font (the
    // application's by default) and colour (the palette's window text by
    // default). They take effect with the next SetDragImage.
    void SetDragText(const QString& text) { text_ = text; }
    void SetDragFont(const QFont& font) { font_ = font; }
    void SetDragTextColour(const QColor& colour) { textColour_ = colour; }

    // Null while there is no drag image.
    [[nodiscard]] const QPixmap& DragImage() const { return dragImage_; }

    // Runs a drag of `data` from `source` until it is dropped or cancelled
    // (Escape, or the button released where nothing takes it), with the drag
    // image at the pointer. Only copying is offered. True when a target took
    // the drop. The event loop runs meanwhile.
    bool DoDragDrop(QWidget* source, std::unique_ptr<QMimeData> data) const;

private:
    QPixmap dragImage_;
    QString text_;
    std::optional<QFont> font_;
    std::optional<QColor> textColour_;
};

} // namespace vornik
