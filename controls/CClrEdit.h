#pragma once

#include <QLineEdit>
#include <QValidator>

#include <cstdint>
#include <memory>

namespace vornik {

// A single-line edit with its own colours and font that posts every key
// release to its parent as kEditKeyUp (virtual key, 0). What it takes (typed,
// pasted or dropped alike) is the caller's choice of filter; made for signed
// numbers, it takes no "." or "/" and at most one "-" (see SignedNumberFilter).
class CClrEdit final : public QLineEdit {
    Q_OBJECT

public:
    static constexpr std::uint32_t kDefaultTextColour = 0xFFFFFF;
    static constexpr std::uint32_t kDefaultBackColour = 0x000000;

    // An edit for signed numbers.
    explicit CClrEdit(QWidget* parent = nullptr);
    // An edit that takes what `filter` accepts, or any text without one.
    CClrEdit(QWidget* parent, std::unique_ptr<QValidator> filter);

    // Colours are 0x00BBGGRR values.
    void SetTextColor(std::uint32_t colour);
    void SetBackColor(std::uint32_t colour);
    [[nodiscard]] std::uint32_t TextColor() const { return textColour_; }
    [[nodiscard]] std::uint32_t BackColor() const { return backColour_; }

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    // The focus mark over the edit while it has the focus.
    void paintEvent(QPaintEvent* event) override;

private:
    void applyColours();

    std::uint32_t textColour_ = kDefaultTextColour;
    std::uint32_t backColour_ = kDefaultBackColour;
};

} // namespace vornik
