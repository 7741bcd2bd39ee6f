#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vornik {

// The record `vornikctl diagnose` writes about the keyboard as one machine
// sees it, and that `vornik-kbsim mockdev --from` builds a keyboard from.
// Plain text, one "key: value" a line: the machine's lines first, then a
// block per hidraw node that starts with "node: /dev/hidrawN" and holds that
// node's lines indented. '#' starts a comment line.
struct RecordNode {
    std::string devnode;
    std::vector<std::pair<std::string, std::string>> fields; // in the order written
    std::vector<std::uint8_t> reportDescriptor;

    // The value of the first field named `key`; empty when there is none.
    [[nodiscard]] std::string field(std::string_view key) const;
};

struct DiagnosticRecord {
    std::vector<std::pair<std::string, std::string>> fields;
    std::vector<RecordNode> nodes;

    [[nodiscard]] std::string field(std::string_view key) const;
};

// The field holding a node's report descriptor, as hexadecimal bytes.
inline constexpr std::string_view kReportDescriptorField = "report-descriptor";

[[nodiscard]] std::string formatRecord(const DiagnosticRecord& record);

struct ParsedRecord {
    DiagnosticRecord record;
    std::string error; // empty when the text was a record; else what was wrong and where
};
[[nodiscard]] ParsedRecord parseRecord(std::string_view text);

// "06 00 FF ..." and back; an empty result with `ok` false on a bad digit.
[[nodiscard]] std::string hexList(const std::vector<std::uint8_t>& bytes);
[[nodiscard]] std::vector<std::uint8_t> parseHexList(std::string_view text, bool& ok);

} // namespace vornik
