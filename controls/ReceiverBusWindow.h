#pragma once

#include "controls/MessageWindow.h"
#include "platform/BusWindow.h"

namespace vornik {

// A window on the bus that hands every message it gets to a window that
// takes numbered messages (the frame, the page), which other programs then
// reach by its title.
class ReceiverBusWindow final : public BusWindow {
public:
    // A top-level window titled `title`, owned by `owner`.
    ReceiverBusWindow(const QString& title, MessageReceiver& receiver, QObject* owner);
    // A child window of a top-level one.
    ReceiverBusWindow(BusWindow& topLevel, const QString& childTitle, MessageReceiver& receiver);

protected:
    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override;

private:
    MessageReceiver& receiver_;
};

} // namespace vornik
