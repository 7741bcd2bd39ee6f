#pragma once

#include "foreground/ForegroundWindow.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

#include <sys/types.h>

namespace vornik {

class ForegroundSource;

// Waits for the next program the foreground source reports, for a
// configurator that links a program by having the user switch to it where it
// cannot see other programs' windows itself. The window in front when the
// wait starts, and the asker's own windows, do not count. One wait at a time:
// a new one ends the last without a program.
class ForegroundPick : public QObject {
public:
    // Gets the program's link, or an empty text when the wait ended without one.
    using Answer = std::function<void(const QString& program)>;

    explicit ForegroundPick(ForegroundSource& source,
                            std::chrono::milliseconds longest = std::chrono::seconds(10));

    void start(pid_t asker, Answer answer);
    void cancel();
    // The source told of a new foreground window.
    void foregroundChanged();

private:
    void check();
    void end(const QString& program);

    ForegroundSource& source_;
    std::chrono::milliseconds longest_;
    Answer answer_;
    pid_t asker_ = 0;
    std::optional<ForegroundWindow> before_;
    QTimer deadline_;
    QTimer poll_; // for sources that are asked rather than telling, while waiting
};

} // namespace vornik
