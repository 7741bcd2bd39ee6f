#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include <chrono>

namespace vornik::test {

// A program of the build started for a test, whose output lines (standard
// output and error together) the test reads as they come; killed when the
// object goes.
class ChildProcess {
public:
    ChildProcess(const QString& program, const QStringList& arguments,
                 const QStringList& extraEnvironment = {});
    ~ChildProcess();

    // The path of a program built beside the tests.
    static QString builtProgram(const QString& name);

    // Waits for a line of output that contains `text`.
    bool waitForLine(const QString& text,
                     std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Every complete line of output so far.
    QStringList lines();
    bool waitForExit(std::chrono::milliseconds limit = std::chrono::seconds(10));
    int exitCode() const { return process_.exitCode(); }
    void terminate() { process_.terminate(); }
    QProcess& process() { return process_; }

private:
    void readAvailable();
    QProcess process_;
    QByteArray pending_;
    QStringList lines_;
};

} // namespace vornik::test
