/*
 * Defines the suite's seven logging categories; each enables info and above, so debug traces stay
 * off unless logging rules enable them.
 */
#include "Trace.h"

namespace vornik {
Q_LOGGING_CATEGORY(lcBus, "vornik.bus", QtInfoMsg)
Q_LOGGING_CATEGORY(lcService, "vornik.service", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDevice, "vornik.device", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFrame, "vornik.frame", QtInfoMsg)
Q_LOGGING_CATEGORY(lcEditors, "vornik.editors", QtInfoMsg)
Q_LOGGING_CATEGORY(lcHook, "vornik.hook", QtInfoMsg)
Q_LOGGING_CATEGORY(lcForeground, "vornik.foreground", QtInfoMsg)
} // namespace vornik
