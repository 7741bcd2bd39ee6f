#pragma once

// Marks a C function that a plug-in library exports by name. Plug-ins are
// built with hidden visibility, so these functions are all they show.
#define VORNIK_PLUGIN_EXPORT extern "C" __attribute__((visibility("default")))
