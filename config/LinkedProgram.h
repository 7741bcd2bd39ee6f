#pragma once

#include "config/ServiceConfiguration.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vornik {

// What the foreground program means for the profile links.
struct LinkedSlotMatch {
    // The lowest slot with a link naming the program; set even when it is the
    // slot already active: the caller decides that no switch is needed then.
    std::optional<std::size_t> slot;
    // The on-screen display or "ombra" has the foreground: never switch, even
    // when a profile links it (slot stays empty).
    bool blocked = false;
};

// The file name of a link (a full Windows or Linux path, or a bare name): the
// part after the last '\' or '/' (and after a drive "C:"), empty when the link
// ends with a separator.
[[nodiscard]] std::u16string_view LinkFileName(std::u16string_view link);

// Whether a link names the program with the file name `programName`, without
// regard to case. Linux programs have no extension, so a link "Run.exe" also
// names a program "Run"; a link "Run" does not name a program "Run.exe".
[[nodiscard]] bool LinkNamesProgram(std::u16string_view link, std::u16string_view programName);

// A link as the foreground check compares it: the program it names and, when
// that program is a file that was found, the file's canonical path. Links to
// launchers name the program the launcher starts.
struct ProgramLink {
    std::u16string program; // a path or bare name; its file name is compared, empty names nothing
    std::filesystem::path canonicalPath; // empty: compared by name only
    std::string desktopId; // a link to a desktop file: its id ("org.example.Writer"), else empty
};
using ProgramLinks = std::array<std::array<ProgramLink, kLinkCount>, kProfileSlotCount>;

// The links as they are stored, each naming a program by its file name.
[[nodiscard]] ProgramLinks LinksByFileName(const ProfileLinks& links);

// The slot whose links name the foreground program: its executable's file name
// in UTF-8, as /proc gives it, names it (LinkNamesProgram), and so does its
// path (canonical, as /proc gives it) where a link has a canonical path. Slots
// are searched from 0 and each slot's links in order; empty links never match.
// A name that is not valid UTF-8 matches no link by name.
[[nodiscard]] LinkedSlotMatch
FindLinkedSlot(const ProgramLinks& links, std::string_view foregroundFileName,
               const std::filesystem::path& foregroundExecutable = {});

// The slot whose links name an application known only by its app id (a
// desktop that gives no pid): a link to its desktop file, by the file's id,
// or a link naming its program (as FindLinkedSlot does with the program's
// file name and, when it was found, its canonical path). The lower slot wins.
[[nodiscard]] LinkedSlotMatch
FindLinkedSlotForApplication(const ProgramLinks& links, std::string_view desktopId,
                             std::string_view programFileName,
                             const std::filesystem::path& programPath = {});

} // namespace vornik
