// A service started before the graphical session named its display (the user
// unit can start first) takes the display up when the user's service manager
// learns it: a stand-in for the manager on the test's bus, and Xvfb.
#include "platform/BusClient.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EventLoop.h"
#include "tests/support/VirtualDisplay.h"

#include <QDBusConnection>
#include <QFile>
#include <QObject>

#include <chrono>

#include <gtest/gtest.h>

using namespace vornik;
using vornik::test::ChildProcess;
using namespace std::chrono_literals;

namespace {

const WindowAddress kService{QStringLiteral("VORNIK_Hid"), {}};

// What the service reads of the user's service manager: its environment.
class ManagerStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.systemd1.Manager")
    Q_PROPERTY(QStringList Environment READ environment)

public:
    QStringList environment() const {
        ++reads;
        return entries;
    }

    QStringList entries{QStringLiteral("HOME=/home/someone"), QStringLiteral("LANG=C.UTF-8")};
    mutable int reads = 0;
};

QStringList environmentOf(qint64 pid) {
    QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll()).split(QChar(u'\0'), Qt::SkipEmptyParts);
}

} // namespace

TEST(DisplayRestart, AServiceStartedWithoutADisplayRestartsInPlaceWhenOneAppears) {
    if (!test::VirtualDisplay::available())
        GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
    const test::VirtualDisplay display;
    ASSERT_FALSE(display.name().isEmpty());
    ManagerStandIn manager;
    QDBusConnection bus = QDBusConnection::sessionBus();
    ASSERT_TRUE(bus.registerObject(QStringLiteral("/org/freedesktop/systemd1"), &manager,
                                   QDBusConnection::ExportAllProperties));
    ASSERT_TRUE(bus.registerService(QStringLiteral("org.freedesktop.systemd1")));

    ChildProcess service(ChildProcess::builtProgram("vornikhid"), {},
                         {QStringLiteral("DISPLAY="), QStringLiteral("WAYLAND_DISPLAY=")});
    ASSERT_TRUE(test::processEventsUntil([] { return windowExists(kService); }));
    const qint64 pid = service.process().processId();
    // The manager is asked again and again; without a display the service stays as it is.
    ASSERT_TRUE(test::processEventsUntil([&] { return manager.reads >= 2; }, 15s));
    const QString named = QStringLiteral("DISPLAY=") + display.name();
    EXPECT_FALSE(environmentOf(pid).contains(named));

    manager.entries << named;
    EXPECT_TRUE(test::processEventsUntil([&] { return environmentOf(pid).contains(named); }, 15s))
        << service.lines().join(u'\n').toStdString();
    EXPECT_EQ(service.process().state(), QProcess::Running);
    ASSERT_TRUE(test::processEventsUntil([] { return windowExists(kService); }));
    EXPECT_TRUE(sendWindowMessage(kService, 0x669, 0, 0).ok());
}

#include "DisplayRestartTest.moc"
