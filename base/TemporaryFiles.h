#pragma once

#include <filesystem>
#include <string>

namespace vornik {

// The atomic writer's temporary files: ".vornik-tmp-<pid>-<random hex>" in the
// folder of the file they replace. The name is short whatever the final name,
// so it fits wherever the final name fits, and it is recognisably ours. The
// pid tells the leftovers of a writer that crashed from the work of a live one.

// A fresh temporary file name (no folder) for this process.
[[nodiscard]] std::string temporaryFileName();

// Removes the temporary files in folder whose writer no longer runs. Files of
// a running writer, and anything not named as ours, stay.
void removeStaleTemporaryFiles(const std::filesystem::path& folder);

} // namespace vornik
