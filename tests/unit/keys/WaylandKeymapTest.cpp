// The layout of a Wayland session without an X server: the compositor's
// keymap, read as any Wayland client is given it, and followed when the
// compositor changes it. The compositor is a small one of the test's own
// that offers a seat with a keyboard and nothing else.
#include "KeysTestSupport.h"
#include "keys/KeyCapLegends.h"
#include "keys/KeyConversion.h"
#include "keys/XkbKeyboardLayout.h"
#include "keys/XkbLayoutEvents.h"
#include "tests/support/EventLoop.h"

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/eventfd.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-server.h>
#include <xkbcommon/xkbcommon.h>

using namespace vornik;
using vornik::test::ScopedEnvironment;

namespace {

// The keymap text of an XKB layout, as a compositor compiles it.
std::string keymapText(const char* layout) {
    // Null rules, model, variant and options leave those parts to libxkbcommon's defaults, which
    // the XKB_DEFAULT_* variables can supply; only the layout is fixed here.
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    const xkb_rule_names names{nullptr, nullptr, layout, nullptr, nullptr};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    std::string result = text;
    std::free(text);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
    return result;
}

// A compositor on its own thread: a seat whose keyboard sends `keymap`, and
// sends it again to every keyboard when the test switches the layout.
class Compositor {
public:
    // The keymap text is compiled before the display exists; the eventfd is added to the display's
    // loop so that switchTo, running on the test thread, can wake the compositor thread, which is
    // started last, once everything it uses is in place.
    explicit Compositor(const char* layout)
        : keymap_(keymapText(layout)) {
        display_ = wl_display_create();
        socket_ = wl_display_add_socket_auto(display_);
        wl_global_create(display_, &wl_seat_interface, 5, this, bindSeat);
        switchRequest_ = eventfd(0, EFD_CLOEXEC);
        wl_event_loop_add_fd(wl_display_get_event_loop(display_), switchRequest_, WL_EVENT_READABLE,
                             switchLayout, this);
        thread_ = std::thread([this] { wl_display_run(display_); });
    }
    // wl_display_terminate only sets a flag; the eventfd write wakes wl_display_run from its wait
    // so that it sees the flag and returns. The join comes before clients and the display are
    // destroyed, so the thread no longer uses them.
    ~Compositor() {
        wl_display_terminate(display_);
        const std::uint64_t wake = 1;
        (void)!write(switchRequest_, &wake, sizeof wake);
        thread_.join();
        wl_display_destroy_clients(display_);
        wl_display_destroy(display_);
        close(switchRequest_);
    }

    [[nodiscard]] const char* socket() const { return socket_; }

    // Compiled here, sent from the compositor's thread.
    void switchTo(const char* layout) {
        {
            const std::lock_guard lock(nextKeymapMutex_);
            nextKeymap_ = keymapText(layout);
        }
        const std::uint64_t one = 1;
        ASSERT_EQ(write(switchRequest_, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    }

private:
    // The seat advertises the keyboard capability alone; its user data is the Compositor, which
    // getKeyboard reads back.
    static void bindSeat(wl_client* client, void* data, std::uint32_t version, std::uint32_t id) {
        static const struct wl_seat_interface seat { getPointer, getKeyboard, getTouch, release };
        wl_resource* resource = wl_resource_create(client, &wl_seat_interface, version, id);
        wl_resource_set_implementation(resource, &seat, data, nullptr);
        wl_seat_send_capabilities(resource, WL_SEAT_CAPABILITY_KEYBOARD);
    }
    static void getPointer(wl_client*, wl_resource*, std::uint32_t) {}
    static void getTouch(wl_client*, wl_resource*, std::uint32_t) {}
    static void release(wl_client*, wl_resource* resource) { wl_resource_destroy(resource); }
    // The keyboard takes the seat's version. It is recorded so that later layout switches reach
    // it, and the current keymap is sent at once, as a client expects on getting a keyboard.
    static void getKeyboard(wl_client* client, wl_resource* seat, std::uint32_t id) {
        static const struct wl_keyboard_interface keyboard { release };
        auto& self = *static_cast<Compositor*>(wl_resource_get_user_data(seat));
        wl_resource* resource =
            wl_resource_create(client, &wl_keyboard_interface, wl_resource_get_version(seat), id);
        wl_resource_set_implementation(resource, &keyboard, &self, forget);
        self.keyboards_.push_back(resource);
        self.sendKeymap(resource);
    }
    // Destroy handler: dropping the resource keeps switchLayout from sending to a keyboard that is
    // gone.
    static void forget(wl_resource* resource) {
        auto& self = *static_cast<Compositor*>(wl_resource_get_user_data(resource));
        std::erase(self.keyboards_, resource);
    }
    // Reading the eventfd resets its counter, so one wake handles every pending request. While
    // nextKeymap_ is empty, a wake sends nothing.
    static int switchLayout(int fd, std::uint32_t, void* data) {
        auto& self = *static_cast<Compositor*>(data);
        std::uint64_t count = 0;
        (void)!read(fd, &count, sizeof count);
        const std::lock_guard lock(self.nextKeymapMutex_);
        if (!self.nextKeymap_.empty()) {
            self.keymap_ = self.nextKeymap_;
            for (wl_resource* keyboard : self.keyboards_)
                self.sendKeymap(keyboard);
        }
        return 0;
    }
    void sendKeymap(wl_resource* keyboard) {
        const int fd = memfd_create("keymap", MFD_CLOEXEC);
        // The size counts the terminating NUL, so the keymap text the client maps is
        // NUL-terminated.
        const std::size_t size = keymap_.size() + 1;
        (void)!ftruncate(fd, static_cast<off_t>(size));
        (void)!pwrite(fd, keymap_.c_str(), size, 0);
        wl_keyboard_send_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd,
                                static_cast<std::uint32_t>(size));
        close(fd);
    }

    wl_display* display_ = nullptr;
    const char* socket_ = nullptr;
    int switchRequest_ = -1;
    std::string keymap_;
    std::mutex nextKeymapMutex_;
    std::string nextKeymap_;
    std::vector<wl_resource*> keyboards_;
    std::thread thread_;
};

// DISPLAY is unset, so no X server is asked, and the environment's "us" would answer Y at scan
// code 0x1C; Z there shows that the compositor's German keymap is the one in use.
TEST(WaylandKeymap, WithoutAnXServerTheCompositorsKeymapDecides) {
    ScopedEnvironment noDisplay{"DISPLAY", nullptr};
    ScopedEnvironment environmentLayout{"XKB_DEFAULT_LAYOUT", "us"}; // must not be used
    Compositor compositor("de");
    ASSERT_NE(compositor.socket(), nullptr);
    ScopedEnvironment wayland{"WAYLAND_DISPLAY", compositor.socket()};

    XkbKeyboardLayout layout(XkbKeyboardLayout::Source::Session);
    ASSERT_TRUE(layout.readsCompositor());
    EXPECT_EQ(KeyCodeToVirtualKey(0x1C, layout), 'Z');
    EXPECT_EQ(keyIndexCapLegend(68, layout), KeyCapLegend{.main = U'Ö'});

    XkbLayoutEvents events;
    ASSERT_GE(events.fileDescriptor(), 0);
    // After the switch the news must arrive first; the French keymap then answers A at 0x14, where
    // US and German layouts have Q.
    compositor.switchTo("fr");
    EXPECT_TRUE(test::layoutNewsWithin(events, std::chrono::seconds(5)));
    EXPECT_TRUE(test::processEventsUntil([&] { return KeyCodeToVirtualKey(0x14, layout) == 'A'; }));
}

// WAYLAND_DISPLAY names a socket no compositor listens on, so the layout comes from
// XKB_DEFAULT_LAYOUT and no layout news is pending.
TEST(WaylandKeymap, WithoutACompositorTheEnvironmentDecides) {
    ScopedEnvironment noDisplay{"DISPLAY", nullptr};
    ScopedEnvironment environmentLayout{"XKB_DEFAULT_LAYOUT", "fr"};
    ScopedEnvironment wayland{"WAYLAND_DISPLAY", "vornik-no-such-compositor"};
    XkbKeyboardLayout layout(XkbKeyboardLayout::Source::Session);
    EXPECT_FALSE(layout.readsCompositor());
    EXPECT_EQ(KeyCodeToVirtualKey(0x14, layout), 'A');
    XkbLayoutEvents events;
    EXPECT_FALSE(events.takeChanges());
}

} // namespace
