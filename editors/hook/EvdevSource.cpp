#include "editors/hook/EvdevSource.h"

#include "editors/hook/EnableSwitch.h"
#include "editors/hook/ReaderThread.h"
#include "keys/KeyboardLayout.h"
#include "keys/XkbKeyboardLayout.h"
#include "platform/Trace.h"

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <libevdev/libevdev.h>
#include <unistd.h>

namespace vornik {

namespace {

constexpr char kInputFolder[] = "/dev/input";
constexpr char kEventNodePrefix[] = "event";
constexpr int kKeyReleased = 0;
constexpr std::uint32_t kLastKeyboardKey = 0xFF; // key codes from 0x100 on are buttons

std::uint64_t nanoseconds(std::int64_t seconds, std::int64_t fraction, std::int64_t perSecond) {
    return static_cast<std::uint64_t>(seconds) * 1'000'000'000u +
           static_cast<std::uint64_t>(fraction) * (1'000'000'000u / perSecond);
}

std::uint64_t monotonicNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return nanoseconds(now.tv_sec, now.tv_nsec, 1'000'000'000);
}

bool hasKeyboardKeys(const libevdev* device) {
    for (std::uint32_t code = 1; code <= kLastKeyboardKey; ++code) {
        if (setOneScanCode(code).code != 0 && libevdev_has_event_code(device, EV_KEY, code))
            return true;
    }
    return false;
}

bool offers(const libevdev* device, HookInput input) {
    return input == HookInput::Keyboard ? hasKeyboardKeys(device)
                                        : libevdev_has_event_code(device, EV_KEY, BTN_LEFT) != 0;
}

// One opened input device; the descriptor is watched by the reader thread.
class Device {
public:
    Device(int descriptor, libevdev* device)
        : descriptor_(descriptor)
        , device_(device) {
        // Event times on the clock the switch marks are taken from.
        monotonic_ = libevdev_set_clock_id(device_, CLOCK_MONOTONIC) == 0;
    }
    ~Device() {
        if (device_ != nullptr)
            libevdev_free(device_);
        if (descriptor_ >= 0)
            close(descriptor_);
    }
    Device(Device&& other) noexcept
        : descriptor_(std::exchange(other.descriptor_, -1))
        , device_(std::exchange(other.device_, nullptr))
        , monotonic_(other.monotonic_) {}
    Device& operator=(Device&&) = delete;

    [[nodiscard]] int descriptor() const { return descriptor_; }
    [[nodiscard]] libevdev* device() const { return device_; }
    [[nodiscard]] std::uint64_t mark(const input_event& event) const {
        return monotonic_ ? nanoseconds(event.input_event_sec, event.input_event_usec, 1'000'000)
                          : monotonicNow();
    }

private:
    int descriptor_ = -1;
    libevdev* device_ = nullptr;
    bool monotonic_ = false;
};

std::vector<Device> openDevices(HookInput input) {
    std::vector<Device> devices;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(kInputFolder, error)) {
        if (!entry.path().filename().string().starts_with(kEventNodePrefix))
            continue;
        // Most nodes belong to root or the input group; those are skipped.
        const int descriptor = open(entry.path().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            continue;
        libevdev* device = nullptr;
        if (libevdev_new_from_fd(descriptor, &device) != 0) {
            close(descriptor);
            continue;
        }
        Device opened(descriptor, device);
        if (offers(device, input)) {
            qCDebug(lcHook) << "reading" << entry.path().c_str() << libevdev_get_name(device);
            devices.push_back(std::move(opened));
        }
    }
    return devices;
}

class EvdevSource final : public InputSource {
public:
    EvdevSource(std::vector<Device> devices, HookInput input, bool enabled, ReportSink sink)
        : devices_(std::move(devices))
        , input_(input)
        , enabled_(enabled)
        , sink_(std::move(sink)) {
        std::vector<int> descriptors;
        for (const Device& device : devices_)
            descriptors.push_back(device.descriptor());
        reader_ = std::make_unique<ReaderThread>(
            std::move(descriptors), [this](int descriptor) { return readDevice(descriptor); });
    }

    void setEnabled(bool on) override { enabled_.set(on, monotonicNow()); }

private:
    bool readDevice(int descriptor) {
        for (const Device& device : devices_) {
            if (device.descriptor() == descriptor)
                return read(device);
        }
        return false;
    }

    bool read(const Device& device) {
        input_event event{};
        for (;;) {
            const int status =
                libevdev_next_event(device.device(), LIBEVDEV_READ_FLAG_NORMAL, &event);
            if (status == LIBEVDEV_READ_STATUS_SYNC) {
                // Events were lost; what is replayed now is state, not input.
                while (libevdev_next_event(device.device(), LIBEVDEV_READ_FLAG_SYNC, &event) ==
                       LIBEVDEV_READ_STATUS_SYNC) {
                }
                continue;
            }
            if (status == -EAGAIN)
                return true;
            if (status != LIBEVDEV_READ_STATUS_SUCCESS)
                return false; // unplugged
            if (!enabled_.enabledAt(device.mark(event)))
                continue;
            if (auto report = evdevReport(input_, event, systemKeyboardLayout()))
                sink_(*report);
        }
    }

    std::vector<Device> devices_;
    HookInput input_ = HookInput::Keyboard;
    EnableSwitch enabled_;
    ReportSink sink_;
    // Last, so that the thread ends before anything it uses goes.
    std::unique_ptr<ReaderThread> reader_;
};

} // namespace

std::optional<HookReport> evdevReport(HookInput input, const input_event& event,
                                      KeyboardLayout& layout) {
    if (event.type != EV_KEY || event.value < 0)
        return std::nullopt;
    const bool released = event.value == kKeyReleased;
    if (input == HookInput::Keyboard)
        return event.code <= kLastKeyboardKey ? keyReport(event.code, released, layout)
                                              : std::nullopt;
    switch (event.code) {
    case BTN_LEFT:
        return buttonReport(MouseButton::Left, released);
    case BTN_RIGHT:
        return buttonReport(MouseButton::Right, released);
    case BTN_MIDDLE:
        return buttonReport(MouseButton::Middle, released);
    default:
        return std::nullopt;
    }
}

std::unique_ptr<InputSource> openEvdevSource(HookInput input, bool enabled, ReportSink sink) {
    std::vector<Device> devices = openDevices(input);
    if (devices.empty())
        return nullptr;
    try {
        return std::make_unique<EvdevSource>(std::move(devices), input, enabled, std::move(sink));
    } catch (const std::system_error& error) {
        qCWarning(lcHook) << "cannot read the input devices:" << error.what();
        return nullptr;
    }
}

} // namespace vornik
