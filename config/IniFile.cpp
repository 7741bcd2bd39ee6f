/*
 * Keeps an INI file as a list of parsed lines whose views point into the text read, and looks up
 * sections and keys ignoring ASCII case. Edits replace or insert whole lines whose text keep
 * stores in added_. save writes every raw line back through replaceFileAtomically, only when
 * something changed or the file did not exist. A file too large or unreadable is marked unusable,
 * and writes and save then refuse it.
 */
#include "IniFile.h"

#include "base/AtomicFile.h"
#include "base/TextLines.h"

#include <bit>
#include <cstring>
#include <string>

namespace vornik {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::u16string_view kNewline = u"\r\n"; // what the Windows profile functions write

bool hasLineBreak(std::u16string_view text) {
    return text.find_first_of(u"\r\n") != std::u16string_view::npos;
}

bool validSectionName(std::u16string_view name) {
    return !trimBlanks(name).empty() && !hasLineBreak(name) &&
           name.find(u']') == std::u16string_view::npos;
}

// A key starting with '[' or ';' would read back as a section or a plain line, and one holding '='
// would be split at that '=', so such names are refused before anything is written.
bool validKeyName(std::u16string_view name) {
    const std::u16string_view trimmed = trimBlanks(name);
    return !trimmed.empty() && !hasLineBreak(name) &&
           name.find(u'=') == std::u16string_view::npos && trimmed.front() != u'[' &&
           trimmed.front() != u';';
}

// Strips one matching pair of outer quotes: "abc" and 'abc' give abc, while a lone quote or "abc'
// stay as they are.
std::u16string_view unquoted(std::u16string_view value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

std::u16string makeKeyLine(std::u16string_view key, std::u16string_view value) {
    std::u16string line;
    line.reserve(key.size() + 1 + value.size() + kNewline.size());
    line.append(key).append(u"=").append(value);
    return line;
}

} // namespace

IniFile::IniFile(std::filesystem::path path)
    : path_(std::move(path)) {
    // Read straight into 16-bit units, left uninitialised: our own files need
    // no decoding at all, and a profile file is hundreds of kilobytes.
    std::size_t capacityUnits = 0;
    std::size_t length = 0;
    const WholeFileStatus status = readWholeFileInto(
        path_, kMaxWholeFileBytes,
        [&](std::size_t bytes) {
            // Byte counts are rounded up to whole units, so 5 bytes need 3, and the old contents
            // are copied into each larger buffer.
            const std::size_t units = (bytes + 1) / 2;
            if (units > capacityUnits) {
                auto grown = std::make_unique_for_overwrite<char16_t[]>(units);
                if (buffer_)
                    std::memcpy(grown.get(), buffer_.get(), capacityUnits * 2);
                buffer_ = std::move(grown);
                capacityUnits = units;
            }
            return reinterpret_cast<char*>(buffer_.get());
        },
        length);
    // A missing file leaves exists_ false and no lines, so save writes it out even when nothing
    // was changed.
    if (status == WholeFileStatus::Missing)
        return;
    exists_ = true;
    if (status != WholeFileStatus::Read) {
        // Too large or unreadable: answer with defaults and never overwrite it.
        buffer_.reset();
        usable_ = false;
        return;
    }
    std::u16string_view text;
    // Only on a little-endian machine do the bytes FF FE read as U+FEFF in place; the lines then
    // view buffer_ itself past the mark, and 7 bytes give 2 units of text.
    if (std::endian::native == std::endian::little && length >= 2 && buffer_[0] == u'\uFEFF') {
        text =
            std::u16string_view(buffer_.get() + 1, length / 2 - 1); // an odd last byte is no unit
    } else {
        // Any other text is decoded into decoded_ and the raw buffer freed; encoding_ records what
        // save must write back.
        DecodedText decoded =
            decodeText(std::string_view(reinterpret_cast<const char*>(buffer_.get()), length));
        buffer_.reset();
        encoding_ = decoded.encoding;
        decoded_ = std::move(decoded.text);
        text = decoded_;
    }
    const std::vector<std::u16string_view> raw = splitLinesKeepingEnds(text);
    lines_.reserve(raw.size());
    for (const auto line : raw)
        lines_.push_back(parse(line));
}

// Lines that are blank, start with ';', have an unclosed '[', or have no '=' or an empty name keep
// only their raw text and are never matched as sections or keys.
IniFile::Line IniFile::parse(std::u16string_view raw) {
    Line line;
    line.raw = raw;
    const std::u16string_view content = trimBlanks(lineContent(raw));
    if (content.empty() || content.front() == u';')
        return line;
    if (content.front() == u'[') {
        // The last ']' closes the name, so '[ Main ] x' gives Main and '[a]b]' gives a]b.
        const std::size_t close = content.rfind(u']');
        if (close != std::u16string_view::npos) {
            line.kind = Kind::Section;
            line.name = trimBlanks(content.substr(1, close - 1));
        }
        return line;
    }
    // Only the first '=' splits, so 'k = a=b' gives the name k and the value a=b.
    const std::size_t equals = content.find(u'=');
    if (equals == std::u16string_view::npos)
        return line;
    line.name = trimBlanks(content.substr(0, equals));
    if (line.name.empty())
        return line;
    line.kind = Kind::Key;
    line.value = trimBlanks(content.substr(equals + 1));
    return line;
}

std::size_t IniFile::findSection(std::u16string_view section) const {
    const std::u16string_view wanted = trimBlanks(section);
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Section && equalsIgnoringAsciiCase(lines_[i].name, wanted))
            return i;
    }
    return kNone;
}

std::size_t IniFile::findKey(std::size_t sectionLine, std::u16string_view key) const {
    const std::u16string_view wanted = trimBlanks(key);
    // The search stops at the next header, so a key is only found among its own section's lines,
    // and the first match wins.
    for (std::size_t i = sectionLine + 1; i < lines_.size() && lines_[i].kind != Kind::Section;
         ++i) {
        if (lines_[i].kind == Kind::Key && equalsIgnoringAsciiCase(lines_[i].name, wanted))
            return i;
    }
    return kNone;
}

const std::u16string_view* IniFile::findValue(std::u16string_view section,
                                              std::u16string_view key) const {
    const std::size_t sectionLine = findSection(section);
    if (sectionLine == kNone)
        return nullptr;
    const std::size_t keyLine = findKey(sectionLine, key);
    return keyLine == kNone ? nullptr : &lines_[keyLine].value;
}

std::u16string IniFile::readString(std::u16string_view section, std::u16string_view key,
                                   std::u16string_view fallback) const {
    const std::u16string_view* value = findValue(section, key);
    // Quotes are stripped only from a found value, never from fallback, and both are cut to
    // kMaxStringUnits - 1 units.
    const std::u16string_view text = value != nullptr ? unquoted(*value) : fallback;
    return std::u16string(text.substr(0, kMaxStringUnits - 1));
}

std::int32_t IniFile::readInt(std::u16string_view section, std::u16string_view key,
                              std::int32_t fallback) const {
    // Only a missing or empty value gives fallback: digits are read up to the first other
    // character, so '12ab' gives 12 and 'x' gives 0.
    const std::u16string text = readString(section, key, u"");
    if (text.empty())
        return fallback;
    std::size_t pos = 0;
    const bool negative = text[0] == u'-';
    if (text[0] == u'-' || text[0] == u'+')
        pos = 1;
    // Wraps like the Windows conversion instead of overflowing.
    std::uint32_t magnitude = 0;
    for (; pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9'; ++pos)
        magnitude = magnitude * 10u + static_cast<std::uint32_t>(text[pos] - u'0');
    // E.g. '-5' gives 0u - 5, which converts back to -5, and '4294967297' wraps to 1.
    return static_cast<std::int32_t>(negative ? 0u - magnitude : magnitude);
}

bool IniFile::readStruct(std::u16string_view section, std::u16string_view key,
                         std::span<std::uint8_t> destination) const {
    const std::u16string_view* value = findValue(section, key);
    return value != nullptr && decodeProfileStruct(*value, destination);
}

std::u16string_view IniFile::keep(std::u16string text) {
    added_.push_back(std::move(text));
    return added_.back();
}

// Every inserted line gets \r\n; when the file ends in 'k=1' with no line end, that line is first
// rewritten as 'k=1\r\n' so the two never join.
void IniFile::insertLine(std::size_t index, std::u16string text) {
    // The line before a new last line needs a line end of its own first.
    if (index > 0 && lineEnd(lines_[index - 1].raw).empty())
        lines_[index - 1] =
            parse(keep(std::u16string(lines_[index - 1].raw) + std::u16string(kNewline)));
    text += kNewline;
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(index),
                  parse(keep(std::move(text))));
}

bool IniFile::writeString(std::u16string_view section, std::u16string_view key,
                          std::u16string_view value) {
    // Unusable files, names parse could not read back and values with line breaks return false
    // with no change; every other call returns true, even when the text was already there.
    if (!usable_ || !validSectionName(section) || !validKeyName(key) || hasLineBreak(value))
        return false;
    const std::size_t sectionLine = findSection(section);
    if (sectionLine == kNone) {
        std::size_t end = lines_.size();
        insertLine(end, std::u16string(u"[").append(trimBlanks(section)).append(u"]"));
        insertLine(end + 1, makeKeyLine(trimBlanks(key), value));
        changed_ = true;
        return true;
    }
    if (const std::size_t keyLine = findKey(sectionLine, key); keyLine != kNone) {
        Line& line = lines_[keyLine];
        // The key keeps the spelling it has in the file.
        std::u16string raw = makeKeyLine(line.name, value);
        raw += lineEnd(line.raw);
        if (raw != line.raw) {
            line = parse(keep(std::move(raw)));
            changed_ = true;
        }
        return true;
    }
    // At the end of the section: after its last line that is not blank.
    std::size_t insertAt = sectionLine + 1;
    for (std::size_t i = sectionLine + 1; i < lines_.size() && lines_[i].kind != Kind::Section;
         ++i) {
        if (!trimBlanks(lineContent(lines_[i].raw)).empty())
            insertAt = i + 1;
    }
    insertLine(insertAt, makeKeyLine(trimBlanks(key), value));
    changed_ = true;
    return true;
}

bool IniFile::writeInt(std::u16string_view section, std::u16string_view key, std::int32_t value) {
    const std::string digits = std::to_string(value);
    return writeString(section, key, std::u16string(digits.begin(), digits.end()));
}

bool IniFile::writeStruct(std::u16string_view section, std::u16string_view key,
                          std::span<const std::uint8_t> bytes) {
    return writeString(section, key, encodeProfileStruct(bytes));
}

bool IniFile::save() {
    if (!usable_)
        return false;
    // An existing file with no change is not rewritten; a new one is written even when it has no
    // lines.
    if (exists_ && !changed_)
        return true;
    std::size_t units = 0;
    for (const Line& line : lines_)
        units += line.raw.size();
    std::string bytes;
    if (encoding_ == TextEncoding::Utf16Le) {
        bytes.reserve(2 * (units + 1));
        bytes = byteOrderMark(encoding_);
        for (const Line& line : lines_)
            appendEncoded(bytes, line.raw, encoding_);
    } else {
        std::u16string text;
        text.reserve(units);
        for (const Line& line : lines_)
            text += line.raw;
        // A Windows-1252 file that must hold a character it has no byte for
        // becomes UTF-16LE, which keeps every character it already had.
        if (!canEncode(text, encoding_))
            encoding_ = TextEncoding::Utf16Le;
        bytes = encodeText(text, encoding_);
    }
    // On a failed write exists_ and changed_ stay as they were, so a later save tries again.
    if (!replaceFileAtomically(path_, bytes))
        return false;
    exists_ = true;
    changed_ = false;
    return true;
}

} // namespace vornik
