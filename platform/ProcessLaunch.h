#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

namespace vornik {

// How a process was started, beyond the program file it runs: the names a
// user may have linked when that file is not the one they know. A wrapper
// script that ends in `exec -a "$0" real-program` leaves its own path in
// argv[0]; a script run through its #! line has the interpreter as program
// and the script among the first arguments; a Flatpak application runs its
// program under its application id.
struct ProcessLaunch {
    std::filesystem::path startedAs; // argv[0]: a path, or a name as looked up along PATH
    std::filesystem::path script;    // the script an interpreter runs; empty for other programs
    std::string flatpakId;           // "org.example.Writer" in a Flatpak sandbox, else empty

    friend bool operator==(const ProcessLaunch&, const ProcessLaunch&) = default;
};

// From /proc: empty when the process is gone or not ours to inspect.
[[nodiscard]] std::optional<ProcessLaunch> ProcessLaunchOf(pid_t pid);

// The pieces, apart from /proc.

// The arguments of a NUL-separated command line, at most `limit` of them.
[[nodiscard]] std::vector<std::string> CommandLineArguments(std::string_view commandLine,
                                                            std::size_t limit);
// The script among the arguments: the first argument after argv[0] that is not
// an option, when it names a file (relative ones from `folder`) starting with
// "#!". A program's ordinary first argument is not a script.
[[nodiscard]] std::filesystem::path ScriptArgument(const std::vector<std::string>& arguments,
                                                   const std::filesystem::path& folder);
// The application id in a sandbox's .flatpak-info: `name` of [Application].
[[nodiscard]] std::string FlatpakApplicationId(std::string_view info);

} // namespace vornik
