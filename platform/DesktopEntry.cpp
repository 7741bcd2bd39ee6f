#include "DesktopEntry.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace vornik {

namespace {

constexpr std::string_view kMainGroup = "Desktop Entry";
constexpr std::string_view kDesktopFileExtension = ".desktop";
// A desktop file is a few kilobytes; anything far larger is not one.
constexpr std::uintmax_t kMaxDesktopFileBytes = 1 << 20;

// Field codes that stand for files or URLs, or are deprecated: with no files to
// pass they expand to nothing.
constexpr std::string_view kDroppedFieldCodes = "fFuUdDnNvm";

std::string_view trimSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The escapes of a string value: \s \n \t \r \\. Any other backslash is kept so
// that the Exec quoting can still see it.
std::string unescapeValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        switch (value[i + 1]) {
        case 's':
            out += ' ';
            break;
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            out += value[i];
            out += value[i + 1];
            break;
        }
        ++i;
    }
    return out;
}

struct ExecWord {
    std::string text;
    bool quoted = false;
};

bool isWordSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

// At most as many words as an Exec value may hold: each starts right after a
// separator or at the start. Reserving them spares a megabyte's line the
// copies of a growing list.
std::size_t mostWords(std::string_view exec) {
    std::size_t starts = 0;
    bool afterSeparator = true;
    for (const char c : exec) {
        const bool separator = isWordSeparator(c);
        starts += afterSeparator && !separator ? 1 : 0;
        afterSeparator = separator;
    }
    return starts;
}

// Hands each word of an Exec value to `take`, in order, as it is read. False
// when a quote is left open.
template <typename Take> bool forEachWord(std::string_view exec, Take take) {
    ExecWord word;
    bool inWord = false;
    bool inQuotes = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (inQuotes) {
            if (c == '"') {
                inQuotes = false;
            } else if (c == '\\' && i + 1 < exec.size() &&
                       std::string_view("\"`$\\").find(exec[i + 1]) != std::string_view::npos) {
                word.text += exec[++i];
            } else {
                word.text += c;
            }
        } else if (isWordSeparator(c)) {
            if (inWord)
                take(std::move(word));
            word = {};
            inWord = false;
        } else if (c == '"') {
            inQuotes = true;
            inWord = true;
            word.quoted = true;
        } else if (c == '\\' && i + 1 < exec.size()) {
            // Outside quotes the rules want reserved characters quoted; launchers
            // accept a shell-style escape ("My\ Game") as well, and so do we.
            word.text += exec[++i];
            inWord = true;
        } else {
            word.text += c;
            inWord = true;
        }
    }
    if (inQuotes)
        return false;
    if (inWord)
        take(std::move(word));
    return true;
}

// Expands the field codes inside one word. Codes that expand to nothing are
// removed; an unknown code is removed too rather than passed on.
std::string expandWord(std::string_view word, const ExecFields& fields) {
    std::string out;
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (word[i] != '%') {
            out += word[i];
            continue;
        }
        if (++i == word.size())
            break;
        switch (word[i]) {
        case '%':
            out += '%';
            break;
        case 'c':
            out += fields.name;
            break;
        case 'k':
            out += fields.desktopFile;
            break;
        default:
            break; // %i inside a word, file codes and unknown codes
        }
    }
    return out;
}

} // namespace

std::optional<std::vector<std::string>> SplitExecLine(std::string_view exec,
                                                      const ExecFields& fields) {
    std::vector<std::string> command;
    command.reserve(mostWords(exec));
    const bool closed = forEachWord(exec, [&](ExecWord&& word) {
        if (word.text.size() == 2 && word.text[0] == '%' &&
            kDroppedFieldCodes.find(word.text[1]) != std::string_view::npos)
            return;
        if (word.text == "%i") {
            // The icon as two arguments, or none without an icon.
            if (!fields.icon.empty()) {
                command.emplace_back("--icon");
                command.emplace_back(fields.icon);
            }
            return;
        }
        if (word.text.find('%') == std::string::npos) {
            command.push_back(std::move(word.text)); // nothing to expand
            return;
        }
        std::string expanded = expandWord(word.text, fields);
        // A word made only of codes that expand to nothing is no argument; a
        // quoted empty word ("") is one.
        if (expanded.empty())
            return;
        command.push_back(std::move(expanded));
    });
    if (!closed || command.empty() || command.front().empty())
        return std::nullopt;
    return command;
}

DesktopEntry ParseDesktopEntry(std::string_view text, std::string_view desktopFile) {
    std::string exec;
    std::string name;
    DesktopEntry entry;
    bool inMainGroup = false;
    bool seenMainGroup = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        line = trimSpaces(line);
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // Only the first [Desktop Entry] group counts.
            const bool isMain = line.size() >= 2 && line.back() == ']' &&
                                line.substr(1, line.size() - 2) == kMainGroup;
            inMainGroup = isMain && !seenMainGroup;
            seenMainGroup = seenMainGroup || inMainGroup;
            continue;
        }
        if (!inMainGroup)
            continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = trimSpaces(line.substr(0, equals));
        const std::string value = unescapeValue(trimSpaces(line.substr(equals + 1)));
        if (key == "Type")
            entry.type = value;
        else if (key == "Exec")
            exec = value;
        else if (key == "URL")
            entry.url = value;
        else if (key == "Path")
            entry.workingFolder = value;
        else if (key == "Icon")
            entry.icon = value;
        else if (key == "Name")
            name = value;
        else if (key == "TryExec")
            entry.tryExec = value;
        else if (key == "StartupWMClass")
            entry.startupWmClass = value;
        // Localised keys ("Exec[de]") and every other key are not ours.
    }
    if (!exec.empty()) {
        if (auto command = SplitExecLine(exec, {entry.icon, name, desktopFile}))
            entry.command = std::move(*command);
    }
    return entry;
}

bool HasDesktopFileExtension(const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    return std::equal(extension.begin(), extension.end(), kDesktopFileExtension.begin(),
                      kDesktopFileExtension.end(), [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) == b;
                      });
}

std::optional<DesktopEntry> ReadDesktopFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return std::nullopt;
    const auto size = std::filesystem::file_size(file, error);
    if (error || size > kMaxDesktopFileBytes)
        return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    // Read no more than was measured, should the file grow meanwhile.
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    text.resize(static_cast<std::size_t>(in.gcount()));
    return ParseDesktopEntry(text, file.string());
}

} // namespace vornik
