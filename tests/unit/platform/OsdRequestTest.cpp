// The on-screen display request: its bytes, and how ShowOsd finds or starts the display.
#include "platform/OsdRequest.h"

#include "platform/BusWindow.h"
#include "platform/WindowDirectory.h"
#include "tests/support/EventLoop.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

using namespace vornik;
using namespace std::chrono_literals;

namespace {

// Reads four bytes little-endian, starting from the highest at offset+3. For bytes DC 05 00 00 the
// steps give 0, 0, 0x05 and then 0x05 << 8 | 0xDC, which is 1500.
std::uint32_t u32At(const QByteArray& bytes, int offset) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<std::uint8_t>(bytes[offset + i]);
    return value;
}

// The UTF-16LE text of a field up to its NUL; nothing when the field has no NUL.
std::u16string textAt(const QByteArray& bytes, int offset, int units) {
    // Each unit is two bytes, low byte first, and at most units are read, so a field with no NUL
    // ends in the marker text instead of running past the field.
    std::u16string text;
    for (int i = 0; i < units; ++i) {
        const auto unit =
            static_cast<char16_t>(static_cast<std::uint8_t>(bytes[offset + 2 * i]) |
                                  static_cast<std::uint8_t>(bytes[offset + 2 * i + 1]) << 8);
        if (unit == 0)
            return text;
        text += unit;
    }
    // The marker equals none of the expected texts, so a missing NUL shows up as a failed
    // comparison.
    return u"<no NUL>";
}

} // namespace

TEST(OsdRequestTest, RecordBytesAreLittleEndianAtFixedOffsets) {
    struct Case {
        int osdColor;
        std::uint32_t color;
    };
    // Only colours 1 and 2 have their own values, and 0, 3 and -1 all fall back to 0x000000FF, so
    // the colour is tested below and above its range.
    for (const auto& c : {Case{1, 0x000055FF}, Case{2, 0x0000FF00}, Case{0, 0x000000FF},
                          Case{3, 0x000000FF}, Case{-1, 0x000000FF}}) {
        const QByteArray bytes = encodeOsdRequest(makeOsdRequest(u"Profile 3", c.osdColor));
        // 1044 is two text fields of 256 UTF-16 units (512 bytes each) plus five 32-bit numbers at
        // 512 to 528, with the second text at 532.
        ASSERT_EQ(bytes.size(), 1044);
        EXPECT_EQ(textAt(bytes, 0, 256), u"Profile 3");
        EXPECT_EQ(u32At(bytes, 512), 0u);
        EXPECT_EQ(u32At(bytes, 516), 1500u);
        EXPECT_EQ(u32At(bytes, 520), 0u);
        EXPECT_EQ(u32At(bytes, 524), c.color) << c.osdColor;
        EXPECT_EQ(u32At(bytes, 528), 40u);
        EXPECT_EQ(textAt(bytes, 532, 256), u"Arial");
        // Everything after the texts' NULs is zero.
        EXPECT_EQ(bytes.mid(2 * 9, 512 - 2 * 9), QByteArray(512 - 2 * 9, '\0'));
        EXPECT_EQ(bytes.mid(532 + 2 * 5), QByteArray(512 - 2 * 5, '\0'));
    }
}

TEST(OsdRequestTest, LongTextIsCutSoItsNulFits) {
    // 300 units do not fit a 256-unit field together with its NUL, so 255 are kept and the last
    // unit is the NUL.
    const std::u16string text(300, u'ä');
    const QByteArray bytes = encodeOsdRequest(makeOsdRequest(text, 1));
    EXPECT_EQ(textAt(bytes, 0, 256), std::u16string(255, u'ä'));
}

TEST(OsdRequestTest, DecodesOnlyWholeRecords) {
    const OSD_REQUEST sent = makeOsdRequest(u"PC Mode", 2);
    const QByteArray bytes = encodeOsdRequest(sent);
    const auto back = decodeOsdRequest(bytes);
    ASSERT_TRUE(back);
    // memcmp checks that decoding gives back exactly the bytes of the struct that was encoded.
    EXPECT_EQ(std::memcmp(&*back, &sent, sizeof sent), 0);
    // Sizes just around 1044, and exactly twice it, are refused, so decoding accepts exactly one
    // record and never a prefix or a pair.
    for (const qsizetype size : {0, 1, 1043, 1045, 2088})
        EXPECT_FALSE(decodeOsdRequest(QByteArray(size, 'x'))) << size;
}

namespace {

// The display's window inside the test, taking every record it gets.
class RecordingDisplay : public BusWindow {
public:
    // Registering under the display's title lets ShowOsd find this window as the running display.
    RecordingDisplay()
        : BusWindow(QString::fromLatin1(windows::kOsdTitle)) {}
    QList<QByteArray> received;

protected:
    // Fails the test on a nonzero wParam or tag, keeps the record, and replies 1.
    std::int64_t copyData(std::int64_t wParam, std::uint64_t tag, const QByteArray& data) override {
        EXPECT_EQ(wParam, 0);
        EXPECT_EQ(tag, 0u);
        received << data;
        return 1;
    }
};

} // namespace

TEST(ShowOsdTest, SendsTheRecordToARunningDisplayWithoutStartingOne) {
    RecordingDisplay display;
    ASSERT_TRUE(display.isOnBus());
    // The empty folder holds no display program, so success can only come from sending to the
    // window.
    QTemporaryDir empty;
    ManualClock clock;
    EXPECT_TRUE(ShowOsd(u"Profile 5", 1, QFile::encodeName(empty.path()).toStdString(), clock));
    ASSERT_EQ(display.received.size(), 1);
    EXPECT_EQ(display.received[0], encodeOsdRequest(makeOsdRequest(u"Profile 5", 1)));
    // No sleeps on the manual clock shows that ShowOsd never waited for a display to appear.
    EXPECT_TRUE(clock.sleeps().empty());
}

TEST(ShowOsdTest, StartsTheDisplayFiveTimesThenGivesUp) {
    struct Case {
        const char* name;
        bool programExists; // a program that starts but never opens the window
    };
    for (const auto& c : {Case{"no program", false}, Case{"program without a window", true}}) {
        QTemporaryDir folder;
        const QString log = folder.filePath(QStringLiteral("starts.log"));
        if (c.programExists) {
            QFile program(folder.filePath(QStringLiteral("OSD")));
            ASSERT_TRUE(program.open(QIODevice::WriteOnly));
            // Each start appends one line to the log, so the number of lines is the number of
            // starts.
            program.write("#!/bin/sh\necho started >> '" + QFile::encodeName(log) + "'\n");
            program.close();
            program.setPermissions(program.permissions() | QFile::ExeOwner);
        }
        ManualClock clock;
        EXPECT_FALSE(
            ShowOsd(u"Profile 1", 0, QFile::encodeName(folder.path()).toStdString(), clock))
            << c.name;
        // Five 500 ms waits are expected in both cases, so a missing program goes through the same
        // retries as one that never opens the window.
        EXPECT_EQ(clock.sleeps(), std::vector<Clock::Duration>(5, 500ms)) << c.name;
        if (c.programExists) {
            const auto starts = [&] {
                QFile file(log);
                return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
            };
            // The started scripts run on their own, so the log is polled instead of being read
            // once.
            EXPECT_TRUE(test::processEventsUntil([&] { return starts() >= 5; })) << c.name;
            // A further 200 ms wait with a condition that is never true gives a late sixth start
            // time to show up.
            test::processEventsUntil([] { return false; }, 200ms);
            EXPECT_EQ(starts(), 5) << c.name;
        }
    }
}
