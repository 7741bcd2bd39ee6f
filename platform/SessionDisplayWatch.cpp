/*
 * Polls the user's systemd manager over the session bus for its Environment property until a
 * display appears in it. A timer drives poll, which sends one asynchronous Properties.Get at a
 * time. The answer's lambda filters the entries through displayEntries; on the first non-empty
 * result it stops the timer and emits displayAppeared. waiting_ keeps timer ticks from piling up
 * calls behind a slow manager, and appeared_ limits the signal to one.
 */
#include "SessionDisplayWatch.h"

#include "platform/Trace.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace vornik {

namespace {

const QString kManagerService = QStringLiteral("org.freedesktop.systemd1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/systemd1");
const QString kManagerInterface = QStringLiteral("org.freedesktop.systemd1.Manager");
// An answer slower than this counts as failed for this tick; the next poll asks again.
constexpr int kAnswerLimitMs = 2000;

// The entry NAME=value of a variable that is set and not empty; empty otherwise.
QString entryOf(const QStringList& environment, QLatin1String name) {
    // The prefix includes the '=', so DISPLAY does not match an entry such as DISPLAYX=...; the
    // first matching entry wins.
    const QString prefix = name + u'=';
    for (const QString& entry : environment)
        if (entry.startsWith(prefix) && entry.size() > prefix.size())
            return entry;
    return {};
}

} // namespace

SessionDisplayWatch::SessionDisplayWatch(QObject* parent)
    : QObject(parent) {
    timer_.setInterval(kPollInterval);
    connect(&timer_, &QTimer::timeout, this, &SessionDisplayWatch::poll);
}

void SessionDisplayWatch::start() {
    poll();
    timer_.start();
}

QStringList SessionDisplayWatch::displayEntries(const QStringList& environment) {
    // XAUTHORITY alone does not name a display, so it is only reported together with one of the
    // two display variables.
    if (entryOf(environment, QLatin1String("DISPLAY")).isEmpty() &&
        entryOf(environment, QLatin1String("WAYLAND_DISPLAY")).isEmpty())
        return {};
    QStringList entries;
    for (const auto name :
         {QLatin1String("DISPLAY"), QLatin1String("WAYLAND_DISPLAY"), QLatin1String("XAUTHORITY")})
        if (const QString entry = entryOf(environment, name); !entry.isEmpty())
            entries << entry;
    return entries;
}

void SessionDisplayWatch::poll() {
    if (waiting_ || appeared_)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        kManagerService, kManagerPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    call << kManagerInterface << QStringLiteral("Environment");
    // A manager that is not on the bus is not started for us: the call fails.
    call.setAutoStartService(false);
    waiting_ = true;
    auto* answer = new QDBusPendingCallWatcher(bus.asyncCall(call, kAnswerLimitMs), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                // Cleared before the error check, so a failed or timed-out call lets the next tick
                // ask again.
                waiting_ = false;
                const QDBusPendingReply<QDBusVariant> reply = *finished;
                if (reply.isError() || appeared_)
                    return;
                const QStringList entries = displayEntries(reply.value().variant().toStringList());
                if (entries.isEmpty())
                    return;
                appeared_ = true;
                timer_.stop();
                qCDebug(lcService) << "the session's display appeared:" << entries;
                Q_EMIT displayAppeared(entries);
            });
}

} // namespace vornik
