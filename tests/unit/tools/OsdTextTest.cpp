// What the display program makes of a request's numbers.
#include "tools/osd/OsdText.h"

#include "platform/OsdRequest.h"

#include <gtest/gtest.h>

using namespace vornik;
using namespace std::chrono_literals;

// Each case writes one font height and one show time into an otherwise default request and sends
// it through the encoder. Heights from 8 to 200 and times from 100 to 10000 ms are kept as given.
// Anything outside those ranges, including 0 and 0xFFFFFFFF, falls back to 40 pixels and 1500 ms.
TEST(OsdTextTest, KeepsSensibleNumbersAndReplacesTheRest) {
    struct Case {
        std::uint32_t fontHeight;
        std::uint32_t showTime;
        int expectedHeight;
        std::chrono::milliseconds expectedTime;
    };
    const Case cases[] = {
        {40, 1500, 40, 1500ms},
        {8, 100, 8, 100ms},
        {200, 10000, 200, 10000ms},
        {7, 99, 40, 1500ms},
        {201, 10001, 40, 1500ms},
        {0, 0, 40, 1500ms},
        {0xFFFFFFFF, 0xFFFFFFFF, 40, 1500ms},
    };
    for (const auto& c : cases) {
        OSD_REQUEST request = makeOsdRequest(u"Profile 4", 1);
        request.fontHeight = c.fontHeight;
        request.showTime = c.showTime;
        // The tag passed first is 0, the only tag the later test shows being accepted.
        const auto text = osdTextFrom(0, encodeOsdRequest(request));
        ASSERT_TRUE(text);
        EXPECT_EQ(text->pixelHeight, c.expectedHeight) << c.fontHeight;
        EXPECT_EQ(text->showTime, c.expectedTime) << c.showTime;
        EXPECT_EQ(text->text, QStringLiteral("Profile 4"));
        // With 1 as makeOsdRequest's second argument, the colour must come out as these three
        // components in this order.
        EXPECT_EQ(text->color, QColor(0xFF, 0x55, 0x00)) << "red is the low byte";
        EXPECT_EQ(text->fontName, QStringLiteral("Arial"));
    }
}

// Blanking the first character of the font name must still give Arial. The second argument 2 is
// expected to yield pure green where 1 gave the orange above. The same bytes give no text under
// tag 1, and none when cut to their first 1043 bytes.
TEST(OsdTextTest, EmptyFontNameMeansArialAndOnlyTagZeroRecordsCount) {
    OSD_REQUEST request = makeOsdRequest(u"", 2);
    request.fontName[0] = 0;
    const QByteArray bytes = encodeOsdRequest(request);
    const auto text = osdTextFrom(0, bytes);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->text.isEmpty());
    EXPECT_EQ(text->fontName, QStringLiteral("Arial"));
    EXPECT_EQ(text->color, QColor(0, 0xFF, 0));
    EXPECT_FALSE(osdTextFrom(1, bytes));
    EXPECT_FALSE(osdTextFrom(0, bytes.left(1043)));
}
