#include "TemporaryFiles.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string_view>

#include <sys/random.h>
#include <unistd.h>

namespace vornik {

namespace {

constexpr std::string_view kTemporaryPrefix = ".vornik-tmp-";

// Random where the system gives randomness, else unique within the process;
// the pid makes it unique among the running writers either way.
std::uint64_t uniqueNumber() {
    static std::atomic<std::uint64_t> counter{0};
    std::uint64_t number = 0;
    if (::getrandom(&number, sizeof number, GRND_NONBLOCK) != sizeof number)
        number = 0;
    return number ^ counter.fetch_add(1);
}

} // namespace

std::string temporaryFileName() {
    char unique[17];
    std::snprintf(unique, sizeof unique, "%016llx",
                  static_cast<unsigned long long>(uniqueNumber()));
    std::string name(kTemporaryPrefix);
    name.append(std::to_string(::getpid())).append("-").append(unique);
    return name;
}

} // namespace vornik
