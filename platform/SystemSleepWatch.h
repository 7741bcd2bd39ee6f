#pragma once

#include <QObject>

namespace vornik {

// The machine's wake-ups, as logind announces them on the system bus
// (org.freedesktop.login1.Manager.PrepareForSleep with false): `resumed`
// once it has woken up from a suspend or hibernation. Without a system bus,
// or without logind on it, it is never said.
class SystemSleepWatch : public QObject {
    Q_OBJECT

public:
    explicit SystemSleepWatch(QObject* parent = nullptr);

    // Whether the system bus took the subscription.
    [[nodiscard]] bool watching() const { return watching_; }

Q_SIGNALS:
    void resumed();

private Q_SLOTS:
    void prepareForSleep(bool start);

private:
    bool watching_ = false;
};

} // namespace vornik
