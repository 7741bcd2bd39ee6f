#include "DesktopProgram.h"

#include <algorithm>
#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

namespace vornik {

namespace {

constexpr std::string_view kApplicationType = "Application";
constexpr std::string_view kEnvProgram = "env";
constexpr std::string_view kBlanks = " \t";

// env's short options that take a value (in the same word or the next one):
// -u NAME, -C FOLDER, and -S, whose value is itself a command line.
constexpr std::string_view kEnvShortOptionsWithValue = "uCS";
constexpr char kEnvSplitString = 'S';
constexpr std::string_view kEnvLongOptionsWithValue[] = {"--unset", "--chdir"};
constexpr std::string_view kEnvSplitStringOption = "--split-string";

// A word of env's line: one of the launcher's Exec words, which may hold
// blanks, or a word of an -S value, which never does, nor does any part of one.
struct EnvWord {
    std::string_view text;
    bool mayHoldBlanks = true;
};

// The words of env's line still to be read, in order, as views into the
// launcher's Exec words. An -S value's words stand where the option was: the
// value is split lazily, a word at a time, so every word costs the same
// whatever follows it, and a value is scanned only once however deeply -S
// options nest in it.
class EnvWords {
public:
    explicit EnvWords(std::span<const std::string> line)
        : line_(line) {}

    [[nodiscard]] bool empty() {
        settle();
        return pending_.empty() && next_ == line_.size();
    }

    // The next word; only when not empty().
    EnvWord take() {
        settle();
        if (pending_.empty())
            return {line_[next_++], true};
        Pending& top = pending_.back();
        if (!top.commandLine) {
            const std::string_view word = top.text;
            pending_.pop_back();
            return {word, false};
        }
        const std::size_t end = std::min(top.text.find_first_of(kBlanks), top.text.size());
        const std::string_view word = top.text.substr(0, end);
        top.text.remove_prefix(end);
        return {word, false};
    }

    // The words of env's -S value, split on blanks as that value is written in
    // launchers (its own quoting is not needed to find the program), to be
    // read before the rest.
    void putCommandLine(EnvWord value) {
        if (value.mayHoldBlanks)
            pending_.push_back({value.text, true});
        else if (!value.text.empty())
            pending_.push_back({value.text, false});
    }

private:
    // Words put in front of the rest of the line, the next one last.
    struct Pending {
        std::string_view text;
        bool commandLine; // words still to be split off text; else text is one word
    };

    // Drops the command lines whose words are all read, and the blanks
    // before the next word of the first one that has more.
    void settle() {
        while (!pending_.empty() && pending_.back().commandLine) {
            Pending& top = pending_.back();
            const std::size_t start = top.text.find_first_not_of(kBlanks);
            if (start != std::string_view::npos) {
                top.text.remove_prefix(start);
                return;
            }
            pending_.pop_back();
        }
    }

    std::span<const std::string> line_;
    std::size_t next_ = 0;
    std::vector<Pending> pending_;
};

bool isEnv(std::string_view program) {
    return std::filesystem::path(program).filename() == kEnvProgram;
}

bool isSetting(std::string_view word) {
    const auto equals = word.find('=');
    return equals != std::string_view::npos && equals > 0;
}

// The program that `env` runs, from the words after `env` itself: settings
// and options are taken off the front until a program is left.
std::optional<std::string> programAfterEnv(std::span<const std::string> line) {
    EnvWords words(line);
    bool optionsEnded = false;
    while (!words.empty()) {
        const EnvWord word = words.take();
        const std::string_view text = word.text;
        if (optionsEnded || text.size() < 2 || text.front() != '-') {
            if (text != "-" && !isSetting(text)) // "-" is the old spelling of -i
                return std::string(text);
            continue;
        }
        std::optional<EnvWord> commandLine; // the value of -S
        if (text == "--") {
            optionsEnded = true;
        } else if (text.starts_with("--")) {
            const auto equals = text.find('=');
            const std::string_view name = text.substr(0, equals);
            const bool takesValue = name == kEnvSplitStringOption ||
                                    std::ranges::find(kEnvLongOptionsWithValue, name) !=
                                        std::end(kEnvLongOptionsWithValue);
            std::optional<EnvWord> value;
            if (takesValue && equals != std::string_view::npos)
                value = EnvWord{text.substr(equals + 1), word.mayHoldBlanks};
            else if (takesValue && !words.empty())
                value = words.take();
            if (name == kEnvSplitStringOption)
                commandLine = value;
        } else {
            // A cluster of short options; the first that takes a value ends it.
            for (std::size_t letter = 1; letter < text.size(); ++letter) {
                if (kEnvShortOptionsWithValue.find(text[letter]) == std::string_view::npos)
                    continue;
                EnvWord value{text.substr(letter + 1), word.mayHoldBlanks};
                if (value.text.empty() && !words.empty())
                    value = words.take();
                if (text[letter] == kEnvSplitString)
                    commandLine = value;
                break;
            }
        }
        if (commandLine)
            words.putCommandLine(*commandLine);
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> DesktopEntryProgram(const DesktopEntry& entry) {
    if (entry.type != kApplicationType)
        return std::nullopt;
    if (!entry.command.empty()) {
        const std::string& first = entry.command.front();
        if (!isEnv(first))
            return first;
        if (auto program = programAfterEnv(std::span(entry.command).subspan(1)))
            return program;
    }
    if (!entry.tryExec.empty())
        return entry.tryExec;
    return std::nullopt;
}

} // namespace vornik
