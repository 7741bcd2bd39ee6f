/*
 * Sets the given environment entries in this process, then runs this program's own binary again
 * with a copy of the arguments.
 */
#include "RestartInPlace.h"

#include "platform/Trace.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace vornik {

void restartInPlace(const std::vector<std::string>& arguments, const QStringList& entries) {
    for (const QString& entry : entries) {
        const auto equals = entry.indexOf(u'=');
        // An entry without '=', or with '=' as its first character, is skipped.
        if (equals > 0)
            ::setenv(entry.left(equals).toLocal8Bit().constData(),
                     entry.mid(equals + 1).toLocal8Bit().constData(), 1);
    }
    // execv takes non-const char pointers, so the arguments are copied into strings that can hand
    // out mutable data; the list ends with the null pointer execv needs.
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv("/proc/self/exe", argv.data());
    qCWarning(lcService) << "the service could not start itself again:" << std::strerror(errno);
}

} // namespace vornik
