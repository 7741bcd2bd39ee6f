#include "editors/hook/XInputSource.h"

#include "editors/hook/EnableSwitch.h"
#include "editors/hook/ReaderThread.h"
#include "keys/KeyboardLayout.h"
#include "platform/Trace.h"

#include <cstdlib>
#include <system_error>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

namespace vornik {

namespace {

// X numbers keys as the Linux input layer does, plus 8.
constexpr std::uint32_t kX11KeycodeOffset = 8;
// Raw events reach a client on the root window despite grabs from 2.1 on.
constexpr std::uint16_t kXInputMajor = 2;
constexpr std::uint16_t kXInputMinor = 2;
constexpr std::uint16_t kLeastMinor = 1;

std::optional<MouseButton> buttonOf(std::uint32_t button) {
    switch (button) {
    case 1:
        return MouseButton::Left;
    case 2:
        return MouseButton::Middle;
    case 3:
        return MouseButton::Right;
    default: // the wheel (4 to 7) and extra buttons
        return std::nullopt;
    }
}

struct Disconnect {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};
using Connection = std::unique_ptr<xcb_connection_t, Disconnect>;

class XInputSource final : public InputSource {
public:
    XInputSource(Connection connection, std::uint8_t opcode, bool enabled, ReportSink sink)
        : connection_(std::move(connection))
        , opcode_(opcode)
        , enabled_(enabled)
        , sink_(std::move(sink)) {
        reader_ = std::make_unique<ReaderThread>(
            std::vector<int>{xcb_get_file_descriptor(connection_.get())},
            [this](int) { return readEvents(); });
    }

    void setEnabled(bool on) override {
        // Events carry the sequence number of the last request of ours the
        // server had handled when it made them, so a request marks where the
        // switch falls among them. Waiting for its reply means the server is
        // past that mark: input it handles after this call gets the new setting.
        const xcb_get_input_focus_cookie_t mark = xcb_get_input_focus(connection_.get());
        enabled_.set(on, mark.sequence);
        std::free(xcb_get_input_focus_reply(connection_.get(), mark, nullptr));
        // Waiting read the events before the reply into the connection's
        // queue, where the reader's wait does not see them.
        reader_->wake();
    }

private:
    bool readEvents() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_.get())) {
            handle(*event);
            std::free(event);
        }
        return xcb_connection_has_error(connection_.get()) == 0;
    }

    void handle(const xcb_generic_event_t& event) {
        if ((event.response_type & 0x7F) != XCB_GE_GENERIC)
            return;
        const auto& raw = reinterpret_cast<const xcb_input_raw_key_press_event_t&>(event);
        if (raw.extension != opcode_ || !enabled_.enabledAt(raw.full_sequence))
            return;
        switch (raw.event_type) {
        case XCB_INPUT_RAW_KEY_PRESS:
        case XCB_INPUT_RAW_KEY_RELEASE:
            if (raw.detail > kX11KeycodeOffset) {
                if (auto report = keyReport(raw.detail - kX11KeycodeOffset,
                                            raw.event_type == XCB_INPUT_RAW_KEY_RELEASE,
                                            systemKeyboardLayout()))
                    sink_(*report);
            }
            break;
        case XCB_INPUT_RAW_BUTTON_PRESS:
        case XCB_INPUT_RAW_BUTTON_RELEASE:
            if (const auto button = buttonOf(raw.detail))
                sink_(buttonReport(*button, raw.event_type == XCB_INPUT_RAW_BUTTON_RELEASE));
            break;
        default:
            break;
        }
    }

    Connection connection_;
    std::uint8_t opcode_ = 0;
    EnableSwitch enabled_;
    ReportSink sink_;
    // Last, so that the thread ends before anything it uses goes.
    std::unique_ptr<ReaderThread> reader_;
};

// Asks for the raw events of one kind on the root window; the extension's
// major opcode, or 0 when the server cannot give them.
std::uint8_t selectRawEvents(xcb_connection_t* connection, HookInput input) {
    const xcb_query_extension_reply_t* extension =
        xcb_get_extension_data(connection, &xcb_input_id);
    if (extension == nullptr || extension->present == 0)
        return 0;
    xcb_input_xi_query_version_reply_t* version = xcb_input_xi_query_version_reply(
        connection, xcb_input_xi_query_version(connection, kXInputMajor, kXInputMinor), nullptr);
    const bool usable = version != nullptr && version->major_version == kXInputMajor &&
                        version->minor_version >= kLeastMinor;
    std::free(version);
    if (!usable)
        return 0;
    struct {
        xcb_input_event_mask_t head;
        std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, 0};
    mask.bits =
        input == HookInput::Keyboard
            ? XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE
            : XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_generic_error_t* error = xcb_request_check(
        connection, xcb_input_xi_select_events_checked(connection, root, 1, &mask.head));
    const bool selected = error == nullptr;
    std::free(error);
    return selected ? extension->major_opcode : 0;
}

} // namespace

std::unique_ptr<InputSource> openXInputSource(HookInput input, bool enabled, ReportSink sink) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0')
        return nullptr;
    Connection connection(xcb_connect(nullptr, nullptr));
    if (xcb_connection_has_error(connection.get()) != 0) {
        qCDebug(lcHook) << "no X server at" << display;
        return nullptr;
    }
    const std::uint8_t opcode = selectRawEvents(connection.get(), input);
    if (opcode == 0) {
        qCDebug(lcHook) << "the X server at" << display << "offers no XInput 2.1 raw events";
        return nullptr;
    }
    try {
        return std::make_unique<XInputSource>(std::move(connection), opcode, enabled,
                                              std::move(sink));
    } catch (const std::system_error& error) {
        qCWarning(lcHook) << "cannot read the X server's input:" << error.what();
        return nullptr;
    }
}

} // namespace vornik
