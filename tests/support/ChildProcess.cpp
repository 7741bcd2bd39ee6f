#include "ChildProcess.h"

#include "tests/support/EventLoop.h"

#include <QCoreApplication>
#include <QProcessEnvironment>

#include <csignal>

#include <sys/prctl.h>

namespace vornik::test {

ChildProcess::ChildProcess(const QString& program, const QStringList& arguments,
                           const QStringList& extraEnvironment) {
    auto environment = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : extraEnvironment) {
        const auto equals = entry.indexOf(u'=');
        environment.insert(entry.left(equals), entry.mid(equals + 1));
    }
    process_.setProcessEnvironment(environment);
    // Traces and errors are read as lines like everything else.
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // A test that dies takes its programs with it: none may outlive it and
    // keep the test runner waiting on its output.
    process_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    process_.start(program, arguments);
    process_.waitForStarted();
}

ChildProcess::~ChildProcess() {
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QString ChildProcess::builtProgram(const QString& name) {
    // Every program of the build lands in one folder, the tests included.
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

void ChildProcess::readAvailable() {
    pending_ += process_.readAllStandardOutput();
    qsizetype newline = 0;
    while ((newline = pending_.indexOf('\n')) >= 0) {
        lines_ << QString::fromUtf8(pending_.left(newline));
        pending_.remove(0, newline + 1);
    }
}

bool ChildProcess::waitForLine(const QString& text, std::chrono::milliseconds limit) {
    return processEventsUntil(
        [&] {
            process_.waitForReadyRead(5);
            readAvailable();
            for (const QString& line : lines_)
                if (line.contains(text))
                    return true;
            return false;
        },
        limit);
}

QStringList ChildProcess::lines() {
    readAvailable();
    return lines_;
}

bool ChildProcess::waitForExit(std::chrono::milliseconds limit) {
    const bool exited = process_.waitForFinished(static_cast<int>(limit.count()));
    readAvailable();
    return exited;
}

} // namespace vornik::test
