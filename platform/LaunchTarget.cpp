#include "LaunchTarget.h"

#include "base/Utf16.h"
#include "platform/DesktopEntry.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace vornik {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kX86Marker = " (x86)";
constexpr std::string_view kDesktopFileExtension = ".desktop";
// Links deeper than the kernel follows are loops.
constexpr int kMaxLinkDepth = 40;
// A desktop file is a few kilobytes; anything far larger is not one.
constexpr std::uintmax_t kMaxDesktopFileBytes = 1 << 20;
constexpr const char* kDefaultSearchPath = "/usr/local/bin:/usr/bin:/bin";

bool pathExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool isSymlink(const fs::path& path) {
    std::error_code error;
    return fs::is_symlink(path, error);
}

bool isExecutableFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

// Follows a chain of symbolic links to the path at its end, which may not exist.
fs::path followLinks(fs::path path) {
    for (int depth = 0; depth < kMaxLinkDepth && isSymlink(path); ++depth) {
        std::error_code error;
        const fs::path target = fs::read_symlink(path, error);
        if (error)
            break;
        path = (path.parent_path() / target).lexically_normal();
    }
    return path;
}

std::string withoutX86(std::string path) {
    for (auto at = path.find(kX86Marker); at != std::string::npos; at = path.find(kX86Marker, at))
        path.erase(at, kX86Marker.size());
    return path;
}

// A shortcut's target that is missing and lies under "... (x86)" is taken from
// the same place without it.
std::string targetOrWithoutX86(std::string target) {
    if (target.find(kX86Marker) == std::string::npos || pathExists(target))
        return target;
    return withoutX86(std::move(target));
}

bool hasDesktopFileExtension(const fs::path& path) {
    const std::string extension = path.extension().string();
    return std::equal(extension.begin(), extension.end(), kDesktopFileExtension.begin(),
                      kDesktopFileExtension.end(), [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) == b;
                      });
}

std::optional<std::string> readSmallFile(const fs::path& path) {
    std::error_code error;
    const auto size = fs::file_size(path, error);
    if (error || size > kMaxDesktopFileBytes)
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::optional<LaunchTarget> fromDesktopFile(const fs::path& path) {
    const auto text = readSmallFile(path);
    if (!text)
        return std::nullopt;
    DesktopEntry entry = ParseDesktopEntry(*text, path.string());
    if (entry.type == "Link") {
        if (entry.url.empty())
            return std::nullopt;
        return LaunchTarget{LaunchTarget::Kind::Document, entry.url, {}, {}};
    }
    if (entry.command.empty() || (!entry.type.empty() && entry.type != "Application"))
        return std::nullopt;
    LaunchTarget target;
    target.program = std::move(entry.command.front());
    // A bare program name is found in PATH by the starter.
    if (target.program.find('/') != std::string::npos)
        target.program = targetOrWithoutX86(std::move(target.program));
    target.arguments.assign(std::make_move_iterator(entry.command.begin() + 1),
                            std::make_move_iterator(entry.command.end()));
    target.workingFolder = std::move(entry.workingFolder);
    return target;
}

std::optional<fs::path> findInSearchPath(std::string_view name) {
    const char* variable = std::getenv("PATH");
    std::string_view folders = variable != nullptr ? variable : kDefaultSearchPath;
    while (true) {
        const auto colon = folders.find(':');
        const std::string_view folder = folders.substr(0, colon);
        // An empty entry means the current folder, which a service must not search.
        if (!folder.empty()) {
            fs::path candidate = fs::path(folder) / name;
            if (isExecutableFile(candidate))
                return candidate;
        }
        if (colon == std::string_view::npos)
            return std::nullopt;
        folders.remove_prefix(colon + 1);
    }
}

} // namespace

std::optional<LaunchTarget> ResolveLaunchTarget(std::u16string_view programPath) {
    if (programPath.empty() || programPath.find(u'\0') != std::u16string_view::npos)
        return std::nullopt;
    std::string text = utf16ToUtf8(programPath);
    // A bare name is a program in PATH, never a file of whatever folder the
    // service happens to run in.
    if (text.find_first_of("/\\") == std::string::npos) {
        if (auto found = findInSearchPath(text))
            return LaunchTarget{LaunchTarget::Kind::Program, found->string(), {}, {}};
        return std::nullopt;
    }
    fs::path path = text;
    std::error_code error;
    if (!fs::exists(fs::symlink_status(path, error)) && text.find('\\') != std::string::npos) {
        std::replace(text.begin(), text.end(), '\\', '/');
        path = text;
    }
    if (!fs::exists(fs::symlink_status(path, error)))
        return std::nullopt;

    if (isSymlink(path))
        path = targetOrWithoutX86(followLinks(path).string());
    if (hasDesktopFileExtension(path) && fs::is_regular_file(path, error))
        return fromDesktopFile(path);
    if (isExecutableFile(path))
        return LaunchTarget{LaunchTarget::Kind::Program, path.string(), {}, {}};
    if (pathExists(path))
        return LaunchTarget{LaunchTarget::Kind::Document, path.string(), {}, {}};
    return std::nullopt;
}

} // namespace vornik
