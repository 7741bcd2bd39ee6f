#pragma once

#include "platform/BusClient.h"
#include "platform/WindowName.h"

#include <QString>

#include <array>
#include <cstdint>

// Every window of the suite that another window addresses by its title, and
// the calls that reach them. A title is written here once; everything else
// asks for the window by what it is.
namespace vornik::windows {

// The service's hidden window: pages, tools and the keyboard link drive the
// service through it.
inline constexpr char kServiceTitle[] = "VORNIK_Hid";
// The configurator's frame; its page window is a child of the same title.
inline constexpr char kFrameTitle[] = "VORNIK";
inline constexpr char kPageTitle[] = "VORNIK";
// The on-screen display program and the tray program.
inline constexpr char kOsdTitle[] = "VORNIK OSD";
inline constexpr char kTrayTitle[] = "VORNIK_Glimmet";
// The loading window the service shows during an upload. It is a plain
// window of the service, not on the bus; the title is what the user sees.
inline constexpr char kLoadingTitle[] = "ZIROPelmoraProgressbar";
// A window of some other program that wants to know when an upload ended.
inline constexpr char kUploadListenerTitle[] = "DLGLoading";
// Dialogs of other programs that the service asks to close whenever the
// keyboard arrives or goes. The suite's own editors are dialogs inside the
// page (reached as its child widgets, never by title), so none of these is ours.
inline constexpr std::array<const char*, 4> kClosedOnPlugChange = {
    "Launch_Program", "TavrelMacro", "TAVREL_SingleKey_Dlg", "ManageProfile"};

// The registered message the service and the devices' software broadcast.
inline constexpr char kSyncMessageName[] = "QIRA_DEV_SYNC";

[[nodiscard]] inline WindowAddress service() {
    return {QString::fromLatin1(kServiceTitle), {}};
}
[[nodiscard]] inline WindowAddress frame() {
    return {QString::fromLatin1(kFrameTitle), {}};
}
[[nodiscard]] inline WindowAddress page() {
    return {QString::fromLatin1(kFrameTitle), QString::fromLatin1(kPageTitle)};
}
[[nodiscard]] inline WindowAddress osd() {
    return {QString::fromLatin1(kOsdTitle), {}};
}
[[nodiscard]] inline WindowAddress tray() {
    return {QString::fromLatin1(kTrayTitle), {}};
}
[[nodiscard]] inline WindowAddress uploadListener() {
    return {QString::fromLatin1(kUploadListenerTitle), {}};
}

inline BusStatus postToService(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
    return postWindowMessage(service(), message, wParam, lParam);
}
inline BusCallResult sendToService(std::uint32_t message, std::int64_t wParam, std::int64_t lParam,
                                   int timeoutMs = kDefaultSendTimeoutMs) {
    return sendWindowMessage(service(), message, wParam, lParam, timeoutMs);
}
inline BusStatus postToPage(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
    return postWindowMessage(page(), message, wParam, lParam);
}
inline BusStatus postToFrame(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
    return postWindowMessage(frame(), message, wParam, lParam);
}
inline BusStatus postToTray(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
    return postWindowMessage(tray(), message, wParam, lParam);
}
inline BusStatus broadcastSync(std::int64_t command, std::int64_t value) {
    return broadcastWindowMessage(QString::fromLatin1(kSyncMessageName), command, value);
}

} // namespace vornik::windows
