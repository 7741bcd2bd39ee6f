// The configurator as a user runs it: the real vornik program on an X server
// with a window manager, the service and the keyboard simulator on a private
// bus, the device installed by the build tree's registry drop-in.
#include "markup/ButtonDescriptor.h"
#include "markup/DescriptionFiles.h"
#include "markup/LookupText.h"
#include "pages/PageExports.h"
#include "platform/WindowDirectory.h"
#include "tests/integration/service/ServiceFixture.h"

#include <QFile>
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

    // What xdotool answers on the test's display, a line each.
    QStringList xdotool(const QStringList& arguments) {
        ChildProcess tool(QStringLiteral("xdotool"), arguments,
                          {QStringLiteral("DISPLAY=") + display});
        EXPECT_TRUE(tool.waitForExit());
        return tool.lines();
    }

    // A real click on a control, at the centre of its place in a description file.
    void clickControl(const QString& window, const std::filesystem::path& buttonsFile,
                      std::u16string_view section, std::u16string_view element) {
        MarkupDoc buttons;
        ASSERT_TRUE(loadDescription(buttons, buttonsFile));
        const ButtonDescriptor place = parseButtonDescriptor(LookupText(buttons, section, element));
        xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                 QString::number((place.left + place.right) / 2),
                 QString::number((place.top + place.bottom) / 2), QStringLiteral("click"),
                 QStringLiteral("1")});
    }

    void clickPageControl(const std::u16string& element) {
        const QStringList frames =
            xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--name"), QStringLiteral("^VORNIK$")});
        ASSERT_FALSE(frames.isEmpty());
        clickControl(frames.front(), std::filesystem::path(VORNIK_TEST_DEVICE_DIR) / "Buttons.xml",
                     u"MAIN", element);
    }

    // The windows a process shows besides its frame.
    QStringList windowsBesideTheFrame(qint64 pid) {
        QStringList shown;
        for (const QString& window :
             xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                      QStringLiteral("--pid"), QString::number(pid)}))
            if (xdotool({QStringLiteral("getwindowname"), window}) != QStringList{QStringLiteral("VORNIK")})
                shown << window;
        return shown;
    }

    static long residentKilobytes(qint64 pid) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').front().toLong();
        return -1;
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

TEST_F(FrameEndToEndTest, AStormOfSwitchRequestsLeavesOneWarningAndEnds) {
    auto configurator = startConfigurator();
    ASSERT_TRUE(
        processEventsUntil([] { return windowExists(windows::page()); }, std::chrono::seconds(20)));
    const qint64 pid = configurator->process().processId();
    const long before = residentKilobytes(pid);

    // The one keyboard has no neighbour: every request asks for a device
    // that is not there, as a hostile program on the bus may ask.
    constexpr int kRequests = 3000;
    for (int i = 0; i < kRequests; ++i)
        postWindowMessage(windows::frame(), kHolderSwitchDevice, 0, i % 2 == 0 ? 1 : -1);
    // Answered once the frame has taken every request before it.
    EXPECT_TRUE(sendWindowMessage(windows::frame(), 0x0400, 0, 0, 60000).ok());

    const QStringList warnings = windowsBesideTheFrame(pid);
    ASSERT_EQ(warnings.size(), 1) << warnings.join(u' ').toStdString();
    EXPECT_LT(residentKilobytes(pid) - before, 64 * 1024) << "kB more after the requests";
    clickControl(warnings.front(),
                 std::filesystem::path(VORNIK_TEST_PROGRAM_DIR) / "FrameButtons.xml", u"WARN_DLG",
                 u"BUTTON_OK_3");
    EXPECT_TRUE(configurator->waitForExit(std::chrono::seconds(10)));
    EXPECT_EQ(configurator->exitCode(), 0);
}

} // namespace
} // namespace vornik::test
