#include "keys/XkbKeyboardLayout.h"

#include "keys/UsKeyboardLayout.h"
#include "keys/WaylandKeymap.h"
#include "keys/XkbDisplay.h"

#include <cstdlib>
#include <string>

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

// The XKB protocol header names a structure member `explicit`, which C++
// reserves; rename it while the header is read.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace vornik {

namespace {

// xkbcommon numbers keys as the X server does: the Linux key code plus 8.
constexpr xkb_keycode_t kX11KeycodeOffset = 8;

// Virtual keys of the US layout positions whose virtual key follows the
// character they type in another layout.
bool followsCharacter(std::uint32_t usVirtualKey) {
    return (usVirtualKey >= 0x30 && usVirtualKey <= 0x39) ||
           (usVirtualKey >= 0x41 && usVirtualKey <= 0x5A) ||
           (usVirtualKey >= 0xBA && usVirtualKey <= 0xC0) ||
           (usVirtualKey >= 0xDB && usVirtualKey <= 0xDE) || usVirtualKey == 0xE2;
}

// The punctuation virtual keys, by the character their US key types.
std::uint32_t punctuationVirtualKey(char32_t c) {
    switch (c) {
    case U';':
        return 0xBA;
    case U'=':
        return 0xBB;
    case U',':
        return 0xBC;
    case U'-':
        return 0xBD;
    case U'.':
        return 0xBE;
    case U'/':
        return 0xBF;
    case U'`':
        return 0xC0;
    case U'[':
        return 0xDB;
    case U'\\':
        return 0xDC;
    case U']':
        return 0xDD;
    case U'\'':
        return 0xDE;
    default:
        return 0;
    }
}

// What a cap prints for a key symbol: the character it types, or for a dead
// key the spacing form of its accent; 0 for none.
char32_t printedCharacter(xkb_keysym_t symbol) {
    struct DeadKey {
        xkb_keysym_t symbol;
        char32_t accent;
    };
    static constexpr DeadKey deadKeys[] = {
        {XKB_KEY_dead_grave, U'`'},          {XKB_KEY_dead_acute, U'\u00B4'},
        {XKB_KEY_dead_circumflex, U'^'},     {XKB_KEY_dead_tilde, U'~'},
        {XKB_KEY_dead_macron, U'\u00AF'},    {XKB_KEY_dead_breve, U'\u02D8'},
        {XKB_KEY_dead_abovedot, U'\u02D9'},  {XKB_KEY_dead_diaeresis, U'\u00A8'},
        {XKB_KEY_dead_abovering, U'\u02DA'}, {XKB_KEY_dead_doubleacute, U'\u02DD'},
        {XKB_KEY_dead_caron, U'\u02C7'},     {XKB_KEY_dead_cedilla, U'\u00B8'},
        {XKB_KEY_dead_ogonek, U'\u02DB'},
    };
    for (const DeadKey& dead : deadKeys) {
        if (dead.symbol == symbol) {
            return dead.accent;
        }
    }
    const char32_t c = xkb_keysym_to_utf32(symbol);
    return c < 0x20 || (c >= 0x7F && c < 0xA0) ? 0 : c;
}

// Whether a key symbol is a letter with a capital and a small form.
bool isCasedLetter(xkb_keysym_t symbol) {
    return xkb_keysym_to_upper(symbol) != xkb_keysym_to_lower(symbol);
}

// The Latin letters end with Latin Extended-B; beyond them lie other scripts.
constexpr char32_t kLastLatinLetter = 0x024F;

std::string environmentNames() {
    std::string names;
    for (const char* variable : {"XKB_DEFAULT_RULES", "XKB_DEFAULT_MODEL", "XKB_DEFAULT_LAYOUT",
                                 "XKB_DEFAULT_VARIANT", "XKB_DEFAULT_OPTIONS"}) {
        const char* value = std::getenv(variable);
        names += value != nullptr ? value : "";
        names += '\n';
    }
    return names;
}

} // namespace

struct XkbKeyboardLayout::Impl {
    xkb_context* context = nullptr;
    xcb_connection_t* connection = nullptr;
    std::int32_t device = -1;
    std::uint8_t xkbEventBase = 0;
    bool keymapStale = true;
    std::string builtFromNames;                // the environment the keymap was built from
    std::unique_ptr<WaylandKeymap> compositor; // without an X server
    std::string builtFromText;                 // the compositor's keymap it was built from
    xkb_keymap* keymap = nullptr;
    xkb_state* state = nullptr;     // the current group, nothing held
    xkb_state* capsState = nullptr; // the current group with Caps Lock on

    ~Impl() {
        dropKeymap();
        if (connection != nullptr) {
            xcb_disconnect(connection);
        }
        if (context != nullptr) {
            xkb_context_unref(context);
        }
    }

    void dropStates() {
        if (state != nullptr) {
            xkb_state_unref(state);
            state = nullptr;
        }
        if (capsState != nullptr) {
            xkb_state_unref(capsState);
            capsState = nullptr;
        }
    }

    void dropKeymap() {
        dropStates();
        if (keymap != nullptr) {
            xkb_keymap_unref(keymap);
            keymap = nullptr;
        }
    }

    void connect() {
        const XkbDisplay display = connectXkbDisplay();
        if (display.connection == nullptr) {
            return;
        }
        connection = display.connection;
        device = display.device;
        xkbEventBase = display.eventBase;
        // A new keymap (another layout list, another keyboard) arrives as an
        // event; the active group is asked for at every call instead.
        constexpr std::uint16_t events =
            XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
        constexpr std::uint16_t mapParts =
            XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS | XCB_XKB_MAP_PART_MODIFIER_MAP |
            XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS |
            XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
        xcb_xkb_select_events(connection, static_cast<xcb_xkb_device_spec_t>(device), events, 0,
                              events, mapParts, mapParts, nullptr);
        xcb_flush(connection);
    }

    void disconnect() {
        if (connection != nullptr) {
            xcb_disconnect(connection);
            connection = nullptr;
        }
        device = -1;
    }

    void refreshFromDisplay() {
        // The state reply comes after every event the server sent before it,
        // so a layout change made just before this call is seen by it.
        xcb_xkb_get_state_reply_t* reply = xcb_xkb_get_state_reply(
            connection, xcb_xkb_get_state(connection, static_cast<xcb_xkb_device_spec_t>(device)),
            nullptr);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7F) == xkbEventBase) {
                keymapStale = true;
            }
            std::free(event);
        }
        if (reply == nullptr || xcb_connection_has_error(connection) != 0) {
            // The server went away: carry on with the environment's layout.
            std::free(reply);
            disconnect();
            dropKeymap();
            refreshFromEnvironment();
            return;
        }
        if (keymapStale || keymap == nullptr) {
            dropKeymap();
            keymap = xkb_x11_keymap_new_from_device(context, connection, device,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS);
            keymapStale = false;
        }
        dropStates();
        if (keymap != nullptr) {
            state = xkb_state_new(keymap);
        }
        if (state != nullptr) {
            xkb_state_update_mask(state, reply->baseMods, reply->latchedMods, reply->lockedMods,
                                  static_cast<xkb_layout_index_t>(reply->baseGroup),
                                  static_cast<xkb_layout_index_t>(reply->latchedGroup),
                                  static_cast<xkb_layout_index_t>(reply->lockedGroup));
        }
        std::free(reply);
    }

    void refreshFromCompositor() {
        (void)compositor->takeChanges();
        if (compositor->keymapText() != builtFromText || keymap == nullptr) {
            dropKeymap();
            builtFromText = compositor->keymapText();
            keymap =
                xkb_keymap_new_from_string(context, builtFromText.c_str(),
                                           XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
        }
        dropStates();
        if (keymap != nullptr) {
            state = xkb_state_new(keymap);
        }
        if (state != nullptr) {
            xkb_state_update_mask(state, 0, 0, 0, 0, 0, compositor->group());
        }
    }

    void refreshFromEnvironment() {
        const std::string names = environmentNames();
        if (names != builtFromNames || keymap == nullptr) {
            dropKeymap();
            builtFromNames = names;
            // Null names: xkbcommon fills every part from XKB_DEFAULT_*.
            keymap = xkb_keymap_new_from_names(context, nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS);
        }
        dropStates();
        if (keymap != nullptr) {
            state = xkb_state_new(keymap);
        }
    }

    void refresh() {
        if (context == nullptr) {
            return;
        }
        if (connection != nullptr) {
            refreshFromDisplay();
        } else if (compositor) {
            refreshFromCompositor();
        } else {
            refreshFromEnvironment();
        }
        if (state == nullptr) {
            return;
        }
        const xkb_layout_index_t group =
            xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE);
        // Num Lock too: a keypad key is asked for by its digit virtual key,
        // which always types the digit.
        xkb_mod_mask_t locked = 0;
        for (const char* name : {XKB_MOD_NAME_CAPS, XKB_MOD_NAME_NUM}) {
            const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
            locked |= index == XKB_MOD_INVALID ? 0 : (1u << index);
        }
        capsState = xkb_state_new(keymap);
        if (capsState != nullptr) {
            xkb_state_update_mask(capsState, 0, 0, locked, 0, 0, group);
        }
    }

    xkb_keysym_t levelSymbol(xkb_keycode_t key, xkb_layout_index_t layout,
                             xkb_level_index_t level) const {
        const xkb_keysym_t* symbols = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap, key, layout, level, &symbols);
        return count > 0 ? symbols[0] : XKB_KEY_NoSymbol;
    }

    char32_t levelCharacter(xkb_keycode_t key, xkb_layout_index_t layout,
                            xkb_level_index_t level) const {
        return xkb_keysym_to_utf32(levelSymbol(key, layout, level));
    }

    // What the key prints in the first layout of the keymap whose letters are
    // Latin, capitalised; 0 when no layout has Latin letters there.
    char32_t latinCharacter(xkb_keycode_t key) const {
        const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap, key);
        for (xkb_layout_index_t layout = 0; layout < layouts; ++layout) {
            const xkb_keysym_t symbol = levelSymbol(key, layout, 0);
            const char32_t c = printedCharacter(xkb_keysym_to_upper(symbol));
            if (c != 0 && (!isCasedLetter(symbol) || c <= kLastLatinLetter)) {
                return c;
            }
        }
        return 0;
    }
};

XkbKeyboardLayout::XkbKeyboardLayout(Source source)
    : impl_(std::make_unique<Impl>()) {
    impl_->context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (impl_->context != nullptr) {
        // An unknown layout in the environment is answered with the US
        // layout, not with a page of compiler messages on stderr.
        xkb_context_set_log_level(impl_->context, XKB_LOG_LEVEL_CRITICAL);
    }
    if (impl_->context != nullptr && source == Source::Session) {
        impl_->connect();
        if (impl_->connection == nullptr) {
            impl_->compositor = std::make_unique<WaylandKeymap>();
            if (!impl_->compositor->hasKeymap()) {
                impl_->compositor.reset();
            }
        }
    }
}

XkbKeyboardLayout::~XkbKeyboardLayout() = default;

bool XkbKeyboardLayout::hasKeymap() {
    // Through a public call, so that the check sees the layout of this moment.
    (void)scanCodeToVirtualKey(1);
    return impl_->state != nullptr;
}

bool XkbKeyboardLayout::readsDisplay() const {
    return impl_->connection != nullptr;
}

bool XkbKeyboardLayout::readsCompositor() const {
    return impl_->compositor != nullptr;
}

void XkbKeyboardLayout::refresh() {
    impl_->refresh();
}

std::uint32_t XkbKeyboardLayout::keyVirtualKey(std::uint8_t scanCode, bool extended) {
    const UsLayoutKey us = usLayoutKey(scanCode, extended);
    const xkb_keycode_t key = evdevKeyCode(scanCode, extended) + kX11KeycodeOffset;
    if (impl_->state == nullptr || !followsCharacter(us.virtualKey) || key == kX11KeycodeOffset) {
        return us.virtualKey;
    }
    const xkb_layout_index_t layout = xkb_state_key_get_layout(impl_->state, key);
    if (layout == XKB_LAYOUT_INVALID) {
        return us.virtualKey;
    }
    const char32_t plain = impl_->levelCharacter(key, layout, 0);
    const char32_t shifted = impl_->levelCharacter(key, layout, 1);
    for (const char32_t c : {plain, shifted}) {
        if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')) {
            return static_cast<std::uint32_t>(c >= U'a' ? c - U'a' + U'A' : c);
        }
    }
    for (const char32_t c : {plain, shifted}) {
        if (c >= U'0' && c <= U'9') {
            return static_cast<std::uint32_t>(c);
        }
    }
    for (const char32_t c : {plain, shifted}) {
        if (const std::uint32_t v = punctuationVirtualKey(c); v != 0) {
            return v;
        }
    }
    return us.virtualKey;
}

char32_t XkbKeyboardLayout::keyCharacter(std::uint8_t scanCode, bool extended) {
    if (impl_->capsState == nullptr) {
        return usLayoutKey(scanCode, extended).character;
    }
    const std::uint32_t linuxKey = evdevKeyCode(scanCode, extended);
    if (linuxKey == 0) {
        return 0;
    }
    return xkb_state_key_get_utf32(impl_->capsState, linuxKey + kX11KeycodeOffset);
}

KeyCapLegend XkbKeyboardLayout::keyCap(std::uint8_t scanCode, bool extended) {
    const xkb_keycode_t key = evdevKeyCode(scanCode, extended) + kX11KeycodeOffset;
    if (impl_->state == nullptr || key == kX11KeycodeOffset) {
        return KeyboardLayout::keyCap(scanCode, extended);
    }
    const xkb_layout_index_t layout = xkb_state_key_get_layout(impl_->state, key);
    if (layout == XKB_LAYOUT_INVALID) {
        return {};
    }
    const xkb_keysym_t plain = impl_->levelSymbol(key, layout, 0);
    const xkb_keysym_t shifted = impl_->levelSymbol(key, layout, 1);
    KeyCapLegend cap{.main = printedCharacter(plain), .shifted = printedCharacter(shifted)};
    if (isCasedLetter(plain)) {
        const char32_t capital = printedCharacter(xkb_keysym_to_upper(plain));
        if (cap.shifted == capital || cap.shifted == 0) {
            cap = {.main = capital};
        }
        if (cap.main > kLastLatinLetter) {
            // A Latin character for the corner: another layout of the keymap,
            // or else the US cap of this place.
            cap.latin = impl_->latinCharacter(key);
            if (cap.latin == 0 || cap.latin > kLastLatinLetter) {
                cap.latin = usLayoutKey(scanCode, extended).character;
            }
        }
    }
    if (cap.shifted == cap.main) {
        cap.shifted = 0;
    }
    return cap;
}

KeyboardLayout& systemKeyboardLayout() {
    static XkbKeyboardLayout layout(XkbKeyboardLayout::Source::Session);
    return layout;
}

} // namespace vornik
