#include "editors/HookBinding.h"

#include "platform/Trace.h"

#include <dlfcn.h>

namespace vornik {

namespace {

template <typename Entry> void bind(void* handle, const char* name, Entry& entry) {
    entry = reinterpret_cast<Entry>(dlsym(handle, name));
}

} // namespace

HookBinding::HookBinding(const std::filesystem::path& folder, Entries entries) {
    const std::filesystem::path file = folder / kHookLibraryFile;
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* reason = dlerror();
        qCDebug(lcEditors) << "no input hook:" << (reason ? reason : file.c_str());
        return;
    }
    bind(handle_, "installhook", installHook_);
    bind(handle_, "enablehook", enableHook_);
    bind(handle_, "removehook", removeHook_);
    if (entries == Entries::KeyboardAndMouse) {
        bind(handle_, "installmousehook", installMouseHook_);
        bind(handle_, "enablemousehook", enableMouseHook_);
        bind(handle_, "removemousehook", removeMouseHook_);
    }
}

HookBinding::~HookBinding() {
    if (handle_)
        dlclose(handle_);
}

void HookBinding::installhook(QWidget* window) {
    if (installHook_)
        installHook_(window);
}

void HookBinding::enablehook(int on) {
    if (enableHook_)
        enableHook_(on);
}

void HookBinding::removehook() {
    if (removeHook_)
        removeHook_();
}

void HookBinding::installmousehook(QWidget* window) {
    if (installMouseHook_)
        installMouseHook_(window);
}

void HookBinding::enablemousehook(int on) {
    if (enableMouseHook_)
        enableMouseHook_(on);
}

void HookBinding::removemousehook() {
    if (removeMouseHook_)
        removeMouseHook_();
}

} // namespace vornik
