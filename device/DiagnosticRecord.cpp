/*
 * Converts a DiagnosticRecord to "key: value" text and back. formatRecord writes the machine's
 * fields, then for each node a blank line, a "node:" line and the node's fields indented, ending
 * with its report descriptor in hex. parseRecord reads that shape back and gives indented lines to
 * the latest node. Values are flattened to one line on output and trimmed on input.
 */
#include "DiagnosticRecord.h"

#include <cctype>
#include <cstdio>

namespace vornik {

namespace {

constexpr std::string_view kNodeKey = "node";
constexpr std::string_view kIndent = "  ";

std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool isKeyCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
}

// A value on one line: line breaks and other control characters become spaces.
std::string oneLine(std::string_view value) {
    std::string out(value);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return out;
}

std::string lookUp(const std::vector<std::pair<std::string, std::string>>& fields,
                   std::string_view key) {
    // The first match wins. A missing key and an empty value both give an empty string.
    for (const auto& [name, value] : fields)
        if (name == key)
            return value;
    return {};
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::string RecordNode::field(std::string_view key) const {
    return lookUp(fields, key);
}

std::string DiagnosticRecord::field(std::string_view key) const {
    return lookUp(fields, key);
}

std::string hexList(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    char digits[4];
    for (const auto b : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", b);
        // Spaces go only between bytes, so {6, 0, 255} becomes "06 00 FF" and an empty vector
        // gives an empty string.
        if (!out.empty())
            out += ' ';
        out += digits;
    }
    return out;
}

std::vector<std::uint8_t> parseHexList(std::string_view text, bool& ok) {
    std::vector<std::uint8_t> bytes;
    ok = true;
    int high = -1;
    for (const char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            // Whitespace inside a byte ends the scan, and the check after the loop then fails it,
            // so "0 6" is rejected rather than read as 06.
            if (high >= 0)
                break; // a lone digit
            continue;
        }
        const int digit = hexDigit(c);
        if (digit < 0) {
            ok = false;
            return {};
        }
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    if (high >= 0) {
        ok = false;
        return {};
    }
    return bytes;
}

std::string formatRecord(const DiagnosticRecord& record) {
    std::string out;
    for (const auto& [key, value] : record.fields)
        out += key + ": " + oneLine(value) + "\n";
    for (const auto& node : record.nodes) {
        out += "\n" + std::string(kNodeKey) + ": " + oneLine(node.devnode) + "\n";
        for (const auto& [key, value] : node.fields)
            out += std::string(kIndent) + key + ": " + oneLine(value) + "\n";
        out += std::string(kIndent) + std::string(kReportDescriptorField) + ": " +
               hexList(node.reportDescriptor) + "\n";
    }
    return out;
}

ParsedRecord parseRecord(std::string_view text) {
    ParsedRecord parsed;
    DiagnosticRecord& record = parsed.record;
    int lineNumber = 0;
    // On any error the partly built record is discarded, so a caller gets either a whole record or
    // an empty one with an error naming the line.
    const auto fail = [&](const std::string& what) {
        parsed.record = {};
        parsed.error = "line " + std::to_string(lineNumber) + ": " + what;
        return parsed;
    };
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // The count includes blank and comment lines, so error line numbers match the text as
        // written.
        ++lineNumber;
        // Indentation is judged before trimming, and any leading whitespace counts.
        const bool indented = !line.empty() && std::isspace(static_cast<unsigned char>(line[0]));
        line = trim(line);
        if (line.empty() || line.front() == '#')
            continue;
        std::size_t keyEnd = 0;
        while (keyEnd < line.size() && isKeyCharacter(line[keyEnd]))
            ++keyEnd;
        // The key must be followed directly by ':', so "key : v" fails, and so does a line holding
        // only a key. The quoted text is cut to 40 characters.
        if (keyEnd == 0 || keyEnd >= line.size() || line[keyEnd] != ':')
            return fail("expected \"key: value\", found \"" + std::string(line.substr(0, 40)) +
                        "\"");
        const std::string key(line.substr(0, keyEnd));
        const std::string value(trim(line.substr(keyEnd + 1)));
        // A "node" line starts a block whether it is indented or not. Any other key goes to the
        // latest node when indented and is an error when unindented after a node. Before any node
        // it goes to the machine's fields, indented or not.
        if (key == kNodeKey) {
            if (value.empty())
                return fail("a node without its device path");
            record.nodes.push_back({value, {}, {}});
        } else if (indented && !record.nodes.empty()) {
            RecordNode& node = record.nodes.back();
            if (key == kReportDescriptorField) {
                bool ok = false;
                // An empty descriptor line, which formatRecord writes for a node with no
                // descriptor, parses to no bytes with ok true.
                node.reportDescriptor = parseHexList(value, ok);
                if (!ok)
                    return fail("the report descriptor of " + node.devnode +
                                " is not hexadecimal bytes");
            } else {
                node.fields.emplace_back(key, value);
            }
        } else if (!record.nodes.empty()) {
            return fail("\"" + key + "\" belongs to a node and must be indented");
        } else {
            record.fields.emplace_back(key, value);
        }
    }
    return parsed;
}

} // namespace vornik
