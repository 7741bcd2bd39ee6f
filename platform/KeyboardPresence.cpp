/*
 * Converts the service's keyboard state between the enum and the words used on the bus, and asks
 * the running service for that state with a blocking D-Bus call on the session bus.
 */
#include "platform/KeyboardPresence.h"

#include "platform/WindowDirectory.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <array>
#include <utility>

namespace vornik {

namespace {

// One table serves both directions, so each name maps to exactly one value and back.
constexpr std::array<std::pair<KeyboardPresence, const char*>, 3> kNames = {{
    {KeyboardPresence::None, "none"},
    {KeyboardPresence::Arriving, "arriving"},
    {KeyboardPresence::Attached, "attached"},
}};

} // namespace

QString keyboardPresenceName(KeyboardPresence presence) {
    for (const auto& [value, name] : kNames)
        if (value == presence)
            return QString::fromLatin1(name);
    // A value missing from the table gives an empty string.
    return {};
}

std::optional<KeyboardPresence> keyboardPresenceFromName(const QString& name) {
    // Matching is exact and case-sensitive; for example, "Attached" gives nothing.
    for (const auto& [value, text] : kNames)
        if (name == QLatin1String(text))
            return value;
    return std::nullopt;
}

std::optional<KeyboardPresence> askKeyboardPresence(int timeoutMs) {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        windows::service().busName(), QString::fromLatin1(kKeyboardObjectPath),
        QString::fromLatin1(kKeyboardInterface), QStringLiteral("State"));
    // Asking must not start a service that is not running.
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, timeoutMs);
    // An error, a timeout or a reply with other than one argument gives nothing, and so does an
    // unknown word.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return std::nullopt;
    return keyboardPresenceFromName(reply.arguments().constFirst().toString());
}

} // namespace vornik
