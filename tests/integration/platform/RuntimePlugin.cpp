// A plug-in as the configurator will load them: it reaches the bus windows and
// registered messages through the shared runtime, never a copy of its own.
#include "platform/BusClient.h"
#include "platform/PluginExport.h"
#include "platform/RegisteredMessages.h"

#include <QString>

#include <cstdint>

namespace {

QString text(const char16_t* utf16) {
    return QString::fromUtf16(utf16);
}

} // namespace

VORNIK_PLUGIN_EXPORT std::uint32_t PluginRegisterMessage(const char16_t* name) {
    return vornik::registerWindowMessage(text(name));
}

// The window's answer; `status` receives the BusStatus as an int.
VORNIK_PLUGIN_EXPORT std::int64_t PluginSend(const char16_t* title, std::uint32_t message,
                                             std::int64_t wParam, std::int64_t lParam,
                                             int timeoutMs, int* status) {
    const auto result =
        vornik::sendWindowMessage({text(title), {}}, message, wParam, lParam, timeoutMs);
    *status = static_cast<int>(result.status);
    return result.value;
}
