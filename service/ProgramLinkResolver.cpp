#include "ProgramLinkResolver.h"

#include "base/Utf16.h"
#include "foreground/Foreground.h"
#include "platform/DesktopEntry.h"
#include "platform/SearchPath.h"

#include <filesystem>
#include <optional>

namespace vornik {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> canonicalFile(const fs::path& path) {
    std::error_code error;
    fs::path canonical = fs::canonical(path, error);
    if (error)
        return std::nullopt;
    return canonical;
}

// The desktop file of a link to a launcher: the link itself, or the target of
// a symbolic link, as the program chooser keeps links unresolved. Empty when
// the link is not one; an empty path for a launcher named by a relative path,
// which would be looked up wherever the service runs.
std::optional<fs::path> launcherFile(std::u16string_view link) {
    const fs::path path = utf16ToUtf8(link);
    if (HasDesktopFileExtension(utf16ToUtf8(LinkFileName(link))))
        return path.is_absolute() ? path : fs::path();
    std::error_code error;
    if (!path.is_absolute() || !fs::is_symlink(path, error))
        return std::nullopt;
    auto target = canonicalFile(path);
    if (!target || !HasDesktopFileExtension(*target))
        return std::nullopt;
    return target;
}

// What a launcher starts; nothing when its file cannot be read or names no program.
ProgramLink launcherProgram(const fs::path& desktopFile, std::string_view searchPath) {
    const auto entry = ReadDesktopFile(desktopFile);
    if (!entry)
        return {};
    const auto program = DesktopEntryProgram(*entry);
    if (!program || !isValidUtf8(*program))
        return {};
    ProgramLink link{utf8ToUtf16(*program), {}, {}};
    const fs::path path = *program;
    const auto file =
        path.is_absolute() ? std::optional<fs::path>(path) : FindInSearchPath(*program, searchPath);
    if (file)
        link.canonicalPath = canonicalFile(*file).value_or(fs::path());
    return link;
}

} // namespace

ProgramLinks ResolveProgramLinks(const ProfileLinks& links, std::string_view searchPath) {
    ProgramLinks programs = LinksByFileName(links);
    for (auto& slot : programs) {
        for (ProgramLink& link : slot) {
            if (const auto desktopFile = launcherFile(link.program)) {
                link = launcherProgram(*desktopFile, searchPath);
                // Its id, for desktops that name a window's application only by it.
                link.desktopId = desktopFile->stem().string();
            }
        }
    }
    return programs;
}

} // namespace vornik
