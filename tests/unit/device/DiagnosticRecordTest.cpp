/*
 * Checks that parseRecord reads back what formatRecord writes for a DiagnosticRecord, that the
 * parser skips comment and blank lines and accepts lower-case hex, and that damaged text gives an
 * error naming the line. A damaged record also comes back with no nodes at all. Each test builds
 * or writes a record, parses it, and checks the error string before it reads any fields.
 */
#include "device/DiagnosticRecord.h"

#include <gtest/gtest.h>

using namespace vornik;

TEST(DiagnosticRecord, WhatIsWrittenReadsBackFieldForField) {
    DiagnosticRecord record;
    // The newline inside the service value must come back as a space, so that no value ever spans
    // two lines of the written record.
    record.fields = {{"suite-version", "1.0"}, {"service", "not running: no bus\nat all"}};
    record.nodes.push_back({"/dev/hidraw3",
                            {{"HID_NAME", "Vornik Keyboard"}, {"open", "no (Permission denied)"}},
                            {0x06, 0x00, 0xFF, 0x09, 0x02, 0xA1, 0x01, 0xC0}});
    // A node with no fields and no descriptor must still read back as its own entry, with nothing
    // taken from its neighbour.
    record.nodes.push_back({"/dev/hidraw4", {}, {}});

    const ParsedRecord parsed = parseRecord(formatRecord(record));
    // An empty error means the parse succeeded; ASSERT stops here so a failed parse is never read
    // as a record.
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.record.field("suite-version"), "1.0");
    // A value stays on its line.
    EXPECT_EQ(parsed.record.field("service"), "not running: no bus at all");
    ASSERT_EQ(parsed.record.nodes.size(), 2u);
    EXPECT_EQ(parsed.record.nodes[0].devnode, "/dev/hidraw3");
    EXPECT_EQ(parsed.record.nodes[0].field("open"), "no (Permission denied)");
    EXPECT_EQ(parsed.record.nodes[0].reportDescriptor, record.nodes[0].reportDescriptor);
    EXPECT_TRUE(parsed.record.nodes[1].reportDescriptor.empty());
    // field() on a name the node never had gives an empty string rather than failing.
    EXPECT_EQ(parsed.record.nodes[1].field("HID_NAME"), "");
}

TEST(DiagnosticRecord, CommentsBlankLinesAndLowerCaseHexAreRead) {
    const ParsedRecord parsed = parseRecord("# written by hand\n\nnode: /dev/hidraw0\n"
                                            "  # the vendor node\n"
                                            "  report-descriptor: 06 00 ff 09 01\n");
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.record.nodes.size(), 1u);
    // The lower-case ff reads as 0xFF, the same byte an upper-case descriptor would give.
    EXPECT_EQ(parsed.record.nodes[0].reportDescriptor,
              (std::vector<std::uint8_t>{0x06, 0x00, 0xFF, 0x09, 0x01}));
}

TEST(DiagnosticRecord, DamagedRecordsSayWhereAndWhat) {
    struct Case {
        const char* what;
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"no colon", "node: /dev/hidraw0\n  report descriptor 06\n", "line 2: expected"},
        {"not hexadecimal", "node: /dev/hidraw0\n  report-descriptor: 06 0G\n",
         "line 2: the report descriptor of /dev/hidraw0 is not hexadecimal"},
        {"a lone digit", "node: /dev/hidraw0\n  report-descriptor: 06 0\n",
         "line 2: the report descriptor"},
        {"node field not indented", "node: /dev/hidraw0\nHID_NAME: x\n",
         "line 2: \"HID_NAME\" belongs to a node"},
        {"node without path", "a: b\nnode:\n", "line 2: a node without"},
        {"binary junk", "\x01\x02\xff: \n", "line 1: expected"},
    };
    for (const auto& c : cases) {
        const ParsedRecord parsed = parseRecord(c.text);
        EXPECT_EQ(parsed.error.rfind(c.error, 0), 0u) << c.what << ": " << parsed.error;
        // No partial result is kept: even a node read before the bad line is dropped.
        EXPECT_TRUE(parsed.record.nodes.empty()) << c.what;
    }
}
