#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantList>

namespace vornik::test {

// A stand-in for GNOME Shell on a bus connection of its own, owning
// org.gnome.Shell, with or without our extension's object: it answers
// GetFocus with whatever the test puts in `focus` and sends FocusChanged.
class FakeGnomeShell : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vornik.ShellForeground")

public:
    explicit FakeGnomeShell(const QString& connectionName)
        : connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)) {
        start();
    }
    ~FakeGnomeShell() override {
        stop();
        QDBusConnection::disconnectFromBus(connection_.name());
    }

    void start() { connection_.interface()->registerService(QStringLiteral("org.gnome.Shell")); }
    void stop() { connection_.interface()->unregisterService(QStringLiteral("org.gnome.Shell")); }

    // The extension being enabled and disabled.
    void enableExtension() {
        connection_.registerObject(QStringLiteral("/org/vornik/Foreground"), this,
                                   QDBusConnection::ExportAllSlots);
    }
    void disableExtension() {
        connection_.unregisterObject(QStringLiteral("/org/vornik/Foreground"));
    }

    void sendFocusChanged(const QVariantList& arguments) {
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/vornik/Foreground"), QStringLiteral("org.vornik.ShellForeground"),
            QStringLiteral("FocusChanged"));
        signal.setArguments(arguments);
        connection_.send(signal);
    }

    QVariantList focus; // the answer to GetFocus
    int asked = 0;

public Q_SLOTS:
    void GetFocus() {
        ++asked;
        setDelayedReply(true);
        connection().send(message().createReply(focus));
    }

private:
    QDBusConnection connection_;
};

} // namespace vornik::test
