#pragma once

#include <QLineEdit>

#include <cstdint>

namespace vornik {

// A single-line edit for signed numbers with its own colours and font. It
// takes no "." or "/" and at most one "-" (typed, pasted or dropped alike:
// see SignedNumberFilter), and posts every key release to its parent as
// kEditKeyUp (virtual key, 0).
class CClrEdit final : public QLineEdit {
    Q_OBJECT

public:
    static constexpr std::uint32_t kDefaultTextColour = 0xFFFFFF;
    static constexpr std::uint32_t kDefaultBackColour = 0x000000;

    explicit CClrEdit(QWidget* parent = nullptr);

    // Colours are 0x00BBGGRR values.
    void SetTextColor(std::uint32_t colour);
    void SetBackColor(std::uint32_t colour);
    [[nodiscard]] std::uint32_t TextColor() const { return textColour_; }
    [[nodiscard]] std::uint32_t BackColor() const { return backColour_; }

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void applyColours();

    std::uint32_t textColour_ = kDefaultTextColour;
    std::uint32_t backColour_ = kDefaultBackColour;
};

} // namespace vornik
