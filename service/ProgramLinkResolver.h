#pragma once

#include "config/LinkedProgram.h"
#include "config/ServiceConfiguration.h"

#include <string_view>

namespace vornik {

// The profile links as the foreground check compares them. An ordinary link
// names a program by its file name, exactly as stored. A link to a desktop
// file (an absolute path whose name, or whose symbolic link's target, ends in
// ".desktop") names the program its Exec starts (DesktopEntryProgram); a bare
// name found along `searchPath` adds that file's canonical path, and so does
// an absolute program that exists. A link to a desktop file also keeps the
// file's id (its name without ".desktop"), even when the file names nothing
// that runs. A launcher that is missing, unreadable, not an application or
// without a program names no program.
//
// Reads every linked desktop file once: the service calls it when it reads
// the links, not on each foreground check.
[[nodiscard]] ProgramLinks ResolveProgramLinks(const ProfileLinks& links,
                                               std::string_view searchPath);

} // namespace vornik
