#pragma once

#include "markup/MarkupDoc.h"

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vornik {

// Who reads a description file.
enum class DescriptionReader {
    PageLibrary,
    KeyboardPicture, // main page, lighting editor, single-key assignment dialog
    KeyTable,
    MainFrame,
    Service,
};

// Where a description file lies.
enum class DescriptionFolder {
    LibraryFolder,             // the page library's own folder
    LibraryOrUkLanguageFolder, // its "Skins/Languages/UK/" subfolder when LANG is "UK"
    ProgramFolder,             // the main program's folder
    CurrentSkinFolder,         // the main frame's current skin folder
    ServiceFolder,             // the service program's folder
};

struct DescriptionFile {
    std::string_view name;
    DescriptionReader reader;
    DescriptionFolder folder;
    std::string_view holds;
};

// Every description file of the suite, with its owner and folder.
[[nodiscard]] std::span<const DescriptionFile> descriptionFiles();

// Image folders, relative to the folder of their owner. Names read from the
// files may use '\' as separator; imagePath() turns it into '/'.
inline constexpr std::string_view kPageImageFolder = "Skins/";
inline constexpr std::string_view kLightingMenuImageFolder = "skins/";
inline constexpr std::string_view kFrameImageFolder = "skins/";
inline constexpr std::string_view kWarningImageFolder = "FrameSkins/Warn/";
inline constexpr std::string_view kUkLanguageFolder = "Skins/Languages/UK/";

// Global entries.
inline constexpr std::u16string_view kGlobalSection = u"GLOBAL";
inline constexpr std::u16string_view kFontKey = u"FONT";
inline constexpr std::u16string_view kSizeKey = u"SIZE";
inline constexpr std::u16string_view kLanguageKey = u"LANG";
inline constexpr std::u16string_view kUkLanguage = u"UK";
inline constexpr std::u16string_view kBaseSection = u"BASE";
inline constexpr std::u16string_view kFrameMaskKey = u"BK_MASK";
inline constexpr std::u16string_view kFrameEmptyKey = u"BK_EMPTY"; // the frame without a page
inline constexpr std::u16string_view kDebugSection = u"DEBUG";
inline constexpr std::u16string_view kDebugKey = u"DEBUG";
inline constexpr std::u16string_view kDebugNameKey = u"DEBUG_NAME";

// Loads and parses a description file; a missing or unreadable file leaves
// the document empty, so that every value read from it is empty.
bool loadDescription(MarkupDoc& doc, const std::filesystem::path& path);

// The folder followed by the value; an empty value names the folder itself.
[[nodiscard]] std::filesystem::path imagePath(const std::filesystem::path& folder,
                                              std::u16string_view value);

// The caption font of skinned buttons: each part only when its value is not empty.
struct GlobalFont {
    std::u16string face;
    std::optional<int> height;
};
[[nodiscard]] GlobalFont globalFont(MarkupDoc& strings);

// LANG is exactly "UK": state images and KeyboardButtons.xml come from the UK folder.
[[nodiscard]] bool usesUkLanguageFolder(MarkupDoc& strings);

// DEBUG is non-zero and DEBUG_NAME is exactly the device's name: the main
// frame keeps its own folder as skin folder for that device.
[[nodiscard]] bool keepsProgramSkinFolder(MarkupDoc& frameSkins, std::u16string_view deviceName);

} // namespace vornik
