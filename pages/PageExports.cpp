/*
 * Forwards each exported page entry point to one lazily created CQuindleApp held in a
 * function-local static. InitialPageInfo and SetPreAndNextDev create it on first use.
 * DllPreTranslateMessage and ProcessFunction never create it: with no app (or a null message) they
 * answer 0 and 1. UnIntialPageInfo destroys it, so a later InitialPageInfo starts a fresh one.
 */
#include "pages/PageExports.h"

#include "pages/CQuindleApp.h"
#include "platform/PluginExport.h"

#include <memory>

namespace {

// The library's one piece of state, alive from the first export that needs
// it until UnIntialPageInfo.
std::unique_ptr<vornik::CQuindleApp>& application() {
    static std::unique_ptr<vornik::CQuindleApp> app;
    return app;
}

vornik::CQuindleApp& startedApplication() {
    auto& app = application();
    if (!app)
        app = std::make_unique<vornik::CQuindleApp>();
    return *app;
}

} // namespace

VORNIK_PLUGIN_EXPORT int DllPreTranslateMessage(const PageMessage* message) {
    auto& app = application();
    return app && message ? app->PreTranslateMessage(*message) : 0;
}

VORNIK_PLUGIN_EXPORT int InitialPageInfo(QWidget* parent) {
    startedApplication().InitialPageInfo(parent);
    return 1;
}

VORNIK_PLUGIN_EXPORT int ProcessFunction(std::uint32_t message, std::int64_t wParam,
                                         std::int64_t lParam) {
    auto& app = application();
    return app ? app->ProcessFunction(message, wParam, lParam) : 1;
}

// Parent messages are not handled here; every call answers 1 whatever it carries.
VORNIK_PLUGIN_EXPORT int ProcessParentDef(std::uint32_t, std::int64_t, std::int64_t) {
    return 1;
}

VORNIK_PLUGIN_EXPORT int SetPreAndNextDev(const char16_t* previous, const char16_t* next) {
    return startedApplication().SetPreAndNextDev(previous, next);
}

VORNIK_PLUGIN_EXPORT void UnIntialPageInfo() {
    application().reset();
}
