/*
 * Exposes skinned buttons to Qt's accessibility bridge. The factory, installed once per process,
 * hands Qt a BitmapButtonAccessible for each CBitmapBtn and null for any other object. Every query
 * reads the button afresh, so the interface keeps no state of its own. role() steers the rest: a
 * static-text label reports no check state and no action.
 */
#include "controls/BitmapButtonAccessible.h"

#include "controls/CBitmapBtn.h"

namespace vornik {

namespace {

QAccessibleInterface* bitmapButtonInterface(const QString&, QObject* object) {
    // The buttons have no meta-object of their own: they are told apart by type.
    if (auto* button = dynamic_cast<CBitmapBtn*>(object))
        return new BitmapButtonAccessible(*button);
    // Null lets Qt fall back to its other factories or its default interfaces.
    return nullptr;
}

} // namespace

BitmapButtonAccessible::BitmapButtonAccessible(CBitmapBtn& button)
    : QAccessibleWidget(&button) {}

CBitmapBtn& BitmapButtonAccessible::button() const {
    return static_cast<CBitmapBtn&>(*widget());
}

QAccessible::Role BitmapButtonAccessible::role() const {
    // A button the mouse passes through cannot be clicked, so it is described as a label.
    if (button().testAttribute(Qt::WA_TransparentForMouseEvents))
        return QAccessible::StaticText;
    return button().isToggle() ? QAccessible::CheckBox : QAccessible::Button;
}

QString BitmapButtonAccessible::text(QAccessible::Text kind) const {
    switch (kind) {
    case QAccessible::Name:
        if (!button().accessibleName().isEmpty())
            return button().accessibleName();
        if (!button().caption().isEmpty())
            return button().caption();
        return button().toolTip();
    case QAccessible::Description:
        // What the name leaves out: the caption beside a name of the window's
        // (a linked program's path), else the tooltip beside the caption.
        if (!button().accessibleName().isEmpty() && !button().caption().isEmpty() &&
            button().caption() != button().accessibleName())
            return button().caption();
        return button().caption().isEmpty() ? button().accessibleDescription() : button().toolTip();
    default:
        return QAccessibleWidget::text(kind);
    }
}

QAccessible::State BitmapButtonAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    if (role() != QAccessible::StaticText) {
        // Checked implies checkable, even for a plain button shown checked.
        state.checkable = button().isToggle() || button().isChecked();
        state.checked = button().isChecked();
    }
    return state;
}

QStringList BitmapButtonAccessible::actionNames() const {
    if (role() == QAccessible::StaticText)
        return {};
    return {role() == QAccessible::CheckBox ? toggleAction() : pressAction()};
}

void BitmapButtonAccessible::doAction(const QString& name) {
    // Either action name clicks, so a client may ask for a press of a toggle; a disabled button
    // ignores both.
    if (button().isEnabled() && (name == pressAction() || name == toggleAction()))
        button().click();
}

QStringList BitmapButtonAccessible::keyBindingsForAction(const QString&) const {
    return {};
}

void InstallBitmapButtonAccessibility() {
    // The static's initialiser runs once, so repeated calls never register the factory twice.
    static const bool installed = [] {
        QAccessible::installFactory(bitmapButtonInterface);
        return true;
    }();
    (void)installed;
}

} // namespace vornik
