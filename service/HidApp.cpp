#include "HidApp.h"

#include "config/DataFolder.h"
#include "platform/BusClient.h"
#include "platform/Folders.h"
#include "platform/Trace.h"
#include "service/HidWnd.h"

namespace vornik {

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
    window_ = std::make_unique<CHidWnd>();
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
