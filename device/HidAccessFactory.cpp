#include "device/HidAccess.h"
#include "device/HidrawHidAccess.h"
#include "device/SimHidAccess.h"
#include "platform/Trace.h"

namespace vornik {

// "sim:" followed by a path selects the simulator on that path. Any other non-empty value except
// "hidraw" logs a warning and falls back to hidraw.
std::unique_ptr<HidAccess> createHidAccessFromEnvironment() {
    const QString choice = qEnvironmentVariable("VORNIK_HID");
    if (choice.startsWith(QLatin1String("sim:")))
        return std::make_unique<SimHidAccess>(choice.mid(4).toStdString());
    if (!choice.isEmpty() && choice != QLatin1String("hidraw"))
        qCWarning(lcDevice) << "unknown VORNIK_HID" << choice << "- using the keyboard itself";
    return std::make_unique<HidrawHidAccess>();
}

} // namespace vornik
