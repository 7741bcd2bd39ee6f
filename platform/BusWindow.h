#pragma once

#include "platform/WindowName.h"

#include <QByteArray>
#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

class QTimer;

namespace vornik {

class WindowAdaptor;

// A window that other processes find by its title and drive with numbered
// messages over the session bus. Messages (Post, Send, CopyData and
// broadcasts of registered messages) arrive on the thread that created the
// window, in arrival order, and go to windowMessage() / copyData().
//
// Every top-level window has a bus connection of its own, so that it can own
// its name and its object "/" independently of other windows of the process.
//
// Threads: a window belongs to the thread that created it, and is destroyed
// there. Any thread may post to it or call it through BusClient; the table
// of the process's windows is guarded, and a window that is gone is never
// reached through it.
class BusWindow : public QObject {
    Q_OBJECT

public:
    // A top-level window titled `title`.
    explicit BusWindow(const QString& title, QObject* parent = nullptr);
    // A child window titled `childTitle` of a top-level window.
    BusWindow(BusWindow& topLevel, const QString& childTitle);
    ~BusWindow() override;

    BusWindow(const BusWindow&) = delete;
    BusWindow& operator=(const BusWindow&) = delete;

    [[nodiscard]] WindowAddress address() const { return address_; }
    [[nodiscard]] bool isTopLevel() const { return address_.child.isEmpty(); }
    // False when there is no session bus or another process owns the name.
    [[nodiscard]] bool isOnBus() const { return onBus_; }
    // True when the session bus was reached but another process owns the name.
    [[nodiscard]] bool busNameTaken() const { return nameTaken_; }

    // Delivery as the bus does it: post queues behind the messages already
    // waiting; send runs the handler now and returns its result.
    void post(std::uint32_t message, std::int64_t wParam, std::int64_t lParam);
    std::int64_t send(std::uint32_t message, std::int64_t wParam, std::int64_t lParam);
    std::int64_t sendCopyData(std::int64_t wParam, std::uint64_t tag, const QByteArray& data);

    // Numbered timers: setting a running timer restarts it with the new period.
    void setTimer(unsigned id, std::chrono::milliseconds period);
    void stopTimer(unsigned id);
    [[nodiscard]] bool isTimerActive(unsigned id) const;

    // Windows of this process, reached without the bus. A window is only
    // ever destroyed on its own thread; these never touch one that is gone.
    [[nodiscard]] static bool existsLocally(const WindowAddress& address);
    // Queues a message for the local window at `address`; false when there is none.
    static bool postLocal(const WindowAddress& address, std::uint32_t message, std::int64_t wParam,
                          std::int64_t lParam);
    // Runs `call` on the local window at `address`, on the window's own thread,
    // and waits at most `timeoutMs` for it when that is another thread.
    enum class LocalCall { Done, NoWindow, TimedOut };
    static LocalCall callLocal(const WindowAddress& address,
                               const std::function<std::int64_t(BusWindow&)>& call, int timeoutMs,
                               std::int64_t& result);

Q_SIGNALS:
    // The session bus went away (the user's session ended): nobody can reach
    // this window any more. Programs that exist only for the bus quit on it.
    void busLost();

protected:
    // The connection that owns this window's name, for objects that a window
    // offers beside its own (the service's foreground status).
    [[nodiscard]] QDBusConnection busConnection() const { return connection_; }

    bool event(QEvent* event) override;
    virtual std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                                       std::int64_t lParam);
    virtual std::int64_t copyData(std::int64_t wParam, std::uint64_t tag, const QByteArray& data);
    virtual void timerTick(unsigned id);

private Q_SLOTS:
    void onBroadcast(const QString& name, qlonglong wParam, qlonglong lParam);
    void onDisconnected();

private:
    friend class WindowAdaptor;
    // Runs `call` on this window's thread, behind what is already queued.
    void queueCall(std::function<void()> call);
    std::int64_t dispatch(std::uint32_t message, std::int64_t wParam, std::int64_t lParam);
    void registerLocally();

    WindowAddress address_;
    QString connectionName_; // our own connection; empty for a child window
    QDBusConnection connection_;
    bool onBus_ = false;
    bool nameTaken_ = false;
    std::map<unsigned, std::unique_ptr<QTimer>> timers_;
};

} // namespace vornik
