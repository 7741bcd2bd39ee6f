#include "OsdWindow.h"

#include "base/WindowMessages.h"
#include "platform/OsdRequest.h"
#include "platform/WindowDirectory.h"

#include <QCoreApplication>
#include <QLoggingCategory>

// Only warnings pass by default, so the debug lines below appear only when this category is
// enabled.
Q_LOGGING_CATEGORY(lcOsd, "vornik.osd", QtWarningMsg)

namespace vornik {

// A bus window under the display's title. The destroy message ends the event loop. Each copy-data
// payload that turns into an OsdText is logged, handed on through textRequested and answered with
// the text's length.
OsdWindow::OsdWindow()
    : BusWindow(QString::fromLatin1(windows::kOsdTitle)) {}

std::int64_t OsdWindow::windowMessage(std::uint32_t message, std::int64_t wParam,
                                      std::int64_t lParam) {
    if (message == msg::kDestroy) {
        // Quitting only stops the event loop; exec then returns in main, and this window is
        // destroyed when main's scope ends.
        QCoreApplication::quit();
        return 0;
    }
    return BusWindow::windowMessage(message, wParam, lParam);
}

std::int64_t OsdWindow::copyData(std::int64_t /*wParam*/, std::uint64_t tag,
                                 const QByteArray& data) {
    const auto text = osdTextFrom(tag, data);
    if (!text) {
        qCDebug(lcOsd, "ignored %lld bytes with tag %llu", static_cast<long long>(data.size()),
                static_cast<unsigned long long>(tag));
        return -1;
    }
    qCDebug(lcOsd, "show \"%s\" colour #%02x%02x%02x height %d font %s for %lld ms",
            qUtf8Printable(text->text), text->color.red(), text->color.green(), text->color.blue(),
            text->pixelHeight, qUtf8Printable(text->fontName),
            static_cast<long long>(text->showTime.count()));
    Q_EMIT textRequested(*text);
    return text->text.size();
}

} // namespace vornik
