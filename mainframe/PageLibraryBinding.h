#pragma once

#include "pages/PageExports.h"

#include <filesystem>
#include <string>

namespace vornik {

// A device's page library Setting.so, opened from its folder, with the six
// exports the frame calls (each null when the library lacks it). A library
// exporting "TALVEXIT" asks to stay loaded: unloading then only forgets it.
class PageLibraryBinding {
public:
    PageLibraryBinding() = default;
    ~PageLibraryBinding() { Unload(); }
    PageLibraryBinding(const PageLibraryBinding&) = delete;
    PageLibraryBinding& operator=(const PageLibraryBinding&) = delete;

    // Opens <folder>/Setting.so. A folder that is not a full path, and a
    // file that is missing or not a library, bind nothing; the reason is
    // kept for the trace.
    bool Load(const std::filesystem::path& folder);
    // Calls UnIntialPageInfo, forgets the exports and closes the library.
    void Unload();

    [[nodiscard]] bool loaded() const { return handle_ != nullptr; }
    [[nodiscard]] const std::string& error() const { return error_; }

    DllPreTranslateMessageFn DllPreTranslateMessage = nullptr;
    InitialPageInfoFn InitialPageInfo = nullptr;
    ProcessFunctionFn ProcessFunction = nullptr;
    ProcessParentDefFn ProcessParentDef = nullptr;
    SetPreAndNextDevFn SetPreAndNextDev = nullptr;
    UnIntialPageInfoFn UnIntialPageInfo = nullptr;

private:
    void* handle_ = nullptr;
    bool staysLoaded_ = false;
    std::string error_;
};

} // namespace vornik
