#include "editors/hook/WindowEventSource.h"

#include "controls/KeyEventVirtualKey.h"
#include "editors/hook/HookExports.h"
#include "keys/KeyboardLayout.h"
#include "keys/UsKeyboardLayout.h"
#include "keys/VirtualKeys.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace vornik {

namespace {

// X and Wayland number keys as the Linux input layer does, plus 8.
constexpr std::uint32_t kX11KeycodeOffset = 8;
constexpr std::uint8_t kLastScanCode = 0x7F;

// For events without a key code: whether the US key of `virtualKey` follows
// the E0 prefix. Keys found both with and without it (Enter, Ctrl) are told
// apart by Qt's keypad flag.
bool usKeyIsExtended(std::uint32_t virtualKey, bool keypad) {
    bool plain = false;
    bool extended = false;
    for (std::uint8_t scanCode = 1; scanCode <= kLastScanCode; ++scanCode) {
        plain = plain || vk::withoutSide(usLayoutKey(scanCode, false).virtualKey) == virtualKey;
        extended =
            extended || vk::withoutSide(usLayoutKey(scanCode, true).virtualKey) == virtualKey;
    }
    return extended && (!plain || keypad);
}

std::optional<MouseButton> buttonOf(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return MouseButton::Left;
    case Qt::RightButton:
        return MouseButton::Right;
    case Qt::MiddleButton:
        return MouseButton::Middle;
    default:
        return std::nullopt;
    }
}

class WindowEventSource final : public QObject, public InputSource {
public:
    WindowEventSource(HookInput input, QWidget* window, bool enabled, ReportSink sink)
        : input_(input)
        , topLevel_(window->window())
        , enabled_(enabled)
        , sink_(std::move(sink)) {
        // The native window gets each input event once, before any widget
        // passes it on to its parent; it may not exist before the first show.
        topLevel_->installEventFilter(this);
        attach();
    }

    ~WindowEventSource() override {
        if (topLevel_)
            topLevel_->removeEventFilter(this);
        if (native_)
            native_->removeEventFilter(this);
    }

    void setEnabled(bool on) override { enabled_ = on; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == topLevel_) {
            attach();
        } else if (watched == native_ && enabled_) {
            if (auto report = reportOf(*event))
                sink_(*report);
        }
        return false;
    }

private:
    void attach() {
        if (native_ || !topLevel_ || !topLevel_->windowHandle())
            return;
        native_ = topLevel_->windowHandle();
        native_->installEventFilter(this);
    }

    std::optional<HookReport> reportOf(const QEvent& event) const {
        switch (event.type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (input_ == HookInput::Keyboard)
                return keyEventReport(static_cast<const QKeyEvent&>(event), systemKeyboardLayout());
            return std::nullopt;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: // the second press of a double click
        case QEvent::MouseButtonRelease:
            if (input_ == HookInput::Mouse) {
                const auto& mouse = static_cast<const QMouseEvent&>(event);
                if (const auto button = buttonOf(mouse.button()))
                    return buttonReport(*button, event.type() == QEvent::MouseButtonRelease);
            }
            return std::nullopt;
        default:
            return std::nullopt;
        }
    }

    HookInput input_ = HookInput::Keyboard;
    QPointer<QWidget> topLevel_;
    QPointer<QWindow> native_;
    bool enabled_ = true;
    ReportSink sink_;
};

} // namespace

std::optional<HookReport> keyEventReport(const QKeyEvent& event, KeyboardLayout& layout) {
    const bool released = event.type() == QEvent::KeyRelease;
    if (released && event.isAutoRepeat())
        return std::nullopt;
    if (event.nativeScanCode() > kX11KeycodeOffset) {
        if (auto report = keyReport(event.nativeScanCode() - kX11KeycodeOffset, released, layout))
            return report;
    }
    // Synthesised events name the key only.
    const std::uint32_t virtualKey = VirtualKeyOfKeyEvent(event, layout);
    if (virtualKey == 0)
        return std::nullopt;
    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    return HookReport{virtualKey, (usKeyIsExtended(virtualKey, keypad) ? kHookKeyExtended : 0) |
                                      (released ? kHookKeyReleased : 0)};
}

std::unique_ptr<InputSource> openWindowEventSource(HookInput input, QWidget* window, bool enabled,
                                                   ReportSink sink) {
    if (window == nullptr)
        return nullptr;
    return std::make_unique<WindowEventSource>(input, window, enabled, std::move(sink));
}

} // namespace vornik
