#include "pages/LibraryFolder.h"

#include <dlfcn.h>

namespace vornik {

std::filesystem::path libraryFolder() {
    Dl_info info{};
    // Any function of this library names the library's own file.
    if (dladdr(reinterpret_cast<void*>(&libraryFolder), &info) == 0 || !info.dli_fname)
        return {};
    std::filesystem::path file = std::filesystem::absolute(info.dli_fname);
    return file.parent_path() / "";
}

} // namespace vornik
