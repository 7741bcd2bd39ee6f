#pragma once

// What the rest of the suite uses of the foreground: the source that reports
// the desktop's foreground window and the choice of it for this session, the
// program behind a window and what to link for it, a window picked on the X
// display, and the installed applications and desktop files that name programs.
#include "foreground/DesktopProgram.h"
#include "foreground/ForegroundProcess.h"
#include "foreground/ForegroundSource.h"
#include "foreground/ForegroundSourceChoice.h"
#include "foreground/InstalledApplications.h"
#include "foreground/ProgramToLink.h"
#include "foreground/X11WindowPicker.h"
