/*
 * Paints every picture a skin needs: window backdrops with their controls in one state, masks, an
 * empty page frame, glyphs and the program icon. drawWindowImage paints the backdrop for the
 * window's backdrop kind. Unless the state is Base, it then has drawControl paint every control in
 * that one state. drawControl dispatches on the control's look to small draw functions that share
 * roundedBox, inner and the two gradient helpers. windowOutline gives the shape used by drawMask,
 * and keyLegendColour and skinFont are shared with the key drawing.
 */
#include "Painting.h"

#include "Palette.h"
#include "keys/PictureKeys.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace skingen {

namespace p = palette;

namespace {

constexpr qreal kPageRadius = 16;
constexpr qreal kDialogRadius = 14;
constexpr qreal kControlRadius = 6;

// Moves each edge half a pixel inward so a one-pixel pen is centred on pixel rows instead of split
// across two. QRect(0, 0, 40, 20) becomes 0.5, 0.5, 39 x 19.
QRectF inner(const QRect& rect) {
    return QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
}

QLinearGradient vertical(const QRectF& rect, const QColor& top, const QColor& bottom) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

// lighter(100) leaves the colours unchanged, larger factors brighten them and smaller ones darken
// them. So 118 gives the hover bar and 80 the pressed one.
QLinearGradient accentGradient(const QRectF& rect, int lighten = 100) {
    QLinearGradient gradient(rect.topLeft(), rect.topRight());
    gradient.setColorAt(0, p::kAccent.lighter(lighten));
    gradient.setColorAt(1, p::kAccentEnd.lighter(lighten));
    return gradient;
}

// An invalid edge colour, such as a default QColor, draws the box with no outline.
void roundedBox(QPainter& painter, const QRectF& rect, const QBrush& fill, const QColor& edge,
                qreal radius = kControlRadius, qreal edgeWidth = 1) {
    painter.setPen(edge.isValid() ? QPen(edge, edgeWidth) : QPen(Qt::NoPen));
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);
}

// --- Controls -------------------------------------------------------------

void drawPush(QPainter& painter, const QRect& rect, State state, bool primary) {
    const QRectF r = inner(rect);
    // Down and Set share one look, so a set button is pictured like a pressed one.
    switch (state) {
    case State::Over:
        if (primary)
            roundedBox(painter, r, accentGradient(r, 118), p::kAccent.lighter(130));
        else
            roundedBox(painter, r, vertical(r, p::kControlOver.lighter(108), p::kControlOver),
                       p::kAccent.darker(150));
        break;
    case State::Down:
    case State::Set:
        if (primary) {
            roundedBox(painter, r, accentGradient(r, 80), p::kAccent.darker(130));
        } else {
            roundedBox(painter, r, vertical(r, p::kAccentDeep.darker(115), p::kAccentDeep),
                       p::kAccent);
        }
        break;
    case State::Disable:
        roundedBox(painter, r, p::kControlDisabled, p::kControlEdgeDisabled);
        break;
    default:
        if (primary)
            roundedBox(painter, r, accentGradient(r), p::kAccent.darker(110));
        else
            roundedBox(painter, r, vertical(r, p::kControl.lighter(108), p::kControl),
                       p::kControlEdge);
        break;
    }
    // Disabled primary buttons stay flat. A pressed one gets a much fainter shine (alpha 10
    // against 40), so it reads as sunk.
    if (primary && state != State::Disable) {
        // A faint shine on the upper half.
        QLinearGradient shine(r.topLeft(), r.bottomLeft());
        shine.setColorAt(0, QColor(255, 255, 255, state == State::Down ? 10 : 40));
        shine.setColorAt(0.5, QColor(255, 255, 255, 0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(shine);
        painter.drawRoundedRect(r, kControlRadius, kControlRadius);
    }
}

void drawTab(QPainter& painter, const QRect& rect, State state) {
    const QRectF r = inner(rect);
    switch (state) {
    case State::Over:
        roundedBox(painter, r, p::kControlOver, p::kControlEdge);
        break;
    case State::Down:
    case State::Set: {
        roundedBox(painter, r, vertical(r, QColor(0x10, 0x3c, 0x58), p::kAccentDeep), p::kAccent);
        painter.setPen(Qt::NoPen);
        // A selected tab also gets an accent underline 3 pixels high, 10 pixels in from each side
        // and 3.5 above the bottom.
        painter.setBrush(accentGradient(r));
        painter.drawRoundedRect(QRectF(r.left() + 10, r.bottom() - 3.5, r.width() - 20, 3), 1.5,
                                1.5);
        break;
    }
    case State::Disable:
        roundedBox(painter, r, p::kControlDisabled, p::kControlEdgeDisabled);
        break;
    default:
        roundedBox(painter, r, p::kControl.darker(110), p::kPanelEdge);
        break;
    }
}

void drawIconButton(QPainter& painter, const QRect& rect, State state, Glyph glyph,
                    bool dangerOnHover) {
    const QRectF r = inner(rect);
    QColor glyphColour = p::kGlyph;
    switch (state) {
    case State::Over:
        if (dangerOnHover) {
            roundedBox(painter, r, p::kDanger, p::kDanger.lighter(120));
            glyphColour = Qt::white;
        } else {
            roundedBox(painter, r, p::kControlOver, p::kAccent.darker(140));
            glyphColour = Qt::white;
        }
        break;
    case State::Down:
    case State::Set:
        roundedBox(painter, r, dangerOnHover ? p::kDanger.darker(140) : p::kAccentDeep,
                   dangerOnHover ? p::kDanger : p::kAccent);
        glyphColour = Qt::white;
        break;
    case State::Disable:
        roundedBox(painter, r, p::kControlDisabled, p::kControlEdgeDisabled);
        glyphColour = p::kTextDisabled;
        break;
    default:
        roundedBox(painter, r, p::kControl.darker(115), p::kPanelEdge);
        break;
    }
    // A record glyph keeps its own colour in every state but Disable, even over a hovered or
    // danger fill.
    if (glyph == Glyph::Record && state != State::Disable)
        glyphColour = p::kRecord;
    // The glyph takes half the shorter side and is centred. A 28 x 24 button gives an inner 27 x
    // 23 and an 11.5-pixel square.
    const qreal side = std::min(r.width(), r.height()) * 0.5;
    drawGlyph(painter, glyph,
              QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side),
              glyphColour);
}

void drawField(QPainter& painter, const QRect& rect, State state, bool white) {
    const QRectF r = inner(rect);
    // The white field reacts only to hover; every other state draws it the same way.
    if (white) {
        const QColor edge = state == State::Over ? p::kAccent : QColor(0xc4, 0xca, 0xd4);
        roundedBox(painter, r, QColor(0xf4, 0xf6, 0xf9), edge, 5);
        return;
    }
    switch (state) {
    case State::Over:
        roundedBox(painter, r, p::kField.lighter(125), p::kControlEdge, 5);
        break;
    case State::Down:
    case State::Set:
        roundedBox(painter, r, QColor(0x0c, 0x25, 0x36), p::kAccent, 5);
        break;
    case State::Disable:
        roundedBox(painter, r, p::kField, p::kControlEdgeDisabled, 5);
        break;
    default:
        roundedBox(painter, r, p::kField, p::kFieldEdge, 5);
        break;
    }
}

void drawRadio(QPainter& painter, const QRect& rect, State state) {
    const QRectF r = inner(rect).adjusted(1, 1, -1, -1);
    const bool on = state == State::Down || state == State::Set;
    // Hover and the on states share the accent ring, so only the centre dot tells a hovered radio
    // from a set one.
    QColor ring = state == State::Over      ? p::kAccent
                  : state == State::Disable ? p::kControlEdgeDisabled
                  : on                      ? p::kAccent
                                            : QColor(0x5a, 0x63, 0x73);
    painter.setPen(QPen(ring, 1.6));
    painter.setBrush(state == State::Disable ? p::kControlDisabled : p::kField);
    painter.drawEllipse(r);
    if (on) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(accentGradient(r));
        // Taking 28 percent of the width off each side leaves a dot 44 percent as wide as the
        // ring.
        const qreal dot = r.width() * 0.28;
        painter.drawEllipse(r.adjusted(dot, dot, -dot, -dot));
    }
}

void drawCheck(QPainter& painter, const QRect& rect, State state) {
    // The background never shows pressed, but the box below still counts Down as on. So a pressed
    // check shows its tick on a normal-looking button.
    drawPush(painter, rect, state == State::Down ? State::Normal : state, false);
    const QRectF r = inner(rect);
    // The 16 x 16 box sits 10 pixels in from the left edge and is centred vertically.
    const QRectF box(r.left() + 10, r.center().y() - 8, 16, 16);
    const bool on = state == State::Down || state == State::Set;
    painter.setPen(QPen(on ? p::kAccent : QColor(0x5a, 0x63, 0x73), 1.5));
    painter.setBrush(on ? QBrush(accentGradient(box)) : QBrush(p::kField));
    painter.drawRoundedRect(box, 3, 3);
    if (on) {
        QPainterPath tick;
        tick.moveTo(box.left() + 3.5, box.center().y());
        tick.lineTo(box.left() + 6.8, box.bottom() - 4);
        tick.lineTo(box.right() - 3.5, box.top() + 4);
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(tick);
    }
}

void drawSegment(QPainter& painter, const QRect& rect, State state) {
    const QRectF r = inner(rect);
    switch (state) {
    case State::Over:
        roundedBox(painter, r, p::kControlOver, p::kControlEdge, 5);
        break;
    case State::Down:
    case State::Set:
        roundedBox(painter, r, accentGradient(r, 90), p::kAccent, 5);
        break;
    case State::Disable:
        roundedBox(painter, r, p::kControlDisabled, p::kControlEdgeDisabled, 5);
        break;
    default:
        roundedBox(painter, r, p::kField, p::kFieldEdge, 5);
        break;
    }
}

void drawDropdown(QPainter& painter, const QRect& rect, State state) {
    // A pressed dropdown uses the Set field look. Its arrow is 40 percent of the inner height, at
    // most 12 pixels, and sits 10 pixels in from the right.
    drawField(painter, rect, state == State::Down ? State::Set : state, false);
    const QRectF r = inner(rect);
    const qreal side = std::min(12.0, r.height() * 0.4);
    drawGlyph(painter, Glyph::Down,
              QRectF(r.right() - side - 10, r.center().y() - side / 2, side, side),
              state == State::Disable ? p::kTextDisabled : p::kGlyph);
}

void drawSwatch(QPainter& painter, const QRect& rect) {
    const QRectF r = inner(rect);
    roundedBox(painter, r, p::kField, p::kControlEdge, 4);
}

void drawEdit(QPainter& painter, const QRect& rect, bool white) {
    // The text box itself is a widget over this frame; the frame shows a
    // little around it.
    const QRectF r = inner(rect).adjusted(-2, -2, 2, 2);
    if (white)
        roundedBox(painter, r, Qt::white, QColor(0xc4, 0xca, 0xd4), 4);
    else
        roundedBox(painter, r, QColor(26, 27, 29), p::kFieldEdge, 4);
}

void drawList(QPainter& painter, const QRect& rect) {
    // The list frame reaches 3 pixels beyond the control's rectangle on each side.
    const QRectF r = inner(rect).adjusted(-3, -3, 3, 3);
    roundedBox(painter, r, p::kField, p::kFieldEdge, 6);
}

void drawKey(QPainter& painter, const QRect& rect, State state, const KeyCap& cap, bool forTint) {
    // Absent keys get an empty rectangle from keyRect and are skipped here.
    if (rect.isEmpty())
        return;
    QPainterPath shape;
    const QRectF r = inner(rect);
    if (cap.isoEnter) {
        // The upper part spans the whole width, the lower part starts a
        // quarter unit in.
        const qreal step = kKeyUnit * 0.25;
        // The upper part is one key cell high: 46 - 5 = 41 pixels. The lower part starts 11.5
        // pixels in and 4 down. The union of the two is simplified into a single outline.
        const qreal upper = kKeyUnit - kKeyGap;
        QPainterPath top;
        top.addRoundedRect(QRectF(r.left(), r.top(), r.width(), upper), 5, 5);
        QPainterPath bottom;
        bottom.addRoundedRect(
            QRectF(r.left() + step, r.top() + 4, r.width() - step, r.height() - 4), 5, 5);
        shape = top.united(bottom).simplified();
    } else {
        shape.addRoundedRect(r, 5, 5);
    }

    // Tintable caps are grey: the window colours a key by scaling every
    // pixel with its blue value, so the legend (brightest) shows the key's
    // colour at full strength and the body a dim glow of it.
    QColor top = forTint ? QColor(72, 72, 72) : p::kKeyTop;
    QColor bottom = forTint ? QColor(52, 52, 52) : p::kKeyBottom;
    QColor edge = forTint ? QColor(96, 96, 96) : p::kKeyEdge;
    const QColor legend = keyLegendColour(state, forTint);
    switch (state) {
    case State::Over:
        // lighter(135) scales the colour's brightness, raising the tint grey of 72 to about 97.
        top = top.lighter(135);
        bottom = bottom.lighter(135);
        edge = forTint ? QColor(150, 150, 150) : p::kAccent.darker(130);
        break;
    case State::Down:
        // On tint caps, Down keeps the plain grey body; only the legend colour from
        // keyLegendColour marks the press.
        if (!forTint) {
            top = QColor(0x0f, 0x4a, 0x6c);
            bottom = QColor(0x0a, 0x32, 0x4a);
            edge = p::kAccent;
        }
        break;
    case State::Set:
        top = QColor(0x2c, 0x2a, 0x48);
        bottom = QColor(0x22, 0x20, 0x3a);
        edge = p::kAccentEnd;
        break;
    case State::Disable:
        top = QColor(0x1d, 0x20, 0x26);
        bottom = QColor(0x19, 0x1b, 0x21);
        edge = QColor(0x27, 0x2b, 0x33);
        break;
    default:
        break;
    }
    // Only a pressed coloured cap gets the two-pixel edge; tint caps always use one pixel.
    painter.setPen(QPen(edge, state == State::Down && !forTint ? 2 : 1));
    painter.setBrush(vertical(r, top, bottom));
    painter.drawPath(shape);
    // The cap's top face: a lighter inset.
    if (!forTint && state != State::Disable) {
        QColor face = top.lighter(112);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(face.red(), face.green(), face.blue(), 60));
        // The inset is 10 pixels high, 3 in from the sides and 2 from the top, at alpha 60.
        painter.drawRoundedRect(QRectF(r.left() + 3, r.top() + 2, r.width() - 6, 10), 3, 3);
    }
    if (state == State::Set) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(p::kAccentEnd);
        // A set key also gets a 6 x 4 accent mark in its bottom-right corner.
        painter.drawRoundedRect(QRectF(r.right() - 11, r.bottom() - 9, 6, 4), 2, 2);
    }

    // Legends: one centred, or the shifted one above the plain one.
    painter.setPen(legend);
    const QRectF area = r.adjusted(6, 4, -6, -5);
    if (!cap.shifted.isEmpty()) {
        // Two-legend caps use 12-pixel text, with the shifted legend at the top left and the plain
        // one at the bottom left of the same area.
        painter.setFont(skinFont(12, QFont::DemiBold));
        painter.drawText(area, Qt::AlignLeft | Qt::AlignTop, cap.shifted);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignBottom, cap.legend);
    } else if (cap.legend.size() <= 2) {
        // One character gets 15 pixels and two get 13. ISO Enter keeps its legend in the top 30
        // pixels, on its full-width upper part.
        painter.setFont(skinFont(cap.legend.size() == 1 ? 15 : 13, QFont::DemiBold));
        painter.drawText(cap.isoEnter ? QRectF(area.left(), area.top(), area.width(), 30) : area,
                         Qt::AlignCenter, cap.legend);
    } else {
        // Word legends shrink until they fit their cap.
        const QRectF text = cap.isoEnter ? QRectF(area.left(), area.top(), area.width(), 30)
                                         : area.adjusted(-3, 0, 3, 0);
        qreal size = 11.5;
        QFont font = skinFont(size, QFont::DemiBold);
        // The size steps down by half a pixel, and skinFont rounds it, so the pixel sizes tried
        // are 12, 11, 11, 10, 10, 9, 9 and 8. The loop stops at 8 even if the legend still
        // overflows.
        while (size > 8 && QFontMetricsF(font).horizontalAdvance(cap.legend) > text.width()) {
            size -= 0.5;
            font = skinFont(size, QFont::DemiBold);
        }
        painter.setFont(font);
        painter.drawText(text,
                         cap.width > 1.4 ? (Qt::AlignLeft | Qt::AlignVCenter) : Qt::AlignCenter,
                         cap.legend);
    }
}

void drawControl(QPainter& painter, const Control& control, State state,
                 const std::array<KeyCap, kKeyCount>& caps, bool keysForTint) {
    // A control with an empty rectangle is not drawn at all, whatever its look.
    if (control.rect.isEmpty())
        return;
    const QRect& rect = control.rect;
    switch (control.look) {
    case Look::Push:
        drawPush(painter, rect, state, false);
        if (control.glyph != Glyph::None) {
            const QRectF r = inner(rect);
            const qreal side = 14;
            const bool right = control.glyph == Glyph::Right;
            // A push glyph sits in a 14-pixel square, 12 pixels in from the left, or from the
            // right for Glyph::Right.
            const QRectF area(right ? r.right() - side - 12 : r.left() + 12,
                              r.center().y() - side / 2, side, side);
            drawGlyph(painter, control.glyph, area,
                      state == State::Disable ? p::kTextDisabled : p::kAccent.lighter(120));
        }
        break;
    case Look::Primary:
        drawPush(painter, rect, state, true);
        break;
    case Look::Tab:
        drawTab(painter, rect, state);
        break;
    case Look::Icon:
        drawIconButton(painter, rect, state, control.glyph, false);
        break;
    case Look::CloseIcon:
        drawIconButton(painter, rect, state, control.glyph, true);
        break;
    case Look::Feature: {
        drawPush(painter, rect, state, false);
        const QRectF r = inner(rect);
        // The badge is a square whose side is the inner height less 16, placed 10 in from the left
        // and 8 down. The glyph is drawn 7 pixels inside it.
        const QRectF badge(r.left() + 10, r.top() + 8, r.height() - 16, r.height() - 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(state == State::Disable ? QBrush(p::kControlDisabled)
                                                 : QBrush(accentGradient(badge, 90)));
        painter.drawRoundedRect(badge, 8, 8);
        drawGlyph(painter, control.glyph, badge.adjusted(7, 7, -7, -7),
                  state == State::Disable ? p::kTextDisabled : Qt::white);
        break;
    }
    case Look::Field:
        drawField(painter, rect, state, false);
        break;
    case Look::WhiteField:
        drawField(painter, rect, state, true);
        break;
    case Look::Label:
    // Labels and sliders leave the backdrop as it is.
    case Look::Slider:
        break;
    case Look::Radio:
        drawRadio(painter, rect, state);
        break;
    case Look::Check:
        drawCheck(painter, rect, state);
        break;
    case Look::Segment:
        drawSegment(painter, rect, state);
        break;
    case Look::Dropdown:
        drawDropdown(painter, rect, state);
        break;
    case Look::Swatch:
        drawSwatch(painter, rect);
        break;
    case Look::Edit:
        drawEdit(painter, rect, false);
        break;
    case Look::WhiteEdit:
        drawEdit(painter, rect, true);
        break;
    case Look::List:
        drawList(painter, rect);
        break;
    case Look::Key: {
        // The caps of the layout's keys stay blank: the windows print the
        // characters of the user's own layout on them.
        KeyCap cap = caps[static_cast<std::size_t>(control.keyIndex)];
        if (vornik::legendFollowsLayout(static_cast<std::size_t>(control.keyIndex)))
            cap.legend = cap.shifted = QString();
        drawKey(painter, rect, state, cap, keysForTint);
        break;
    }
    }
}

// --- Backdrops ------------------------------------------------------------

void drawBody(QPainter& painter, const QSize& size, qreal radius) {
    const QRectF r(0, 0, size.width(), size.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(vertical(r, p::kBodyTop, p::kBodyBottom));
    // The rounded body leaves the image's own fill showing outside its corners; the mask cuts
    // those corners away.
    painter.drawRoundedRect(r, radius, radius);
    // A light rim along the top fading out downwards.
    QLinearGradient rim(r.topLeft(), r.bottomLeft());
    rim.setColorAt(0, p::kBodyEdge);
    rim.setColorAt(0.4, QColor(p::kBodyEdge.red(), p::kBodyEdge.green(), p::kBodyEdge.blue(), 60));
    rim.setColorAt(1, QColor(p::kBodyEdge.red(), p::kBodyEdge.green(), p::kBodyEdge.blue(), 30));
    painter.setPen(QPen(QBrush(rim), 1.2));
    painter.setBrush(Qt::NoBrush);
    // The rim is drawn 0.6 inside, so the 1.2-pixel pen stays within the body's edge.
    painter.drawRoundedRect(r.adjusted(0.6, 0.6, -0.6, -0.6), radius - 0.6, radius - 0.6);
}

void drawPanel(QPainter& painter, const QRectF& rect) {
    painter.setPen(QPen(p::kPanelEdge, 1));
    painter.setBrush(vertical(rect, p::kPanel.lighter(104), p::kPanel));
    painter.drawRoundedRect(rect, 10, 10);
}

// The suite's mark: a small keyboard with a lit space bar.
void drawEmblem(QPainter& painter, const QRectF& area) {
    painter.setPen(QPen(p::kTextDim, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(area, 6, 6);
    painter.setPen(Qt::NoPen);
    painter.setBrush(p::kTextDim);
    // Six keys and five gaps across, the second row set in by a little.
    const qreal key = std::min(area.height() / 5.2, area.width() / 10.5);
    const qreal gap = key * 0.45;
    const qreal rowWidth = 6 * key + 5 * gap + key * 0.4;
    const qreal left = area.center().x() - rowWidth / 2;
    const qreal top = area.top() + (area.height() - (3 * key + 2 * gap)) / 2;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 6; ++column)
            painter.drawRoundedRect(QRectF(left + column * (key + gap) + row * key * 0.4,
                                           top + row * (key + gap), key, key),
                                    1.5, 1.5);
    painter.setBrush(accentGradient(area));
    // The space bar covers columns 1 to 4 of the third row: four keys and three gaps.
    painter.drawRoundedRect(QRectF(left + key + gap, top + 2 * (key + gap), 4 * key + 3 * gap, key),
                            1.5, 1.5);
}

void drawHeader(QPainter& painter, int width) {
    drawEmblem(painter, QRectF(28, 18, 44, 28));
    painter.setPen(p::kText);
    QFont mark = skinFont(20, QFont::Bold);
    mark.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    painter.setFont(mark);
    painter.drawText(QRectF(84, 14, 300, 36), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("VORNIK"));
    QLinearGradient line(0, 0, width, 0);
    line.setColorAt(0, QColor(p::kAccent.red(), p::kAccent.green(), p::kAccent.blue(), 0));
    line.setColorAt(0.5, QColor(p::kAccent.red(), p::kAccent.green(), p::kAccent.blue(), 110));
    line.setColorAt(1, QColor(p::kAccentEnd.red(), p::kAccentEnd.green(), p::kAccentEnd.blue(), 0));
    painter.setPen(QPen(QBrush(line), 1));
    // At y 60.5 the one-pixel line covers a single pixel row. It fades in from the left and out to
    // the right, strongest in the middle.
    painter.drawLine(QPointF(16, 60.5), QPointF(width - 16, 60.5));
}

void drawPlate(QPainter& painter) {
    const QRectF plate(kKeyboardPlate);
    painter.setPen(QPen(p::kPlateEdge, 1));
    painter.setBrush(vertical(plate, p::kPlate.lighter(115), p::kPlate));
    painter.drawRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    // A faint accent light under the keys.
    QRadialGradient glow(plate.center(), plate.width() / 2);
    glow.setColorAt(0, QColor(p::kAccent.red(), p::kAccent.green(), p::kAccent.blue(), 22));
    glow.setColorAt(1, QColor(p::kAccent.red(), p::kAccent.green(), p::kAccent.blue(), 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    // The glow is inset 2 pixels with a radius one smaller, so it stays inside the plate's edge.
    painter.drawRoundedRect(plate.adjusted(2, 2, -2, -2), 11, 11);
}

// The palette strip: every hue across, fading to white at the top and
// black at the bottom of the strip's edges.
void drawPalette(QPainter& painter) {
    const QRectF r(kPaletteRect.left(), kPaletteRect.top(), kPaletteRect.width(),
                   kPaletteRect.height());
    QImage strip(kPaletteRect.size(), QImage::Format_RGB32);
    for (int x = 0; x < strip.width(); ++x) {
        // Hue runs from 0 at the left edge to just under 1 at the right.
        const qreal hue = static_cast<qreal>(x) / strip.width();
        for (int y = 0; y < strip.height(); ++y) {
            const qreal t = static_cast<qreal>(y) / (strip.height() - 1);
            // Top third toward white, the middle pure, the bottom toward dark.
            const qreal saturation = t < 0.3 ? 0.35 + t / 0.3 * 0.65 : 1.0;
            const qreal value = t > 0.7 ? 1.0 - (t - 0.7) / 0.3 * 0.45 : 1.0;
            strip.setPixelColor(x, y, QColor::fromHsvF(hue, saturation, value));
        }
    }
    painter.drawImage(r.topLeft(), strip);
    painter.setPen(QPen(p::kControlEdge, 1));
    painter.setBrush(Qt::NoBrush);
    // The frame is drawn half a pixel outside the strip, so it does not cover the strip's edge
    // pixels.
    painter.drawRect(r.adjusted(-0.5, -0.5, 0.5, 0.5));
}

void drawWarningIcon(QPainter& painter, const QRectF& area) {
    QPainterPath triangle;
    triangle.moveTo(area.center().x(), area.top());
    triangle.lineTo(area.right(), area.bottom());
    triangle.lineTo(area.left(), area.bottom());
    triangle.closeSubpath();
    painter.setPen(QPen(p::kWarning, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(QColor(p::kWarning.red(), p::kWarning.green(), p::kWarning.blue(), 40));
    painter.drawPath(triangle);
    painter.setPen(QPen(p::kWarning, 4, Qt::SolidLine, Qt::RoundCap));
    const qreal x = area.center().x();
    // The bar runs from 38 to 68 percent of the height, and the dot sits at 84 percent, both on
    // the centre line.
    painter.drawLine(QPointF(x, area.top() + area.height() * 0.38),
                     QPointF(x, area.top() + area.height() * 0.68));
    painter.drawPoint(QPointF(x, area.top() + area.height() * 0.84));
}

void drawBackdrop(QPainter& painter, const SkinWindow& window, State state,
                  const QString& bakedMessage) {
    const QSize size = window.size;
    switch (window.backdrop) {
    case Backdrop::Page:
        drawBody(painter, size, kPageRadius);
        drawHeader(painter, size.width());
        drawPlate(painter);
        drawPanel(painter, QRectF(16, 448, 554, 256));
        drawPanel(painter, QRectF(582, 448, 582, 212));
        painter.setFont(skinFont(13, QFont::DemiBold));
        painter.setPen(p::kTextDim);
        // Slot numbers 1 to 5 are drawn in 24 x 32 boxes at a 36-pixel pitch from y 458, beside
        // the right panel's left edge.
        for (int slot = 0; slot < 5; ++slot)
            painter.drawText(QRectF(592, 458 + slot * 36, 24, 32), Qt::AlignCenter,
                             QString::number(slot + 1));
        break;
    case Backdrop::Lighting:
        drawBody(painter, size, kPageRadius);
        drawHeader(painter, size.width());
        drawPlate(painter);
        drawPanel(painter, QRectF(16, 448, 286, 256));
        drawPanel(painter, QRectF(308, 448, 300, 256));
        drawPanel(painter, QRectF(614, 448, 550, 212));
        drawPalette(painter);
        break;
    case Backdrop::Macro:
        // The plain fill gives square corners. A radius of 0.1 keeps drawBody almost rectangular,
        // matching the plain rectangle windowOutline gives this backdrop.
        painter.fillRect(QRect(QPoint(0, 0), size), p::kBodyBottom);
        drawBody(painter, size, 0.1);
        drawEmblem(painter, QRectF(24, 16, 40, 26));
        drawPanel(painter, QRectF(594, 136, 432, 202));
        drawPanel(painter, QRectF(594, 342, 432, 136));
        painter.setPen(QPen(p::kPanelEdge, 1));
        painter.drawLine(QPointF(820.5, 146), QPointF(820.5, 328));
        break;
    case Backdrop::SmallPanel: {
        drawBody(painter, size, kDialogRadius);
        QLinearGradient band(0, 0, size.width(), 0);
        band.setColorAt(0, p::kAccent);
        band.setColorAt(1, p::kAccentEnd);
        painter.setPen(Qt::NoPen);
        painter.setBrush(band);
        // In insert mode the band runs the full width, otherwise a short mark.
        const qreal length = state == State::Insert ? size.width() - 2 * kDialogRadius : 60;
        painter.drawRoundedRect(QRectF(kDialogRadius, 4, length, 3), 1.5, 1.5);
        break;
    }
    case Backdrop::Warning:
    case Backdrop::FrameWarning: {
        const QRectF r(0, 0, size.width(), size.height());
        painter.fillRect(r, p::kBodyBottom);
        painter.setPen(QPen(p::kBodyEdge, 1));
        painter.setBrush(vertical(r, p::kBodyTop, p::kBodyBottom));
        painter.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(p::kWarning.red(), p::kWarning.green(), p::kWarning.blue(), 200));
        painter.drawRect(QRectF(0, 0, size.width(), 3));
        drawWarningIcon(painter, QRectF(44, 46, 64, 56));
        // The message is baked into the picture only when one is given. It wraps inside a 440 x 64
        // box at (150, 120).
        if (!bakedMessage.isEmpty()) {
            painter.setPen(p::kText);
            painter.setFont(skinFont(18, QFont::Medium));
            painter.drawText(QRectF(150, 120, 440, 64),
                             Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, bakedMessage);
        }
        break;
    }
    case Backdrop::Bubble: {
        // Only kBubbleRect is drawn as a shape; the fill covers the rest. windowOutline gives
        // Bubble just that rectangle, so the mask cuts the rest away.
        painter.fillRect(QRect(QPoint(0, 0), size), p::kBodyBottom);
        const QRectF r(kBubbleRect.left(), kBubbleRect.top(), kBubbleRect.width(),
                       kBubbleRect.height());
        painter.setPen(QPen(p::kDanger, 1.5));
        painter.setBrush(vertical(r, QColor(0x2a, 0x1c, 0x22), QColor(0x1c, 0x14, 0x18)));
        painter.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), 12, 12);
        painter.setPen(
            QPen(QColor(p::kDanger.red(), p::kDanger.green(), p::kDanger.blue(), 90), 1));
        // A divider at x 722.5 stops 14 pixels short of the bubble's top and bottom.
        painter.drawLine(QPointF(722.5, r.top() + 14), QPointF(722.5, r.bottom() - 14));
        break;
    }
    }
}

} // namespace

// Over and Down are white on both kinds of cap. In the normal state a tint cap gets pure white, so
// its legend takes the key colour at full strength.
QColor keyLegendColour(State state, bool forTint) {
    switch (state) {
    case State::Over:
    case State::Down:
        return Qt::white;
    case State::Set:
        return QColor(0xd6, 0xc8, 0xff);
    case State::Disable:
        return p::kTextDisabled;
    default:
        return forTint ? QColor(255, 255, 255) : p::kKeyLegend;
    }
}

QFont skinFont(qreal pixelSize, int weight) {
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    // Adding 0.5 before truncating rounds to the nearest pixel: 11.5 becomes 12, and 11 stays 11.
    font.setPixelSize(static_cast<int>(pixelSize + 0.5));
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Page and Lighting share the 16-pixel radius that drawBody uses for them. Macro, Warning and
// FrameWarning fall through to the plain rectangle.
QPainterPath windowOutline(const SkinWindow& window) {
    QPainterPath path;
    const QRectF whole(0, 0, window.size.width(), window.size.height());
    switch (window.backdrop) {
    case Backdrop::Page:
    case Backdrop::Lighting:
        path.addRoundedRect(whole, kPageRadius, kPageRadius);
        break;
    case Backdrop::SmallPanel:
        path.addRoundedRect(whole, kDialogRadius, kDialogRadius);
        break;
    case Backdrop::Bubble:
        path.addRoundedRect(QRectF(kBubbleRect.left(), kBubbleRect.top(), kBubbleRect.width(),
                                   kBubbleRect.height()),
                            12, 12);
        break;
    default:
        path.addRect(whole);
        break;
    }
    return path;
}

// The mask takes its shape from windowOutline, so a radius changed there changes the cut-out of
// every window of that backdrop.
QImage drawMask(const SkinWindow& window) {
    QImage mask(window.size, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter painter(&mask);
    // No antialiasing: the outline is every pixel that is not pure white.
    painter.fillPath(windowOutline(window), Qt::black);
    return mask;
}

QImage drawWindowImage(const SkinWindow& window, const WindowImage& image,
                       const std::array<KeyCap, kKeyCount>& caps, const QString& bakedMessage) {
    QImage picture(window.size, QImage::Format_RGB32);
    picture.fill(p::kBodyBottom);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawBackdrop(painter, window, image.state, bakedMessage);
    // Base is the backdrop alone, without any control.
    if (image.state == State::Base)
        return picture;
    // Window-only states draw their controls in the normal look.
    const State controlState = image.state == State::Insert ? State::Normal : image.state;
    // Every control of the window is drawn in the same state, so one image holds, for example,
    // every button in its hover look.
    for (const Control* control : window.controls)
        drawControl(painter, *control, controlState, caps, image.keysForTint);
    return picture;
}

// Draws only the page body and header, with no plate, panels or controls.
QImage drawEmptyFrame(const SkinWindow& page) {
    QImage picture(page.size, QImage::Format_RGB32);
    picture.fill(p::kBodyBottom);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawBody(painter, page.size, kPageRadius);
    drawHeader(painter, page.size.width());
    return picture;
}

void drawGlyph(QPainter& painter, Glyph glyph, const QRectF& area, const QColor& colour) {
    // save and restore keep the pen, the brush and Redo's mirror transform from reaching the
    // caller's painter.
    painter.save();
    // The stroke scales with the area but never drops below 1.6: a 14-pixel area gets 1.6, an
    // 18-pixel area gets 2.
    const QPen line(colour, std::max(1.6, area.width() / 9), Qt::SolidLine, Qt::RoundCap,
                    Qt::RoundJoin);
    painter.setPen(line);
    painter.setBrush(Qt::NoBrush);
    const QPointF c = area.center();
    const qreal w = area.width();
    const qreal h = area.height();
    switch (glyph) {
    case Glyph::None:
        break;
    case Glyph::Minimise:
        painter.drawLine(QPointF(area.left() + w * 0.15, c.y() + h * 0.15),
                         QPointF(area.right() - w * 0.15, c.y() + h * 0.15));
        break;
    case Glyph::Close:
        painter.drawLine(area.topLeft() + QPointF(w * 0.18, h * 0.18),
                         area.bottomRight() - QPointF(w * 0.18, h * 0.18));
        painter.drawLine(area.topRight() + QPointF(-w * 0.18, h * 0.18),
                         area.bottomLeft() + QPointF(w * 0.18, -h * 0.18));
        break;
    case Glyph::Globe:
        painter.drawEllipse(area.adjusted(1, 1, -1, -1));
        painter.drawEllipse(QRectF(c.x() - w * 0.2, area.top() + 1, w * 0.4, h - 2));
        painter.drawLine(QPointF(area.left() + 1, c.y()), QPointF(area.right() - 1, c.y()));
        break;
    case Glyph::Plus:
        painter.drawLine(QPointF(c.x(), area.top() + h * 0.1),
                         QPointF(c.x(), area.bottom() - h * 0.1));
        painter.drawLine(QPointF(area.left() + w * 0.1, c.y()),
                         QPointF(area.right() - w * 0.1, c.y()));
        break;
    case Glyph::Minus:
        painter.drawLine(QPointF(area.left() + w * 0.1, c.y()),
                         QPointF(area.right() - w * 0.1, c.y()));
        break;
    case Glyph::Up:
    case Glyph::Down:
    case Glyph::Left:
    case Glyph::Right: {
        QPolygonF chevron;
        const qreal a = 0.38;
        if (glyph == Glyph::Up)
            chevron << QPointF(c.x() - w * a, c.y() + h * 0.18) << QPointF(c.x(), c.y() - h * 0.2)
                    << QPointF(c.x() + w * a, c.y() + h * 0.18);
        else if (glyph == Glyph::Down)
            chevron << QPointF(c.x() - w * a, c.y() - h * 0.18) << QPointF(c.x(), c.y() + h * 0.2)
                    << QPointF(c.x() + w * a, c.y() - h * 0.18);
        else if (glyph == Glyph::Left)
            chevron << QPointF(c.x() + w * 0.18, c.y() - h * a) << QPointF(c.x() - w * 0.2, c.y())
                    << QPointF(c.x() + w * 0.18, c.y() + h * a);
        else
            chevron << QPointF(c.x() - w * 0.18, c.y() - h * a) << QPointF(c.x() + w * 0.2, c.y())
                    << QPointF(c.x() - w * 0.18, c.y() + h * a);
        painter.drawPolyline(chevron);
        break;
    }
    case Glyph::Record:
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(area.adjusted(w * 0.1, h * 0.1, -w * 0.1, -h * 0.1));
        break;
    case Glyph::Stop:
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(area.adjusted(w * 0.15, h * 0.15, -w * 0.15, -h * 0.15), 2, 2);
        break;
    case Glyph::Folder: {
        QPainterPath folder;
        folder.moveTo(area.left(), area.top() + h * 0.2);
        folder.lineTo(area.left() + w * 0.38, area.top() + h * 0.2);
        folder.lineTo(area.left() + w * 0.48, area.top() + h * 0.32);
        folder.lineTo(area.right(), area.top() + h * 0.32);
        folder.lineTo(area.right(), area.bottom() - h * 0.1);
        folder.lineTo(area.left(), area.bottom() - h * 0.1);
        folder.closeSubpath();
        painter.setPen(QPen(colour, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(folder);
        break;
    }
    case Glyph::Trash:
        painter.drawLine(QPointF(area.left() + w * 0.1, area.top() + h * 0.22),
                         QPointF(area.right() - w * 0.1, area.top() + h * 0.22));
        painter.drawLine(QPointF(c.x() - w * 0.12, area.top() + h * 0.08),
                         QPointF(c.x() + w * 0.12, area.top() + h * 0.08));
        painter.drawRoundedRect(
            QRectF(area.left() + w * 0.22, area.top() + h * 0.3, w * 0.56, h * 0.62), 2, 2);
        break;
    case Glyph::Keyboard:
        painter.drawRoundedRect(area.adjusted(0, h * 0.2, 0, -h * 0.2), 2, 2);
        painter.drawLine(QPointF(area.left() + w * 0.25, c.y() + h * 0.1),
                         QPointF(area.right() - w * 0.25, c.y() + h * 0.1));
        break;
    case Glyph::Macro:
        painter.drawEllipse(area.adjusted(w * 0.05, h * 0.05, -w * 0.05, -h * 0.05));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(area.adjusted(w * 0.32, h * 0.32, -w * 0.32, -h * 0.32));
        break;
    case Glyph::Launch:
        painter.drawLine(QPointF(area.left() + w * 0.2, area.bottom() - h * 0.2),
                         QPointF(area.right() - w * 0.1, area.top() + h * 0.1));
        painter.drawPolyline(QPolygonF() << QPointF(area.right() - w * 0.5, area.top() + h * 0.1)
                                         << QPointF(area.right() - w * 0.1, area.top() + h * 0.1)
                                         << QPointF(area.right() - w * 0.1, area.top() + h * 0.5));
        break;
    case Glyph::Block:
        painter.drawEllipse(area.adjusted(w * 0.05, h * 0.05, -w * 0.05, -h * 0.05));
        painter.drawLine(area.topLeft() + QPointF(w * 0.2, h * 0.2),
                         area.bottomRight() - QPointF(w * 0.2, h * 0.2));
        break;
    case Glyph::Restore: {
        // Angles are in sixteenths of a degree. The arc starts at 100 degrees and runs 290,
        // leaving 30 to 100 degrees open near the top, where the head is drawn.
        painter.drawArc(area.adjusted(w * 0.08, h * 0.08, -w * 0.08, -h * 0.08), 100 * 16,
                        290 * 16);
        const QPointF tip(c.x() - w * 0.08, area.top() + h * 0.08);
        painter.drawPolyline(QPolygonF() << tip + QPointF(w * 0.22, -h * 0.1) << tip
                                         << tip + QPointF(w * 0.18, h * 0.2));
        break;
    }
    case Glyph::Undo:
    case Glyph::Redo: {
        // An arrow pointing back that turns down on its right (undo); redo
        // is its mirror image.
        if (glyph == Glyph::Redo) {
            // Mirroring about the centre flips the undo arrow left to right. The restore at the
            // end removes the transform.
            painter.translate(c);
            painter.scale(-1, 1);
            painter.translate(-c);
        }
        const QPointF tip(area.left() + w * 0.16, c.y() - h * 0.14);
        const qreal radius = h * 0.2;
        const QPointF turn(c.x() + w * 0.1, tip.y());
        QPainterPath arrow;
        arrow.moveTo(tip);
        arrow.lineTo(turn);
        // From the top of the circle the arc sweeps 180 degrees clockwise round the right side.
        // The following line then runs back left along the bottom.
        arrow.arcTo(QRectF(turn.x() - radius, turn.y(), 2 * radius, 2 * radius), 90, -180);
        arrow.lineTo(area.left() + w * 0.34, turn.y() + 2 * radius);
        painter.drawPath(arrow);
        painter.drawPolyline(QPolygonF() << tip + QPointF(w * 0.15, -h * 0.15) << tip
                                         << tip + QPointF(w * 0.15, h * 0.15));
        break;
    }
    case Glyph::Bulb:
        painter.drawEllipse(QRectF(c.x() - w * 0.3, area.top(), w * 0.6, h * 0.62));
        painter.drawLine(QPointF(c.x() - w * 0.15, area.bottom() - h * 0.22),
                         QPointF(c.x() + w * 0.15, area.bottom() - h * 0.22));
        painter.drawLine(QPointF(c.x() - w * 0.1, area.bottom()),
                         QPointF(c.x() + w * 0.1, area.bottom()));
        break;
    case Glyph::Link:
        painter.drawRoundedRect(QRectF(area.left(), c.y() - h * 0.2, w * 0.58, h * 0.4), h * 0.2,
                                h * 0.2);
        painter.drawRoundedRect(QRectF(area.right() - w * 0.58, c.y() - h * 0.2, w * 0.58, h * 0.4),
                                h * 0.2, h * 0.2);
        break;
    }
    painter.restore();
}

QImage drawProgramIcon(int size) {
    // Drawn on a 64-unit canvas and scaled, so every size has the same look.
    constexpr qreal kCanvas = 64;
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 16-pixel icon is drawn at a scale of 0.25 and a 256-pixel one at 4, all from the same
    // 64-unit coordinates.
    painter.scale(size / kCanvas, size / kCanvas);
    const QRectF tile(2, 2, kCanvas - 4, kCanvas - 4);
    painter.setPen(QPen(QBrush(accentGradient(tile)), 2.5));
    painter.setBrush(vertical(tile, p::kBodyTop.lighter(115), p::kBodyBottom));
    painter.drawRoundedRect(tile, 14, 14);
    drawEmblem(painter, QRectF(10, 17, 44, 30));
    // The painter is ended before the image is returned, so no painter is still active on it.
    painter.end();
    return icon;
}

} // namespace skingen
