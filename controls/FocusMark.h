#pragma once

class QPainter;
class QRect;

namespace vornik {

// The mark on the control that has the keyboard focus: a rounded frame in
// the skin's accent (#00b8ff), as its selected controls wear it, just inside
// `area`.
void DrawFocusMark(QPainter& painter, const QRect& area);

} // namespace vornik
