// The loading window on a real X server while the service uploads with the
// keyboard's true waits: it is mapped, and its bar moves while the service
// thread waits on the keyboard. Offscreen tests cannot see either.
#include "base/Utf16.h"
#include "config/ProfileFiles.h"
#include "platform/WindowDirectory.h"
#include "tests/integration/service/ServiceFixture.h"
#include "tools/xshot/ScreenCapture.h"

#include <QImage>

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

using namespace vornik;
using namespace std::chrono_literals;
using vornik::test::ChildProcess;

namespace {

bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b)) <
           60;
}

// How much of the bar shows the fill image: the share of the pixels where
// fill and background differ that look like the fill.
double filledShare(const QImage& shown, const QImage& background, const QImage& fill) {
    long differing = 0;
    long filled = 0;
    for (int y = 0; y < shown.height() && y < fill.height(); ++y)
        for (int x = 0; x < shown.width() && x < fill.width(); ++x) {
            if (near(fill.pixel(x, y), background.pixel(x, y)))
                continue;
            ++differing;
            if (near(shown.pixel(x, y), fill.pixel(x, y)))
                ++filled;
        }
    return differing == 0 ? 0.0 : static_cast<double>(filled) / static_cast<double>(differing);
}

class LoadingWindowTest : public test::ServiceOnXServer {
protected:
    // The keyboard's true waits: an upload of a per-key lighting takes seconds.
    void SetUp() override { startOnXServer({QStringLiteral("VORNIK_TEST_WAIT_DIVISOR=1")}); }
};

TEST_F(LoadingWindowTest, ShowsOnScreenWithItsBarMovingWhileTheKeyboardIsPaced) {
    PROFILE_DATA profile{};
    ReadProfileFile(DataFolder(), u"Profile 2", {}, profile);
    profile.lightInfo.effect = 19; // per-key colours: 137 paced reports
    ASSERT_TRUE(WriteProfileFile(DataFolder(), u"Profile 2", {}, profile));
    broadcastWindowMessage(QStringLiteral("QIRA_DEV_SYNC"), 0, 2);
    drain();

    const QString skins = ChildProcess::builtProgram("skins");
    const QImage background(skins + QStringLiteral("/updatebar_n.jpg"));
    const QImage fill(skins + QStringLiteral("/updatebar_o.jpg"));
    ASSERT_FALSE(background.isNull() || fill.isNull());
    ScreenCapture screen(display.toStdString());
    ASSERT_TRUE(screen.ok());

    // What a page does when the user applies: the loading window, then the upload.
    postWindowMessage(windows::service(), 0x670, 0, 0);
    postWindowMessage(windows::service(), 0x650, 0, 0);

    std::vector<double> shares;
    const bool ended = test::processEventsUntil(
        [&] {
            const auto window = screen.viewableWindow(windows::kLoadingTitle);
            if (!window)
                return !shares.empty(); // gone again: the upload is over
            const QImage shown = screen.grab(*window);
            if (shown.isNull())
                return false;
            shares.push_back(filledShare(shown, background, fill));
            // For looking at it: VORNIK_TEST_SCREENSHOTS=<folder> keeps every capture.
            if (const QString folder = qEnvironmentVariable("VORNIK_TEST_SCREENSHOTS");
                !folder.isEmpty())
                shown.save(folder + QStringLiteral("/loading-%1.png").arg(shares.size()));
            return false;
        },
        30s);
    ASSERT_TRUE(ended) << "the loading window never showed, or never went";
    ASSERT_GE(shares.size(), 3u) << "seen too briefly to follow the bar";
    // The bar moved on screen while the upload ran: later captures show more fill.
    EXPECT_LT(shares.front(), shares.back());
    EXPECT_GT(shares.back() - shares.front(), 0.2);
    EXPECT_TRUE(violations().isEmpty()) << violations().join(u'\n').toStdString();
}

} // namespace
