#include "TemporaryFiles.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string_view>

#include <signal.h>
#include <sys/random.h>
#include <unistd.h>

namespace vornik {

namespace {

constexpr std::string_view kTemporaryPrefix = ".vornik-tmp-";
constexpr std::size_t kUniqueDigits = 16;

// Random where the system gives randomness, else unique within the process;
// the pid makes it unique among the running writers either way.
std::uint64_t uniqueNumber() {
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t number = 0;
    if (::getrandom(&number, sizeof number, GRND_NONBLOCK) != sizeof number)
        number = 0;
    return number ^ counter.fetch_add(1);
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// The writer's pid from a name we give, nothing for any other name. Never 0
// or negative: kill() would take those for process groups.
std::optional<pid_t> writerOf(std::string_view name) {
    if (!name.starts_with(kTemporaryPrefix))
        return std::nullopt;
    name.remove_prefix(kTemporaryPrefix.size());
    long long pid = 0;
    std::size_t digits = 0;
    for (; digits < name.size() && name[digits] >= '0' && name[digits] <= '9'; ++digits) {
        pid = pid * 10 + (name[digits] - '0');
        if (pid > INT_MAX)
            return std::nullopt;
    }
    if (digits == 0 || name[0] == '0' || digits == name.size() || name[digits] != '-')
        return std::nullopt;
    const std::string_view unique = name.substr(digits + 1);
    if (unique.empty() || unique.size() > kUniqueDigits)
        return std::nullopt;
    for (const char c : unique) {
        if (!isHexDigit(c))
            return std::nullopt;
    }
    return static_cast<pid_t>(pid);
}

// A process we may not signal still runs; only "no such process" means gone.
bool runs(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno != ESRCH;
}

} // namespace

std::string temporaryFileName() {
    char unique[kUniqueDigits + 1];
    std::snprintf(unique, sizeof unique, "%016llx",
                  static_cast<unsigned long long>(uniqueNumber()));
    std::string name(kTemporaryPrefix);
    name.append(std::to_string(::getpid())).append("-").append(unique);
    return name;
}

void removeStaleTemporaryFiles(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::directory_iterator entries(folder.empty() ? "." : folder, error);
    for (const std::filesystem::directory_iterator end; !error && entries != end;
         entries.increment(error)) {
        const std::optional<pid_t> writer = writerOf(entries->path().filename().native());
        if (!writer || runs(*writer))
            continue;
        // Only regular files are ever ours.
        std::error_code ignored;
        if (entries->symlink_status(ignored).type() == std::filesystem::file_type::regular)
            std::filesystem::remove(entries->path(), ignored);
    }
}

} // namespace vornik
