#include "mainframe/PageLibraryBinding.h"

#include <dlfcn.h>

namespace vornik {

namespace {

constexpr char kLibraryName[] = "Setting.so";

template <typename Function> void bind(void* handle, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
}

} // namespace

bool PageLibraryBinding::Load(const std::filesystem::path& folder) {
    Unload();
    // Only a folder named in full: with an empty name the loader would search
    // its library path for the file, with a relative one the current folder.
    if (!folder.is_absolute()) {
        error_ = "the device folder \"" + folder.string() + "\" is not a full path";
        return false;
    }
    const std::filesystem::path file = folder / kLibraryName;
    // Local: two devices' libraries export the same names.
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* reason = dlerror();
        error_ = reason ? reason : file.string();
        return false;
    }
    error_.clear();
    bind(handle_, "DllPreTranslateMessage", DllPreTranslateMessage);
    bind(handle_, "InitialPageInfo", InitialPageInfo);
    bind(handle_, "ProcessFunction", ProcessFunction);
    bind(handle_, "ProcessParentDef", ProcessParentDef);
    bind(handle_, "SetPreAndNextDev", SetPreAndNextDev);
    bind(handle_, "UnIntialPageInfo", UnIntialPageInfo);
    staysLoaded_ = dlsym(handle_, "TALVEXIT") != nullptr;
    return true;
}

void PageLibraryBinding::Unload() {
    if (UnIntialPageInfo)
        UnIntialPageInfo();
    DllPreTranslateMessage = nullptr;
    InitialPageInfo = nullptr;
    ProcessFunction = nullptr;
    ProcessParentDef = nullptr;
    SetPreAndNextDev = nullptr;
    UnIntialPageInfo = nullptr;
    if (handle_ && !staysLoaded_)
        dlclose(handle_);
    handle_ = nullptr;
    staysLoaded_ = false;
}

} // namespace vornik
