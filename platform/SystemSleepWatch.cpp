/*
 * In its constructor, subscribes to logind's PrepareForSleep signal on the system bus, and turns
 * the false value, sent after a wake-up, into resumed.
 */
#include "platform/SystemSleepWatch.h"

#include "platform/Trace.h"

#include <QDBusConnection>
#include <QString>

namespace vornik {

SystemSleepWatch::SystemSleepWatch(QObject* parent)
    : QObject(parent) {
    QDBusConnection bus = QDBusConnection::systemBus();
    // Without a system bus the object stays unsubscribed, and watching() reports false.
    if (!bus.isConnected())
        return;
    watching_ = bus.connect(QStringLiteral("org.freedesktop.login1"),
                            QStringLiteral("/org/freedesktop/login1"),
                            QStringLiteral("org.freedesktop.login1.Manager"),
                            QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
}

void SystemSleepWatch::prepareForSleep(bool start) {
    qCDebug(lcService) << (start ? "the machine is going to sleep" : "the machine woke up");
    if (!start)
        Q_EMIT resumed();
}

} // namespace vornik
