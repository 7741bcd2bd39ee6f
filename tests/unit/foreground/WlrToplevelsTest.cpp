// The bookkeeping of a wlroots compositor's toplevels: what counts is what a
// handle's `done` seals, and the active one is the last that became active.
#include "foreground/WlrToplevels.h"

#include <gtest/gtest.h>

using namespace vornik;

namespace {

constexpr WlrToplevels::Id kEditor = 10;
constexpr WlrToplevels::Id kTerminal = 11;

// A handle as the compositor announces it: every detail, then done.
void announce(WlrToplevels& toplevels, WlrToplevels::Id id, const char* appId, bool activated) {
    toplevels.add(id);
    toplevels.setTitle(id, std::string(appId) + " window");
    toplevels.setAppId(id, appId);
    toplevels.setActivated(id, activated);
    toplevels.done(id);
}

std::string activeAppId(const WlrToplevels& toplevels) {
    const auto window = toplevels.active();
    return window ? window->appId : "<none>";
}

} // namespace

TEST(WlrToplevels, ChangesCountOnlyFromTheHandlesDone) {
    WlrToplevels toplevels;
    toplevels.add(kEditor);
    toplevels.setAppId(kEditor, "org.example.Editor");
    toplevels.setActivated(kEditor, true);
    EXPECT_EQ(toplevels.active(), std::nullopt) << "activated before done";
    toplevels.done(kEditor);
    ASSERT_TRUE(toplevels.active());
    EXPECT_EQ(toplevels.active()->pid, 0);
    EXPECT_EQ(toplevels.active()->appId, "org.example.Editor");

    // An app id and title that change while active are seen at done, together.
    toplevels.setAppId(kEditor, "org.example.Viewer");
    toplevels.setTitle(kEditor, "report.pdf");
    EXPECT_EQ(activeAppId(toplevels), "org.example.Editor");
    toplevels.done(kEditor);
    EXPECT_EQ(toplevels.active()->appId, "org.example.Viewer");
    EXPECT_EQ(toplevels.active()->title, "report.pdf");

    // A state event without activated leaves no active toplevel: unknown.
    toplevels.setActivated(kEditor, false);
    toplevels.done(kEditor);
    EXPECT_EQ(toplevels.active(), std::nullopt);
}

TEST(WlrToplevels, TheLastActivatedWinsWhateverOrderTheHandlesAreToldIn) {
    // Steps of one focus move from the editor to the terminal; the compositor
    // may tell either handle first.
    struct Step {
        WlrToplevels::Id id;
        bool activated;
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
        const char* expected;
    } cases[] = {
        {"the old one lets go first",
         {{kEditor, false}, {kTerminal, true}},
         "org.example.Terminal"},
        {"the new one takes over first",
         {{kTerminal, true}, {kEditor, false}},
         "org.example.Terminal"},
        {"the new one only", {{kTerminal, true}}, "org.example.Terminal"},
        {"the old one lets go, nothing takes over", {{kEditor, false}}, "<none>"},
        {"the focus goes there and back",
         {{kTerminal, true}, {kTerminal, false}},
         "org.example.Editor"},
    };
    for (const auto& c : cases) {
        WlrToplevels toplevels;
        announce(toplevels, kEditor, "org.example.Editor", true);
        announce(toplevels, kTerminal, "org.example.Terminal", false);
        for (const Step& step : c.steps) {
            toplevels.setActivated(step.id, step.activated);
            toplevels.done(step.id);
        }
        EXPECT_EQ(activeAppId(toplevels), c.expected) << c.name;
    }
}

TEST(WlrToplevels, ClosingTheActiveOneLeavesAnotherActiveOrNone) {
    WlrToplevels toplevels;
    announce(toplevels, kEditor, "org.example.Editor", true);
    announce(toplevels, kTerminal, "org.example.Terminal", true);
    toplevels.close(kTerminal);
    EXPECT_EQ(activeAppId(toplevels), "org.example.Editor");
    toplevels.close(kEditor);
    EXPECT_EQ(toplevels.active(), std::nullopt);

    // Events for handles that are gone or never were change nothing.
    toplevels.setActivated(kEditor, true);
    toplevels.done(kEditor);
    EXPECT_EQ(toplevels.active(), std::nullopt);

    // An id reused for a new toplevel starts from nothing.
    toplevels.add(kTerminal);
    toplevels.done(kTerminal);
    EXPECT_EQ(toplevels.active(), std::nullopt);
}
