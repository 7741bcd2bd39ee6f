#pragma once

#include "config/ServiceConfiguration.h"

#include <cstddef>
#include <optional>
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

// The slot whose links name the foreground program (its executable's file name
// in UTF-8, as /proc gives it). Slots are searched from 0 and each slot's links
// in order; empty links never match. A name that is not valid UTF-8 matches
// nothing.
[[nodiscard]] LinkedSlotMatch FindLinkedSlot(const ProfileLinks& links,
                                             std::string_view foregroundFileName);

} // namespace vornik
