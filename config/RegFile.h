#pragma once

#include "base/TextFile.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vornik {

// One `.reg`-syntax file, line by line. Lines it does not understand (comments,
// other value types, damaged lines) are kept as they are and written back
// unchanged; only the lines an edit touches are rewritten.
class RegFile {
public:
    enum class Hive { None, CurrentUser, LocalMachine };
    enum class ValueType { String, Dword, Other };

    struct Line {
        enum class Kind { Other, Header, Value };
        Kind kind = Kind::Other;
        // Header: the hive and key path components; None for a damaged or foreign header.
        Hive hive = Hive::None;
        std::vector<std::u16string> path;
        // Value: its name ("" for the default value) and data.
        std::u16string name;
        ValueType type = ValueType::Other;
        std::u16string text;
        std::uint32_t dword = 0;
    };

    enum class LoadStatus { Loaded, Missing, Unusable };

    // Unusable: unreadable or too large; such a file is neither read nor written.
    [[nodiscard]] static RegFile load(const std::filesystem::path& path);

    [[nodiscard]] LoadStatus status() const { return status_; }
    [[nodiscard]] std::size_t lineCount() const { return raw_.size(); }
    [[nodiscard]] const Line& line(std::size_t index) const { return parsed_[index]; }

    // Index of the last header line naming this key in this hive, if any.
    [[nodiscard]] std::optional<std::size_t>
    findHeader(Hive hive, const std::vector<std::u16string>& path) const;
    // Index of the value line a read of name in the key would use (the last one).
    [[nodiscard]] std::optional<std::size_t>
    findValue(Hive hive, const std::vector<std::u16string>& path, std::u16string_view name) const;

    void appendHeader(Hive hive, const std::vector<std::u16string>& path);
    // Sets a value: replaces the line read would use, or adds one at the end of
    // the key's last section (or of the file, under a new header).
    void setValue(Hive hive, const std::vector<std::u16string>& path, std::u16string_view name,
                  std::u16string_view valueText);

    // The whole file, ready to be written.
    [[nodiscard]] std::string bytes() const;

    // The text of a value line, `"Name"="text"` or `"Name"=dword:0000000a`.
    [[nodiscard]] static std::u16string stringValueText(std::u16string_view text);
    [[nodiscard]] static std::u16string dwordValueText(std::uint32_t value);

    [[nodiscard]] static bool samePath(const std::vector<std::u16string>& a,
                                       const std::vector<std::u16string>& b);
    [[nodiscard]] static std::vector<std::u16string> splitPath(std::u16string_view keyPath);

private:
    void insertLine(std::size_t index, std::u16string content);
    void reparse(std::size_t index);
    [[nodiscard]] std::u16string newline() const;

    LoadStatus status_ = LoadStatus::Missing;
    TextEncoding encoding_ = TextEncoding::Utf8;
    // Raw lines with their line ends.
    std::vector<std::u16string> raw_;
    std::vector<Line> parsed_;
};

} // namespace vornik
