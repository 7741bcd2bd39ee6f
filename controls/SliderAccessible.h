#pragma once

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

namespace vornik {

class CPngHSliderBar;

// What assistive technology learns of a skinned slider: a slider, named as
// its window names it (else by its tooltip), with its range and value. A
// value set from outside goes to the owner as if the user had pointed at it,
// and the owner decides, as it does for the pointer.
class SliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SliderAccessible(CPngHSliderBar& slider);

    [[nodiscard]] QString text(QAccessible::Text kind) const override;
    [[nodiscard]] void* interface_cast(QAccessible::InterfaceType type) override;

    [[nodiscard]] QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    [[nodiscard]] QVariant maximumValue() const override;
    [[nodiscard]] QVariant minimumValue() const override;
    [[nodiscard]] QVariant minimumStepSize() const override;

private:
    [[nodiscard]] CPngHSliderBar& slider() const;
};

// Gives every skinned slider of this process its interface; the first call counts.
void InstallSliderAccessibility();

} // namespace vornik
