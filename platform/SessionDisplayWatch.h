#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <chrono>

namespace vornik {

// Watches the user's service manager (org.freedesktop.systemd1 on the session
// bus) for a display that the graphical session announces after this program
// started. The manager's Environment ("NAME=value" entries) is read every few
// seconds without waiting for the answer; once it names DISPLAY or
// WAYLAND_DISPLAY the watch says so, once, with the entries a program needs to
// reach that display. Without such a manager on the bus nothing happens.
class SessionDisplayWatch : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kPollInterval{3000};

    explicit SessionDisplayWatch(QObject* parent = nullptr);

    // The first look now, then one every kPollInterval.
    void start();

    // The display entries among the manager's environment: DISPLAY,
    // WAYLAND_DISPLAY and XAUTHORITY, those set and not empty. Empty when
    // neither display is named.
    [[nodiscard]] static QStringList displayEntries(const QStringList& environment);

Q_SIGNALS:
    void displayAppeared(const QStringList& entries);

private:
    void poll();

    QTimer timer_;
    bool waiting_ = false; // an answer is due; no second question meanwhile
    bool appeared_ = false;
};

} // namespace vornik
