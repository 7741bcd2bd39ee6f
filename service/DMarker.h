#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

namespace vornik {

// The bar of the loading window: a background image, a fill image drawn from
// the left edge up to the position, and one line of text over both. The user
// may drag the bar with the mouse; the service's next value overwrites it.
class CDMarker : public QWidget {
    Q_OBJECT

public:
    // Where the text goes, in control coordinates: (175, 60) to (575, 105).
    static constexpr QRect kTextRect{175, 60, 400, 45};
    static constexpr int kTextPixelHeight = 38;
    static constexpr QRgb kTextColor = qRgb(210, 210, 210);
    static inline const QString kTextFont = QStringLiteral("Arial");

    explicit CDMarker(QWidget* parent = nullptr);

    void SetImages(QImage background, QImage fill);
    void SetText(const QString& text);
    [[nodiscard]] QString text() const { return text_; }

    // An empty or inverted range becomes minimum..minimum.
    void SetRange(int minimum, int maximum);
    // A value outside the range takes the minimum; the bar repaints at once.
    void SetPos(int position);
    [[nodiscard]] int GetPos() const { return position_; }
    [[nodiscard]] int minimum() const { return minimum_; }
    [[nodiscard]] int maximum() const { return maximum_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    [[nodiscard]] int fillWidth() const;
    [[nodiscard]] int positionAt(int x) const;
    void setDraggedPosition(int x);

    QString text_;
    QImage background_;
    QImage fill_;
    int minimum_ = 0;
    int maximum_ = 100;
    int position_ = 0;
    bool dragging_ = false;
};

} // namespace vornik
