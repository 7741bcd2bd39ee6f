// The configurator as a user runs it: the real vornik program on an X server
// with a window manager, the service and the keyboard simulator on a private
// bus, the device installed by the build tree's registry drop-in.
#include "markup/ButtonDescriptor.h"
#include "markup/DescriptionFiles.h"
#include "markup/LookupText.h"
#include "platform/WindowDirectory.h"
#include "tests/integration/service/ServiceFixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace vornik::test {
namespace {

class FrameEndToEndTest : public ServiceOnXServer {
protected:
    void SetUp() override {
        ServiceOnXServer::SetUp();
        if (IsSkipped())
            return;
        // The stand-in frame made way for the real one.
        frame.reset();
        ASSERT_TRUE(processEventsUntil([] { return !windowExists(windows::frame()); }));
    }

    std::unique_ptr<ChildProcess> startConfigurator() {
        const QString bin = QFileInfo(ChildProcess::builtProgram(QStringLiteral("vornik"))).path();
        return std::make_unique<ChildProcess>(
            ChildProcess::builtProgram(QStringLiteral("vornik")), QStringList{},
            QStringList{QStringLiteral("DISPLAY=") + display, QStringLiteral("QT_QPA_PLATFORM=xcb"),
                        QStringLiteral("VORNIK_MACHINE_REGISTRY_DIR=") + bin +
                            QStringLiteral("/../share/vornik/registry.d")});
    }

    // A real click on a control of the page, at the centre of its place in
    // the page's description file.
    void clickPageControl(const std::u16string& element) {
        MarkupDoc buttons;
        ASSERT_TRUE(loadDescription(buttons, std::filesystem::path(VORNIK_TEST_DEVICE_DIR) /
                                                 "Buttons.xml"));
        const ButtonDescriptor place = parseButtonDescriptor(LookupText(buttons, u"MAIN", element));
        ChildProcess search(QStringLiteral("xdotool"),
                            {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), QStringLiteral("^VORNIK$")},
                            {QStringLiteral("DISPLAY=") + display});
        ASSERT_TRUE(search.waitForExit());
        ASSERT_FALSE(search.lines().isEmpty());
        ChildProcess click(
            QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QStringLiteral("--window"), search.lines().front(),
             QString::number((place.left + place.right) / 2),
             QString::number((place.top + place.bottom) / 2), QStringLiteral("click"),
             QStringLiteral("1")},
            {QStringLiteral("DISPLAY=") + display});
        ASSERT_TRUE(click.waitForExit());
    }
};

TEST_F(FrameEndToEndTest, TheConfiguratorOpensTheKeyboardFollowsItAndRunsOnce) {
    auto configurator = startConfigurator();
    ASSERT_TRUE(processEventsUntil([] { return windowExists(windows::page()); },
                                   std::chrono::seconds(20)))
        << configurator->lines().join(u'\n').toStdString();

    clickPageControl(u"BUTTON_PROFILE_1");
    EXPECT_TRUE(processEventsUntil(
        [&] { return state()[QStringLiteral("active_slot")].toInt() == 1; },
        std::chrono::seconds(10)));

    // A second start leaves the one frame there is.
    auto second = startConfigurator();
    EXPECT_TRUE(second->waitForExit());
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(windowExists(windows::frame()));

    // The keyboard goes: its page closes the frame.
    ctl({QStringLiteral("unplug")});
    EXPECT_TRUE(configurator->waitForExit(std::chrono::seconds(10)));
    EXPECT_EQ(configurator->exitCode(), 0);
    EXPECT_TRUE(violations().isEmpty());
}

} // namespace
} // namespace vornik::test
