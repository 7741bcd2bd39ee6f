/*
 * Reads how a process was started from its /proc entry: the first NUL-separated arguments of
 * cmdline, the folder the cwd link points to, and the .flatpak-info file seen through its root.
 * ProcessLaunchOf reads these files and passes their text to three parsers that take plain
 * strings. Each read is capped in size, and a file that cannot be opened gives empty text, so a
 * missing piece leaves only its own field empty.
 */
#include "ProcessLaunch.h"

#include <fstream>
#include <system_error>

namespace vornik {

namespace {

// argv[0], an interpreter's options and the script come first; the rest of a
// long command line is not read.
constexpr std::size_t kArgumentsRead = 4;
constexpr std::streamsize kCommandLineBytes = 16384;
constexpr std::streamsize kFlatpakInfoBytes = 65536;

// Reads in binary mode so the NUL separators of cmdline survive, then shrinks the buffer to the
// count actually read; a short file gives a shorter string and an unopenable one an empty string.
std::string readStart(const std::filesystem::path& file, std::streamsize limit) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        return {};
    std::string text(static_cast<std::size_t>(limit), '\0');
    stream.read(text.data(), limit);
    text.resize(static_cast<std::size_t>(stream.gcount()));
    return text;
}

// Only a regular file is opened, so a folder or device named as an argument is never read; the
// error_code keeps a missing or unreadable path from throwing.
bool startsWithHashBang(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return false;
    return readStart(file, 2) == "#!";
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

} // namespace

// /proc's cmdline ends in a NUL, so the view is empty after the last argument and no empty entry
// is added; a tail without a final NUL is kept as the last argument. For example,
// "sh\0-e\0run.sh\0" with limit 4 gives sh, -e and run.sh.
std::vector<std::string> CommandLineArguments(std::string_view commandLine, std::size_t limit) {
    std::vector<std::string> arguments;
    while (!commandLine.empty() && arguments.size() < limit) {
        const auto end = commandLine.find('\0');
        arguments.emplace_back(commandLine.substr(0, end));
        if (end == std::string_view::npos)
            break;
        commandLine.remove_prefix(end + 1);
    }
    return arguments;
}

std::filesystem::path ScriptArgument(const std::vector<std::string>& arguments,
                                     const std::filesystem::path& folder) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument.empty())
            return {};
        if (argument.front() == '-')
            continue; // an interpreter's option, as in "#!/bin/sh -e"
        std::filesystem::path file(argument);
        if (file.is_relative())
            file = folder / file;
        // Only the first argument that is not an option is checked; if it does not start with #!,
        // the search stops with an empty path.
        return startsWithHashBang(file) ? file.lexically_normal() : std::filesystem::path();
    }
    return {};
}

std::string FlatpakApplicationId(std::string_view info) {
    bool inApplication = false;
    std::string id;
    while (!info.empty()) {
        const auto end = info.find('\n');
        const std::string_view line = trimmed(info.substr(0, end));
        info = end == std::string_view::npos ? std::string_view{} : info.substr(end + 1);
        // Each section header sets the flag again, so name keys in any section other than
        // [Application] are ignored.
        if (line.starts_with('[')) {
            inApplication = line == "[Application]";
            continue;
        }
        if (!inApplication || !line.starts_with("name"))
            continue;
        // "name" alone, not "name-prefix" or a localised "name[de]"
        const std::string_view rest = trimmed(line.substr(4));
        // A later matching name line in [Application] overwrites an earlier one.
        if (rest.starts_with('='))
            id = std::string(trimmed(rest.substr(1)));
    }
    return id;
}

std::optional<ProcessLaunch> ProcessLaunchOf(pid_t pid) {
    if (pid <= 0)
        return std::nullopt;
    const std::filesystem::path process = "/proc/" + std::to_string(pid);
    const std::string commandLine = readStart(process / "cmdline", kCommandLineBytes);
    const auto arguments = CommandLineArguments(commandLine, kArgumentsRead);
    if (arguments.empty())
        return std::nullopt; // gone, not ours, or a kernel thread
    ProcessLaunch launch;
    launch.startedAs = arguments.front();
    std::error_code error;
    // When the cwd link cannot be read, the script stays empty, but argv[0] and the Flatpak id are
    // still read.
    const auto folder = std::filesystem::read_symlink(process / "cwd", error);
    if (!error)
        launch.script = ScriptArgument(arguments, folder);
    launch.flatpakId =
        FlatpakApplicationId(readStart(process / "root/.flatpak-info", kFlatpakInfoBytes));
    return launch;
}

} // namespace vornik
