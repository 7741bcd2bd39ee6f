/*
 * Builds the skin group, flags, message key and buttons of each numbered warning dialog, in two
 * variants. The pages' warnings are built from three shared layouts chosen by kind. The main
 * frame's warnings take a skin group named after the kind, and their captions are keyed by the
 * buttons' own keys. Agreeing buttons answer 1, declining ones 2, and the frame's title label 0.
 */
#include "controls/WarningKinds.h"

namespace vornik {

namespace {

constexpr int kAgreed = 1;
constexpr int kDeclined = 2;

constexpr std::u16string_view kTexts = u"WARN_STRING";
// Every page layout ends with this exit button, which declines and has no caption.
const WarningButton kExit{u"WARN_DLG", u"BUTTON_EXIT", kTexts, u"", kDeclined};

WarningKind yesNo(std::u16string_view message) {
    return {u"WARN_0",
            false,
            true,
            message,
            {{u"WARN_DLG", u"BUTTON_OK", kTexts, u"YES", kAgreed},
             {u"WARN_DLG", u"BUTTON_CANCEL", kTexts, u"NO", kDeclined},
             kExit}};
}

WarningKind okOnly(std::u16string_view message) {
    return {u"WARN_1",
            false,
            true,
            message,
            {{u"WARN_DLG", u"BUTTON_OK_3", kTexts, u"OK", kAgreed}, kExit}};
}

// Kinds 8 and 9 stand beside the key they are about and do not move.
WarningKind keyQuestion(std::u16string_view message) {
    // This layout is shaped by its mask and is not draggable, unlike the other two.
    return {u"WARN_2",
            true,
            false,
            message,
            {{u"DISABLE_DLG", u"BUTTON_OK", kTexts, u"YES", kAgreed},
             {u"DISABLE_DLG", u"BUTTON_CANCEL", kTexts, u"NO", kDeclined},
             kExit}};
}

// The frame's captions stand under the window's name, keyed by the control.
constexpr std::u16string_view kFrameTexts = u"WARN_DLG";

// The digits are ASCII, so each char widens to the same UTF-16 unit: -12 gives u"-12".
std::u16string toUtf16Decimal(int value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

WarningKind pageWarningKind(int kind) {
    switch (kind) {
    case 0:
    case 1:
    case 4:
        return yesNo(u"SAVE_CHANGE");
    case 2:
        return yesNo(u"DEL_MACRO");
    case 3:
        return yesNo(u"DEL_SPECTRUM");
    case 5:
        return yesNo(u"LAYER_RESET");
    case 6:
        return okOnly(u"MAXWARN");
    case 7:
        return okOnly(u"RECORD_OUTOFRANGE");
    case 8:
        return keyQuestion(u"DISABLE");
    case 9:
        return keyQuestion(u"DEFAULT1");
    // Kind 10 and every kind above it get the OK-only layout with SAVE_CHANGE.
    default:
        // Negative kinds count as "up to 5" and so as kind 0's group.
        return kind < 0 ? yesNo(u"SAVE_CHANGE") : okOnly(u"SAVE_CHANGE");
    }
}

WarningKind frameWarningKind(int kind) {
    WarningKind warning;
    // Kind 7 gives WARN_7; the frame's variant leaves shaped false and messageKey empty.
    warning.skinGroup = u"WARN_" + toUtf16Decimal(kind);
    warning.draggable = true;
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 9:
        warning.buttons = {
            {u"WARN_DLG", u"BUTTON_OK", kFrameTexts, u"BUTTON_OK", kAgreed},
            {u"WARN_DLG", u"BUTTON_CANCEL", kFrameTexts, u"BUTTON_CANCEL", kDeclined}};
        break;
    case 5:
        warning.buttons = {
            {u"WARN_DLG", u"BUTTON_OK_2", kFrameTexts, u"BUTTON_OK_2", kAgreed},
            {u"WARN_DLG", u"BUTTON_CANCEL_2", kFrameTexts, u"BUTTON_CANCEL_2", kDeclined}};
        break;
    default:
        warning.buttons = {{u"WARN_DLG", u"BUTTON_OK_3", kFrameTexts, u"BUTTON_OK_3", kAgreed}};
        break;
    }
    // It is appended after every layout, so the title label comes last; result 0 makes it answer
    // nothing.
    warning.buttons.push_back({u"WARN_DLG", u"TEXT_TITLE", kFrameTexts, u"TEXT_TITLE", 0});
    return warning;
}

} // namespace vornik
