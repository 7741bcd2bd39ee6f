/*
 * Implements RegistryStore on top of RegFile. Every read loads the hive's files from disk again,
 * so nothing is cached between calls. The user hive is the single user file. The machine hive is
 * every .reg file of each machine folder, with folders in the given order and files sorted by path
 * within each; reads take the last definition across them. Writes touch only the user file: they
 * load it, edit it through RegFile and pass the whole text to replaceFileAtomically.
 */
#include "RegistryStore.h"

#include "base/AtomicFile.h"
#include "base/ConfigHome.h"
#include "base/TextLines.h"
#include "base/Utf16.h"
#include "config/RegFile.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace vornik {

namespace {

constexpr std::string_view kUserFileName = "user.reg";
constexpr std::string_view kDataFolderName = "VORNIK";
constexpr std::string_view kEtcFolder = "/etc/vornik/registry.d";

// LocalMachine maps to LocalMachine and every other hive to CurrentUser, so a file hive is never
// None here.
RegFile::Hive toFileHive(RegistryHive hive) {
    return hive == RegistryHive::LocalMachine ? RegFile::Hive::LocalMachine
                                              : RegFile::Hive::CurrentUser;
}

// True when prefix is the leading part of path, ignoring ASCII case. An equal path matches, and an
// empty prefix matches every path; e.g. {Software, VORNIK, Macros} starts with {software}.
bool startsWithPath(const std::vector<std::u16string>& path,
                    const std::vector<std::u16string>& prefix) {
    if (path.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (!equalsIgnoringAsciiCase(path[i], prefix[i]))
            return false;
    }
    return true;
}

// A line break would end the line in the file and let the rest pose as other lines.
bool fitsOnOneLine(std::u16string_view text) {
    return text.find_first_of(u"\r\n") == std::u16string_view::npos;
}

// The first error ends the loop and keeps whatever was found, possibly nothing. Only regular files
// whose extension is exactly ".reg" are taken. The sort fixes the order in which later files
// override earlier ones.
std::vector<std::filesystem::path> regFilesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        if (it->path().extension() == ".reg" && it->is_regular_file(error))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

RegistryStore::RegistryStore(std::filesystem::path userFile,
                             std::vector<std::filesystem::path> machineFolders)
    : userFile_(std::move(userFile))
    , machineFolders_(std::move(machineFolders)) {}

RegistryStore RegistryStore::openDefault() {
    std::vector<std::filesystem::path> machine;
    if (const char* override = std::getenv("VORNIK_MACHINE_REGISTRY_DIR");
        override != nullptr && override[0] != '\0') {
        // A colon-separated list, like the other search paths of the desktop.
        std::string_view list = override;
        while (!list.empty()) {
            const std::size_t colon = list.find(':');
            // Empty entries are skipped: "/x::/y" gives /x and /y, and a trailing colon adds
            // nothing.
            if (colon != 0)
                machine.emplace_back(list.substr(0, colon));
            list.remove_prefix(colon == std::string_view::npos ? list.size() : colon + 1);
        }
    } else {
        // Used when the variable is unset or empty; /etc comes second, so its files override
        // installed ones for the same key.
        machine.emplace_back(std::filesystem::path(VORNIK_INSTALL_DATADIR) / "vornik" /
                             "registry.d");
        machine.emplace_back(kEtcFolder);
    }
    return RegistryStore(userConfigHome() / kDataFolderName / kUserFileName, std::move(machine));
}

namespace {

// The files of a hive in the order their definitions apply: a later one wins.
std::vector<RegFile> loadHive(RegistryHive hive, const std::filesystem::path& userFile,
                              const std::vector<std::filesystem::path>& machineFolders) {
    std::vector<RegFile> files;
    // A missing or unusable user file loads with no lines, so reads of this hive find nothing.
    if (hive == RegistryHive::CurrentUser) {
        files.push_back(RegFile::load(userFile));
    } else {
        for (const auto& folder : machineFolders) {
            for (const auto& path : regFilesIn(folder))
                files.push_back(RegFile::load(path));
        }
    }
    return files;
}

// A header naming the key or any key below it counts, so a key that has only subkey sections
// exists. Headers with hive None never match, because the hive passed in is never None.
bool keyIn(const std::vector<RegFile>& files, RegFile::Hive hive,
           const std::vector<std::u16string>& path) {
    // A key exists when it or one of its subkeys has a section.
    for (const auto& file : files) {
        for (std::size_t i = 0; i < file.lineCount(); ++i) {
            const auto& line = file.line(i);
            if (line.kind == RegFile::Line::Kind::Header && line.hive == hive &&
                startsWithPath(line.path, path))
                return true;
        }
    }
    return false;
}

// Later files replace earlier finds, so the last file wins. The pointer points into files and is
// valid only while that vector lives.
const RegFile::Line* lastValue(const std::vector<RegFile>& files, RegFile::Hive hive,
                               const std::vector<std::u16string>& path, std::u16string_view name) {
    const RegFile::Line* found = nullptr;
    for (const auto& file : files) {
        if (const auto index = file.findValue(hive, path, name))
            found = &file.line(*index);
    }
    return found;
}

} // namespace

// An empty or separator-only path names the hive root, which always exists.
bool RegistryStore::keyExists(RegistryHive hive, std::string_view keyPath) const {
    const auto path = RegFile::splitPath(utf8ToUtf16(keyPath));
    if (path.empty())
        return true; // the hive itself
    return keyIn(loadHive(hive, userFile_, machineFolders_), toFileHive(hive), path);
}

// Only the last definition is examined, so a dword under this name reads as missing rather than
// falling back to a string in an earlier file.
std::optional<std::string> RegistryStore::readString(RegistryHive hive, std::string_view keyPath,
                                                     std::string_view name) const {
    const auto path = RegFile::splitPath(utf8ToUtf16(keyPath));
    const auto files = loadHive(hive, userFile_, machineFolders_);
    const RegFile::Line* value = lastValue(files, toFileHive(hive), path, utf8ToUtf16(name));
    if (value == nullptr || value->type != RegFile::ValueType::String)
        return std::nullopt;
    return utf16ToUtf8(value->text);
}

std::optional<std::uint32_t> RegistryStore::readDword(RegistryHive hive, std::string_view keyPath,
                                                      std::string_view name) const {
    const auto path = RegFile::splitPath(utf8ToUtf16(keyPath));
    const auto files = loadHive(hive, userFile_, machineFolders_);
    const RegFile::Line* value = lastValue(files, toFileHive(hive), path, utf8ToUtf16(name));
    if (value == nullptr || value->type != RegFile::ValueType::Dword)
        return std::nullopt;
    return value->dword;
}

// A header must be longer than the key path so that a child component exists. Children are kept in
// first-seen order across files, and duplicates differing only in ASCII case keep the first
// spelling; headers [HKCU\Software\A\X] and [HKCU\Software\a] under "Software" give just "A".
std::vector<std::string> RegistryStore::subkeys(RegistryHive hive, std::string_view keyPath) const {
    const auto path = RegFile::splitPath(utf8ToUtf16(keyPath));
    const auto fileHive = toFileHive(hive);
    std::vector<std::u16string> names;
    for (const auto& file : loadHive(hive, userFile_, machineFolders_)) {
        for (std::size_t i = 0; i < file.lineCount(); ++i) {
            const auto& line = file.line(i);
            if (line.kind != RegFile::Line::Kind::Header || line.hive != fileHive ||
                line.path.size() <= path.size() || !startsWithPath(line.path, path))
                continue;
            const std::u16string& child = line.path[path.size()];
            const bool known = std::any_of(names.begin(), names.end(), [&](const auto& name) {
                return equalsIgnoringAsciiCase(name, child);
            });
            if (!known)
                names.push_back(child);
        }
    }
    std::vector<std::string> result;
    result.reserve(names.size());
    for (const auto& name : names)
        result.push_back(utf16ToUtf8(name));
    return result;
}

bool RegistryStore::createKey(std::string_view keyPath) {
    const auto path = RegFile::splitPath(utf8ToUtf16(keyPath));
    for (const auto& part : path) {
        // A line break or ']' in a component would end the header line early, so such a path is
        // refused before any file is read.
        if (!fitsOnOneLine(part) || part.find(u']') != std::u16string::npos)
            return false;
    }
    if (path.empty())
        return false;
    // A missing user file is accepted here and starts an empty file, which appendHeader gives a
    // version line.
    RegFile file = RegFile::load(userFile_);
    if (file.status() == RegFile::LoadStatus::Unusable)
        return false;
    // An existing key, or one with a subkey section, returns true without writing.
    if (keyIn({file}, RegFile::Hive::CurrentUser, path))
        return true;
    file.appendHeader(RegFile::Hive::CurrentUser, path);
    std::error_code error;
    // Errors here are ignored; the result of the atomic replace decides what is returned.
    std::filesystem::create_directories(userFile_.parent_path(), error);
    return replaceFileAtomically(userFile_, file.bytes());
}

namespace {

// Unlike createKey, a missing user file fails here, since no key can exist in it.
bool writeValue(const std::filesystem::path& userFile, std::string_view keyPath,
                std::string_view name, const std::u16string& valueText) {
    const auto path = RegFile::splitPath(utf8ToUtf16(keyPath));
    const std::u16string valueName = utf8ToUtf16(name);
    if (!fitsOnOneLine(valueName) || !fitsOnOneLine(valueText))
        return false;
    RegFile file = RegFile::load(userFile);
    if (file.status() != RegFile::LoadStatus::Loaded || path.empty())
        return false;
    // Writing never creates the key: that is createKey's job.
    if (!keyIn({file}, RegFile::Hive::CurrentUser, path))
        return false;
    file.setValue(RegFile::Hive::CurrentUser, path, valueName, valueText);
    return replaceFileAtomically(userFile, file.bytes());
}

} // namespace

bool RegistryStore::writeString(std::string_view keyPath, std::string_view name,
                                std::string_view value) {
    // The value is quoted and escaped before writeValue checks it for line breaks.
    return writeValue(userFile_, keyPath, name, RegFile::stringValueText(utf8ToUtf16(value)));
}

bool RegistryStore::writeDword(std::string_view keyPath, std::string_view name,
                               std::uint32_t value) {
    return writeValue(userFile_, keyPath, name, RegFile::dwordValueText(value));
}

} // namespace vornik
