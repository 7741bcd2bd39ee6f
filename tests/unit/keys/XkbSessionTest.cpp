#include "KeysTestSupport.h"
#include "keys/KeyConversion.h"
#include "keys/XkbKeyboardLayout.h"

#include <csignal>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

extern char** environ;

using namespace vornik;

namespace {

pid_t spawn(std::vector<std::string> arguments, const posix_spawn_file_actions_t* actions) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    return pid;
}

int run(std::vector<std::string> arguments) {
    const pid_t pid = spawn(std::move(arguments), nullptr);
    int status = -1;
    if (pid > 0) {
        waitpid(pid, &status, 0);
    }
    return status;
}

// A private X server for one test: the layout read through the display must
// follow what is set on that server.
class XkbSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        // Without -noreset the server resets when setxkbmap, its only client,
        // disconnects, and a connection made during the reset fails.
        server_ = spawn({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-screen", "0",
                         "320x240x24"},
                        &actions);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        ASSERT_GT(server_, 0) << "Xvfb is needed (scripts/setup.sh installs it)";
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        display_ = ":" + number;
        displayVariable_.set(display_.c_str());
    }

    void TearDown() override {
        if (server_ > 0) {
            kill(server_, SIGTERM);
            waitpid(server_, nullptr, 0);
        }
    }

    void setLayout(const char* layouts) {
        ASSERT_EQ(run({"setxkbmap", "-display", display_, "-layout", layouts}), 0);
    }

    // Locks a group as a layout switch key would.
    void lockGroup(std::uint8_t group) {
        xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(c), 0);
        xcb_discard_reply(c, xcb_xkb_use_extension(c, 1, 0).sequence);
        xcb_void_cookie_t cookie = xcb_xkb_latch_lock_state_checked(
            c, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, static_cast<xcb_xkb_group_t>(group), 0, 0, 0);
        EXPECT_EQ(xcb_request_check(c, cookie), nullptr);
        xcb_disconnect(c);
    }

    test::ScopedEnvironment displayVariable_{"DISPLAY", nullptr};
    test::ScopedEnvironment layoutVariable_{"XKB_DEFAULT_LAYOUT", "de"}; // must not be used
    pid_t server_ = -1;
    std::string display_;
};

} // namespace

TEST_F(XkbSessionTest, FollowsTheServersKeymapAndGroupAtEachCall) {
    setLayout("us");
    XkbKeyboardLayout layout(XkbKeyboardLayout::Source::Session);
    ASSERT_TRUE(layout.readsDisplay());
    ASSERT_TRUE(layout.hasKeymap());
    EXPECT_EQ(KeyCodeToVirtualKey(0x1C, layout), 'Y'); // not the environment's German Z
    setLayout("fr");
    EXPECT_EQ(KeyCodeToVirtualKey(0x14, layout), 'A');
    EXPECT_EQ(layout.characterWithCapsLock('1'), U'&');
    setLayout("us,fr");
    EXPECT_EQ(KeyCodeToVirtualKey(0x14, layout), 'Q');
    lockGroup(1);
    EXPECT_EQ(KeyCodeToVirtualKey(0x14, layout), 'A');
    EXPECT_EQ(VirtualKeyToKeyCode('A', layout), 0x14u);
    lockGroup(0);
    EXPECT_EQ(KeyCodeToVirtualKey(0x14, layout), 'Q');
}

TEST_F(XkbSessionTest, LosingTheServerFallsBackToTheEnvironment) {
    XkbKeyboardLayout layout(XkbKeyboardLayout::Source::Session);
    ASSERT_TRUE(layout.readsDisplay());
    EXPECT_EQ(KeyCodeToVirtualKey(0x1C, layout), 'Y');
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
    server_ = -1;
    EXPECT_EQ(KeyCodeToVirtualKey(0x1C, layout), 'Z'); // German, from XKB_DEFAULT_LAYOUT
    EXPECT_FALSE(layout.readsDisplay());
}

TEST(XkbSession, WithoutDisplayTheEnvironmentDecides) {
    test::ScopedEnvironment display{"DISPLAY", nullptr};
    test::ScopedEnvironment layoutName{"XKB_DEFAULT_LAYOUT", "fr"};
    XkbKeyboardLayout layout(XkbKeyboardLayout::Source::Session);
    EXPECT_FALSE(layout.readsDisplay());
    EXPECT_EQ(KeyCodeToVirtualKey(0x14, layout), 'A');
    test::ScopedEnvironment unreachable{"DISPLAY", ":9999"};
    XkbKeyboardLayout noServer(XkbKeyboardLayout::Source::Session);
    EXPECT_FALSE(noServer.readsDisplay());
    EXPECT_EQ(KeyCodeToVirtualKey(0x14, noServer), 'A');
}
