#pragma once

#include <QBrush>
#include <QImage>
#include <QListWidget>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>

namespace vornik {

// A list box drawn by its own rules: fixed 15-pixel items, hover or
// selection highlighting, an optional icon per item chosen by the item's
// value, grid lines, and item tooltips. It also serves as the list of
// drop-down pop-ups. It reports to its parent window (and an optional notify
// window): kListButtonDown when the left button goes down over an item,
// kListRightClick when the right button is released with the right-click
// switch on.
class CListBoxEx : public QListWidget {
    Q_OBJECT

public:
    static constexpr int kItemHeight = 15;
    static constexpr int kIconSize = 13;
    static constexpr int kIconX = 95; // from the item's left edge
    static constexpr int kTextIndent = 10;
    static constexpr int kIconTextIndent = 30;
    // Item values that name no icon to draw.
    static constexpr std::int64_t kNoIcon = 0;
    static constexpr std::int64_t kIconNotDrawn = 1;

    // Grid styles: a line under each item row down to a fixed depth.
    static constexpr int kShortGrid = 0;
    static constexpr int kLongGrid = 2;
    static constexpr int kNoGrid = -1;

    explicit CListBoxEx(QWidget* parent = nullptr);
    ~CListBoxEx() override;

    // Adds an item with its value; returns its index.
    int AppendItem(const QString& text, std::int64_t value);
    // Inserts an item before `index` (at the end when out of range); returns its index.
    int InsertItem(int index, const QString& text, std::int64_t value);
    void DeleteItem(int index);
    [[nodiscard]] int GetCount() const { return count(); }
    [[nodiscard]] int GetCurSel() const { return currentRow(); }
    void SetCurSel(int index);
    // The item's value; -1 for an index out of range.
    [[nodiscard]] std::int64_t GetItemData(int index) const;
    void SetItemData(int index, std::int64_t value);

    // Hover mode highlights the item under the pointer; otherwise (the
    // default) selected and focused items are highlighted.
    void SetHoverMode(bool hover);
    // kShortGrid, kLongGrid; any other value draws none (the default).
    void SetGridStyle(int style);
    // Text starts 10 pixels in (the default) or at the edge; items with an icon start at 30.
    void SetIndent(bool indent);
    // The icon of an item value, drawn with black as transparent; a null image draws none.
    void SetIconProvider(std::function<QImage(std::int64_t value)> provider);
    void SetBackgroundBrush(const QBrush& brush);
    // When set, the mouse buttons do nothing.
    void SetInputDisabled(bool disabled);
    // When on, releasing the right button selects the item under the pointer
    // and reports it: to `notifyWindow` with the item's value (nothing for -1),
    // or without one to the parent with 0.
    void SetRightClickSelect(bool on, QWidget* notifyWindow = nullptr);
    // When off (the default), losing the focus hides the drop-down pop-up the
    // list is in (a Qt::Popup or Qt::Tool window) and sends that window the
    // Cancel command; a list in any other window never hides it.
    void SetKeepOpen(bool keepOpen);
    // Keys go to this edit window; without one they are swallowed.
    void SetEditWindow(QWidget* edit);

    // The item under the pointer, -1 for none.
    [[nodiscard]] int HoveredIndex() const { return hovered_; }
    [[nodiscard]] bool PointerInside() const { return pointerInside_; }
    [[nodiscard]] bool HoverMode() const { return hoverMode_; }
    [[nodiscard]] bool Indent() const { return indent_; }
    [[nodiscard]] QImage IconOf(std::int64_t value) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void setHovered(int index);
    void updateItem(int index);

    bool hoverMode_ = false;
    int gridStyle_ = kNoGrid;
    bool indent_ = true;
    bool inputDisabled_ = false;
    bool rightClickSelect_ = false;
    bool keepOpen_ = false;
    int hovered_ = -1;
    bool pointerInside_ = false;
    QPointer<QWidget> notifyWindow_;
    QPointer<QWidget> editWindow_;
    std::function<QImage(std::int64_t)> iconProvider_;
    std::array<QMetaObject::Connection, 2> modelWatches_;
};

} // namespace vornik
