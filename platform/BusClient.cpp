/*
 * Client side of window messaging over the D-Bus session bus. Each message call first tries a
 * window of this process through BusWindow, and only otherwise builds a method call on the
 * window's bus name and object path with the window interface. Post is sent without waiting, while
 * Send and CopyData block up to a timeout and return a status, a value and an error text. A
 * broadcast goes out as a signal on the root path, and busWindowTitles lists windows from
 * registered bus names that carry the window prefix. Calls that return a status report a missing
 * session bus as NoBus.
 */
#include "BusClient.h"

#include "platform/BusWindow.h"
#include "platform/Trace.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

#include <functional>
#include <optional>

namespace vornik {

namespace {

QDBusConnection clientConnection() {
    return QDBusConnection::sessionBus();
}

BusStatus nameStatus(const QDBusConnection& bus, const QString& name) {
    if (!bus.isConnected())
        return BusStatus::NoBus;
    // A failed registration query gives an invalid reply, which counts as NotFound rather than
    // Failed.
    const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(name);
    return registered.isValid() && registered.value() ? BusStatus::Ok : BusStatus::NotFound;
}

QDBusMessage windowCall(const WindowAddress& window, const QString& method) {
    auto call = QDBusMessage::createMethodCall(window.busName(), window.objectPath(),
                                               QString::fromLatin1(kWindowInterface), method);
    // A missing window is "not found"; the bus must not start a program for it.
    call.setAutoStartService(false);
    return call;
}

BusCallResult callResult(const QDBusMessage& reply) {
    // A proper reply carries exactly one argument, the window's answer; a reply of another shape
    // has no error name from the list below and so becomes Failed.
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 1)
        return {BusStatus::Ok, reply.arguments().first().toLongLong(), {}};
    const QString name = reply.errorName();
    // Each of these errors means the bus name, object, interface or method is absent, which is
    // reported like a missing window.
    if (name == QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") ||
        name == QLatin1String("org.freedesktop.DBus.Error.NameHasNoOwner") ||
        name == QLatin1String("org.freedesktop.DBus.Error.UnknownObject") ||
        name == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod") ||
        name == QLatin1String("org.freedesktop.DBus.Error.UnknownInterface"))
        return {BusStatus::NotFound, 0, reply.errorMessage()};
    return {BusStatus::Failed, 0, reply.errorMessage()};
}

// A call to a window of this process, without the bus; nothing when there is none.
std::optional<BusCallResult> callLocalWindow(const WindowAddress& window,
                                             const std::function<std::int64_t(BusWindow&)>& call,
                                             int timeoutMs) {
    std::int64_t value = 0;
    // Only NoWindow falls back to the bus; a local window that times out is reported as Failed
    // without trying the bus.
    switch (BusWindow::callLocal(window, call, timeoutMs, value)) {
    case BusWindow::LocalCall::Done:
        return BusCallResult{BusStatus::Ok, value, {}};
    case BusWindow::LocalCall::TimedOut:
        return BusCallResult{BusStatus::Failed, 0, QStringLiteral("the window did not answer")};
    case BusWindow::LocalCall::NoWindow:
        break;
    }
    return std::nullopt;
}

} // namespace

QString busStatusText(BusStatus status) {
    switch (status) {
    case BusStatus::Ok:
        return QStringLiteral("ok");
    case BusStatus::NotFound:
        return QStringLiteral("not found");
    case BusStatus::NoBus:
        return QStringLiteral("no session bus");
    case BusStatus::Failed:
        return QStringLiteral("failed");
    }
    // Reached only for a value outside the enum, giving an empty text.
    return {};
}

bool windowExists(const WindowAddress& window) {
    if (BusWindow::existsLocally(window))
        return true;
    const auto bus = clientConnection();
    if (nameStatus(bus, window.busName()) != BusStatus::Ok)
        return false;
    // A top-level window is its bus name; only a child needs its object checked.
    if (window.child.isEmpty())
        return true;
    // A child exists when its object answers with the window interface.
    auto introspect = QDBusMessage::createMethodCall(
        window.busName(), window.objectPath(),
        QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"));
    // Introspect waits at most 2000 ms; a timeout or an error reply means the child does not
    // exist.
    const QDBusMessage reply = bus.call(introspect, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty() &&
           reply.arguments().first().toString().contains(
               QStringLiteral("interface name=\"%1\"").arg(QLatin1String(kWindowInterface)));
}

BusStatus postWindowMessage(const WindowAddress& window, std::uint32_t message, std::int64_t wParam,
                            std::int64_t lParam) {
    // The bus name is checked first, so an absent window gives NotFound without sending. bus.send
    // only queues the message, so Ok does not mean the window has handled it.
    if (BusWindow::postLocal(window, message, wParam, lParam))
        return BusStatus::Ok;
    const auto bus = clientConnection();
    if (const BusStatus status = nameStatus(bus, window.busName()); status != BusStatus::Ok)
        return status;
    QDBusMessage call = windowCall(window, QStringLiteral("Post"));
    call << message << qlonglong(wParam) << qlonglong(lParam);
    return bus.send(call) ? BusStatus::Ok : BusStatus::Failed;
}

BusCallResult sendWindowMessage(const WindowAddress& window, std::uint32_t message,
                                std::int64_t wParam, std::int64_t lParam, int timeoutMs) {
    if (auto local = callLocalWindow(
            window, [=](BusWindow& w) { return w.send(message, wParam, lParam); }, timeoutMs))
        return *local;
    const auto bus = clientConnection();
    if (!bus.isConnected())
        return {BusStatus::NoBus, 0, {}};
    // No look-up first: a missing window answers "unknown service" by itself.
    QDBusMessage call = windowCall(window, QStringLiteral("Send"));
    call << message << qlonglong(wParam) << qlonglong(lParam);
    // A timeout's error is not among the unknown-target names, so it gives Failed.
    return callResult(bus.call(call, QDBus::Block, timeoutMs));
}

BusCallResult copyDataToWindow(const WindowAddress& window, std::int64_t wParam, std::uint64_t tag,
                               const QByteArray& data, int timeoutMs) {
    if (auto local = callLocalWindow(
            window, [=](BusWindow& w) { return w.sendCopyData(wParam, tag, data); }, timeoutMs))
        return *local;
    const auto bus = clientConnection();
    if (!bus.isConnected())
        return {BusStatus::NoBus, 0, {}};
    QDBusMessage call = windowCall(window, QStringLiteral("CopyData"));
    // Arguments go in the order wParam, tag, data, with the tag unsigned.
    call << qlonglong(wParam) << qulonglong(tag) << data;
    return callResult(bus.call(call, QDBus::Block, timeoutMs));
}

// Unlike the other calls, this has no local path and no name lookup; it is a signal for whoever
// listens on the bus.
BusStatus broadcastWindowMessage(const QString& name, std::int64_t wParam, std::int64_t lParam) {
    const auto bus = clientConnection();
    if (!bus.isConnected())
        return BusStatus::NoBus;
    auto signal = QDBusMessage::createSignal(
        QStringLiteral("/"), QString::fromLatin1(kWindowInterface), QStringLiteral("Broadcast"));
    signal << name << qlonglong(wParam) << qlonglong(lParam);
    qCDebug(lcBus) << "broadcast" << name << wParam << lParam;
    return bus.send(signal) ? BusStatus::Ok : BusStatus::Failed;
}

void flushBus() {
    // Messages leave a connection in order, so one answered call to the bus
    // itself means every earlier one has been written.
    const auto bus = clientConnection();
    if (bus.isConnected())
        bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.DBus"));
}

QStringList busWindowTitles() {
    const auto bus = clientConnection();
    if (!bus.isConnected())
        return {};
    // A failed query gives an empty list of names.
    const QDBusReply<QStringList> names = bus.interface()->registeredServiceNames();
    QStringList titles;
    const QString prefix = QString::fromLatin1(kWindowBusPrefix);
    for (const QString& name : names.value()) {
        if (!name.startsWith(prefix))
            continue;
        // Names whose suffix does not unescape are skipped; the rest are returned sorted.
        if (const auto title = unescapeWindowTitle(name.mid(prefix.size())))
            titles << *title;
    }
    titles.sort();
    return titles;
}

} // namespace vornik
