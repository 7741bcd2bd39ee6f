#include "HidApp.h"

#include "config/DataFolder.h"
#include "device/HidAccess.h"
#include "platform/BusClient.h"
#include "platform/Folders.h"
#include "platform/Trace.h"
#include "platform/WindowDirectory.h"
#include "service/HidWnd.h"
#include "service/KeyboardStatus.h"
#include "service/LoadingWindowHost.h"

#include <QCoreApplication>

namespace vornik {

namespace {

// Integration tests may shorten every wait of the keyboard's protocol (and
// run the simulator with --relaxed-timing); never set outside tests.
Clock* protocolClock() {
    static std::unique_ptr<ScaledClock> scaled;
    bool ok = false;
    const int divisor = qEnvironmentVariableIntValue("VORNIK_TEST_WAIT_DIVISOR", &ok);
    if (!ok || divisor <= 1)
        return &systemClock();
    scaled = std::make_unique<ScaledClock>(divisor);
    return scaled.get();
}

} // namespace

CHidApp::CHidApp() {
    serviceThread_.setObjectName(QStringLiteral("service"));
}

CHidApp::~CHidApp() {
    ExitInstance();
}

bool CHidApp::InitInstance() {
    mutex_ = InstanceLock::acquire(kMutexName);
    if (!mutex_) {
        qCDebug(lcService) << "another service instance is running";
        return false;
    }
    programFolder_ = programFolder();
    dataFolder_ = vornik::DataFolder() / ""; // made once the service's name is free

    // Made before the thread starts, so the thread sees them whole.
    keyboardStatus_ = std::make_unique<KeyboardStatus>();
    serviceRunner_ = std::make_unique<ThreadRunner>();
    serviceRunner_->moveToThread(&serviceThread_);
    serviceThread_.start();
    // The window and everything it owns are made on the thread that runs them.
    serviceRunner_->run([this] { createWindow(); });
    if (!window_) {
        qCDebug(lcService) << "another service owns the service window's name";
        ExitInstance();
        return false;
    }
    loadingWindow_ = std::make_unique<LoadingWindowHost>(programFolder_);

    // Signals of the service thread reach the loading window queued, in order.
    QObject::connect(window_.get(), &CHidWnd::loadingStarted, loadingWindow_.get(),
                     &LoadingWindowHost::show);
    QObject::connect(window_.get(), &CHidWnd::loadingProgress, loadingWindow_.get(),
                     &LoadingWindowHost::setProgress);
    QObject::connect(window_.get(), &CHidWnd::loadingEnded, loadingWindow_.get(),
                     &LoadingWindowHost::close);
    // The user's session is over when its bus goes; so is the service's work.
    QObject::connect(window_.get(), &BusWindow::busLost, QCoreApplication::instance(),
                     [] { QCoreApplication::exit(0); });
    qCDebug(lcService) << "service window"
                       << (window_->isOnBus() ? "on the bus" : "not on the bus");
    return true;
}

void CHidApp::createWindow() {
    // A service whose lock lives in another folder (another runtime folder, or
    // none) may run already; its window then owns the name. Like a second
    // start, this one ends before it touches the store or the keyboard.
    // Without any session bus the service runs all the same.
    if (windowExists(windows::service()))
        return;
    EnsureDataFolder("VORNIK");
    ServiceContext context;
    context.programFolder = programFolder_;
    context.dataFolder = dataFolder_;
    context.hid = createHidAccessFromEnvironment();
    context.clock = protocolClock();
    context.keyboardStatus = keyboardStatus_.get();
    window_ = std::make_unique<CHidWnd>(std::move(context));
    if (window_->busNameTaken()) {
        window_.reset(); // another service took the name a moment ago
        return;
    }
    window_->OnCreate();
}

void CHidApp::ExitInstance() {
    if (window_) {
        serviceRunner_->run([this] {
            window_.reset();
            flushBus(); // the on-screen display's destroy request must leave before we do
        });
    }
    if (serviceThread_.isRunning()) {
        serviceThread_.quit();
        serviceThread_.wait();
    }
    serviceRunner_.reset();
    keyboardStatus_.reset(); // the window that offered it has gone
    loadingWindow_.reset();
    mutex_.reset();
}

} // namespace vornik
