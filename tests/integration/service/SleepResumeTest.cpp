// The machine sleeps and wakes up with the keyboard attached: a stand-in
// logind on a private system bus announces it, the simulated keyboard loses
// power meanwhile or is unplugged.
#include "config/DataFolder.h"
#include "config/ProfileFiles.h"
#include "tests/integration/service/ServiceFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EventLoop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

#include <gtest/gtest.h>

namespace vornik::test {
namespace {

class ServiceThroughSleep : public ServiceWithKeyboard {
protected:
    void SetUp() override {
        const QString address = QStringLiteral("unix:path=") + folder.filePath("system-bus");
        systemBus = std::make_unique<ChildProcess>(
            QStringLiteral("dbus-daemon"),
            QStringList{QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--address=") + address});
        ASSERT_TRUE(
            processEventsUntil([&] { return QFile::exists(folder.filePath("system-bus")); }));
        logind = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("stand-in logind")));
        ASSERT_TRUE(logind->isConnected());
        ASSERT_TRUE(logind->registerService(QStringLiteral("org.freedesktop.login1")));
        start({QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS=") + address});
    }

    void TearDown() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("stand-in logind"));
    }

    void prepareForSleep(bool start) {
        QDBusMessage signal = QDBusMessage::createSignal(
            QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"));
        signal << start;
        ASSERT_TRUE(logind->send(signal));
    }

    // Slot 3 active on both sides, chosen on the keyboard, with an effect
    // the keyboard was not made with, which the service keeps in its file.
    void activateSlotThree() {
        // The keyboard's reports reach the service on a thread of its own:
        // each is waited for, not only the messages posted so far.
        ctl({QStringLiteral("fn-profile"), QStringLiteral("3")});
        ASSERT_TRUE(processEventsUntil([&] {
            drain();
            return state()[QStringLiteral("active_slot")].toInt() == 3;
        }));
        ctl({QStringLiteral("effect"), QStringLiteral("4")});
        const auto savedEffect = [] {
            PROFILE_DATA profile{};
            ReadProfileFile(DataFolder(), u"Profile 3", {}, profile);
            return profile.lightInfo.effect;
        };
        ASSERT_TRUE(processEventsUntil([&] {
            drain();
            return savedEffect() == 4;
        })) << int{savedEffect()};
        writtenBefore = static_cast<int>(written().size());
    }

    // What the service wrote since activateSlotThree.
    QStringList writtenSince() { return written().mid(writtenBefore); }

    QTemporaryDir folder;
    int writtenBefore = 0;
    std::unique_ptr<ChildProcess> systemBus;
    std::unique_ptr<QDBusConnection> logind;
};

TEST_F(ServiceThroughSleep, AKeyboardThatLostPowerGetsItsActiveProfileBack) {
    activateSlotThree();
    prepareForSleep(true);
    ctl({QStringLiteral("power-cycle")});
    ASSERT_EQ(state()[QStringLiteral("active_slot")].toInt(), 0);
    ASSERT_EQ(state()[QStringLiteral("effect")].toInt(), 0);

    prepareForSleep(false);
    EXPECT_TRUE(processEventsUntil(
        [&] {
            const QJsonObject s = state();
            return s[QStringLiteral("active_slot")].toInt() == 3 &&
                   s[QStringLiteral("effect")].toInt() == 4;
        },
        std::chrono::seconds(20)))
        << ctl({QStringLiteral("state")}).toStdString();
    drain();
    EXPECT_TRUE(violations().isEmpty()) << violations().join(u'\n').toStdString();
    EXPECT_TRUE(service->lines().filter(QStringLiteral("upload incomplete")).isEmpty());
}

TEST_F(ServiceThroughSleep, AKeyboardThatKeptItsStateIsOnlyAsked) {
    activateSlotThree();
    prepareForSleep(true);
    prepareForSleep(false);
    // The firmware query and the active slot's, nothing sent that changes it.
    ASSERT_TRUE(waitForWritten(writtenBefore + 2));
    drain();
    const QStringList reports = writtenSince();
    EXPECT_EQ(reports.size(), 2) << reports.join(u'\n').toStdString();
    EXPECT_EQ(state()[QStringLiteral("active_slot")].toInt(), 3);
}

TEST_F(ServiceThroughSleep, AKeyboardUnpluggedDuringTheSleepIsGoneAfterIt) {
    prepareForSleep(true);
    ctl({QStringLiteral("unplug")});
    prepareForSleep(false);
    EXPECT_TRUE(frame->waitForLine(QStringLiteral("VORNIK message 5401 0 0")));
    drain();
    EXPECT_TRUE(written().isEmpty());
    EXPECT_FALSE(statusLines().filter(QStringLiteral("not plugged in")).isEmpty())
        << statusLines().join(u'\n').toStdString();
}

} // namespace
} // namespace vornik::test
