/*
 * Helpers shared by the keys tests: fresh folders under the test's config home, raw file writes,
 * parsing a markup document, environment variables set for a scope, and waiting for
 * XkbLayoutEvents to report a layout change. Failures are reported through gtest checks inside the
 * helpers, so they appear in the calling test.
 */
#pragma once

#include "keys/XkbLayoutEvents.h"
#include "markup/MarkupDoc.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <poll.h>

namespace vornik::test {

// A fresh folder inside the test's own $XDG_CONFIG_HOME.
inline std::filesystem::path freshFolder(const std::string& name) {
    // Without XDG_CONFIG_HOME the check fails but the test goes on, falling back to /tmp.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    EXPECT_NE(config, nullptr) << "tests run under the isolating wrapper";
    const auto folder = std::filesystem::path(config != nullptr ? config : "/tmp") / name;
    // Anything left from an earlier call is wiped, so asking twice for one name empties the folder
    // again.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

inline void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    // Binary mode with truncation writes exactly the view's bytes, embedded NULs included; a file
    // that cannot be opened gets nothing and reports nothing.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A description document parsed from UTF-8 text.
inline void setDocument(MarkupDoc& doc, std::string_view utf8) {
    // ASSERT in a void helper returns only from the helper, so the document is not parsed after a
    // failed load, but the caller goes on.
    ASSERT_TRUE(doc.LoadBytes(utf8));
    doc.Parse();
}

// Sets an environment variable for the life of the object.
class ScopedEnvironment {
public:
    // The previous value is saved before it is overwritten, so the destructor can restore it or
    // unset the variable if it was absent.
    ScopedEnvironment(const char* name, const char* value)
        : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
            hadOld_ = true;
        }
        set(value);
    }
    ~ScopedEnvironment() { set(hadOld_ ? old_.c_str() : nullptr); }
    // Copies are deleted so that the old value is restored exactly once.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    void set(const char* value) {
        if (value != nullptr) {
            ::setenv(name_, value, 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Held as a pointer and not copied: the name must outlive the object, as string literals do.
    const char* name_;
    std::string old_;
    bool hadOld_ = false;
};

// Whether news of a layout change arrive within a time limit.
inline bool layoutNewsWithin(XkbLayoutEvents& events, std::chrono::milliseconds limit) {
    // The changes are taken before the time is checked, so news that is already waiting counts
    // even when the limit has run out. Each poll waits at most for the time left; a wake without
    // news only loops back to check again.
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (events.takeChanges())
            return true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd socket{events.fileDescriptor(), POLLIN, 0};
        ::poll(&socket, 1, static_cast<int>(left.count()));
    }
}

} // namespace vornik::test
