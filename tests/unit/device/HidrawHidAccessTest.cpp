// The real keyboard's transport on a machine without the keyboard: it starts
// (hot-plug watching included, as far as this machine allows), finds nothing,
// and never touches a device for handles it does not have.
#include "device/HidrawHidAccess.h"

#include "device/USBDriver.h"

#include <QCoreApplication>
#include <QObject>

#include <array>

#include <gtest/gtest.h>

using namespace vornik;

TEST(HidrawHidAccess, StartsWithoutTheKeyboardAndRefusesUnknownHandles) {
    HidrawHidAccess hid(HidrawHidAccess::Transfer::Feature);
    hid.setFilter(CUSBDriver::keyboardFilter());
    hid.setCallback([](std::uint32_t, const std::uint8_t*, std::size_t) {});
    QObject window;
    EXPECT_TRUE(hid.start(&window, CUSBDriver::kNotifyMessage));
    QCoreApplication::processEvents();
    std::array<std::uint8_t, 8> report{0x07, 0x80};
    for (const std::uint16_t handle : {0, 1, 0xFFFF}) {
        EXPECT_FALSE(hid.write(handle, report)) << handle;
        EXPECT_FALSE(hid.read(handle, report)) << handle;
    }
    hid.stop();
    hid.stop();                                                  // twice is harmless
    EXPECT_TRUE(hid.start(&window, CUSBDriver::kNotifyMessage)); // and it starts again
}

TEST(HidrawHidAccess, ReportDescriptorOfAMissingNodeIsEmpty) {
    EXPECT_TRUE(readReportDescriptor("/dev/hidraw-that-does-not-exist").empty());
}

TEST(HidrawHidAccess, TransferComesFromTheEnvironment) {
    qputenv("VORNIK_HID_TRANSFER", "interrupt");
    EXPECT_EQ(HidrawHidAccess::transferFromEnvironment(), HidrawHidAccess::Transfer::Interrupt);
    qputenv("VORNIK_HID_TRANSFER", "feature");
    EXPECT_EQ(HidrawHidAccess::transferFromEnvironment(), HidrawHidAccess::Transfer::Feature);
    qunsetenv("VORNIK_HID_TRANSFER");
    EXPECT_EQ(HidrawHidAccess::transferFromEnvironment(), HidrawHidAccess::Transfer::Feature);
}
