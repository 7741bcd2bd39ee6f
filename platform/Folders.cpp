#include "Folders.h"

#include <system_error>

namespace vornik {

std::filesystem::path programFolder() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::filesystem::current_path(error) / "";
    return program.parent_path() / "";
}

} // namespace vornik
