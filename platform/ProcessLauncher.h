#pragma once

#include <QString>
#include <QStringList>

namespace vornik {

// Starts a program detached from us, never through a shell, so nothing in a
// path or argument is interpreted. False when it could not be started.
bool startProgram(const QString& program, const QStringList& arguments = {},
                  const QString& workingFolder = {});

// Opens a document or link with the desktop's default handler.
bool openDocument(const QString& pathOrUrl);

} // namespace vornik
