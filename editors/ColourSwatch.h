#pragma once

#include <QImage>
#include <QWidget>

#include <cstdint>

namespace vornik {

// A field that shows one colour (red + green * 256 + blue * 65536) inside
// the frame its window's skin draws there.
class ColourSwatch final : public QWidget {
public:
    // `frame` is the skin's look of the field, the size of the field.
    ColourSwatch(const QImage& frame, QWidget* parent);

    void SetColour(std::uint32_t colour);
    [[nodiscard]] std::uint32_t colour() const { return colour_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage frame_;
    std::uint32_t colour_ = 0;
};

} // namespace vornik
