#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vornik {

// What a launch key starts: a program with its arguments, started without a
// shell, or a document (or URL) opened with the desktop's default handler.
struct LaunchTarget {
    enum class Kind { Program, Document };
    Kind kind = Kind::Program;
    std::string program; // the program, or the document's path or URL (UTF-8)
    std::vector<std::string> arguments;
    std::string workingFolder; // empty: wherever the starter runs
};

// Resolves a launch key's program path (as stored in its key record; it may be
// a Windows-style path with '\' separators):
// - a symbolic link is followed to its target, and a desktop file (.desktop)
//   gives the program and arguments of its Exec line (or the URL of a link
//   entry); when such a target does not exist and holds " (x86)", every
//   " (x86)" is removed, for paths carried over from 64-bit Windows;
// - an executable file is started, anything else that exists is opened as a
//   document; a bare name is looked up in PATH.
// Empty when there is nothing to start (empty path, missing file, a desktop
// file without a usable Exec).
[[nodiscard]] std::optional<LaunchTarget> ResolveLaunchTarget(std::u16string_view programPath);

} // namespace vornik
