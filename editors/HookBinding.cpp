/*
 * Loads the input hook library once per file and process, and forwards the six hook calls to its
 * entry points. A static map of weak pointers, guarded by a mutex, lets later bindings to the same
 * file reuse a live load. The load is closed when its last binding goes. Each forwarder does
 * nothing when the library or that entry is missing; the mouse forwarders also do nothing when the
 * binding asked for the keyboard only.
 */
#include "editors/HookBinding.h"

#include "platform/Trace.h"

#include <map>
#include <mutex>

#include <dlfcn.h>

namespace vornik {

struct HookBinding::SharedHookLibrary {
    void* handle = nullptr;
    InstallHookFn installHook = nullptr;
    EnableHookFn enableHook = nullptr;
    RemoveHookFn removeHook = nullptr;
    InstallHookFn installMouseHook = nullptr;
    EnableHookFn enableMouseHook = nullptr;
    RemoveHookFn removeMouseHook = nullptr;

    SharedHookLibrary() = default;
    SharedHookLibrary(const SharedHookLibrary&) = delete;
    SharedHookLibrary& operator=(const SharedHookLibrary&) = delete;
    // Runs once, when the last binding sharing this load is destroyed.
    ~SharedHookLibrary() {
        if (handle)
            dlclose(handle);
    }
};

namespace {

template <typename Entry> void bind(void* handle, const char* name, Entry& entry) {
    entry = reinterpret_cast<Entry>(dlsym(handle, name));
}

} // namespace

HookBinding::HookBinding(const std::filesystem::path& folder, Entries entries)
    : withMouse_(entries == Entries::KeyboardAndMouse) {
    // Every binding of the process to one library file, while any lives.
    static std::mutex guard;
    // Entries are never erased; locking an expired pointer gives null, so the file is then loaded
    // afresh.
    static std::map<std::filesystem::path, std::weak_ptr<const SharedHookLibrary>> loaded;
    const std::filesystem::path file = folder / kHookLibraryFile;
    const std::scoped_lock lock(guard);
    // A live load of the same file is shared whatever entries this binding asked for; withMouse_
    // alone decides whether the mouse calls go through.
    if ((library_ = loaded[file].lock()))
        return;
    auto library = std::make_shared<SharedHookLibrary>();
    library->handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    // A failed load leaves library_ null and stores nothing in the map, so the next binding to
    // this folder tries the load again.
    if (!library->handle) {
        const char* reason = dlerror();
        qCDebug(lcEditors) << "no input hook:" << (reason ? reason : file.c_str());
        return;
    }
    // A missing symbol leaves only its own entry null; the other entries are still bound.
    bind(library->handle, "installhook", library->installHook);
    bind(library->handle, "enablehook", library->enableHook);
    bind(library->handle, "removehook", library->removeHook);
    bind(library->handle, "installmousehook", library->installMouseHook);
    bind(library->handle, "enablemousehook", library->enableMouseHook);
    bind(library->handle, "removemousehook", library->removeMouseHook);
    library_ = library;
    loaded[file] = library_;
}

HookBinding::~HookBinding() = default;

void HookBinding::installhook(QWidget* window) {
    if (library_ && library_->installHook)
        library_->installHook(window);
}

void HookBinding::enablehook(int on) {
    if (library_ && library_->enableHook)
        library_->enableHook(on);
}

void HookBinding::removehook() {
    if (library_ && library_->removeHook)
        library_->removeHook();
}

void HookBinding::installmousehook(QWidget* window) {
    if (withMouse_ && library_ && library_->installMouseHook)
        library_->installMouseHook(window);
}

void HookBinding::enablemousehook(int on) {
    if (withMouse_ && library_ && library_->enableMouseHook)
        library_->enableMouseHook(on);
}

void HookBinding::removemousehook() {
    if (withMouse_ && library_ && library_->removeMouseHook)
        library_->removeMouseHook();
}

} // namespace vornik
