#include "ChildProcess.h"

#include "tests/support/EventLoop.h"

#include <QProcessEnvironment>

namespace vornik::test {

ChildProcess::ChildProcess(const QString& program, const QStringList& arguments,
                           const QStringList& extraEnvironment) {
    auto environment = QProcessEnvironment::systemEnvironment();
    for (const QString& entry : extraEnvironment) {
        const auto equals = entry.indexOf(u'=');
        environment.insert(entry.left(equals), entry.mid(equals + 1));
    }
    process_.setProcessEnvironment(environment);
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
    return qEnvironmentVariable("VORNIK_BUILD_BIN") + u'/' + name;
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

QString ChildProcess::standardError() {
    return QString::fromUtf8(process_.readAllStandardError());
}

bool ChildProcess::waitForExit(std::chrono::milliseconds limit) {
    const bool exited = process_.waitForFinished(static_cast<int>(limit.count()));
    readAvailable();
    return exited;
}

} // namespace vornik::test
