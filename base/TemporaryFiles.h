#pragma once

#include <string>

namespace vornik {

// The atomic writer's temporary files: ".vornik-tmp-<pid>-<random hex>" in the
// folder of the file they replace. The name is short whatever the final name,
// so it fits wherever the final name fits, and it is recognisably ours.

// A fresh temporary file name (no folder) for this process.
[[nodiscard]] std::string temporaryFileName();

} // namespace vornik
