#include "markup/DescriptionFiles.h"

#include "base/Utf16.h"
#include "markup/DecimalNumber.h"
#include "markup/LookupText.h"

#include <algorithm>
#include <array>

namespace vornik {

namespace {

using enum DescriptionReader;
using enum DescriptionFolder;

constexpr std::array kFiles = std::to_array<DescriptionFile>({
    {"Skins.xml", PageLibrary, LibraryFolder, "image file names of the pages and dialogs"},
    {"Strings.xml", PageLibrary, LibraryFolder,
     "display texts of the pages and dialogs; global font"},
    {"Buttons.xml", PageLibrary, LibraryFolder, "button descriptors of the pages and dialogs"},
    {"KeyboardButtons.xml", KeyboardPicture, LibraryOrUkLanguageFolder,
     "key descriptors of the keyboard picture"},
    {"table.xml", KeyTable, LibraryFolder, "key codes and names"},
    {"FrameSkins.xml", MainFrame, ProgramFolder,
     "frame mask, debug switches, warning-dialog images"},
    {"FrameButtons.xml", MainFrame, ProgramFolder,
     "button descriptors of the main frame's own dialogs"},
    {"strings.xml", MainFrame, CurrentSkinFolder,
     "texts and global font of the main frame's own dialogs"},
    {"Strings.xml", Service, ServiceFolder, "texts of the loading window and tray program"},
});

} // namespace

std::span<const DescriptionFile> descriptionFiles() {
    return kFiles;
}

bool loadDescription(MarkupDoc& doc, const std::filesystem::path& path) {
    if (!doc.LoadFile(path))
        return false;
    doc.Parse();
    return true;
}

std::filesystem::path imagePath(const std::filesystem::path& folder, std::u16string_view value) {
    std::string name = utf16ToUtf8(value);
    std::replace(name.begin(), name.end(), '\\', '/');
    std::string path = folder.string();
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path + name;
}

GlobalFont globalFont(MarkupDoc& strings) {
    GlobalFont font;
    font.face = LookupText(strings, kGlobalSection, kFontKey);
    const std::u16string size = LookupText(strings, kGlobalSection, kSizeKey);
    if (!size.empty())
        font.height = decimalNumber(size);
    return font;
}

bool usesUkLanguageFolder(MarkupDoc& strings) {
    return LookupText(strings, kGlobalSection, kLanguageKey) == kUkLanguage;
}

bool keepsProgramSkinFolder(MarkupDoc& frameSkins, std::u16string_view deviceName) {
    return decimalNumber(LookupText(frameSkins, kDebugSection, kDebugKey)) != 0 &&
           LookupText(frameSkins, kDebugSection, kDebugNameKey) == deviceName;
}

} // namespace vornik
