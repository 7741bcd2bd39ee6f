/*
 * Builds the picture keyboard's caps for the US or UK printed layout and turns each cap into a
 * pixel rectangle. keyCaps fills a fixed array indexed by key number, placing each key in key
 * units row by row; any index it never assigns keeps a default, absent cap. keyRect converts one
 * cap to window pixels through kKeyOrigin, kKeyUnit and kKeyGap. An absent cap yields an empty
 * rectangle, which the painter skips.
 */
#include "KeyGeometry.h"

#include <cmath>

namespace skingen {

namespace {

// Makes a present cap. Its height stays at the default of one row unless the caller sets it
// afterwards.
KeyCap key(double x, double row, const QString& legend, double width = 1,
           const QString& shifted = {}) {
    KeyCap cap;
    cap.present = true;
    cap.x = x;
    cap.row = row;
    cap.width = width;
    cap.legend = legend;
    cap.shifted = shifted;
    return cap;
}

// Rows sit one unit apart below a half-unit gap under the function row.
double rowTop(double row) {
    // Row 0 maps to 0, row 1 to 1.5 and row 5 to 5.5.
    return row == 0 ? 0 : row + 0.5;
}

} // namespace

std::array<KeyCap, kKeyCount> keyCaps(KeyLayout layout) {
    std::array<KeyCap, kKeyCount> caps{};
    const bool uk = layout == KeyLayout::Uk;

    // Function row: key indices 0 to 15.
    caps[0] = key(0, 0, QStringLiteral("Esc"));
    for (int f = 1; f <= 12; ++f) {
        // The keys form three groups of four with a half-unit step between groups. F1 to F4 sit at
        // 2 to 5, F5 to F8 at 6.5 to 9.5, and F9 to F12 at 11 to 14, one unit clear of Esc.
        const double x = f <= 4 ? 1 + f : f <= 8 ? 1.5 + f : 2 + f;
        caps[static_cast<std::size_t>(f)] = key(x, 0, QStringLiteral("F%1").arg(f));
    }
    caps[13] = key(15.25, 0, QStringLiteral("PrtSc"));
    caps[14] = key(16.25, 0, QStringLiteral("ScrLk"));
    caps[15] = key(17.25, 0, QStringLiteral("Pause"));

    // Number row: 16 to 36.
    const char* numberLegends = "`1234567890-=";
    const char* numberShifted = "~!@#$%^&*()_+";
    for (int i = 0; i < 13; ++i)
        caps[static_cast<std::size_t>(16 + i)] =
            key(i, 1, QString(QChar(numberLegends[i])), 1, QString(QChar(numberShifted[i])));
    // In the number row, UK caps differ only in the shifted legends of keys 16, 18 and 19.
    if (uk) {
        caps[16].shifted = QStringLiteral("¬");
        caps[18].shifted = QStringLiteral("\"");
        caps[19].shifted = QStringLiteral("£");
    }
    caps[29] = key(13, 1, QStringLiteral("Backspace"), 2);
    caps[30] = key(15.25, 1, QStringLiteral("Ins"));
    caps[31] = key(16.25, 1, QStringLiteral("Home"));
    caps[32] = key(17.25, 1, QStringLiteral("PgUp"));
    caps[33] = key(18.5, 1, QStringLiteral("Num"));
    caps[34] = key(19.5, 1, QStringLiteral("/"));
    caps[35] = key(20.5, 1, QStringLiteral("*"));
    caps[36] = key(21.5, 1, QStringLiteral("−"));

    // Top letter row: 37 to 57.
    caps[37] = key(0, 2, QStringLiteral("Tab"), 1.5);
    const char* topLetters = "QWERTYUIOP[]";
    for (int i = 0; i < 12; ++i)
        caps[static_cast<std::size_t>(38 + i)] = key(1.5 + i, 2, QString(QChar(topLetters[i])));
    caps[48].shifted = QStringLiteral("{");
    caps[49].shifted = QStringLiteral("}");
    // UK has no key at this place; its backslash is key 105 in the bottom letter row instead.
    if (!uk)
        caps[50] = key(13.5, 2, QStringLiteral("\\"), 1.5, QStringLiteral("|"));
    caps[51] = key(15.25, 2, QStringLiteral("Del"));
    caps[52] = key(16.25, 2, QStringLiteral("End"));
    caps[53] = key(17.25, 2, QStringLiteral("PgDn"));
    caps[54] = key(18.5, 2, QStringLiteral("7"));
    caps[55] = key(19.5, 2, QStringLiteral("8"));
    caps[56] = key(20.5, 2, QStringLiteral("9"));
    caps[57] = key(21.5, 2, QStringLiteral("+"));
    caps[57].height = 2;

    // Home row: 58 to 73.
    caps[58] = key(0, 3, QStringLiteral("Caps Lock"), 1.75);
    const char* homeLetters = "ASDFGHJKL;'";
    for (int i = 0; i < 11; ++i)
        caps[static_cast<std::size_t>(59 + i)] = key(1.75 + i, 3, QString(QChar(homeLetters[i])));
    caps[68].shifted = QStringLiteral(":");
    caps[69].shifted = uk ? QStringLiteral("@") : QStringLiteral("\"");
    if (uk) {
        // The ISO Enter reaches up into the letter row beside "]".
        caps[70] = key(13.5, 2, QStringLiteral("Enter"), 1.5);
        caps[70].height = 2;
        caps[70].isoEnter = true;
        caps[104] = key(12.75, 3, QStringLiteral("#"), 1, QStringLiteral("~"));
    } else {
        // 12.75 + 2.25 ends at 15, level with the backslash above it (13.5 + 1.5).
        caps[70] = key(12.75, 3, QStringLiteral("Enter"), 2.25);
    }
    caps[71] = key(18.5, 3, QStringLiteral("4"));
    caps[72] = key(19.5, 3, QStringLiteral("5"));
    caps[73] = key(20.5, 3, QStringLiteral("6"));

    // Bottom letter row: 74 to 90.
    if (uk) {
        // The short UK Shift plus the extra backslash key (1.25 + 1) take the same 2.25 units as
        // the US Shift, so the letters start at 2.25 in both layouts.
        caps[74] = key(0, 4, QStringLiteral("Shift"), 1.25);
        caps[105] = key(1.25, 4, QStringLiteral("\\"), 1, QStringLiteral("|"));
    } else {
        caps[74] = key(0, 4, QStringLiteral("Shift"), 2.25);
    }
    const char* bottomLetters = "ZXCVBNM,./";
    const char* bottomShifted = "       <>?";
    for (int i = 0; i < 10; ++i) {
        auto& cap = caps[static_cast<std::size_t>(75 + i)];
        cap = key(2.25 + i, 4, QString(QChar(bottomLetters[i])));
        if (bottomShifted[i] != ' ')
            cap.shifted = QString(QChar(bottomShifted[i]));
    }
    // The letters end at 2.25 + 10 = 12.25, and 2.75 units more bring the row to 15, like the rows
    // above.
    caps[85] = key(12.25, 4, QStringLiteral("Shift"), 2.75);
    caps[86] = key(16.25, 4, QStringLiteral("↑"));
    caps[87] = key(18.5, 4, QStringLiteral("1"));
    caps[88] = key(19.5, 4, QStringLiteral("2"));
    caps[89] = key(20.5, 4, QStringLiteral("3"));
    caps[90] = key(21.5, 4, QStringLiteral("Enter"));
    caps[90].height = 2;

    // Bottom row: 91 to 103. The Windows key (92) and the keyboard's own
    // key beside the right Alt (96) are not shown, so the row closes up.
    caps[91] = key(0, 5, QStringLiteral("Ctrl"), 1.5);
    caps[93] = key(1.5, 5, QStringLiteral("Alt"), 1.5);
    caps[94] = key(3, 5, QString(), 7);
    caps[95] = key(10, 5, uk ? QStringLiteral("Alt Gr") : QStringLiteral("Alt"), 1.5);
    caps[97] = key(11.5, 5, QStringLiteral("Menu"), 1.5);
    caps[98] = key(13, 5, QStringLiteral("Ctrl"), 2);
    caps[99] = key(15.25, 5, QStringLiteral("←"));
    caps[100] = key(16.25, 5, QStringLiteral("↓"));
    caps[101] = key(17.25, 5, QStringLiteral("→"));
    caps[102] = key(18.5, 5, QStringLiteral("0"), 2);
    caps[103] = key(20.5, 5, QStringLiteral("."));
    return caps;
}

// Edges are rounded to whole pixels, and the gap comes off the right and bottom only. For Escape:
// left 72, top 132, right 72 + 46 - 5 = 113, bottom 173. The corner points are inclusive, hence
// the -1, so the rectangle is 41 x 41. A row 1 key starts at 132 + 69 = 201.
QRect keyRect(const KeyCap& cap) {
    if (!cap.present)
        return {};
    const auto px = [](double units) { return static_cast<int>(std::lround(units * kKeyUnit)); };
    const int left = kKeyOrigin.x() + px(cap.x);
    const int top = kKeyOrigin.y() + px(rowTop(cap.row));
    const int right = kKeyOrigin.x() + px(cap.x + cap.width) - kKeyGap;
    const int bottom = kKeyOrigin.y() + px(rowTop(cap.row) + cap.height) - kKeyGap;
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

} // namespace skingen
