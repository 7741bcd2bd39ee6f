#pragma once

#include "controls/CBitmapBtn.h"

#include <QImage>
#include <QString>

namespace vornik {

// A row of a skinned scrolling list: a button whose caption starts at its
// left margin, further right for numbered rows, after an optional picture
// of its own. The mouse wheel over a row scrolls the list.
class CBitmapListBtn : public CBitmapBtn {
public:
    using CBitmapBtn::CBitmapBtn;

    // Caption, margin and row number (-1: none) together.
    void SetText(const QString& text, int margin, int rowIndex = -1);
    // A picture drawn at (x, y) with black as its transparent colour; with
    // x = 0 the caption starts after it. A null image removes it.
    void setRowImage(const QImage& image, int x, int y);

    [[nodiscard]] int rowIndex() const { return rowIndex_; }

    // Numbered rows leave room for the number before the caption.
    static constexpr int kRowNumberWidth = 40;

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    int rowIndex_ = -1;
    QImage rowImage_;
    QPoint rowImageAt_;
};

} // namespace vornik
