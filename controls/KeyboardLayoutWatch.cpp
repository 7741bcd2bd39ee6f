/*
 * Turns the X server's keyboard layout events into calls of the owner's callback. Without a socket
 * from XkbLayoutEvents no notifier is made, and the callback is never called.
 */
#include "controls/KeyboardLayoutWatch.h"

#include "keys/XkbLayoutEvents.h"

namespace vornik {

KeyboardLayoutWatch::KeyboardLayoutWatch(std::function<void()> changed)
    : changed_(std::move(changed))
    , events_(std::make_unique<XkbLayoutEvents>()) {
    const int socket = events_->fileDescriptor();
    if (socket < 0)
        return;
    notifier_ = std::make_unique<QSocketNotifier>(socket, QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] {
        // takeChanges drains whatever has arrived, so a burst of changes read in one wake-up gives
        // a single callback.
        if (events_->takeChanges())
            changed_();
        if (events_->fileDescriptor() < 0)
            notifier_->setEnabled(false); // the server is gone
    });
}

KeyboardLayoutWatch::~KeyboardLayoutWatch() = default;

} // namespace vornik
