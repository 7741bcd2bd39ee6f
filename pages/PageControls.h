#pragma once

#include "config/KeyRecord.h"
#include "config/ProfileData.h"
#include "config/SettingInfo.h"

#include <array>
#include <string_view>

namespace vornik::page {

// Control ids of the main page: the numbers its buttons report in commands.
enum ControlId : int {
    kSetting = 1001,
    kMinimise,
    kClose,
    kOk,
    kApply,
    kCancel,
    kFunctionText,
    kKeyText,
    kManage,
    kMacro,
    kLaunch,
    kBacklight,
    kKeyAssignment,
    kSync,
    kDisable,
    kDefault,
    kReset,
    kExport,
    kImport,
    kPrevious,
    kNext,
    kNewLink,
    kDeleteLink,
    kUndo,
    kRedo,
    kFirstProfile = 1100, // + profile slot
    kFirstLink = 1200,    // + link slot
    kFirstKey = 2000,     // + key index
};

// One plain control: where Buttons.xml describes it and which MAIN text of
// Strings.xml is its caption (none when empty).
struct ControlEntry {
    ControlId id;
    std::u16string_view section;
    std::u16string_view element;
    std::u16string_view caption;
};

inline constexpr std::array kPlainControls = {
    ControlEntry{kSetting, u"MAIN", u"BUTTON_SETTING", u""},
    ControlEntry{kMinimise, u"MAIN", u"BUTTON_MIN", u""},
    ControlEntry{kClose, u"MAIN", u"BUTTON_CLOSE", u""},
    ControlEntry{kOk, u"MAIN", u"BUTTON_OK", u"OK"},
    ControlEntry{kApply, u"MAIN", u"BUTTON_APPLY", u"APPLY"},
    ControlEntry{kCancel, u"MAIN", u"BUTTON_CANCEL", u"CANCEL"},
    ControlEntry{kFunctionText, u"MAIN", u"BUTTON_FUNC_TEXT", u""},
    ControlEntry{kKeyText, u"MAIN", u"BUTTON_KEY_TEXT", u""},
    ControlEntry{kManage, u"MAIN", u"BUTTON_MANAGE", u""},
    ControlEntry{kMacro, u"MAIN", u"BUTTON_MACRO", u"MACRO"},
    ControlEntry{kLaunch, u"MAIN", u"BUTTON_LAUNCH", u"APP"},
    ControlEntry{kBacklight, u"MAIN", u"BUTTON_BACKLIGHT", u"SYNCKB"},
    ControlEntry{kKeyAssignment, u"MAIN", u"BUTTON_KEYASSIGNMENT", u"SINGLEKEY"},
    ControlEntry{kSync, u"MAIN", u"BUTTON_SYNC", u"SYNC"},
    ControlEntry{kDisable, u"MAIN", u"BUTTON_DISABLE", u"DISABLE"},
    ControlEntry{kDefault, u"MAIN", u"BUTTON_DEFAULT", u"DEFAULT"},
    ControlEntry{kReset, u"MAIN", u"BUTTON_RESET", u"RESETPROFILE"},
    ControlEntry{kExport, u"MAIN", u"BUTTON_EXPORT", u"EXPORT"},
    ControlEntry{kImport, u"MAIN", u"BUTTON_IMPORT", u"IMPORT"},
    ControlEntry{kPrevious, u"MAIN", u"BUTTON_PREVIOUS", u""},
    ControlEntry{kNext, u"MAIN", u"BUTTON_NEXT", u""},
    ControlEntry{kUndo, u"MAIN", u"BUTTON_UNDO", u""},
    ControlEntry{kRedo, u"MAIN", u"BUTTON_REDO", u""},
    ControlEntry{kNewLink, u"SYNC_PROGRAM", u"BUTTON_NEW", u""},
    ControlEntry{kDeleteLink, u"SYNC_PROGRAM", u"BUTTON_DELETE", u""},
};

// The buttons that act on the selected key: enabled from a key click until
// the next profile selection.
inline constexpr std::array kKeyFunctionButtons = {kKeyAssignment, kMacro, kLaunch, kDisable,
                                                   kDefault};

// Only profiles 0 and 1 have buttons shown.
inline constexpr std::size_t kShownProfileButtons = 2;

} // namespace vornik::page
