#pragma once

#include "base/TextFile.h"
#include "config/ProfileStruct.h"

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vornik {

// An INI file with the reading rules of the Windows profile functions: section
// and key names match without regard to case, blanks around names and values
// are trimmed, a value in matching quotes is returned without them, and the
// first of duplicate sections or keys is the one that counts.
//
// The file is read once, when the object is made. Writes change that copy and
// keep everything they do not touch (other sections and keys, their order,
// comments, lines we do not understand); save() then replaces the whole file
// atomically, so one operation's writes reach the disk together. A new file is
// UTF-16LE with a byte-order mark; an existing file keeps its encoding.
class IniFile {
public:
    // Read string results hold at most this many units including the terminator.
    static constexpr std::size_t kMaxStringUnits = 4096;

    explicit IniFile(std::filesystem::path path);
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // Whether a file was at the path when it was read (or has been saved since).
    [[nodiscard]] bool exists() const { return exists_; }

    [[nodiscard]] bool hasKey(std::u16string_view section, std::u16string_view key) const {
        return findValue(section, key) != nullptr;
    }
    [[nodiscard]] std::u16string readString(std::u16string_view section, std::u16string_view key,
                                            std::u16string_view fallback) const;
    // The leading decimal digits of the value (after an optional sign); the
    // fallback when the key or the file is missing or the value is empty.
    [[nodiscard]] std::int32_t readInt(std::u16string_view section, std::u16string_view key,
                                       std::int32_t fallback) const;
    // A record in the profile-struct text form; on any failure the
    // destination keeps its bytes.
    bool readStruct(std::u16string_view section, std::u16string_view key,
                    std::span<std::uint8_t> destination) const;

    // Returns false, changing nothing, for names or values that cannot be
    // stored on one line of the file (line breaks, a ']' in a section name, a
    // '=' in a key name, empty names) or when the file could not be read.
    bool writeString(std::u16string_view section, std::u16string_view key,
                     std::u16string_view value);
    bool writeInt(std::u16string_view section, std::u16string_view key, std::int32_t value);
    bool writeStruct(std::u16string_view section, std::u16string_view key,
                     std::span<const std::uint8_t> bytes);

    // Writes the file when a write changed it or when it does not exist yet.
    // False when the file could not be written, or could not be read (too
    // large, unreadable) and is therefore never overwritten.
    bool save();

private:
    enum class Kind : std::uint8_t { Other, Section, Key };
    struct Line {
        std::u16string_view raw; // with its line end
        Kind kind = Kind::Other;
        std::u16string_view name;
        std::u16string_view value;
    };

    static Line parse(std::u16string_view raw);
    [[nodiscard]] std::size_t findSection(std::u16string_view section) const;
    [[nodiscard]] std::size_t findKey(std::size_t sectionLine, std::u16string_view key) const;
    [[nodiscard]] const std::u16string_view* findValue(std::u16string_view section,
                                                       std::u16string_view key) const;
    void insertLine(std::size_t index, std::u16string text);
    std::u16string_view keep(std::u16string text);

    std::filesystem::path path_;
    bool exists_ = false;
    bool usable_ = true;
    bool changed_ = false;
    TextEncoding encoding_ = TextEncoding::Utf16Le;
    // The file as read: our own UTF-16LE files stay in the buffer they were
    // read into (unit 0 is the byte-order mark), others are decoded.
    std::unique_ptr<char16_t[]> buffer_;
    std::u16string decoded_;
    std::deque<std::u16string> added_; // lines written since; a deque never moves them
    std::vector<Line> lines_;
};

} // namespace vornik
