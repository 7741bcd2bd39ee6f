#pragma once

#include <QAccessibleWidget>

namespace vornik {

class CBitmapBtn;

// What assistive technology learns of a skinned button through Qt's
// accessibility bridge (AT-SPI on Linux). Its role: static text for a label
// the pointer passes through, a check box for a toggle, else a push button.
// Its name: the name the window gave it (where the caption alone would not
// tell it from its neighbours: "Profile 2"), else the caption, else its
// tooltip (the icon buttons are named so: "Close", "Minimise"). Its state: unavailable
// when disabled, checked when pressed in (a selected key or tab). And its
// action: a press, as a click.
class BitmapButtonAccessible : public QAccessibleWidget {
public:
    explicit BitmapButtonAccessible(CBitmapBtn& button);

    [[nodiscard]] QAccessible::Role role() const override;
    [[nodiscard]] QString text(QAccessible::Text kind) const override;
    [[nodiscard]] QAccessible::State state() const override;

    [[nodiscard]] QStringList actionNames() const override;
    void doAction(const QString& name) override;
    [[nodiscard]] QStringList keyBindingsForAction(const QString& name) const override;

private:
    [[nodiscard]] CBitmapBtn& button() const;
};

// Gives every skinned button of this process its interface; the first call counts.
void InstallBitmapButtonAccessibility();

} // namespace vornik
