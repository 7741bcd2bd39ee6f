// The report rate and key mode that the pages pass on to the service (0x659).
#include "tests/unit/service/ServiceWindowFixture.h"

#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

using namespace vornik;

namespace {

using DeviceOptionTest = vornik::test::ServiceWindowTest;

constexpr std::uint32_t kDeviceOption = 0x659;
constexpr std::int64_t kReportRate = 0; // wParam; 1 is the key mode

} // namespace

// The keyboard takes rates 0 to 3 as one of the bits 01, 02, 04 and 08 and
// rejects any other byte; a rate outside that range is taken as 3, as
// config.ini's PollingRate is.
TEST_F(DeviceOptionTest, TheKeyboardGetsOnlyReportRatesItTakes) {
    const struct {
        const char* what;
        std::int64_t rate;
        std::uint8_t kept;
        std::uint8_t sent;
    } cases[] = {
        {"rate 0", 0, 0, 0x01},
        {"rate 2", 2, 2, 0x04},
        {"rate 3", 3, 3, 0x08},
        {"rate 4, the next bit", 4, 3, 0x08},
        {"rate 7, the byte's last bit", 7, 3, 0x08},
        {"rate 8, past the byte", 8, 3, 0x08},
        {"rate 257, which must not wrap to 1", 257, 3, 0x08},
        {"rate -1", -1, 3, 0x08},
        {"the lowest rate a message carries", std::numeric_limits<std::int64_t>::min(), 3, 0x08},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hid->clearWrites();
        window->send(kDeviceOption, kReportRate, c.rate);
        const auto writes = hid->writes();
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].bytes, (std::vector<std::uint8_t>{0x07, 0x01, c.sent, 0, 0, 0, 0, 0}));
        EXPECT_EQ(window->settings().pollingRate, c.kept);
    }
}
