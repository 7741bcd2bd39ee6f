#pragma once

#include <QEvent>

namespace vornik {

// A press of Escape, Return or Enter: the keys that would end a dialog. The
// configurator's page is no dialog and keeps them from ending anything; its
// pre-translation takes them, and the frame and the page fall back on the
// same rule where nothing else took them.
[[nodiscard]] bool EndsADialog(const QEvent& event);

} // namespace vornik
