/*
 * Finds the installed desktop file that a window's app id names. installedApplications walks each
 * application folder recursively, with the depth capped. It turns each .desktop file's path into
 * an id and keeps only the first file for each id. It reads Application entries into candidates
 * that also carry their StartupWMClass and TryExec file name. FindApplicationByAppId tries four
 * fields in a fixed order, first exactly and then ignoring ASCII case, and returns the first
 * candidate that matches; candidates keep folder order, so an earlier folder wins.
 * ApplicationFolders builds that folder list from the XDG variables.
 */
#include "InstalledApplications.h"

#include "foreground/DesktopProgram.h"
#include "platform/DesktopEntry.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <system_error>

namespace vornik {

namespace fs = std::filesystem;

namespace {

// Desktop folders are shallow; deeper is a loop of links or not ours.
constexpr int kMaxFolderDepth = 4;

// An unset variable reads as empty, so callers treat unset and empty alike.
std::string variable(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// Different lengths never match; only A-Z are lowered, by adding 32, so UTF-8 and other bytes
// compare as they are.
bool sameIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        const auto lower = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        };
        return lower(x) == lower(y);
    });
}

// The application plus the two fields used only for matching.
struct Candidate {
    InstalledApplication application;
    std::string startupWmClass;
    std::string tryExecName;
};

// Every application desktop file of the folders, the first of each id only.
std::vector<Candidate> installedApplications(std::span<const fs::path> folders) {
    std::vector<Candidate> found;
    // An id enters here before its file is read, so a later folder's file with the same id stays
    // hidden even when this one is unreadable or not an Application.
    std::set<std::string> seen;
    for (const fs::path& folder : folders) {
        std::error_code error;
        // A missing folder sets `error`, and the loop condition then ends at once with nothing
        // found.
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied,
                                            error);
        // A failing increment ends the walk of this folder, keeping the candidates found so far.
        for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
            // Entries at depth 4 are still visited, but a folder there is not entered.
            if (it.depth() >= kMaxFolderDepth)
                it.disable_recursion_pending();
            if (!HasDesktopFileExtension(it->path()))
                continue;
            // For example, folder/kde/org.example.Writer.desktop becomes "kde/org.example.Writer"
            // and then "kde-org.example.Writer".
            std::string id = it->path().lexically_relative(folder).replace_extension().string();
            std::ranges::replace(id, '/', '-');
            if (!seen.insert(id).second)
                continue;
            const auto entry = ReadDesktopFile(it->path());
            if (!entry || entry->type != "Application")
                continue;
            Candidate candidate;
            candidate.application.desktopId = std::move(id);
            candidate.application.desktopFile = it->path();
            // An empty program is skipped by the third rule.
            candidate.application.program = DesktopEntryProgram(*entry).value_or(std::string());
            candidate.startupWmClass = entry->startupWmClass;
            // "/usr/bin/writer" gives "writer"; an empty TryExec gives an empty name, which never
            // matches.
            candidate.tryExecName = fs::path(entry->tryExec).filename().string();
            found.push_back(std::move(candidate));
        }
    }
    return found;
}

} // namespace

std::vector<fs::path> ApplicationFolders() {
    std::vector<fs::path> folders;
    std::string dataHome = variable("XDG_DATA_HOME");
    if (dataHome.empty() && !variable("HOME").empty())
        dataHome = variable("HOME") + "/.local/share";
    if (!dataHome.empty())
        folders.push_back(fs::path(dataHome) / "applications");
    std::string dataDirs = variable("XDG_DATA_DIRS");
    // The XDG default for an unset or empty XDG_DATA_DIRS.
    if (dataDirs.empty())
        dataDirs = "/usr/local/share:/usr/share";
    std::string_view rest = dataDirs;
    // Empty pieces are skipped: "/a::/b:" gives /a/applications and /b/applications.
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        if (!folder.empty())
            folders.push_back(fs::path(folder) / "applications");
        rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    }
    return folders;
}

std::optional<InstalledApplication> FindApplicationByAppId(std::string_view appId,
                                                           std::span<const fs::path> folders) {
    if (appId.empty())
        return std::nullopt;
    // Every call reads all desktop files again; nothing is cached.
    const std::vector<Candidate> candidates = installedApplications(folders);
    using Field = std::string_view (*)(const Candidate&);
    const Field rules[] = {
        [](const Candidate& c) -> std::string_view { return c.application.desktopId; },
        [](const Candidate& c) -> std::string_view { return c.startupWmClass; },
        [](const Candidate& c) -> std::string_view {
            // The part of the program after its last '/'.
            const std::string_view program = c.application.program;
            const auto slash = program.rfind('/');
            return slash == std::string_view::npos ? program : program.substr(slash + 1);
        },
        [](const Candidate& c) -> std::string_view { return c.tryExecName; },
    };
    // Case is the outer loop, so an exact match by any rule beats a case-blind match by the first
    // rule.
    for (const bool ignoreCase : {false, true}) {
        for (const Field field : rules) {
            for (const Candidate& candidate : candidates) {
                const std::string_view value = field(candidate);
                if (!value.empty() &&
                    (ignoreCase ? sameIgnoringAsciiCase(value, appId) : value == appId))
                    return candidate.application;
            }
        }
    }
    return std::nullopt;
}

} // namespace vornik
