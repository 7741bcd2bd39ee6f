/*
 * Tests DispatchInputReport, which turns one raw input report into a list of messages, each with a
 * target window, a message number and two parameters. One test walks a table of report shapes and
 * the exact messages each must give. That table includes a report that gives two messages, reports
 * that give none, and an empty report. A second test fixes how length is treated: a short report
 * decides as if padded with zeros, and bytes past the ninth are ignored.
 */
#include "device/InputDispatch.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

using namespace vornik;

namespace {

// Short names for the three targets keep the case table readable.
constexpr auto Notify = DispatchTarget::NotifyWindow;
constexpr auto Service = DispatchTarget::ServiceWindow;
constexpr auto Page = DispatchTarget::PageWindow;

} // namespace

TEST(InputDispatch, EachReportShapeGivesItsMessages) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> report;
        std::vector<DispatchedMessage> expected;
    };
    // Each expected entry is target, message, then the two parameters; an empty list means the
    // report is dropped.
    const Case cases[] = {
        {"toggle on",
         {0x08, 0x00, 0x07, 0x00, 0x03, 0xD6, 0x01, 0x00, 0x00},
         {{Service, 0x5567, 1, 0}}},
        {"toggle off",
         {0x00, 0x00, 0x07, 0x00, 0x03, 0xD6, 0x00, 0x00, 0x00},
         {{Service, 0x5567, 0, 0}}},
        {"toggle shape with another value skips the event rules",
         {0x08, 0x00, 0x07, 0x00, 0x03, 0xD6, 0x02, 0x00, 0x00},
         {{Notify, 0x656, 0, 0x00070000}}},
        {"profile chosen on the keyboard", {0x0D, 0x03, 0x02}, {{Notify, 0x656, 2, 0x000100DA}}},
        {"computer-side key", {0x0D, 0x05, 0x00, 0x2A}, {{Notify, 0x656, 0xDE, 0x0001002A}}},
        {"lighting effect", {0x06, 0x00, 0x01, 0x01, 0x07}, {{Notify, 0x656, 7, 0x000100DF}}},
        {"lighting option", {0x06, 0x02, 0x0C, 0x01}, {{Notify, 0x656, 1, 0x000100DB}}},
        {"brightness", {0x06, 0x00, 0x01, 0x07, 0x04}, {{Notify, 0x656, 4, 0x000100DC}}},
        {"key report", {0x08, 0x2C, 0x05, 0x01}, {{Notify, 0x656, 0x01, 0x0005002C}}},
        {"key report that also matches an event row",
         {0x08, 0x00, 0x01, 0x07, 0x03},
         {{Notify, 0x656, 3, 0x000100DC}, {Notify, 0x656, 7, 0x00010000}}},
        {"key report with AC is ignored", {0x08, 0x01, 0x02, 0xAC}, {}},
        {"state report on", {0x08, 0xFE, 0x06}, {{Page, 0x460, 1, 0}}},
        {"state report off", {0x08, 0xFE, 0x05}, {{Page, 0x460, 0, 0}}},
        {"unknown report", {0x05, 0x01, 0x02, 0x03}, {}},
        {"empty report", {}, {}},
    };
    // EXPECT_EQ compares the whole vectors, so the order of messages counts too, as in the case
    // that gives two.
    for (const auto& c : cases)
        EXPECT_EQ(DispatchInputReport(c.report), c.expected) << c.what;
}

TEST(InputDispatch, ShortReportsReadAsZeroPadded) {
    // A three-byte 0D 03 02 must decide exactly as its nine-byte form does.
    const std::vector<std::uint8_t> shortForm{0x0D, 0x03, 0x02};
    const std::vector<std::uint8_t> longForm{0x0D, 0x03, 0x02, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(DispatchInputReport(shortForm), DispatchInputReport(longForm));
    // Only the first nine bytes count.
    std::vector<std::uint8_t> longer = longForm;
    // Every byte from the tenth onward is 0xFF, so the decision would change if any of them were
    // read.
    longer.resize(300, 0xFF);
    EXPECT_EQ(DispatchInputReport(longer), DispatchInputReport(longForm));
}
