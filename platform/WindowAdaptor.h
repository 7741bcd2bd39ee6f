/*
 * Declares the bus interface of a BusWindow: the calls forward to the window's handlers, and
 * Broadcast is a signal carrying a message name and two values.
 */
#pragma once

#include <QByteArray>
#include <QDBusAbstractAdaptor>
#include <QString>

namespace vornik {

class BusWindow;

// The interface org.vornik.Window that every bus window exports.
class WindowAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vornik.Window")

public:
    explicit WindowAdaptor(BusWindow* window);

public Q_SLOTS:
    // Q_NOREPLY: callers get no reply and do not wait, unlike Send.
    Q_NOREPLY void Post(uint message, qlonglong wParam, qlonglong lParam);
    qlonglong Send(uint message, qlonglong wParam, qlonglong lParam);
    qlonglong CopyData(qlonglong wParam, qulonglong tag, const QByteArray& data);

Q_SIGNALS:
    void Broadcast(const QString& name, qlonglong wParam, qlonglong lParam);

private:
    BusWindow* window_;
};

} // namespace vornik
