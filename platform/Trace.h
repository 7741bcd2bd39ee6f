#pragma once

#include <QLoggingCategory>

// Debug traces of the suite, off by default; turn them on with
// QT_LOGGING_RULES="vornik.*.debug=true" (or one category at a time).
namespace vornik {
Q_DECLARE_LOGGING_CATEGORY(lcBus)     // vornik.bus: window messages crossing the bus
Q_DECLARE_LOGGING_CATEGORY(lcService) // vornik.service: the service's handlers
Q_DECLARE_LOGGING_CATEGORY(lcDevice)  // vornik.device: the keyboard link
Q_DECLARE_LOGGING_CATEGORY(lcFrame)   // vornik.frame: the configurator's devices and page libraries
Q_DECLARE_LOGGING_CATEGORY(lcEditors) // vornik.editors: the page's editors and their input hook
Q_DECLARE_LOGGING_CATEGORY(lcHook)    // vornik.hook: the hook library and its input sources
Q_DECLARE_LOGGING_CATEGORY(lcForeground) // vornik.foreground: the desktop's focused window
} // namespace vornik
