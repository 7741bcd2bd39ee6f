/*
 * Builds the skinned single-line edit. The constructor adds the skin fonts, sets a 12-pixel Tahoma
 * at weight 500, gives the optional input filter to the edit as its validator, and applies the
 * colours. Each colour setter stores a 0x00BBGGRR value and rebuilds the palette. Painting adds a
 * focus mark over the normal drawing. A key release that is not an auto-repeat and maps to a
 * virtual key is posted to the parent as kEditKeyUp.
 */
#include "controls/CClrEdit.h"

#include "controls/ControlMessages.h"
#include "controls/FocusMark.h"
#include "controls/KeyEventVirtualKey.h"
#include "controls/MessageWindow.h"
#include "controls/SignedNumberFilter.h"
#include "controls/SkinColour.h"
#include "controls/SkinFonts.h"

#include <QKeyEvent>
#include <QPainter>

namespace vornik {

namespace {

constexpr int kFontPixelHeight = 12;
constexpr int kFontWeight = 500;

} // namespace

CClrEdit::CClrEdit(QWidget* parent)
    : CClrEdit(parent, std::make_unique<SignedNumberFilter>()) {}

CClrEdit::CClrEdit(QWidget* parent, std::unique_ptr<QValidator> filter)
    : QLineEdit(parent) {
    AddSkinFonts();
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(kFontPixelHeight);
    font.setWeight(static_cast<QFont::Weight>(kFontWeight));
    setFont(font);
    // A null filter leaves the edit without a validator, so it takes any text. Otherwise the
    // filter is parented to the edit so Qt deletes it with the edit, and release() stops the
    // unique_ptr from deleting it a second time.
    if (filter) {
        filter->setParent(this);
        setValidator(filter.release());
    }
    // Applies the header's defaults, white text on black, before any setter runs.
    applyColours();
}

void CClrEdit::SetTextColor(std::uint32_t colour) {
    textColour_ = colour;
    applyColours();
}

void CClrEdit::SetBackColor(std::uint32_t colour) {
    backColour_ = colour;
    applyColours();
}

void CClrEdit::applyColours() {
    QPalette colours = palette();
    // Text and WindowText get the same colour, and so do Base and Window, so whichever role the
    // style paints with shows the chosen colours.
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText})
        colours.setColor(role, skinColour(textColour_));
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window})
        colours.setColor(role, skinColour(backColour_));
    setPalette(colours);
}

void CClrEdit::paintEvent(QPaintEvent* event) {
    // The base draws first, so the mark lies over the text.
    QLineEdit::paintEvent(event);
    if (hasFocus()) {
        QPainter painter(this);
        DrawFocusMark(painter, rect());
    }
}

void CClrEdit::keyReleaseEvent(QKeyEvent* event) {
    // A held key repeats its presses only; the native edit sees one release.
    if (!event->isAutoRepeat()) {
        // A key with no virtual key (0) is not posted.
        if (const std::uint32_t key = VirtualKeyOfKeyEvent(*event))
            PostMessage(parentWidget(), msg::kEditKeyUp, key, 0);
    }
    // The base still handles every release, whether or not one was posted.
    QLineEdit::keyReleaseEvent(event);
}

} // namespace vornik
