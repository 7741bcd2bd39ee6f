#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vornik {

// Files that are read whole and replaced whole, so that no reader and no crash
// ever sees a torn file: the new content goes to a temporary file in the same
// folder, is flushed to the disk, and is renamed over the old file.

// Files larger than this are never loaded: a settings file of that size is
// damaged or not ours, and reading it would only cost memory.
inline constexpr std::uintmax_t kMaxWholeFileBytes = 64u * 1024u * 1024u;

enum class WholeFileStatus { Read, Missing, TooLarge, Unreadable };

struct WholeFile {
    WholeFileStatus status = WholeFileStatus::Missing;
    std::string bytes;
};

// Reads a regular file completely; anything else (a folder, a FIFO, a device)
// is Unreadable, found so without waiting on it.
[[nodiscard]] WholeFile readWholeFile(const std::filesystem::path& path,
                                      std::uintmax_t maxBytes = kMaxWholeFileBytes);

// The same into storage of the caller's choice, so that a UTF-16 file can be
// read straight into 16-bit units: storage(n) must return room for n bytes
// (keeping the bytes already read). `length` receives the number of bytes read.
[[nodiscard]] WholeFileStatus readWholeFileInto(const std::filesystem::path& path,
                                                std::uintmax_t maxBytes,
                                                const std::function<char*(std::size_t)>& storage,
                                                std::size_t& length);

// Replaces (or creates) the file at path with bytes. The temporary file is
// removed when anything fails, and the old file is then left as it was. An
// existing file keeps its permission bits; a symbolic link is followed, so the
// file it points to is replaced and the link stays. A folder, a FIFO, a device
// or a socket at the path is never replaced. Temporary files left in the
// folder by writers that have ended are removed first. Returns false on failure.
bool replaceFileAtomically(const std::filesystem::path& path, std::string_view bytes);

} // namespace vornik
