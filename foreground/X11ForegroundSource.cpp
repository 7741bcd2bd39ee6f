#include "X11ForegroundSource.h"

#include <QSocketNotifier>
#include <QTimer>

namespace vornik {

X11ForegroundSource::X11ForegroundSource(std::string displayName)
    : finder_(std::move(displayName)) {
    (void)current();
}

X11ForegroundSource::~X11ForegroundSource() = default;

std::optional<ForegroundWindow> X11ForegroundSource::current() {
    auto window = finder_.window();
    watchConnection();
    // Events that came in with the replies are read now; one of them may tell
    // of a change made after the active window was asked.
    if (finder_.activeWindowChanged())
        QTimer::singleShot(0, this, [this] { notifyChanged(); });
    return window;
}

void X11ForegroundSource::watchConnection() {
    const int descriptor = finder_.eventDescriptor();
    if (notifier_ && notifier_->socket() == descriptor)
        return;
    notifier_.reset();
    if (descriptor < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readEvents(); });
}

void X11ForegroundSource::readEvents() {
    const bool changed = finder_.activeWindowChanged();
    // A server that went away leaves the descriptor readable for ever: stop
    // watching it until the next question connects again.
    if (finder_.eventDescriptor() < 0) {
        notifier_.reset();
        return;
    }
    if (changed)
        notifyChanged();
}

} // namespace vornik
