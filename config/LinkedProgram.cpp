/*
 * Decides which profile slot the foreground program activates. Each link is cut to its file name,
 * which is compared with the program's file name without regard to case; where a link carries a
 * canonical path, that path is compared with the executable's path. Blocked programs are rejected
 * before any slot is searched, and a desktop id can choose a lower slot than the name search
 * found.
 */
#include "LinkedProgram.h"

#include "base/Utf16.h"

#include <algorithm>
#include <array>

#include <locale.h>
#include <wctype.h>

namespace vornik {

namespace {

// Programs whose coming to the foreground must not switch profiles: the
// on-screen display that shows the switch itself, and "ombra".
constexpr std::array<std::u16string_view, 2> kBlockedPrograms = {u"OSD.exe", u"ombra.exe"};

constexpr std::u16string_view kWindowsProgramExtension = u".exe";

// File names are compared as Windows compares them: letters of every script
// without regard to case, not only ASCII ones. The C.UTF-8 locale of the C
// library has the Unicode case tables; without it ASCII folding still works.
locale_t caseLocale() {
    // Made once; newlocale returns a zero locale_t when C.UTF-8 is missing, and foldCase then
    // keeps to ASCII folding.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return locale;
}

char16_t foldCase(char16_t unit) {
    // ASCII shortcut: u'R' (0x52) becomes u'r' (0x72) without the locale.
    if (unit < 0x80 || caseLocale() == locale_t{})
        return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
    // Surrogates are halves of characters outside the BMP; they stay as they are.
    if (unit >= 0xD800 && unit <= 0xDFFF)
        return unit;
    const wint_t lower = towlower_l(static_cast<wint_t>(unit), caseLocale());
    // Each unit maps to exactly one unit; a lower case that does not fit in one UTF-16 unit leaves
    // the unit as it is.
    return lower <= 0xFFFF ? static_cast<char16_t>(lower) : unit;
}

// Folding keeps lengths, so names of different lengths can never be equal.
bool equalsIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldCase(a[i]) != foldCase(b[i]))
            return false;
    }
    return true;
}

bool isSeparator(char16_t unit) {
    return unit == u'\\' || unit == u'/';
}

bool isDriveLetter(char16_t unit) {
    return (unit >= u'A' && unit <= u'Z') || (unit >= u'a' && unit <= u'z');
}

} // namespace

// "C:\Games\Run.exe" gives "Run.exe", "/usr/bin/run" gives "run", and "dir/" gives an empty name.
std::u16string_view LinkFileName(std::u16string_view link) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < link.size(); ++i) {
        if (isSeparator(link[i]))
            start = i + 1;
    }
    // "C:Run.exe" is a file on drive C, as Windows splits it.
    if (start == 0 && link.size() >= 2 && isDriveLetter(link[0]) && link[1] == u':')
        start = 2;
    return link.substr(start);
}

bool LinkNamesProgram(std::u16string_view link, std::u16string_view programName) {
    const std::u16string_view linked = LinkFileName(link);
    if (linked.empty() || programName.empty())
        return false;
    if (equalsIgnoringCase(linked, programName))
        return true;
    // For "Run.exe" (7 units) stem is 3, so ".exe" and "Run" are compared; min keeps a name
    // shorter than ".exe" at stem 0, and stem > 0 stops a bare ".exe" from naming an empty
    // program.
    const std::size_t stem =
        linked.size() - std::min(linked.size(), kWindowsProgramExtension.size());
    return stem > 0 && equalsIgnoringCase(linked.substr(stem), kWindowsProgramExtension) &&
           equalsIgnoringCase(linked.substr(0, stem), programName);
}

// Only the program text is copied; canonicalPath and desktopId stay empty, so these links match by
// name alone.
ProgramLinks LinksByFileName(const ProfileLinks& links) {
    ProgramLinks programs;
    for (std::size_t slot = 0; slot < links.size(); ++slot) {
        for (std::size_t link = 0; link < kLinkCount; ++link)
            programs[slot][link].program = fieldText(links[slot][link]);
    }
    return programs;
}

LinkedSlotMatch FindLinkedSlot(const ProgramLinks& links, std::string_view foregroundFileName,
                               const std::filesystem::path& foregroundExecutable) {
    LinkedSlotMatch match;
    // An empty name matches no link in LinkNamesProgram, so invalid UTF-8 leaves only canonical
    // paths able to match.
    const std::u16string programName =
        isValidUtf8(foregroundFileName) ? utf8ToUtf16(foregroundFileName) : std::u16string();
    // Checked before the slots, so a blocked program returns with slot empty even when a profile
    // links it.
    for (const std::u16string_view blocked : kBlockedPrograms) {
        if (LinkNamesProgram(blocked, programName)) {
            match.blocked = true;
            return match;
        }
    }
    const auto namesForeground = [&](const ProgramLink& link) {
        return LinkNamesProgram(link.program, programName) ||
               (!link.canonicalPath.empty() && link.canonicalPath == foregroundExecutable);
    };
    for (std::size_t slot = 0; slot < links.size(); ++slot) {
        for (const ProgramLink& link : links[slot]) {
            if (namesForeground(link)) {
                match.slot = slot;
                return match;
            }
        }
    }
    return match;
}

LinkedSlotMatch FindLinkedSlotForApplication(const ProgramLinks& links, std::string_view desktopId,
                                             std::string_view programFileName,
                                             const std::filesystem::path& programPath) {
    LinkedSlotMatch match = FindLinkedSlot(links, programFileName, programPath);
    // An empty desktop id would equal the empty desktopId of every ordinary link, so it is never
    // searched.
    if (match.blocked || desktopId.empty())
        return match;
    // Only slots below the name match are searched, so the lower slot wins: a name match in slot 3
    // and a desktop id in slot 1 gives slot 1; with no name match, every slot is searched.
    const std::size_t before = match.slot.value_or(links.size());
    for (std::size_t slot = 0; slot < before; ++slot) {
        for (const ProgramLink& link : links[slot]) {
            if (link.desktopId == desktopId) {
                match.slot = slot;
                return match;
            }
        }
    }
    return match;
}

} // namespace vornik
