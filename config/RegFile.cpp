/*
 * Parses and edits `.reg`-syntax text while keeping every untouched line exactly as read. load
 * decodes the file and splits it into lines with their ends. Each raw line goes into raw_, and its
 * parsed Line goes into parsed_ at the same index; insertLine and reparse keep the two vectors in
 * step. parseLine sorts each line into a header, a string or dword value, or anything else.
 * findHeader and findValue scan parsed_ and keep the last match, since a later definition wins.
 * bytes joins raw_ again and encodes it in the file's own encoding, or in UTF-8 when that encoding
 * cannot hold the text.
 */
#include "RegFile.h"

#include "base/AtomicFile.h"
#include "base/TextLines.h"

#include <array>
#include <cstdio>

namespace vornik {

namespace {

// Pairs one accepted spelling of a hive name with its hive; the long and short spellings map to
// the same hive.
struct HiveName {
    std::u16string_view name;
    RegFile::Hive hive;
};

// parseHeader compares these without regard to ASCII case, so "hkcu" is accepted as well.
constexpr std::array<HiveName, 4> kHiveNames = {{
    {u"HKEY_CURRENT_USER", RegFile::Hive::CurrentUser},
    {u"HKCU", RegFile::Hive::CurrentUser},
    {u"HKEY_LOCAL_MACHINE", RegFile::Hive::LocalMachine},
    {u"HKLM", RegFile::Hive::LocalMachine},
}};

// Matched without regard to ASCII case; the hex digits must follow it directly, with no blanks
// between.
constexpr std::u16string_view kDwordPrefix = u"dword:";

// Gives 0–15 for a hex digit of either case, e.g. 'B' gives 11, and -1 for any other unit;
// parseValue takes -1 as a malformed dword.
int hexDigit(char16_t unit) {
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    return -1;
}

// A quoted string with the escapes \\ and \" at text[pos] (the opening quote);
// on success pos is just past the closing quote.
std::optional<std::u16string> parseQuoted(std::u16string_view text, std::size_t& pos) {
    if (pos >= text.size() || text[pos] != u'"')
        return std::nullopt;
    std::u16string out;
    for (std::size_t i = pos + 1; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit == u'"') {
            pos = i + 1;
            return out;
        }
        // A backslash must be followed by a backslash or a quote; any other escape, or a backslash
        // as the last unit, rejects the whole string. For example `"a\"b"` yields a"b, and pos
        // moves past the final quote.
        if (unit == u'\\') {
            if (i + 1 >= text.size() || (text[i + 1] != u'\\' && text[i + 1] != u'"'))
                return std::nullopt;
            ++i;
        }
        out.push_back(text[i]);
    }
    // Running out of text before a closing quote fails and leaves pos unchanged.
    return std::nullopt;
}

void skipBlanks(std::u16string_view text, std::size_t& pos) {
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
}

// The kind is Header even when the checks below fail, so a damaged header still ends the section
// before it in findValue.
RegFile::Line parseHeader(std::u16string_view content) {
    RegFile::Line line;
    line.kind = RegFile::Line::Kind::Header;
    // A damaged header ([-KEY] deletions included) opens no key, so the values
    // below it are not given to the key before it.
    if (content.size() < 2 || content.back() != u']' || content[1] == u'-')
        return line;
    const std::u16string_view inner = content.substr(1, content.size() - 2);
    // With no backslash, separator is npos and the whole inner text is the hive name, so "[HKCU]"
    // names the hive root with an empty path.
    const std::size_t separator = inner.find(u'\\');
    const std::u16string_view hiveName = inner.substr(0, separator);
    for (const auto& known : kHiveNames) {
        if (equalsIgnoringAsciiCase(known.name, hiveName))
            line.hive = known.hive;
    }
    // The path is split only for a known hive; "[HKCU\Software\\VORNIK]" gives CurrentUser with
    // {Software, VORNIK}, because splitPath drops the empty component.
    if (line.hive != RegFile::Hive::None && separator != std::u16string_view::npos)
        line.path = RegFile::splitPath(inner.substr(separator + 1));
    return line;
}

// The kind stays Other until the name and '=' have parsed, so such lines are invisible to
// findValue. content is never empty here, because parseLine returns before calling this on empty
// content.
RegFile::Line parseValue(std::u16string_view content) {
    RegFile::Line line;
    std::size_t pos = 0;
    // '@' is the default value, whose name stays empty.
    if (content[0] == u'@') {
        pos = 1;
    } else {
        auto name = parseQuoted(content, pos);
        if (!name)
            return line;
        line.name = std::move(*name);
    }
    skipBlanks(content, pos);
    if (pos >= content.size() || content[pos] != u'=')
        return line;
    ++pos;
    skipBlanks(content, pos);
    const std::u16string_view data = content.substr(pos);
    // String data must be a single quoted string with nothing but blanks after it; trailing text
    // leaves the line as Other.
    if (data.starts_with(u'"')) {
        std::size_t end = 0;
        auto text = parseQuoted(data, end);
        if (!text || !trimBlanks(data.substr(end)).empty())
            return line;
        line.type = RegFile::ValueType::String;
        line.text = std::move(*text);
    } else if (data.size() > kDwordPrefix.size() &&
               equalsIgnoringAsciiCase(data.substr(0, kDwordPrefix.size()), kDwordPrefix)) {
        const std::u16string_view digits = data.substr(kDwordPrefix.size());
        // At most eight digits, so the shifts never overflow 32 bits; "dword:0000000a" gives 10,
        // and a shorter run such as "dword:a" is accepted too.
        if (digits.size() > 8)
            return line;
        std::uint32_t value = 0;
        for (const char16_t unit : digits) {
            const int digit = hexDigit(unit);
            if (digit < 0)
                return line;
            value = (value << 4) | static_cast<std::uint32_t>(digit);
        }
        line.type = RegFile::ValueType::Dword;
        line.dword = value;
    }
    // Other value types (hex:, hex(2): ...) are named but not read; a write replaces them.
    line.kind = RegFile::Line::Kind::Value;
    return line;
}

// The first non-blank unit decides: '[' gives a header, '"' or '@' gives a value, and anything
// else gives a default Line of kind Other.
RegFile::Line parseLine(std::u16string_view raw) {
    const std::u16string_view content = trimBlanks(lineContent(raw));
    if (content.empty())
        return {};
    if (content[0] == u'[')
        return parseHeader(content);
    if (content[0] == u'"' || content[0] == u'@')
        return parseValue(content);
    return {}; // version line, comment, or damage
}

// The inverse of parseQuoted's escapes: a backslash goes before each backslash and quote, so a"b
// becomes a\"b.
std::u16string escaped(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size() + 2);
    for (const char16_t unit : text) {
        if (unit == u'\\' || unit == u'"')
            out.push_back(u'\\');
        out.push_back(unit);
    }
    return out;
}

// Headers are always written with the long name; every hive other than LocalMachine, None
// included, is written as HKEY_CURRENT_USER.
std::u16string_view hiveText(RegFile::Hive hive) {
    return hive == RegFile::Hive::LocalMachine ? u"HKEY_LOCAL_MACHINE" : u"HKEY_CURRENT_USER";
}

} // namespace

// Empty components are dropped, so leading, trailing or doubled backslashes add nothing.
// "\Software\\VORNIK\" gives {Software, VORNIK}, and "" gives an empty vector.
std::vector<std::u16string> RegFile::splitPath(std::u16string_view keyPath) {
    std::vector<std::u16string> parts;
    std::size_t start = 0;
    while (start <= keyPath.size()) {
        std::size_t end = keyPath.find(u'\\', start);
        if (end == std::u16string_view::npos)
            end = keyPath.size();
        if (end > start)
            parts.emplace_back(keyPath.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// Compares component by component, ignoring ASCII case; paths of different lengths never match, so
// a prefix is not a match here.
bool RegFile::samePath(const std::vector<std::u16string>& a, const std::vector<std::u16string>& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!equalsIgnoringAsciiCase(a[i], b[i]))
            return false;
    }
    return true;
}

// Missing and Unusable both leave no lines. A missing file keeps the UTF-8 default encoding, so a
// file created from it is written as UTF-8.
RegFile RegFile::load(const std::filesystem::path& path) {
    RegFile file;
    WholeFile whole = readWholeFile(path);
    if (whole.status == WholeFileStatus::Missing) {
        file.status_ = LoadStatus::Missing;
        return file;
    }
    if (whole.status != WholeFileStatus::Read) {
        file.status_ = LoadStatus::Unusable;
        return file;
    }
    DecodedText decoded = decodeText(whole.bytes);
    file.status_ = LoadStatus::Loaded;
    file.encoding_ = decoded.encoding;
    // Line ends stay in raw_ so that bytes reproduces unchanged lines exactly.
    for (const auto raw : splitLinesKeepingEnds(decoded.text)) {
        file.raw_.emplace_back(raw);
        file.parsed_.push_back(parseLine(raw));
    }
    return file;
}

// Scans to the end and keeps the last match, so setValue appends to the key's last section.
std::optional<std::size_t> RegFile::findHeader(Hive hive,
                                               const std::vector<std::u16string>& path) const {
    std::optional<std::size_t> found;
    for (std::size_t i = 0; i < parsed_.size(); ++i) {
        const Line& line = parsed_[i];
        if (line.kind == Line::Kind::Header && line.hive == hive && samePath(line.path, path))
            found = i;
    }
    return found;
}

std::optional<std::size_t> RegFile::findValue(Hive hive, const std::vector<std::u16string>& path,
                                              std::u16string_view name) const {
    std::optional<std::size_t> found;
    bool inKey = false;
    // inKey is set again at every header, so only value lines directly below a header of this key
    // count; any other header, damaged ones included, ends the section. If a name appears more
    // than once, the last occurrence wins.
    for (std::size_t i = 0; i < parsed_.size(); ++i) {
        const Line& line = parsed_[i];
        if (line.kind == Line::Kind::Header)
            inKey = line.hive == hive && samePath(line.path, path);
        else if (inKey && line.kind == Line::Kind::Value &&
                 equalsIgnoringAsciiCase(line.name, name))
            found = i;
    }
    return found;
}

std::u16string RegFile::newline() const {
    // New lines follow the file's own line ends; a new file gets Unix ones.
    for (const auto& raw : raw_) {
        if (!lineEnd(raw).empty())
            return std::u16string(lineEnd(raw));
    }
    return u"\n";
}

// The new line is parsed from its finished text before that text is moved into raw_, and both
// vectors grow at the same index.
void RegFile::insertLine(std::size_t index, std::u16string content) {
    const std::u16string end = newline();
    // The line before an appended one needs its own line end first.
    if (index > 0 && index == raw_.size() && lineEnd(raw_.back()).empty())
        raw_.back() += end;
    content += end;
    parsed_.insert(parsed_.begin() + static_cast<std::ptrdiff_t>(index), parseLine(content));
    raw_.insert(raw_.begin() + static_cast<std::ptrdiff_t>(index), std::move(content));
}

void RegFile::reparse(std::size_t index) {
    parsed_[index] = parseLine(raw_[index]);
}

// An empty file first gets the version line, then a blank line separates the header from a
// non-blank last line. On an empty file, raw_ becomes the version line, a blank line and
// "[HKEY_CURRENT_USER\Software\VORNIK]". No check is made for an existing header.
void RegFile::appendHeader(Hive hive, const std::vector<std::u16string>& path) {
    if (raw_.empty())
        insertLine(0, u"Windows Registry Editor Version 5.00");
    if (!trimBlanks(lineContent(raw_.back())).empty())
        insertLine(raw_.size(), u"");
    std::u16string header = u"[";
    header += hiveText(hive);
    for (const auto& part : path)
        header.append(u"\\").append(part);
    header += u"]";
    insertLine(raw_.size(), std::move(header));
}

// valueText is the data part, as built by stringValueText or dwordValueText, and it is placed
// after '=' unchanged.
void RegFile::setValue(Hive hive, const std::vector<std::u16string>& path, std::u16string_view name,
                       std::u16string_view valueText) {
    const auto existing = findValue(hive, path, name);
    // Names match without regard to case; an existing value keeps the spelling
    // it was first written with.
    const std::u16string_view spelling =
        existing ? std::u16string_view(parsed_[*existing].name) : name;
    std::u16string content = spelling.empty() ? std::u16string(u"@") : stringValueText(spelling);
    content += u"=";
    content += valueText;
    if (existing) {
        // The replaced line keeps its old line end. Given `"Count"=dword:00000001\r\n`, a write
        // with the name "COUNT" and dwordValueText(2) gives `"Count"=dword:00000002\r\n`.
        raw_[*existing] = content + std::u16string(lineEnd(raw_[*existing]));
        reparse(*existing);
        return;
    }
    auto header = findHeader(hive, path);
    if (!header) {
        appendHeader(hive, path);
        // appendHeader always ends by inserting the header as the last line.
        header = raw_.size() - 1;
    }
    // After the section's last non-blank line, so blank separators stay in place.
    std::size_t insertAt = *header + 1;
    // The scan stops at the next header of any kind. A section that holds only blank lines gets
    // the value directly below its header.
    for (std::size_t i = *header + 1; i < raw_.size() && parsed_[i].kind != Line::Kind::Header;
         ++i) {
        if (!trimBlanks(lineContent(raw_[i])).empty())
            insertAt = i + 1;
    }
    insertLine(insertAt, std::move(content));
}

std::u16string RegFile::stringValueText(std::u16string_view text) {
    std::u16string out(u"\"");
    out.append(escaped(text)).append(u"\"");
    return out;
}

// Always eight lowercase, zero-padded hex digits, e.g. 10 gives dword:0000000a; the ninth byte
// holds the terminator that snprintf writes.
std::u16string RegFile::dwordValueText(std::uint32_t value) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", value);
    return std::u16string(u"dword:") + std::u16string(digits, digits + 8);
}

// Lines are joined in order, each with its own line end.
std::string RegFile::bytes() const {
    TextEncoding encoding = encoding_;
    std::u16string text;
    for (const auto& raw : raw_)
        text += raw;
    // A Windows-1252 file that must hold a character it has no byte for becomes
    // UTF-8, which keeps every character it already had.
    if (!canEncode(text, encoding))
        encoding = TextEncoding::Utf8;
    return encodeText(text, encoding);
}

} // namespace vornik
