#include "BusWindow.h"

#include "platform/CrossThread.h"
#include "platform/RegisteredMessages.h"
#include "platform/Trace.h"
#include "platform/WindowAdaptor.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QEvent>
#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QThread>
#include <QTimer>

#include <future>

namespace vornik {

namespace {

// A call queued for a window's thread. Made whole before it is posted, so the
// hand-over covers everything the receiving thread reads.
class WindowCallEvent : public QEvent {
public:
    static QEvent::Type eventType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    explicit WindowCallEvent(std::function<void()> call)
        : QEvent(eventType())
        , call(std::move(call)) {
        handOver(this);
    }
    std::function<void()> call;
};

// A copy of a window's bus connection held by a child of the window, so that
// the connection is let go only when the window's children go: after the
// window's own teardown has dropped the bus's links to it. Let go earlier, the
// bus thread tears the connection down while the window still links to it.
class ConnectionKeeper : public QObject {
public:
    ConnectionKeeper(const QDBusConnection& connection, QObject* window)
        : QObject(window)
        , connection_(connection) {}

private:
    QDBusConnection connection_;
};

struct LocalWindows {
    QMutex mutex;
    QHash<QString, BusWindow*> byAddress;
};

LocalWindows& localWindows() {
    static LocalWindows windows;
    return windows;
}

QString nextConnectionName() {
    static QAtomicInt counter;
    return QStringLiteral("vornik-window-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

BusWindow::BusWindow(const QString& title, QObject* parent)
    : QObject(parent)
    , address_{title, {}}
    , connectionName_(nextConnectionName())
    , connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName_)) {
    new WindowAdaptor(this);
    registerLocally();
    if (!connection_.isConnected()) {
        qCDebug(lcBus) << "no session bus for window" << title;
        return;
    }
    // Listening and the object come before the name: whoever sees the name
    // may broadcast or call at once, and the bus keeps our requests in order.
    connection_.connect(QString(), QStringLiteral("/"), QString::fromLatin1(kWindowInterface),
                        QStringLiteral("Broadcast"), this,
                        SLOT(onBroadcast(QString, qlonglong, qlonglong)));
    connection_.registerObject(QStringLiteral("/"), this, QDBusConnection::ExportAdaptors);
    if (!connection_.registerService(address_.busName())) {
        qCDebug(lcBus) << "bus name taken:" << address_.busName();
        nameTaken_ = true;
        connection_.unregisterObject(QStringLiteral("/"));
        connection_.disconnect(QString(), QStringLiteral("/"),
                               QString::fromLatin1(kWindowInterface), QStringLiteral("Broadcast"),
                               this, SLOT(onBroadcast(QString, qlonglong, qlonglong)));
        return;
    }
    onBus_ = true;
    // The connection tells of its own end by a signal that never crosses
    // the bus.
    connection_.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                        QStringLiteral("org.freedesktop.DBus.Local"),
                        QStringLiteral("Disconnected"), this, SLOT(onDisconnected()));
}

void BusWindow::onDisconnected() {
    qCDebug(lcBus) << "lost the session bus:" << address_.title;
    Q_EMIT busLost();
}

BusWindow::BusWindow(BusWindow& topLevel, const QString& childTitle)
    : QObject(&topLevel)
    , address_{topLevel.address_.title, childTitle}
    , connection_(topLevel.connection_) {
    new WindowAdaptor(this);
    registerLocally();
    if (topLevel.onBus_)
        onBus_ = connection_.registerObject(address_.objectPath(), this,
                                            QDBusConnection::ExportAdaptors);
}

BusWindow::~BusWindow() {
    {
        QMutexLocker lock(&localWindows().mutex);
        const QString key = address_.toString();
        if (localWindows().byAddress.value(key) == this)
            localWindows().byAddress.remove(key);
    }
    if (isTopLevel()) {
        // Undone here, while we are whole: left to our destruction, the bus
        // thread would drop the subscription later, reading a window that is gone.
        if (onBus_)
            connection_.disconnect(QString(), QStringLiteral("/"),
                                   QString::fromLatin1(kWindowInterface),
                                   QStringLiteral("Broadcast"), this,
                                   SLOT(onBroadcast(QString, qlonglong, qlonglong)));
        connection_.unregisterObject(QStringLiteral("/"), QDBusConnection::UnregisterTree);
        connection_.unregisterService(address_.busName());
        new ConnectionKeeper(connection_, this);
        QDBusConnection::disconnectFromBus(connectionName_);
    } else if (onBus_) {
        connection_.unregisterObject(address_.objectPath());
    }
}

void BusWindow::registerLocally() {
    QMutexLocker lock(&localWindows().mutex);
    localWindows().byAddress.insert(address_.toString(), this);
}

bool BusWindow::existsLocally(const WindowAddress& address) {
    QMutexLocker lock(&localWindows().mutex);
    return localWindows().byAddress.contains(address.toString());
}

bool BusWindow::postLocal(const WindowAddress& address, std::uint32_t message, std::int64_t wParam,
                          std::int64_t lParam) {
    // Queued under the lock, so the window cannot go between the look-up and
    // the queueing; once queued, Qt drops the message if the window goes.
    QMutexLocker lock(&localWindows().mutex);
    BusWindow* window = localWindows().byAddress.value(address.toString(), nullptr);
    if (window)
        window->post(message, wParam, lParam);
    return window != nullptr;
}

BusWindow::LocalCall BusWindow::callLocal(const WindowAddress& address,
                                          const std::function<std::int64_t(BusWindow&)>& call,
                                          int timeoutMs, std::int64_t& result) {
    QMutexLocker lock(&localWindows().mutex);
    BusWindow* window = localWindows().byAddress.value(address.toString(), nullptr);
    if (!window)
        return LocalCall::NoWindow;
    if (window->thread() == QThread::currentThread()) {
        // Only this thread could destroy it, and it is busy here.
        lock.unlock();
        result = call(*window);
        return LocalCall::Done;
    }
    // Another thread's window: queue the call to it (dropped unrun, breaking
    // the promise, if the window goes first) and wait without holding the lock.
    auto answer = std::make_shared<std::promise<std::int64_t>>();
    std::future<std::int64_t> future = answer->get_future();
    window->queueCall([window, answer, call] { answer->set_value(call(*window)); });
    lock.unlock();
    if (future.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready)
        return LocalCall::TimedOut;
    try {
        result = future.get();
    } catch (const std::future_error&) {
        return LocalCall::NoWindow; // destroyed before it could answer
    }
    return LocalCall::Done;
}

void BusWindow::post(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
    queueCall([this, message, wParam, lParam] { dispatch(message, wParam, lParam); });
}

void BusWindow::queueCall(std::function<void()> call) {
    QCoreApplication::postEvent(this, new WindowCallEvent(std::move(call)));
}

bool BusWindow::event(QEvent* event) {
    if (event->type() != WindowCallEvent::eventType())
        return QObject::event(event);
    takeOver(event);
    static_cast<WindowCallEvent*>(event)->call();
    return true;
}

std::int64_t BusWindow::send(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
    return dispatch(message, wParam, lParam);
}

std::int64_t BusWindow::sendCopyData(std::int64_t wParam, std::uint64_t tag,
                                     const QByteArray& data) {
    qCDebug(lcBus).nospace() << address_.toString() << " copy-data " << wParam << " tag " << tag
                             << " (" << data.size() << " bytes)";
    return copyData(wParam, tag, data);
}

std::int64_t BusWindow::dispatch(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
    qCDebug(lcBus).nospace() << address_.toString() << " message 0x" << Qt::hex << message
                             << Qt::dec << " " << wParam << " " << lParam;
    return windowMessage(message, wParam, lParam);
}

void BusWindow::onBroadcast(const QString& name, qlonglong wParam, qlonglong lParam) {
    const std::uint32_t id = registerWindowMessage(name);
    if (id != 0)
        dispatch(id, wParam, lParam);
}

void BusWindow::setTimer(unsigned id, std::chrono::milliseconds period) {
    auto& timer = timers_[id];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        connect(timer.get(), &QTimer::timeout, this, [this, id] { timerTick(id); });
    }
    timer->start(period);
}

void BusWindow::stopTimer(unsigned id) {
    if (const auto it = timers_.find(id); it != timers_.end())
        it->second->stop();
}

bool BusWindow::isTimerActive(unsigned id) const {
    const auto it = timers_.find(id);
    return it != timers_.end() && it->second->isActive();
}

std::int64_t BusWindow::windowMessage(std::uint32_t, std::int64_t, std::int64_t) {
    return 0;
}

std::int64_t BusWindow::copyData(std::int64_t, std::uint64_t, const QByteArray&) {
    return 0;
}

void BusWindow::timerTick(unsigned) {}

} // namespace vornik
