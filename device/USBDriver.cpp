/*
 * Bridges a HID access layer to the service's thread. OpenDeviceLink sets the keyboard filter and
 * a callback, and that callback, running on a reader thread, copies each report into an
 * InputReportEvent posted to this object. event() then runs OnInputReport or
 * OnInterfaceNotification on the driver's own thread. Interface notifications keep interfaces_ and
 * arrivals_ as parallel lists, index for index, and post plug and unplug messages to the notify
 * window. linkOpen_ is set when the layer starts or an interface opens, and cleared when the last
 * listed interface closes or on Reinitialise.
 */
#include "USBDriver.h"

#include "base/WindowMessages.h"
#include "device/InputDispatch.h"
#include "platform/BusClient.h"
#include "platform/BusWindow.h"
#include "platform/CrossThread.h"
#include "platform/Trace.h"
#include "platform/WindowDirectory.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <span>
#include <vector>

namespace vornik {

namespace {

// An input report on its way from a reader thread to the driver's thread.
class InputReportEvent : public QEvent {
public:
    // The type is registered once, on the first call, and the static local keeps it for every
    // later event.
    static QEvent::Type eventType() {
        static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
        return type;
    }
    // The bytes are copied into the vector, so the event holds its own report after the callback
    // returns.
    InputReportEvent(std::uint32_t handle, std::span<const std::uint8_t> report)
        : QEvent(eventType())
        , handle(handle)
        , report(report.begin(), report.end()) {
        handOver(this); // made on a reader thread, read on the driver's
    }

    std::uint32_t handle;
    std::vector<std::uint8_t> report;
};

} // namespace

CUSBDriver::CUSBDriver(std::unique_ptr<HidAccess> hid)
    : hid_(std::move(hid)) {}

CUSBDriver::~CUSBDriver() {
    // The callback captures us: detach it before anything else goes.
    hid_->setCallback(nullptr);
    hid_->stop();
}

void CUSBDriver::setNotifyWindow(BusWindow* window) {
    notifyWindow_ = window;
}

// Each entry pairs a usage with the vendor page: entries[0] is {1, kUsagePage} and entries[4] is
// {5, kUsagePage}.
DEVICE_FILTER CUSBDriver::keyboardFilter() {
    DEVICE_FILTER filter{};
    filter.vendorId = kVendorId;
    filter.productId = kProductId;
    filter.entryCount = kInterfaceCount;
    for (int i = 0; i < kInterfaceCount; ++i) {
        filter.entries[i][0] = static_cast<std::uint32_t>(i + 1);
        filter.entries[i][1] = kUsagePage;
    }
    return filter;
}

bool CUSBDriver::OpenDeviceLink() {
    // A second call stops the running layer before it is set up again.
    if (linkOpen_ != 0)
        hid_->stop();
    hid_->setFilter(keyboardFilter());
    // Runs on a reader thread: copy the report and hand it over, nothing more.
    hid_->setCallback([this](std::uint32_t id, const std::uint8_t* buffer, std::size_t length) {
        QCoreApplication::postEvent(
            this, new InputReportEvent(id, {buffer, buffer ? length : std::size_t{0}}));
    });
    // The start result is stored, and the caller gets the same value back.
    linkOpen_ = hid_->start(this, kNotifyMessage) ? 1 : 0;
    return linkOpen_ != 0;
}

void CUSBDriver::Reinitialise() {
    hid_->setFilter(DEVICE_FILTER{});
    hid_->setCallback(nullptr);
    hid_->stop();
    // Clearing the flag first keeps OpenDeviceLink from stopping the layer a second time.
    linkOpen_ = 0;
    OpenDeviceLink();
}

std::uint16_t CUSBDriver::InterfaceHandle(std::uint16_t usage) const {
    for (const DEVICE_STATE& entry : interfaces_)
        if (stateUsage(entry) == usage && stateUsagePage(entry) == kUsagePage)
            return stateHandle(entry);
    return 0;
}

bool CUSBDriver::arrivalListed(std::int64_t arrival) const {
    return std::find(arrivals_.begin(), arrivals_.end(), arrival) != arrivals_.end();
}

bool CUSBDriver::event(QEvent* event) {
    // Every event passes through takeOver before its type is checked; the report event's
    // constructor passed itself to handOver.
    takeOver(event);
    if (event->type() == DeviceNotifyEvent::eventType()) {
        const auto* notification = static_cast<DeviceNotifyEvent*>(event);
        // A notify event with another message or wParam is still reported as handled, but nothing
        // is done with it.
        if (notification->message == kNotifyMessage && notification->wParam == 1)
            OnInterfaceNotification(notification->state);
        return true;
    }
    if (event->type() == InputReportEvent::eventType()) {
        const auto* input = static_cast<InputReportEvent*>(event);
        OnInputReport(input->handle, input->report);
        return true;
    }
    return QObject::event(event);
}

void CUSBDriver::OnInterfaceNotification(const DEVICE_STATE& state) {
    const auto trace = [&](const char* what) {
        qCDebug(lcDevice).noquote()
            << QString::asprintf("%s:dwDeviceID=%x,usage:0x%x,uagePage:0x%x", what,
                                 stateHandle(state), stateUsage(state), stateUsagePage(state));
    };
    if (state.event == kDeviceOpened) {
        trace("MONITOROPEN");
        const auto listed =
            std::find_if(interfaces_.begin(), interfaces_.end(), [&](const auto& e) {
                return stateUsage(e) == stateUsage(state) &&
                       stateUsagePage(e) == stateUsagePage(state);
            });
        // A reopened interface with the same usage and page takes the new state, including its
        // handle. It keeps its arrival number and posts nothing.
        if (listed != interfaces_.end()) {
            *listed = state;
            return;
        }
        // Numbered from 1, so that 0 never names an arrival.
        if (++lastArrival_ == 0)
            ++lastArrival_;
        interfaces_.push_back(state);
        arrivals_.push_back(lastArrival_);
        linkOpen_ = 1;
        // The lParam 1 marks a plug. The wParam is the arrival number that arrivalListed later
        // looks up.
        postToNotifyWindow(msg::kDevicePlug, lastArrival_, 1);
        return;
    }
    trace("MONITORCLOSE");
    // If nothing was listed, a close posts the unplug message even for a handle that was never
    // seen.
    bool lastOneGone = interfaces_.empty();
    const auto closed = std::find_if(interfaces_.begin(), interfaces_.end(), [&](const auto& e) {
        return stateHandle(e) == stateHandle(state);
    });
    if (closed != interfaces_.end()) {
        // The arrival at the same index is erased first, so the two lists stay aligned.
        arrivals_.erase(arrivals_.begin() + (closed - interfaces_.begin()));
        interfaces_.erase(closed);
        // For example, with two interfaces listed, the first close leaves one and posts nothing.
        // The second close empties the list and, with the link open, posts (0, 0).
        lastOneGone = interfaces_.empty() && linkOpen_ != 0;
    }
    if (lastOneGone) {
        linkOpen_ = 0;
        postToNotifyWindow(msg::kDevicePlug, 0, 0);
    }
}

void CUSBDriver::postToNotifyWindow(std::uint32_t message, std::int64_t wParam,
                                    std::int64_t lParam) {
    // With no notify window set, the message is dropped.
    if (notifyWindow_)
        notifyWindow_->post(message, wParam, lParam);
}

void CUSBDriver::OnInputReport(std::uint32_t id, std::span<const std::uint8_t> report) {
    // Only the first eight bytes are logged, padded with zeros: a 3-byte report logs its 3 bytes
    // and then five 00.
    std::uint8_t b[8] = {};
    std::copy_n(report.begin(), std::min<std::size_t>(report.size(), 8), b);
    qCDebug(lcDevice).noquote() << QString::asprintf(
        "ID:0x%x,pBuffer=0x%llx , Length=0x%zx", id,
        static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(report.data())),
        report.size());
    qCDebug(lcDevice).noquote() << QString::asprintf(
        "%02x %02x %02x %02x %02x %02x %02x %02x", b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
    // Each message the dispatcher makes from the report is posted, in order, to the window its
    // target names.
    for (const DispatchedMessage& m : DispatchInputReport(report)) {
        switch (m.target) {
        case DispatchTarget::NotifyWindow:
            postToNotifyWindow(m.message, m.wParam, m.lParam);
            break;
        case DispatchTarget::ServiceWindow:
            windows::postToService(m.message, m.wParam, m.lParam);
            break;
        case DispatchTarget::PageWindow:
            windows::postToPage(m.message, m.wParam, m.lParam);
            break;
        }
    }
}

} // namespace vornik
