#pragma once

#include "platform/BusWindow.h"

namespace vornik {

// The tray program's window "VORNIK_Glimmet": the service posts it 0x5401
// with wParam 1 when the keyboard is plugged in and 0 when it is removed.
class GlimmetWindow : public BusWindow {
    Q_OBJECT

public:
    static constexpr char kMutexName[] = "VORNIK_Glimmet_MUTEX";

    GlimmetWindow();

Q_SIGNALS:
    void pluggedChanged(bool plugged);

protected:
    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override;
};

} // namespace vornik
