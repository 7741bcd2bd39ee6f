/*
 * Picks the file to link for a window. It prefers what the window's process reveals, then the
 * installed launchers that the app id or the X class names.
 */
#include "foreground/ProgramToLink.h"

#include "foreground/ForegroundProcess.h"
#include "foreground/InstalledApplications.h"
#include "platform/ProcessLaunch.h"

#include <string>

namespace vornik {

namespace {

std::optional<std::filesystem::path> launcherOf(const std::string& id,
                                                std::span<const std::filesystem::path> folders) {
    // An empty id, such as a missing Flatpak id or app id, looks nothing up.
    if (id.empty())
        return std::nullopt;
    if (const auto application = FindApplicationByAppId(id, folders))
        return application->desktopFile;
    return std::nullopt;
}

} // namespace

std::optional<std::filesystem::path>
ProgramToLink(const ForegroundWindow& window,
              std::span<const std::filesystem::path> applicationFolders) {
    // A pid of 0 means the owner is unknown, so only the names below are tried.
    if (window.pid != 0) {
        if (const auto launch = ProcessLaunchOf(window.pid)) {
            if (auto launcher = launcherOf(launch->flatpakId, applicationFolders))
                return launcher;
            // A relative script path falls through to the executable.
            if (launch->script.is_absolute())
                return launch->script;
        }
        if (const auto process = ProcessExecutable(window.pid))
            return process->executable;
    }
    if (auto launcher = launcherOf(window.appId, applicationFolders))
        return launcher;
    return launcherOf(window.windowClass, applicationFolders);
}

} // namespace vornik
