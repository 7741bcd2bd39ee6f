/*
 * Lets the user pick an X window by clicking. start opens its own xcb connection, grabs pointer
 * and keyboard on the root with a crosshair cursor, and watches the connection's fd. readEvents
 * turns a left click into the clicked frame's client window and Escape into nothing. finish
 * releases the grabs before it looks the window up and emits picked.
 */
#include "foreground/X11WindowPicker.h"

#include "foreground/ForegroundProcess.h"

#include <QSocketNotifier>

#include <cstdlib>
#include <string_view>
#include <vector>

#include <xcb/xcb.h>

namespace vornik {

namespace {

// The cross of the X cursor font, and its mask right after it.
constexpr std::uint16_t kCrosshairGlyph = 34;
constexpr std::uint32_t kEscapeKeysym = 0xff1b;
constexpr std::uint8_t kLeftButton = 1;
// Frames of window managers are rarely more than a few levels deep.
constexpr int kMostFrameDepth = 4;

// xcb replies are allocated by the library and must be released with free.
template <typename Reply> struct FreeReply {
    void operator()(Reply* reply) const { std::free(reply); }
};
template <typename Reply> using ReplyPtr = std::unique_ptr<Reply, FreeReply<Reply>>;

std::uint32_t internAtom(xcb_connection_t* c, std::string_view name) {
    // only_if_exists is 0, so the server creates the atom if it lacks one; a failed request gives
    // XCB_ATOM_NONE.
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
    return reply ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
}

// The key code whose first symbol is `keysym`; 0 when no key has it.
std::uint8_t keycodeOf(xcb_connection_t* c, std::uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    const ReplyPtr<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<std::uint8_t>(count)),
        nullptr));
    if (!mapping || mapping->keysyms_per_keycode == 0)
        return 0;
    const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(mapping.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(mapping.get());
    // The keysyms are laid out keysyms_per_keycode to a key, so stepping by that reads each key's
    // first symbol; with 7 per key, index 14 is key min_keycode + 2.
    for (int index = 0; index < length; index += mapping->keysyms_per_keycode)
        if (symbols[index] == keysym)
            return static_cast<std::uint8_t>(setup->min_keycode +
                                             index / mapping->keysyms_per_keycode);
    return 0;
}

} // namespace

X11WindowPicker::X11WindowPicker(std::string displayName, QObject* parent)
    : QObject(parent)
    , displayName_(std::move(displayName)) {}

X11WindowPicker::~X11WindowPicker() {
    cancel();
}

bool X11WindowPicker::start() {
    // A second start while picking keeps the running pick and reports success.
    if (picking())
        return true;
    int screenNumber = 0;
    xcb_connection_t* c =
        xcb_connect(displayName_.empty() ? nullptr : displayName_.c_str(), &screenNumber);
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(c);
        return false;
    }
    connection_ = c;
    root_ = screens.data->root;
    wmState_ = internAtom(c, "WM_STATE");
    escapeKeycode_ = keycodeOf(c, kEscapeKeysym);

    const xcb_font_t font = xcb_generate_id(c);
    xcb_open_font(c, font, 6, "cursor");
    cursor_ = xcb_generate_id(c);
    xcb_create_glyph_cursor(c, cursor_, font, font, kCrosshairGlyph, kCrosshairGlyph + 1, 0, 0, 0,
                            0xffff, 0xffff, 0xffff);
    xcb_close_font(c, font);

    const ReplyPtr<xcb_grab_pointer_reply_t> pointer(xcb_grab_pointer_reply(
        c,
        xcb_grab_pointer(c, 0, root_, XCB_EVENT_MASK_BUTTON_PRESS, XCB_GRAB_MODE_ASYNC,
                         XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE, cursor_, XCB_CURRENT_TIME),
        nullptr));
    const ReplyPtr<xcb_grab_keyboard_reply_t> keyboard(xcb_grab_keyboard_reply(
        c,
        xcb_grab_keyboard(c, 0, root_, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr));
    // Both grabs must succeed; cancel releases whichever one did and closes the connection.
    if (!pointer || pointer->status != XCB_GRAB_STATUS_SUCCESS || !keyboard ||
        keyboard->status != XCB_GRAB_STATUS_SUCCESS) {
        cancel();
        return false;
    }
    notifier_ =
        std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(c), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &X11WindowPicker::readEvents);
    xcb_flush(c);
    return true;
}

void X11WindowPicker::cancel() {
    if (!connection_)
        return;
    notifier_.reset();
    xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
    xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
    if (cursor_ != 0)
        xcb_free_cursor(connection_, cursor_);
    xcb_flush(connection_);
    xcb_disconnect(connection_);
    connection_ = nullptr;
    // Setting connection_ back to null stops the loop in readEvents and makes a repeated cancel do
    // nothing.
    cursor_ = 0;
}

void X11WindowPicker::readEvents() {
    while (connection_) {
        xcb_generic_event_t* event = xcb_poll_for_event(connection_);
        if (!event)
            break;
        // The high bit only marks events that another client sent, so it is masked off.
        const std::uint8_t type = event->response_type & 0x7f;
        // An empty outer value means keep waiting; an empty inner value means the pick ended with
        // no window.
        std::optional<std::optional<std::uint32_t>> outcome;
        if (type == XCB_BUTTON_PRESS) {
            const auto* press = reinterpret_cast<xcb_button_press_event_t*>(event);
            // Any button press ends the pick: a left click on a child of the root gives its client
            // window, while another button or a click on the bare root gives nothing.
            outcome = press->detail == kLeftButton && press->child != XCB_WINDOW_NONE
                          ? std::optional<std::uint32_t>(clientWindowOf(press->child))
                          : std::nullopt;
        } else if (type == XCB_KEY_PRESS) {
            const auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
            if (press->detail == escapeKeycode_)
                outcome = std::optional<std::uint32_t>();
        }
        std::free(event);
        // finish disconnects, so the loop must not touch the connection or any remaining events
        // afterwards.
        if (outcome) {
            finish(*outcome);
            return;
        }
    }
    // A broken connection would never deliver another event, so the pick ends with nothing.
    if (connection_ && xcb_connection_has_error(connection_) != 0)
        finish(std::nullopt);
}

void X11WindowPicker::finish(std::optional<std::uint32_t> clientWindow) {
    // The grabs are released before the lookup and before picked is emitted, so a slot may call
    // start again.
    cancel();
    std::optional<ForegroundWindow> window;
    if (clientWindow)
        window = ForegroundProcessFinder(displayName_).windowById(*clientWindow);
    Q_EMIT picked(window);
}

bool X11WindowPicker::hasWindowState(std::uint32_t window) {
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, wmState_, XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
        nullptr));
    // Asking for zero length still returns the property's type, which is XCB_ATOM_NONE when the
    // window lacks WM_STATE.
    return reply && reply->type != XCB_ATOM_NONE;
}

std::uint32_t X11WindowPicker::clientWindowOf(std::uint32_t topLevel) {
    // Breadth first through the frame: the first window with WM_STATE.
    std::vector<std::uint32_t> level{topLevel};
    // depth runs from 0 to kMostFrameDepth, so the top-level window and four levels below it are
    // searched.
    for (int depth = 0; depth <= kMostFrameDepth && !level.empty(); ++depth) {
        std::vector<std::uint32_t> next;
        for (const std::uint32_t window : level) {
            // Without a WM_STATE atom no window can match, so the search only walks the tree and
            // falls back to the top-level window.
            if (wmState_ != XCB_ATOM_NONE && hasWindowState(window))
                return window;
            const ReplyPtr<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
            if (!tree)
                continue;
            const xcb_window_t* children = xcb_query_tree_children(tree.get());
            next.insert(next.end(), children,
                        children + xcb_query_tree_children_length(tree.get()));
        }
        level = std::move(next);
    }
    // A window without a window manager's mark: the top-level one itself.
    return topLevel;
}

} // namespace vornik
