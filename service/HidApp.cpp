#include "HidApp.h"

#include "config/DataFolder.h"
#include "device/HidAccess.h"
#include "platform/BusClient.h"
#include "platform/Folders.h"
#include "platform/Trace.h"
#include "service/HidWnd.h"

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

CHidApp::CHidApp() = default;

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
    dataFolder_ = EnsureDataFolder("VORNIK") / "";
    ServiceContext context;
    context.programFolder = programFolder_;
    context.dataFolder = dataFolder_;
    context.hid = createHidAccessFromEnvironment();
    context.clock = protocolClock();
    window_ = std::make_unique<CHidWnd>(std::move(context));
    window_->OnCreate();
    // The user's session is over when its bus goes; so is the service's work.
    QObject::connect(window_.get(), &BusWindow::busLost, &QCoreApplication::quit);
    qCDebug(lcService) << "service window"
                       << (window_->isOnBus() ? "on the bus" : "not on the bus");
    return true;
}

void CHidApp::ExitInstance() {
    if (window_) {
        window_.reset();
        flushBus(); // the on-screen display's destroy request must leave before we do
    }
    mutex_.reset();
}

} // namespace vornik
