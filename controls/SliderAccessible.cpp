/*
 * Gives CPngHSliderBar objects an accessible interface. A factory, installed once, creates a
 * SliderAccessible for each such object. That interface reads the name, value and range live from
 * the slider and passes values set from outside on to it.
 */
#include "controls/SliderAccessible.h"

#include "controls/CPngHSliderBar.h"

namespace vornik {

namespace {

// The class name is not used; qobject_cast decides, and nullptr leaves the object to Qt's other
// factories.
QAccessibleInterface* sliderInterface(const QString&, QObject* object) {
    if (auto* slider = qobject_cast<CPngHSliderBar*>(object))
        return new SliderAccessible(*slider);
    return nullptr;
}

} // namespace

SliderAccessible::SliderAccessible(CPngHSliderBar& slider)
    : QAccessibleWidget(&slider, QAccessible::Slider) {}

CPngHSliderBar& SliderAccessible::slider() const {
    // The cast holds because the only constructor takes a CPngHSliderBar.
    return static_cast<CPngHSliderBar&>(*widget());
}

QString SliderAccessible::text(QAccessible::Text kind) const {
    if (kind == QAccessible::Name)
        return slider().accessibleName().isEmpty() ? slider().toolTip() : slider().accessibleName();
    if (kind == QAccessible::Value)
        return QString::number(slider().GetPos());
    if (kind == QAccessible::Description && !slider().accessibleName().isEmpty())
        return slider().toolTip();
    return QAccessibleWidget::text(kind);
}

void* SliderAccessible::interface_cast(QAccessible::InterfaceType type) {
    // Answers the value interface with this object, which is how the value methods below are
    // reached.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QVariant SliderAccessible::currentValue() const {
    return slider().GetPos();
}

void SliderAccessible::setCurrentValue(const QVariant& value) {
    // A disabled slider ignores values set from outside.
    if (slider().isEnabled())
        slider().RequestValue(value.toInt());
}

QVariant SliderAccessible::maximumValue() const {
    return slider().maximum();
}

QVariant SliderAccessible::minimumValue() const {
    return slider().minimum();
}

QVariant SliderAccessible::minimumStepSize() const {
    return 1;
}

void InstallSliderAccessibility() {
    // A function-local static runs the installation once per process, initialised under the
    // language's thread-safe rule for statics.
    static const bool installed = [] {
        QAccessible::installFactory(sliderInterface);
        return true;
    }();
    (void)installed;
}

} // namespace vornik
