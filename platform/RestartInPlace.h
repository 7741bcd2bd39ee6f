#pragma once

#include <QStringList>

#include <string>
#include <vector>

namespace vornik {

// Replaces the running program with a fresh start of itself (/proc/self/exe)
// with the same arguments and with the environment entries ("NAME=value")
// set: the process keeps its id, so whoever watches it (the user's service
// manager) sees the same program go on. Everything of the old start ends with
// it, so the caller shuts its work down cleanly first. Returns only when the
// new start could not be made.
void restartInPlace(const std::vector<std::string>& arguments, const QStringList& entries);

} // namespace vornik
