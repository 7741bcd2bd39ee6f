/*
 * Handles messages posted to the tray program's bus window. A plug message becomes the
 * pluggedChanged signal, a destroy message ends the event loop, and every other message goes on to
 * BusWindow's own handling.
 */
#include "GlimmetWindow.h"

#include "base/WindowMessages.h"
#include "platform/WindowDirectory.h"

#include <QCoreApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcGlimmet, "vornik.glimmet", QtWarningMsg)

namespace vornik {

GlimmetWindow::GlimmetWindow()
    : BusWindow(QString::fromLatin1(windows::kTrayTitle)) {}

std::int64_t GlimmetWindow::windowMessage(std::uint32_t message, std::int64_t wParam,
                                          std::int64_t lParam) {
    switch (message) {
    case msg::kDevicePlug:
        qCDebug(lcGlimmet, "keyboard %s", wParam != 0 ? "connected" : "not connected");
        // Any nonzero wParam counts as plugged in.
        Q_EMIT pluggedChanged(wParam != 0);
        return 0;
    case msg::kDestroy:
        QCoreApplication::quit();
        return 0;
    default:
        return BusWindow::windowMessage(message, wParam, lParam);
    }
}

} // namespace vornik
