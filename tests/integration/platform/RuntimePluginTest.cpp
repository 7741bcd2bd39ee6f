// A plug-in opened with dlopen shares the host's process-wide state: the
// registered message ids and the table of local windows.
#include "platform/BusClient.h"
#include "platform/RegisteredMessages.h"
#include "tests/support/RecordingWindow.h"

#include <QElapsedTimer>

#include <dlfcn.h>
#include <gtest/gtest.h>

using namespace vornik;

namespace {

using RegisterMessage = std::uint32_t (*)(const char16_t*);
using Send = std::int64_t (*)(const char16_t*, std::uint32_t, std::int64_t, std::int64_t, int,
                              int*);

// Longer than any local call takes, far shorter than the test's limit: a
// call that went out over the bus to this blocked thread would wait it out.
constexpr int kSendTimeoutMs = 3000;

TEST(RuntimePlugin, SharesMessagesAndWindowsAcrossLoads) {
    test::RecordingWindow host(QStringLiteral("Runtime Host"));
    // Not the first id: a plug-in with its own table would hand out the first.
    ASSERT_NE(registerWindowMessage(QStringLiteral("VORNIK_RUNTIME_FIRST")), 0u);
    const std::uint32_t id = registerWindowMessage(QStringLiteral("VORNIK_RUNTIME_TEST"));
    ASSERT_NE(id, 0u);
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        void* plugin = dlopen(RUNTIME_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(plugin, nullptr) << dlerror();
        const auto registerMessage =
            reinterpret_cast<RegisterMessage>(dlsym(plugin, "PluginRegisterMessage"));
        const auto send = reinterpret_cast<Send>(dlsym(plugin, "PluginSend"));
        ASSERT_TRUE(registerMessage && send);

        EXPECT_EQ(registerMessage(u"vornik_runtime_test"), id); // names compare without case

        host.received.clear();
        int status = -1;
        QElapsedTimer elapsed;
        elapsed.start();
        EXPECT_EQ(send(u"Runtime Host", id, 6, 7, kSendTimeoutMs, &status), 42);
        EXPECT_EQ(status, static_cast<int>(BusStatus::Ok));
        EXPECT_LT(elapsed.elapsed(), kSendTimeoutMs / 2);
        // Handled during the call, on this thread: the bus would deliver it later.
        EXPECT_EQ(host.received, (std::vector<test::Received>{{id, 6, 7}}));

        EXPECT_EQ(dlclose(plugin), 0);
    }
}

} // namespace
