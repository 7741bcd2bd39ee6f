/*
 * Drives CUSBDriver through a FakeHidAccess to check how interface arrivals, removals and input
 * reports become posted messages. The fixture hands the fake to the driver but keeps a raw pointer
 * to it, so that tests can script plugs, unplugs and input. A window named VORNIK_Hid, set as the
 * notify window, records what the driver posts. Each test opens the link, acts on the fake, then
 * calls settle so that queued posts are delivered before the recorded messages are checked.
 */
#include "device/USBDriver.h"

#include "base/Clock.h"
#include "device/FakeHidAccess.h"
#include "platform/BusWindow.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RecordingWindow.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

using namespace vornik;
using vornik::test::Received;
using vornik::test::RecordingWindow;

namespace {

class USBDriverTest : public ::testing::Test {
protected:
    USBDriverTest() {
        // The driver owns the fake from here on. The driver is declared last, so it is destroyed
        // first, while the clock given to the fake still exists.
        auto fake = std::make_unique<FakeHidAccess>(clock);
        hid = fake.get();
        driver = std::make_unique<CUSBDriver>(std::move(fake));
        driver->setNotifyWindow(&service);
    }

    // Lets queued notifications and posts run.
    void settle() {
        // Several passes let posts that are queued while an earlier one is handled be delivered
        // too.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    std::vector<Received> plugMessages() const {
        std::vector<Received> plugs;
        for (const auto& r : service.received)
            if (r.message == 0x5401)
                plugs.push_back(r);
        return plugs;
    }

    ManualClock clock;
    RecordingWindow service{QStringLiteral("VORNIK_Hid")};
    FakeHidAccess* hid = nullptr;
    std::unique_ptr<CUSBDriver> driver;
};

// A removal carries 0 for both parameters.
const Received kRemoved{0x5401, 0, 0};

// The plug messages of `count` arrivals, numbered from `first`.
std::vector<Received> arrivals(std::int64_t first, std::int64_t count) {
    std::vector<Received> plugs;
    for (std::int64_t n = first; n < first + count; ++n)
        plugs.push_back({0x5401, n, 1});
    return plugs;
}

} // namespace

TEST_F(USBDriverTest, EachNewInterfacePostsAPlugAndReplugPostsThemAgain) {
    ASSERT_TRUE(driver->OpenDeviceLink());
    hid->plugKeyboard();
    settle();
    // Plugging the keyboard gives five interfaces, numbered in turn from 1.
    EXPECT_EQ(plugMessages(), arrivals(1, 5));
    EXPECT_EQ(driver->interfaces().size(), 5u);
    EXPECT_TRUE(driver->arrivalListed(5));
    EXPECT_TRUE(driver->linkOpen());

    service.received.clear();
    hid->unplugAll();
    settle();
    // Removing all five interfaces gives a single removal message, not five.
    EXPECT_EQ(plugMessages(), std::vector<Received>{kRemoved}); // only the last one tells
    EXPECT_FALSE(driver->linkOpen());
    EXPECT_EQ(driver->InterfaceHandle(2), 0);
    EXPECT_FALSE(driver->arrivalListed(5));

    service.received.clear();
    hid->plugKeyboard();
    settle();
    // Numbering goes on from the earlier arrivals and does not restart at 1.
    EXPECT_EQ(plugMessages(), arrivals(6, 5)); // new arrivals, new numbers
}

TEST_F(USBDriverTest, InterfacesPresentAtStartAreNotifiedToo) {
    const auto handles = hid->plugKeyboard();
    hid->plug(1, 0x0001);              // another page: not the keyboard's
    hid->plug(2, 0xFF00, 0x1234, 0x5); // another device
    ASSERT_TRUE(driver->OpenDeviceLink());
    settle();
    EXPECT_EQ(plugMessages().size(), 5u);
    EXPECT_EQ(driver->InterfaceHandle(3), handles[2]);
    // The list is indexed from 1, so index 3 is handles[2]; index 6 is 0 because only the
    // keyboard's five interfaces were listed.
    EXPECT_EQ(driver->InterfaceHandle(6), 0);
}

TEST_F(USBDriverTest, AReopenedListedInterfaceReplacesItsEntryQuietly) {
    driver->OpenDeviceLink();
    const auto handles = hid->plugKeyboard();
    settle();
    service.received.clear();
    // reannounce repeats the arrival of a handle the driver already lists.
    hid->reannounce(handles[0]);
    settle();
    EXPECT_TRUE(service.received.empty());
    EXPECT_EQ(driver->interfaces().size(), 5u);
}

TEST_F(USBDriverTest, ClosingOneOfSeveralPostsNothing) {
    driver->OpenDeviceLink();
    const auto handles = hid->plugKeyboard();
    settle();
    service.received.clear();
    hid->unplug(handles[1]);
    settle();
    EXPECT_TRUE(service.received.empty());
    EXPECT_EQ(driver->InterfaceHandle(2), 0);
    EXPECT_EQ(driver->InterfaceHandle(3), handles[2]);
}

TEST_F(USBDriverTest, NothingIsPostedWithoutANotifyWindow) {
    driver->setNotifyWindow(nullptr);
    driver->OpenDeviceLink();
    const auto handles = hid->plugKeyboard();
    hid->input(handles[0], {0x0D, 0x03, 0x02});
    settle();
    EXPECT_TRUE(service.received.empty());
    EXPECT_EQ(driver->interfaces().size(), 5u); // the list is kept all the same
}

TEST_F(USBDriverTest, FailedStartLeavesTheLinkClosed) {
    hid->setStartResult(false);
    EXPECT_FALSE(driver->OpenDeviceLink());
    EXPECT_FALSE(driver->linkOpen());
    hid->setStartResult(true);
    EXPECT_TRUE(driver->OpenDeviceLink());
}

TEST_F(USBDriverTest, ReinitialisationRestartsAndKeepsTheList) {
    driver->OpenDeviceLink();
    hid->plugKeyboard();
    settle();
    const int stopsBefore = hid->stopCount();
    service.received.clear();
    driver->Reinitialise();
    settle();
    EXPECT_GT(hid->stopCount(), stopsBefore);
    EXPECT_TRUE(driver->linkOpen());
    EXPECT_EQ(driver->interfaces().size(), 5u);
    EXPECT_TRUE(plugMessages().empty()); // the reopened interfaces were all listed
}

TEST_F(USBDriverTest, InputReportsBecomeMessages) {
    RecordingWindow frame(QStringLiteral("VORNIK"));
    // The page window is a child of a frame that has the same name; the state report must reach
    // the page and not the frame.
    RecordingWindow page(frame, QStringLiteral("VORNIK"));
    driver->OpenDeviceLink();
    const auto handles = hid->plugKeyboard();
    settle();
    service.received.clear();

    hid->input(handles[1], {0x0D, 0x03, 0x02, 0, 0, 0, 0, 0, 0});
    hid->input(handles[1], {0x08, 0xFE, 0x06, 0, 0, 0, 0, 0, 0});
    hid->input(handles[1], {0x08, 0x00, 0x07, 0x00, 0x03, 0xD6, 0x01, 0x00, 0x00});
    settle();
    // The profile message and the toggle message both reach the notify window set on the driver,
    // in report order, while the state report goes to the page.
    EXPECT_EQ(service.received, (std::vector<Received>{{0x656, 2, 0x000100DA}, {0x5567, 1, 0}}));
    EXPECT_EQ(page.received, (std::vector<Received>{{0x460, 1, 0}}));
    EXPECT_TRUE(frame.received.empty());
}

TEST_F(USBDriverTest, StateReportWithoutAPageWindowGoesNowhere) {
    driver->OpenDeviceLink();
    const auto handles = hid->plugKeyboard();
    settle();
    service.received.clear();
    hid->input(handles[1], {0x08, 0xFE, 0x05});
    settle();
    // With no page window present, the state message is dropped and not redirected to the service
    // window.
    EXPECT_TRUE(service.received.empty());
}
