/*
 * Paints the macro editor's event list through a private item delegate: each row's display text is
 * split by lineName and lineValue into a left-aligned name and a right-aligned value, with an icon
 * from the row's item value drawn between them. The delegate keeps a reference to its list and
 * asks it for each row's item data and icon while painting.
 */
#include "editors/CMacroListBox.h"

#include <QAbstractItemDelegate>
#include <QPainter>

namespace vornik {

namespace {

constexpr QColor kSelected{0x0b, 0x3b, 0x55};
constexpr QColor kAccent{0x00, 0xb8, 0xff};
constexpr QColor kName{0xe6, 0xe9, 0xef};
constexpr QColor kValue{0x8a, 0x93, 0xa3};
// lineValue keeps this many characters from the end of a line's text.
constexpr int kValueLength = 10;
// Texts this long or shorter get no value: "Key A  Down" has 11 characters, so its value is empty
// and its name is "Key A".
constexpr int kShortestWithValue = 12;

class MacroLineDelegate final : public QAbstractItemDelegate {
public:
    // The list is the delegate's Qt parent, so the delegate is deleted with the list.
    explicit MacroLineDelegate(CMacroListBox& list)
        : QAbstractItemDelegate(&list)
        , list_(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QRect line = option.rect;
        const bool selected = option.state & QStyle::State_Selected;
        if (selected) {
            painter->fillRect(line, kSelected);
            // A selected row also gets a 3-pixel accent stripe along its left edge.
            painter->fillRect(QRect(line.left(), line.top(), 3, line.height()), kAccent);
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        painter->setFont(option.font);
        painter->setPen(kName);
        painter->drawText(line.adjusted(CListBoxEx::kTextIndent, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          CMacroListBox::lineName(text));
        // The icon is drawn after the name, so it lies over any name text that reaches 80 pixels
        // in; it is centred vertically in the row.
        const QImage icon = list_.IconOf(list_.GetItemData(index.row()));
        if (!icon.isNull())
            painter->drawImage(QPoint(line.left() + CMacroListBox::kIconLeft,
                                      line.top() + (line.height() - icon.height()) / 2),
                               icon);
        painter->setPen(kValue);
        painter->drawText(line.adjusted(0, 0, -CListBoxEx::kTextIndent, 0),
                          Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine,
                          CMacroListBox::lineValue(text));
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        // The hint is 240 pixels wide (three times kIconLeft) and one item tall.
        return {CMacroListBox::kIconLeft * 3, CListBoxEx::kItemHeight};
    }

private:
    CMacroListBox& list_;
};

} // namespace

CMacroListBox::CMacroListBox(QWidget* parent)
    : CListBoxEx(parent) {
    setItemDelegate(new MacroLineDelegate(*this));
}

QString CMacroListBox::lineName(const QString& text) {
    // The name ends at the first double blank, or is the whole text when there is none.
    const qsizetype blanks = text.indexOf(QStringLiteral("  "));
    return blanks < 0 ? text : text.left(blanks);
}

QString CMacroListBox::lineValue(const QString& text) {
    // A line without a name and value (a movement) is all name.
    if (text.size() <= kShortestWithValue || !text.contains(QStringLiteral("  ")))
        return {};
    return text.right(kValueLength).trimmed();
}

} // namespace vornik
