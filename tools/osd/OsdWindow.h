#pragma once

#include "platform/BusWindow.h"
#include "tools/osd/OsdText.h"

namespace vornik {

// The display's window "VORNIK OSD": takes OSD_REQUEST records by copy-data
// and ends the program on the destroy request.
class OsdWindow : public BusWindow {
    Q_OBJECT

public:
    OsdWindow();

Q_SIGNALS:
    void textRequested(const vornik::OsdText& text);

protected:
    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override;
    // The text's length in UTF-16 units when taken; -1 for anything that is
    // not one OSD_REQUEST.
    std::int64_t copyData(std::int64_t wParam, std::uint64_t tag, const QByteArray& data) override;
};

} // namespace vornik
