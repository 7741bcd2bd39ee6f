/*
 * Reads the skin's legend colours from its keyboard description and prints key-cap legends with
 * QPainter. readKeyLegendColours asks LookupText for five colour entries of the legend section and
 * gives nothing unless every one parses. printKeyLegend picks a layout from which characters the
 * legend holds and hands each character to printAt with a font size and a corner of the cap's
 * inner area. The painter's state is saved and restored around the printing, so the caller's pen
 * and font are left as they were.
 */
#include "controls/KeyLegendPrint.h"

#include "markup/LookupText.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

namespace vornik {

namespace {

std::optional<QColor> readColour(MarkupDoc& doc, std::u16string_view key) {
    const QString text = QString::fromStdU16String(LookupText(doc, kKeyLegendSection, key));
    // Only seven-character "#rrggbb" text gets through, so shorter or longer forms that
    // QColor::fromString would also parse, such as "#fff", are refused here.
    if (!text.startsWith(u'#') || text.size() != 7)
        return std::nullopt;
    const QColor colour = QColor::fromString(text);
    return colour.isValid() ? std::optional(colour) : std::nullopt;
}

// A character outside the Basic Multilingual Plane becomes a two-unit surrogate pair in the
// QString.
QString characterText(char32_t c) {
    return QString::fromUcs4(&c, 1);
}

QFont legendFont(const QString& face, int pixelSize) {
    QFont font(face);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::DemiBold);
    return font;
}

enum class Corner { Centre, TopLeft, BottomLeft, BottomRight };

void printAt(QPainter& painter, const QRect& area, char32_t c, const QFont& font, Corner corner) {
    // Zero marks an empty slot of the legend, so callers pass every slot without testing it.
    if (c == 0)
        return;
    const QString text = characterText(c);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text);
    int x = area.left();
    // By default the lowest descender lands on the area's last pixel row: bottom() is top + height
    // - 1, hence the + 1. For example, with top 5, height 40 and descent 3, bottom() is 44 and the
    // baseline is 42.
    int baseline = area.bottom() - metrics.descent() + 1;
    switch (corner) {
    case Corner::Centre:
        x = area.left() + (area.width() - width) / 2;
        // Puts the middle of the ascent-to-descent span at the middle of the area. With top 5,
        // height 40, ascent 13 and descent 3, the baseline is 5 + (40 + 13 - 3) / 2 = 30; integer
        // division keeps it on a whole pixel.
        baseline = area.top() + (area.height() + metrics.ascent() - metrics.descent()) / 2;
        break;
    case Corner::TopLeft:
        baseline = area.top() + metrics.ascent();
        break;
    case Corner::BottomLeft:
        break;
    case Corner::BottomRight:
        // right() + 1 is the first column past the area, so the text's advance ends flush with the
        // right edge.
        x = area.right() + 1 - width;
        break;
    }
    painter.setFont(font);
    painter.drawText(QPoint(x, baseline), text);
}

} // namespace

std::optional<KeyLegendColours> readKeyLegendColours(MarkupDoc& keyboardButtons) {
    const auto normal = readColour(keyboardButtons, u"COLOR_NORMAL");
    const auto over = readColour(keyboardButtons, u"COLOR_OVER");
    const auto down = readColour(keyboardButtons, u"COLOR_DOWN");
    const auto disable = readColour(keyboardButtons, u"COLOR_DISABLE");
    const auto set = readColour(keyboardButtons, u"COLOR_SET");
    // A single missing or unparsable colour rejects the whole set, so callers never mix printed
    // colours with an older skin's own legends.
    if (!normal || !over || !down || !disable || !set)
        return std::nullopt;
    return KeyLegendColours{*normal, *over, *down, *disable, *set};
}

void printKeyLegend(QPainter& painter, const QRect& cap, const KeyCapLegend& legend,
                    const QString& face, const QColor& colour) {
    // Without a main character nothing is printed, even when the shifted or Latin slot is filled.
    if (legend.main == 0)
        return;
    // The cap's face inside its edge, as the skin draws its own legends.
    const QRect area = cap.adjusted(7, 5, -7, -6);
    painter.save();
    painter.setPen(colour);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The Latin layout wins over the shifted one, so when both are set the shifted character is
    // not printed.
    if (legend.latin != 0) {
        printAt(painter, area, legend.latin, legendFont(face, 12), Corner::TopLeft);
        printAt(painter, area, legend.main, legendFont(face, 14), Corner::BottomRight);
    } else if (legend.shifted != 0) {
        const QFont font = legendFont(face, 12);
        printAt(painter, area, legend.shifted, font, Corner::TopLeft);
        printAt(painter, area, legend.main, font, Corner::BottomLeft);
    } else {
        printAt(painter, area, legend.main, legendFont(face, 15), Corner::Centre);
    }
    painter.restore();
}

} // namespace vornik
