// The plug procedure: one run per interface of a keyboard that arrived.
#include "device/DeviceCommands.h"
#include "tests/unit/service/ServiceWindowFixture.h"

#include <algorithm>

#include <gtest/gtest.h>

using namespace vornik;

namespace {

using PlugProcedureTest = vornik::test::ServiceWindowTest;

} // namespace

TEST_F(PlugProcedureTest, InterfacesGoneBeforeTheirTurnGetNoPlugProcedure) {
    // Twenty removals and arrivals while the service is busy: only the
    // interfaces still open when their turn comes cost the firmware query's wait.
    for (int i = 0; i < 20; ++i) {
        hid->unplugAll();
        hid->plugKeyboard();
    }
    settle();
    const auto sleeps = clock.sleeps();
    EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), DeviceCommands::kBeforeFirmwareQuery), 5);
}
