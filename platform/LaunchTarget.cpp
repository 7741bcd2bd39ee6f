#include "LaunchTarget.h"

#include "base/Utf16.h"
#include "platform/DesktopEntry.h"
#include "platform/SearchPath.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace vornik {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kX86Marker = " (x86)";
// Links deeper than the kernel follows are loops.
constexpr int kMaxLinkDepth = 40;

bool pathExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool isSymlink(const fs::path& path) {
    std::error_code error;
    return fs::is_symlink(path, error);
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

std::optional<LaunchTarget> fromDesktopFile(const fs::path& path) {
    auto read = ReadDesktopFile(path);
    if (!read)
        return std::nullopt;
    DesktopEntry& entry = *read;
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

} // namespace

std::optional<LaunchTarget> ResolveLaunchTarget(std::u16string_view programPath) {
    if (programPath.empty() || programPath.find(u'\0') != std::u16string_view::npos)
        return std::nullopt;
    std::string text = utf16ToUtf8(programPath);
    // A bare name is a program in PATH, never a file of whatever folder the
    // service happens to run in.
    if (text.find_first_of("/\\") == std::string::npos) {
        if (auto found = FindInSearchPath(text, ProgramSearchPath()))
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
    if (HasDesktopFileExtension(path) && fs::is_regular_file(path, error))
        return fromDesktopFile(path);
    if (IsExecutableFile(path))
        return LaunchTarget{LaunchTarget::Kind::Program, path.string(), {}, {}};
    if (pathExists(path))
        return LaunchTarget{LaunchTarget::Kind::Document, path.string(), {}, {}};
    return std::nullopt;
}

} // namespace vornik
