/*
 * Tests XkbKeyboardLayout's session source against a private Xvfb server. Layout questions asked
 * through the display follow setxkbmap and group locks at each call, while a Held layout keeps the
 * answer of its first call for its scope. XkbLayoutEvents reports keymap and group changes but not
 * modifier changes, and a missing or lost server leaves the answers to XKB_DEFAULT_LAYOUT. The
 * fixture starts the server and points DISPLAY at it; setxkbmap runs as a child process, and group
 * and Caps Lock changes are sent as XKB requests over xcb.
 */
#include "KeysTestSupport.h"
#include "keys/KeyConversion.h"
#include "keys/XkbKeyboardLayout.h"
#include "keys/XkbLayoutEvents.h"
#include "tests/support/VirtualDisplay.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <xcb/xcb.h>
// xcb/xkb.h names a member explicit, a C++ keyword, so the word is renamed for that one include.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

extern char** environ;

using namespace vornik;

namespace {

// Arguments are taken by value so that the char pointers into them stay valid until the child is
// awaited. posix_spawnp searches PATH and passes the current environment, DISPLAY included. The
// raw wait status is returned, which is 0 only for a normal exit with code 0, and -1 when the
// spawn itself fails.
int run(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = -1;
    waitpid(pid, &status, 0);
    return status;
}

// A private X server for one test: the layout read through the display must
// follow what is set on that server. The server is started and awaited as
// every X test's is (until it names its display, within a time limit), it
// goes with the test, and it runs with -noreset: setxkbmap, its only client,
// disconnecting must not make it reset under the next connection.
class XkbSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(test::VirtualDisplay::available())
            << "Xvfb is needed (scripts/setup.sh installs it)";
        server_ = std::make_unique<test::VirtualDisplay>();
        // DISPLAY is set only once the server has named its display; until then it stays unset.
        ASSERT_FALSE(server_->name().isEmpty()) << "Xvfb did not start";
        display_ = server_->name().toStdString();
        displayVariable_.set(display_.c_str());
    }

    // Destroying the VirtualDisplay stops the server in the middle of the test.
    void endServer() { server_.reset(); }

    void setLayout(const char* layouts) {
        ASSERT_EQ(run({"setxkbmap", "-display", display_, "-layout", layouts}), 0);
    }

    // Locks a group as a layout switch key would.
    void lockGroup(std::uint8_t group) {
        // The XKB extension must be enabled on a connection before its requests; the checked
        // request makes a server error visible through xcb_request_check, where null means
        // success.
        xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(c), 0);
        xcb_discard_reply(c, xcb_xkb_use_extension(c, 1, 0).sequence);
        xcb_void_cookie_t cookie = xcb_xkb_latch_lock_state_checked(
            c, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, static_cast<xcb_xkb_group_t>(group), 0, 0, 0);
        EXPECT_EQ(xcb_request_check(c, cookie), nullptr);
        xcb_disconnect(c);
    }

    // Locks Caps Lock as its key would: a change of modifiers, not of layout.
    void lockCapsLock() {
        xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
        ASSERT_EQ(xcb_connection_has_error(c), 0);
        xcb_discard_reply(c, xcb_xkb_use_extension(c, 1, 0).sequence);
        // Caps Lock goes into the locked-modifier mask, and the group-lock flag is 0, so the group
        // is left as it is.
        xcb_void_cookie_t cookie = xcb_xkb_latch_lock_state_checked(
            c, XCB_XKB_ID_USE_CORE_KBD, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_LOCK, 0, 0, 0, 0, 0);
        EXPECT_EQ(xcb_request_check(c, cookie), nullptr);
        xcb_disconnect(c);
    }

    // Members are built in this order, so DISPLAY is unset and the German layout set before SetUp
    // runs; they are destroyed in reverse, so the server goes before the variables are restored.
    test::ScopedEnvironment displayVariable_{"DISPLAY", nullptr};
    test::ScopedEnvironment layoutVariable_{"XKB_DEFAULT_LAYOUT", "de"}; // must not be used
    std::unique_ptr<test::VirtualDisplay> server_;
    std::string display_;
};

} // namespace

// A single layout object answers each call from the server as it is at that moment, with no new
// object needed. Under "us,fr" group 0 is US (Q at 0x14) and group 1 is French (A), and
// VirtualKeyToKeyCode maps back within the locked group.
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

// Within the Held scope, the second call still answers from the US keymap after the switch to
// French; once the scope ends, the next call reads the server again.
TEST_F(XkbSessionTest, AHeldLayoutAnswersForItsFirstCall) {
    setLayout("us");
    XkbKeyboardLayout layout(XkbKeyboardLayout::Source::Session);
    {
        const KeyboardLayout::Held held(layout);
        EXPECT_EQ(KeyCodeToVirtualKey(0x14, layout), 'Q');
        setLayout("fr");
        EXPECT_EQ(KeyCodeToVirtualKey(0x14, layout), 'Q');
    }
    EXPECT_EQ(KeyCodeToVirtualKey(0x14, layout), 'A');
}

TEST_F(XkbSessionTest, LayoutNewsComeForKeymapsAndGroupsOnly) {
    setLayout("us,ru");
    XkbLayoutEvents events;
    ASSERT_GE(events.fileDescriptor(), 0);
    // The quiet 100 ms first shows that nothing is pending before any change is made.
    EXPECT_FALSE(test::layoutNewsWithin(events, std::chrono::milliseconds(100)));
    lockGroup(1);
    EXPECT_TRUE(test::layoutNewsWithin(events, std::chrono::seconds(5)));
    lockCapsLock();
    EXPECT_FALSE(test::layoutNewsWithin(events, std::chrono::milliseconds(200)))
        << "a modifier is no layout change";
    setLayout("de");
    EXPECT_TRUE(test::layoutNewsWithin(events, std::chrono::seconds(5)));
}

// Without setLayout the server's own keymap gives Y at 0x1C. After the server is gone, the next
// call falls back to the German environment layout and stops reading the display.
TEST_F(XkbSessionTest, LosingTheServerFallsBackToTheEnvironment) {
    XkbKeyboardLayout layout(XkbKeyboardLayout::Source::Session);
    ASSERT_TRUE(layout.readsDisplay());
    EXPECT_EQ(KeyCodeToVirtualKey(0x1C, layout), 'Y');
    endServer();
    EXPECT_EQ(KeyCodeToVirtualKey(0x1C, layout), 'Z'); // German, from XKB_DEFAULT_LAYOUT
    EXPECT_FALSE(layout.readsDisplay());
}

// An unset DISPLAY and one naming no running server (":9999") both leave the layout to
// XKB_DEFAULT_LAYOUT.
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
