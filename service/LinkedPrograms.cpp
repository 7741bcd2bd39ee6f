// Switching profiles when a linked program comes to the foreground, and
// starting the program of a launch key.
#include "base/Utf16.h"
#include "config/LinkedProgram.h"
#include "foreground/Foreground.h"
#include "platform/LaunchTarget.h"
#include "platform/ProcessLaunch.h"
#include "platform/ProcessLauncher.h"
#include "platform/SearchPath.h"
#include "platform/Trace.h"
#include "service/HidWnd.h"
#include "service/ProgramLinkResolver.h"

#include <chrono>
#include <filesystem>
#include <system_error>

namespace vornik {

namespace {

// A started program gets a moment before the service handles the next key.
constexpr std::chrono::milliseconds kAfterProgramStart{5};
constexpr std::chrono::milliseconds kForegroundCheckPeriod{2000};

} // namespace

void CHidWnd::ResolveLinkedPrograms() {
    // PATH as the service was started with it, as for the programs it starts.
    linkedPrograms_ = ResolveProgramLinks(links_, ProgramSearchPath());
}

void CHidWnd::WatchForeground(bool plugged) {
    watchingForeground_ = plugged;
    if (!plugged || !foreground_) {
        stopTimer(kForegroundTimer);
        return;
    }
    if (!foreground_->pushesChanges()) {
        setTimer(kForegroundTimer, kForegroundCheckPeriod);
        return;
    }
    CheckForegroundProgram(); // a pushing source tells only of the next change
}

void CHidWnd::CheckForegroundProgram() {
    const auto window = foreground_ ? foreground_->current() : std::nullopt;
    if (!window)
        return; // no desktop, no focused window, or one the desktop hides
    LinkedSlotMatch match;
    std::string program;
    if (window->pid != 0) {
        const auto foreground = ProcessExecutable(window->pid);
        if (!foreground)
            return; // gone already, or not ours to inspect
        program = foreground->fileName;
        match = FindLinkedSlot(linkedPrograms_, foreground->fileName, foreground->executable);
        if (!match.slot && !match.blocked)
            match = LaunchSlot(window->pid, program);
    } else if (!window->appId.empty()) {
        match = ApplicationSlot(window->appId, program);
    } else {
        return; // nothing to match by
    }
    if (match.blocked || !match.slot || *match.slot == settings_.ProfileIndex)
        return;
    const auto slot = static_cast<std::int64_t>(*match.slot);
    qCDebug(lcService) << "foreground program" << program.c_str() << "is linked to slot" << slot;
    commands_.SelectProfile(slot); // the switch is made even if the keyboard fails it
    ActivateProfile(slot, false);
}

LinkedSlotMatch CHidWnd::LaunchSlot(pid_t pid, std::string& program) const {
    const auto launch = ProcessLaunchOf(pid);
    if (!launch)
        return {};
    LinkedSlotMatch best;
    auto take = [&](const LinkedSlotMatch& match, const std::string& name) {
        best.blocked = best.blocked || match.blocked;
        if (match.slot && (!best.slot || *match.slot < *best.slot)) {
            best.slot = match.slot;
            program = name;
        }
    };
    for (const auto& path : {launch->startedAs, launch->script}) {
        if (path.empty())
            continue;
        // A bare name was looked up along PATH when the program started.
        const auto file = path.has_parent_path()
                              ? std::optional(path)
                              : FindInSearchPath(path.string(), ProgramSearchPath());
        std::filesystem::path executable;
        if (file && file->is_absolute()) {
            std::error_code error;
            executable = std::filesystem::canonical(*file, error);
        }
        take(FindLinkedSlot(linkedPrograms_, path.filename().string(), executable),
             path.filename().string());
    }
    if (!launch->flatpakId.empty())
        take(FindLinkedSlotForApplication(linkedPrograms_, launch->flatpakId, launch->flatpakId),
             launch->flatpakId);
    if (best.blocked)
        best.slot.reset();
    return best;
}

LinkedSlotMatch CHidWnd::ApplicationSlot(const std::string& appId, std::string& program) const {
    // An app id that no installed file claims is taken as the desktop id and
    // program name it usually is.
    const auto application = FindApplicationByAppId(appId, ApplicationFolders());
    if (!application) {
        program = appId;
        return FindLinkedSlotForApplication(linkedPrograms_, appId, appId);
    }
    const std::filesystem::path path = application->program;
    program = path.filename().string();
    std::filesystem::path executable;
    const auto file = path.is_absolute()
                          ? std::optional(path)
                          : FindInSearchPath(application->program, ProgramSearchPath());
    if (file) {
        std::error_code error;
        executable = std::filesystem::canonical(*file, error);
    }
    return FindLinkedSlotForApplication(linkedPrograms_, application->desktopId, program,
                                        executable);
}

void CHidWnd::LaunchKeyProgram(std::size_t keyIndex) {
    const auto path = fieldText(settings_.active.keys[keyIndex].programPath);
    if (path.empty())
        return;
    // A missing program or one that cannot start is not reported.
    if (const auto target = ResolveLaunchTarget(path); target && startLaunchTarget(*target))
        context_.clock->sleepFor(kAfterProgramStart);
}

} // namespace vornik
