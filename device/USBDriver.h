#pragma once

#include "device/HidAccess.h"

#include <QObject>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace vornik {

class BusWindow;

// The service's single link to the keyboard: configures the HID access
// layer, keeps the list of the keyboard's open interfaces, tells the service
// window when the keyboard becomes usable or goes away, and turns the
// keyboard's input reports into messages. The object itself is the hidden
// window that receives the access layer's notifications.
//
// Threads: the driver, its access layer and the notify window belong to one
// thread (the service's), which makes every call here. The access layer's
// reader threads only hand input reports over; they are decoded and posted
// on the driver's thread, in the order they arrived.
class CUSBDriver : public QObject {
    Q_OBJECT

public:
    static constexpr std::uint32_t kNotifyMessage = 0x502;
    static constexpr std::uint16_t kVendorId = 0x258A;
    static constexpr std::uint16_t kProductId = 0x0090;
    static constexpr std::uint16_t kUsagePage = 0xFF00;
    static constexpr int kInterfaceCount = 5; // vendor collections, usages 1 to 5

    explicit CUSBDriver(std::unique_ptr<HidAccess> hid);
    ~CUSBDriver() override;

    // Nothing is posted while no notify window is set.
    void setNotifyWindow(BusWindow* window);

    bool OpenDeviceLink();
    // Stop and start the access layer again; the interface list is kept.
    void Reinitialise();
    // The handle of the first listed interface with this usage on the vendor
    // page, 0 when none is listed.
    [[nodiscard]] std::uint16_t InterfaceHandle(std::uint16_t usage) const;

    [[nodiscard]] bool linkOpen() const { return linkOpen_ != 0; }
    [[nodiscard]] const std::vector<DEVICE_STATE>& interfaces() const { return interfaces_; }
    // Whether the interface whose arrival posted this number (the wParam of
    // its plug message) is still listed: not when it has closed since.
    [[nodiscard]] bool arrivalListed(std::int64_t arrival) const;
    [[nodiscard]] HidAccess& hid() { return *hid_; }

    // The keyboard's filter: vendor, product and the five vendor collections.
    [[nodiscard]] static DEVICE_FILTER keyboardFilter();

protected:
    bool event(QEvent* event) override;

private:
    void OnInterfaceNotification(const DEVICE_STATE& state);
    void OnInputReport(std::uint32_t id, std::span<const std::uint8_t> report);
    void postToNotifyWindow(std::uint32_t message, std::int64_t wParam, std::int64_t lParam);

    std::unique_ptr<HidAccess> hid_;
    std::vector<DEVICE_STATE> interfaces_;
    std::vector<std::uint32_t> arrivals_; // the arrival number of each listed interface
    std::uint32_t lastArrival_ = 0;
    std::int32_t linkOpen_ = 0;
    BusWindow* notifyWindow_ = nullptr;
};

} // namespace vornik
