#pragma once

#include "platform/LaunchTarget.h"

#include <QString>
#include <QStringList>

namespace vornik {

// Starts a program detached from us, never through a shell, so nothing in a
// path or argument is interpreted. False when it could not be started.
bool startProgram(const QString& program, const QStringList& arguments = {},
                  const QString& workingFolder = {});

// Opens a document or link with the desktop's default handler.
bool openDocument(const QString& pathOrUrl);

// Starts what a launch key's path resolved to (ResolveLaunchTarget): the
// program with its arguments in its folder, or the document.
bool startLaunchTarget(const LaunchTarget& target);

} // namespace vornik
