/*
 * Names one undo step by comparing two profiles. DescribeStep tries keys, then links, then
 * lighting; the first that finds a difference supplies a HISTORY text from Strings.xml, and CHANGE
 * is used when none does. Each describer gives nothing when its part is unchanged, a specific text
 * when a single item changed, and a count or general text when several did. Records are compared
 * byte by byte with memcmp.
 */
#include "pages/StepNames.h"

#include "base/Utf16.h"
#include "keys/KeyAssignment.h"
#include "keys/KeyNames.h"
#include "markup/LookupText.h"

#include <QString>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace vornik {

namespace {

constexpr std::u16string_view kHistory = u"HISTORY";

// Compares raw bytes, so any differing byte, including padding or bytes after a text's end, counts
// as a change even when the fields read the same.
template <typename T> bool same(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The file name of a linked program's path.
std::u16string programName(const PathText& path) {
    const std::u16string_view text = fieldText(path);
    // Only '/' separates: for "a/b/app" the name is "app", and a path without one is returned
    // whole.
    const std::size_t slash = text.find_last_of(u'/');
    return std::u16string(slash == std::u16string_view::npos ? text : text.substr(slash + 1));
}

std::optional<std::u16string> describeKeys(const PROFILE_DATA& before, const PROFILE_DATA& after,
                                           MarkupDoc& strings, KeyNames& names) {
    std::vector<std::size_t> changed;
    for (std::size_t k = 0; k < kKeyCount; ++k)
        if (!same(before.keys[k], after.keys[k]))
            changed.push_back(k);
    if (changed.empty())
        return std::nullopt;
    // Three changed keys give KEYS with "3" as %1; no key is named.
    if (changed.size() > 1)
        return HistoryText(strings, u"KEYS", utf8ToUtf16(std::to_string(changed.size())));
    const std::size_t key = changed.front();
    const KeyRecord& record = after.keys[key];
    const std::u16string name = names.keyIndexName(key);
    // State is checked before function, so a disabled key that still has a function reads as
    // DISABLE.
    if (record.state == 1)
        return HistoryText(strings, u"DISABLE", name);
    if (record.function == 0)
        return HistoryText(strings, u"DEFAULT", name);
    return HistoryText(strings, u"ASSIGN", AssignmentText(record, key, strings, names), name);
}

std::optional<std::u16string> describeLinks(const PROFILE_DATA& before, const PROFILE_DATA& after,
                                            MarkupDoc& strings) {
    std::vector<std::size_t> changed;
    for (std::size_t slot = 0; slot < kLinkCount; ++slot)
        if (!same(before.LinkExe[slot], after.LinkExe[slot]))
            changed.push_back(slot);
    if (changed.empty())
        return std::nullopt;
    if (changed.size() > 1)
        return HistoryText(strings, u"LINKS");
    const PathText& was = before.LinkExe[changed.front()];
    const PathText& now = after.LinkExe[changed.front()];
    // A cleared slot gives UNLINK with the old program, a newly filled one LINK, and otherwise
    // RELINK gives the new name then the old.
    if (fieldText(now).empty())
        return HistoryText(strings, u"UNLINK", programName(was));
    if (fieldText(was).empty())
        return HistoryText(strings, u"LINK", programName(now));
    return HistoryText(strings, u"RELINK", programName(now), programName(was));
}

std::optional<std::u16string> describeLighting(const PROFILE_DATA& before,
                                               const PROFILE_DATA& after, MarkupDoc& strings,
                                               KeyNames& names) {
    const LIGHT_INFO& was = before.lightInfo;
    const LIGHT_INFO& now = after.lightInfo;
    // Only the first difference in this order is named, so effect and colour changed together read
    // as EFFECT alone. Effects count from 0 and the string keys from 1: effect 2 looks up
    // LIGHT_EFFECT_3.
    if (was.effect != now.effect)
        return HistoryText(
            strings, u"EFFECT",
            LookupText(strings, u"LIGHT_STRING",
                       u"LIGHT_EFFECT_" + utf8ToUtf16(std::to_string(now.effect + 1))));
    if (was.highBrightness != now.highBrightness)
        return HistoryText(strings, u"HIGH_BRIGHTNESS");
    // A colour set index out of range is not named here and falls through to the later checks.
    if (was.colourSet != now.colourSet && now.colourSet < kColourSetCount)
        return HistoryText(strings, u"COLOUR_SET",
                           fieldText(after.colourSets[now.colourSet].setName));
    if (was.colour != now.colour)
        return HistoryText(strings, u"COLOUR");
    // Sets are scanned in order and the first with repainted keys decides: one key gives
    // KEY_COLOUR with its name, several give KEY_COLOURS.
    for (std::size_t set = 0; set < kColourSetCount; ++set) {
        std::vector<std::size_t> painted;
        for (std::size_t k = 0; k < kKeyCount; ++k)
            if (before.colourSets[set].keyColour[k] != after.colourSets[set].keyColour[k])
                painted.push_back(k);
        if (painted.size() == 1)
            return HistoryText(strings, u"KEY_COLOUR", names.keyIndexName(painted.front()));
        if (!painted.empty())
            return HistoryText(strings, u"KEY_COLOURS");
    }
    // Any other lighting difference, such as in set names or other set fields, still makes a step
    // named LIGHTING.
    if (!same(was, now) || !same(before.colourSets, after.colourSets))
        return HistoryText(strings, u"LIGHTING");
    return std::nullopt;
}

} // namespace

std::u16string HistoryText(MarkupDoc& strings, std::u16string_view key, std::u16string_view first,
                           std::u16string_view second) {
    return FilledText(strings, kHistory, key, first, second);
}

std::u16string FilledText(MarkupDoc& strings, std::u16string_view section, std::u16string_view key,
                          std::u16string_view first, std::u16string_view second) {
    const std::u16string text = LookupText(strings, section, key);
    const QString pattern = QString::fromStdU16String(text);
    const QString a = QString::fromUtf16(first.data(), static_cast<qsizetype>(first.size()));
    const QString b = QString::fromUtf16(second.data(), static_cast<qsizetype>(second.size()));
    // Filled in one pass, so a name holding "%2" stays as it is.
    if (pattern.contains(QLatin1String("%2")))
        return pattern.arg(a, b).toStdU16String();
    if (pattern.contains(QLatin1String("%1")))
        return pattern.arg(a).toStdU16String();
    return text;
}

std::u16string DescribeStep(const PROFILE_DATA& before, const PROFILE_DATA& after,
                            MarkupDoc& strings, KeyNames& names) {
    if (auto keys = describeKeys(before, after, strings, names))
        return *std::move(keys);
    if (auto links = describeLinks(before, after, strings))
        return *std::move(links);
    if (auto lighting = describeLighting(before, after, strings, names))
        return *std::move(lighting);
    return HistoryText(strings, u"CHANGE");
}

} // namespace vornik
