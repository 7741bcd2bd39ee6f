#pragma once

// The service as the benchmarks measure it: a keyboard simulator, the real
// service on it with its settings in a folder of their own, and stand-ins for
// the page and the on-screen display it reports to. Protocol waits are
// shortened and the simulator's timing check relaxed, as in the tests.
#include "device/SimWire.h"
#include "platform/BusClient.h"
#include "platform/BusWindow.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <string>
#include <vector>

#include <unistd.h>

namespace vornik::bench {

using Clock = std::chrono::steady_clock;

inline const WindowAddress kService{QStringLiteral("VORNIK_Hid"), {}};

// The page window "VORNIK/VORNIK": remembers the last profile the service named.
class PageWindow : public BusWindow {
public:
    using BusWindow::BusWindow;
    std::int64_t lastSlot = -1;
    Clock::time_point receivedAt;

protected:
    std::int64_t windowMessage(std::uint32_t message, std::int64_t, std::int64_t lParam) override {
        if (message == 0x658) {
            lastSlot = lParam;
            receivedAt = Clock::now();
        }
        return 0;
    }
};

// Runs the event loop until the page has been told of `slot`; false after 5 s.
inline bool waitForSlot(const PageWindow& page, std::int64_t slot) {
    QDeadlineTimer deadline(5000);
    while (page.lastSlot != slot && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return page.lastSlot == slot;
}

class ServiceUnderBench {
public:
    // `environment` is added to the service's (a desktop to follow, say).
    explicit ServiceUnderBench(const QStringList& environment = {}) {
        const QString bin = QCoreApplication::applicationDirPath();
        socket_ = (folder_.path() + QStringLiteral("/kb.sock")).toStdString();
        simulator_.start(bin + QStringLiteral("/vornik-kbsim"),
                         {QStringLiteral("serve"), QStringLiteral("--socket"),
                          QString::fromStdString(socket_), QStringLiteral("--relaxed-timing")});
        if (!simulator_.waitForReadyRead(10000))
            return;
        auto variables = QProcessEnvironment::systemEnvironment();
        variables.insert(QStringLiteral("VORNIK_HID"),
                         QStringLiteral("sim:") + QString::fromStdString(socket_));
        variables.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome());
        variables.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder_.path());
        variables.insert(QStringLiteral("VORNIK_TEST_WAIT_DIVISOR"), QStringLiteral("100"));
        for (const QString& setting : environment) {
            const auto equals = setting.indexOf(u'=');
            if (setting.mid(equals + 1).isEmpty())
                variables.remove(setting.left(equals));
            else
                variables.insert(setting.left(equals), setting.mid(equals + 1));
        }
        service_.setProcessEnvironment(variables);
        service_.start(bin + QStringLiteral("/vornikhid"), {});
        QDeadlineTimer deadline(20000);
        while (!windowExists(kService) && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Let the plug procedure of the five interfaces finish.
        QThread::msleep(2000);
        sendWindowMessage(kService, 0x669, 0, 0);
        ready_ = windowExists(kService);
    }
    ~ServiceUnderBench() {
        service_.terminate();
        service_.waitForFinished();
        simulator_.terminate();
        simulator_.waitForFinished();
    }
    ServiceUnderBench(const ServiceUnderBench&) = delete;
    ServiceUnderBench& operator=(const ServiceUnderBench&) = delete;

    [[nodiscard]] bool ready() const { return ready_; }
    // XDG_CONFIG_HOME of the service, where its settings and profiles are.
    [[nodiscard]] QString configHome() const { return folder_.path() + QStringLiteral("/config"); }
    [[nodiscard]] QString folder() const { return folder_.path(); }
    [[nodiscard]] qint64 servicePid() const { return service_.processId(); }

    // A command for the simulated keyboard, as `vornik-kbsim ctl` sends it.
    bool keyboardControl(const std::string& command) {
        const int fd = simwire::connectTo(socket_);
        if (fd < 0)
            return false;
        simwire::sendFrame(fd, simwire::kControl,
                           std::vector<std::uint8_t>(command.begin(), command.end()));
        simwire::FrameReader reader;
        while (simwire::receiveFrame(fd, reader)) {
        }
        ::close(fd);
        return true;
    }

private:
    QTemporaryDir folder_;
    std::string socket_;
    QProcess simulator_;
    QProcess service_;
    bool ready_ = false;
};

} // namespace vornik::bench
