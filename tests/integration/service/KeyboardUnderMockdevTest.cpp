// The service on the keyboard's real path: with VORNIK_HID unset it finds the
// keyboard's hidraw nodes through hidapi and udev, here the simulator's
// keyboard as kernel devices in a umockdev testbed (vornik-kbsim mockdev),
// in both transfer modes. Protocol waits are shortened and the timing check
// relaxed; the sequence checks stay on.
#include "config/DataFolder.h"
#include "config/IniFile.h"
#include "config/ProfileFiles.h"
#include "keys/Keymap.h"
#include "platform/BusClient.h"
#include "tests/integration/service/ServiceFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/EventLoop.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace vornik;
using vornik::test::ChildProcess;
using vornik::test::configIni;
using vornik::test::kService;
using vornik::test::socketPath;

namespace {

// The service started inside the testbed by vornik-kbsim mockdev, which is
// both the keyboard and the service's parent.
class ServiceUnderMockdev : public vornik::test::ServiceWithKeyboard {
protected:
    void SetUp() override {}

    void startUnderMockdev(const QString& transfer) {
        startFrame();
        simulator = std::make_unique<ChildProcess>(
            ChildProcess::builtProgram("vornik-kbsim"),
            QStringList{QStringLiteral("mockdev"), QStringLiteral("--socket"), socketPath(),
                        QStringLiteral("--relaxed-timing"), QStringLiteral("--"),
                        ChildProcess::builtProgram("vornikhid")},
            QStringList{QStringLiteral("VORNIK_HID="),
                        QStringLiteral("VORNIK_TEST_WAIT_DIVISOR=50"),
                        QStringLiteral("VORNIK_HID_TRANSFER=") + transfer});
        ASSERT_TRUE(simulator->waitForLine(QStringLiteral("keyboard ready")));
        ASSERT_TRUE(
            test::processEventsUntil([&] { return plugReports() == 5; }, std::chrono::seconds(20)))
            << simulator->lines().join(u'\n').toStdString();
    }

    // A profile with a key map, two macros and per-key colours, saved in
    // slot 2 and made active, as the pages do before they ask for an upload.
    PROFILE_DATA saveProfileForUpload() {
        PROFILE_DATA profile{};
        ReadProfileFile(DataFolder(), u"Profile 2", {}, profile);
        for (const std::size_t k : {std::size_t{20}, std::size_t{57}}) {
            profile.keys[k].state = 2;
            profile.keys[k].function = 0x200;
            profile.keys[k].macroRepeat = static_cast<std::uint16_t>(k);
            profile.keys[k].events[0] = MacroEvent{0x81, 0x2C, 0x04};
        }
        profile.keys[3].state = 2;
        profile.keys[3].function = 0x1D3; // disabled
        profile.lightInfo.effect = 19;
        for (std::size_t k = 0; k < kKeyCount; ++k)
            profile.colourSets[0].keyColour[k] = 0x00102030u + static_cast<std::uint32_t>(k);
        EXPECT_TRUE(WriteProfileFile(DataFolder(), u"Profile 2", {}, profile));
        broadcastWindowMessage(QStringLiteral("QIRA_DEV_SYNC"), 0, 2);
        drain();
        return profile;
    }

    void upload() {
        postWindowMessage(kService, 0x650, 0, 0);
        drain();
    }

    // The simulator's log without its times: interface, direction, bytes, violation.
    QStringList reportsWithoutTimes() {
        QStringList out;
        for (const QString& line : ctl({QStringLiteral("log")}).split(u'\n', Qt::SkipEmptyParts)) {
            auto entry = QJsonDocument::fromJson(line.toUtf8()).object();
            entry.remove(QStringLiteral("time_ms"));
            out << QString::fromUtf8(QJsonDocument(entry).toJson(QJsonDocument::Compact));
        }
        return out;
    }

    void expectOnTheKeyboard(const PROFILE_DATA& profile) {
        const QJsonObject s = state();
        const Keymap map = BuildKeymap(profile);
        EXPECT_EQ(s[QStringLiteral("keymaps")].toArray()[2].toString(),
                  QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(map.data()),
                                                 static_cast<qsizetype>(map.size()))
                                          .toHex()));
        EXPECT_EQ(s[QStringLiteral("macros")].toArray()[2].toObject().size(), 2);
        EXPECT_EQ(s[QStringLiteral("effect")].toInt(), 19);
        EXPECT_EQ(s[QStringLiteral("key_colours")].toArray()[2].toArray()[1].toInteger(),
                  0x00102030);
        EXPECT_EQ(s[QStringLiteral("active_slot")].toInt(), 2);
    }
};

class KeyboardUnderMockdev : public ServiceUnderMockdev,
                             public ::testing::WithParamInterface<const char*> {};

using SocketAndNodes = ServiceUnderMockdev;

} // namespace

TEST_P(KeyboardUnderMockdev, PlugUploadKeyboardChangesAndAReplugMidUpload) {
    startUnderMockdev(QLatin1String(GetParam()));

    // The plug procedure read the firmware version through the nodes.
    EXPECT_EQ(IniFile(configIni()).readString(u"Setting", u"FWVersion", u"?"), u"15");

    const PROFILE_DATA profile = saveProfileForUpload();
    ctl({QStringLiteral("reset")});
    upload();
    const QStringList reports = written();
    EXPECT_EQ(reports.filter(QRegularExpression(QStringLiteral("^0a0c02"))).size(), 137);
    EXPECT_EQ(reports.filter(QRegularExpression(QStringLiteral("^0b"))).size(), 23);
    EXPECT_EQ(reports.filter(QRegularExpression(QStringLiteral("^0c"))).size(), 2 * 41);
    expectOnTheKeyboard(profile);
    EXPECT_EQ(violations(), QStringList{});

    // A profile chosen on the keyboard reaches the page.
    ctl({QStringLiteral("fn-profile"), QStringLiteral("3")});
    EXPECT_TRUE(frame->waitForLine(QStringLiteral("VORNIK/VORNIK message 658 0 3")));

    // Pulled out in the middle of an upload, put back, uploaded again.
    broadcastWindowMessage(QStringLiteral("QIRA_DEV_SYNC"), 0, 2);
    drain();
    ctl({QStringLiteral("reset")});
    postWindowMessage(kService, 0x650, 0, 0);
    ASSERT_TRUE(waitForWritten(30));
    ctl({QStringLiteral("unplug")});
    EXPECT_TRUE(frame->waitForLine(QStringLiteral("VORNIK message 5401 0 0")));
    drain();
    ctl({QStringLiteral("plug")});
    ASSERT_TRUE(
        test::processEventsUntil([&] { return plugReports() == 10; }, std::chrono::seconds(20)));
    drain();
    broadcastWindowMessage(QStringLiteral("QIRA_DEV_SYNC"), 0, 2);
    drain();
    ctl({QStringLiteral("reset")});
    upload();
    EXPECT_EQ(written().filter(QRegularExpression(QStringLiteral("^0a0c02"))).size(), 137);
    expectOnTheKeyboard(profile);
    EXPECT_EQ(violations(), QStringList{});
}

INSTANTIATE_TEST_SUITE_P(BothTransfers, KeyboardUnderMockdev,
                         ::testing::Values("feature", "interrupt"));

TEST_F(SocketAndNodes, TheSameUploadGivesTheSameReportsAsTheSocket) {
    // Through the simulator's socket.
    start({});
    PROFILE_DATA profile = saveProfileForUpload();
    ctl({QStringLiteral("reset")});
    upload();
    const QStringList throughSocket = reportsWithoutTimes();
    const QJsonObject socketState = state();
    service.reset();
    simulator.reset();
    frame.reset();

    // Through the emulated hidraw nodes.
    startUnderMockdev(QStringLiteral("feature"));
    profile = saveProfileForUpload();
    ctl({QStringLiteral("reset")});
    upload();
    const QStringList throughNodes = reportsWithoutTimes();
    EXPECT_GT(throughNodes.size(), 137 + 23 + 2 * 41);
    EXPECT_EQ(throughNodes, throughSocket);
    EXPECT_EQ(state(), socketState);
    expectOnTheKeyboard(profile);
}
