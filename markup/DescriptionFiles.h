#pragma once

#include "markup/MarkupDoc.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vornik {

// Image folders, relative to the folder of their owner. Names read from the
// files may use '\' as separator, which findResource understands.
inline constexpr std::string_view kPageImageFolder = "Skins/";
inline constexpr std::string_view kPageWarningImageFolder = "Skins/Warn/";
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

// Loads and parses the description file `name` below `folder`, found the way
// a case-insensitive file system would find it (see findResource), as every
// window reads its files; a missing or unreadable file leaves the document
// empty, so that every value read from it is empty.
bool loadDescription(MarkupDoc& doc, const std::filesystem::path& folder, std::string_view name);
// The same for a file named exactly, as the skin generator writes it.
bool loadDescription(MarkupDoc& doc, const std::filesystem::path& path);

// The caption font of skinned buttons: each part only when its value is not empty.
struct GlobalFont {
    std::u16string face;
    std::optional<int> height;
};
[[nodiscard]] GlobalFont globalFont(MarkupDoc& strings);

// LANG is exactly "UK": state images and KeyboardButtons.xml come from the UK folder.
[[nodiscard]] bool usesUkLanguageFolder(MarkupDoc& strings);

} // namespace vornik
