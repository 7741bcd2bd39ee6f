// What sway's recorded trees and window events say about the focus.
#include "foreground/SwayFocus.h"

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

using namespace vornik;

namespace {

std::string recorded(const char* name) {
    // SWAY_RECORDINGS is a build-time define naming the folder of recorded sway output.
    std::ifstream file(std::string(SWAY_RECORDINGS) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // A missing or unreadable file yields empty text, and this check names the file when that
    // happens.
    EXPECT_FALSE(text.str().empty()) << name;
    return text.str();
}

} // namespace

// The Wayland window has an app id but no class. The XWayland window has the reverse, with an
// empty app id and the class "OldGame". An empty workspace and truncated JSON must both give no
// window.
TEST(SwayFocus, TheFocusedWindowOfATree) {
    const struct {
        const char* file;
        std::optional<SwayWindow> expected;
    } cases[] = {
        {"tree-focused-wayland.json",
         SwayWindow{7, {4242, "org.example.Writer", "Report - Writer", ""}}},
        {"tree-focused-xwayland-floating.json", SwayWindow{9, {5150, "", "Old Game", "OldGame"}}},
        {"tree-focused-empty-workspace.json", std::nullopt},
        {"event-truncated.json", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto found = FocusedWindowInTree(recorded(c.file));
        // Checked with ASSERT, so the dereferences below run only when both sides have a value.
        ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.file;
        if (!found)
            continue;
        EXPECT_EQ(found->id, c.expected->id) << c.file;
        EXPECT_EQ(found->window, c.expected->window) << c.file;
    }
}

TEST(SwayFocus, WindowEvents) {
    const struct {
        const char* file;
        const char* change;
        bool focused;
        SwayWindow container;
    } cases[] = {
        {"event-focus.json", "focus", true, {6, {4100, "org.example.Terminal", "Terminal", ""}}},
        {"event-title.json",
         "title",
         true,
         {7, {4242, "org.example.Writer", "Letter - Writer", ""}}},
        {"event-close.json",
         "close",
         false,
         {7, {4242, "org.example.Writer", "Letter - Writer", ""}}},
        // Every field of the wrong type: read as absent, never trusted.
        {"event-focus-mistyped.json", "focus", false, {0, {0, "", "", ""}}},
    };
    for (const auto& c : cases) {
        const auto event = ParseSwayWindowEvent(recorded(c.file));
        ASSERT_TRUE(event) << c.file;
        EXPECT_EQ(event->change, c.change) << c.file;
        EXPECT_EQ(event->focused, c.focused) << c.file;
        EXPECT_EQ(event->container.id, c.container.id) << c.file;
        EXPECT_EQ(event->container.window, c.container.window) << c.file;
    }
}

TEST(SwayFocus, GarbageGivesNothing) {
    // The result is 5000 nested objects that are never closed; both parsers must return nothing
    // for input this deep.
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += R"({"type":"con","nodes":[)";
    // This list covers empty and non-JSON input, JSON of the wrong shape, a change that is not a
    // string, a container that is an array, deep nesting, and a NUL byte inside the text. The NUL
    // case passes an explicit length so the string keeps the byte, which the plain const char*
    // constructor would stop at.
    const std::string cases[] = {
        recorded("event-truncated.json"),
        "",
        "not json at all",
        "[1,2,3]",
        R"({"change":"focus"})",
        R"({"change":5,"container":{}})",
        R"({"change":"focus","container":[]})",
        deep,
        std::string("{\"change\":\"focus\",\0\"container\":{}}", 33),
    };
    for (const std::string& c : cases) {
        // Only the first 40 characters go into a failure message, which keeps the deep case
        // readable.
        EXPECT_EQ(ParseSwayWindowEvent(c), std::nullopt) << c.substr(0, 40);
        EXPECT_EQ(FocusedWindowInTree(c), std::nullopt) << c.substr(0, 40);
    }
}
