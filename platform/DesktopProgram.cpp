#include "DesktopProgram.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <vector>

namespace vornik {

namespace {

constexpr std::string_view kApplicationType = "Application";
constexpr std::string_view kEnvProgram = "env";

// env's short options that take a value (in the same word or the next one):
// -u NAME, -C FOLDER, and -S, whose value is itself a command line.
constexpr std::string_view kEnvShortOptionsWithValue = "uCS";
constexpr char kEnvSplitString = 'S';
constexpr std::string_view kEnvLongOptionsWithValue[] = {"--unset", "--chdir"};
constexpr std::string_view kEnvSplitStringOption = "--split-string";

// The words of env's -S value: split on blanks, as that value is written in
// launchers; its own quoting is not needed to find the program.
std::vector<std::string> splitOnBlanks(std::string_view text) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while ((at = text.find_first_not_of(" \t", at)) != std::string_view::npos) {
        const std::size_t end = text.find_first_of(" \t", at);
        words.emplace_back(text.substr(at, end - at));
        at = end == std::string_view::npos ? text.size() : end;
    }
    return words;
}

bool isEnv(std::string_view program) {
    return std::filesystem::path(program).filename() == kEnvProgram;
}

bool isSetting(std::string_view word) {
    const auto equals = word.find('=');
    return equals != std::string_view::npos && equals > 0;
}

// The program that `env` runs, from the words after `env` itself: settings
// and options are taken off the front until a program is left.
std::optional<std::string> programAfterEnv(std::vector<std::string> words) {
    bool optionsEnded = false;
    while (!words.empty()) {
        const std::string word = words.front();
        if (optionsEnded || word.size() < 2 || word.front() != '-') {
            if (word != "-" && !isSetting(word)) // "-" is the old spelling of -i
                return word;
            words.erase(words.begin());
            continue;
        }
        std::size_t taken = 1;                  // the option and, when separate, its value
        std::optional<std::string> commandLine; // the value of -S
        if (word == "--") {
            optionsEnded = true;
        } else if (word.starts_with("--")) {
            const auto equals = word.find('=');
            const std::string_view name = std::string_view(word).substr(0, equals);
            const bool takesValue = name == kEnvSplitStringOption ||
                                    std::ranges::find(kEnvLongOptionsWithValue, name) !=
                                        std::end(kEnvLongOptionsWithValue);
            std::optional<std::string> value;
            if (takesValue && equals != std::string::npos)
                value = word.substr(equals + 1);
            else if (takesValue && words.size() > 1)
                value = words[taken++];
            if (name == kEnvSplitStringOption)
                commandLine = value;
        } else {
            // A cluster of short options; the first that takes a value ends it.
            for (std::size_t letter = 1; letter < word.size(); ++letter) {
                if (kEnvShortOptionsWithValue.find(word[letter]) == std::string_view::npos)
                    continue;
                std::string value = word.substr(letter + 1);
                if (value.empty() && words.size() > 1)
                    value = words[taken++];
                if (word[letter] == kEnvSplitString)
                    commandLine = value;
                break;
            }
        }
        // A command line given to -S stands where the option was.
        const std::vector<std::string> split =
            commandLine ? splitOnBlanks(*commandLine) : std::vector<std::string>{};
        words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(taken));
        words.insert(words.begin(), split.begin(), split.end());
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
        if (auto program = programAfterEnv({entry.command.begin() + 1, entry.command.end()}))
            return program;
    }
    if (!entry.tryExec.empty())
        return entry.tryExec;
    return std::nullopt;
}

} // namespace vornik
