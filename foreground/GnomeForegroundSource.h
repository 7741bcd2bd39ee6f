#pragma once

#include "foreground/ForegroundSource.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <memory>

class QDBusServiceWatcher;
class QTimer;

namespace vornik {

// GNOME Shell's focus through our shell extension, which offers the focused
// window on the shell's own bus connection: a method to ask it and a signal
// on every change. The source asks at the start and whenever the shell comes
// back, and follows the signal in between. A shell without the extension is
// told once (trace and problem()) and never asked again until the extension
// shows itself by its signal or the shell restarts.
class GnomeForegroundSource final : public QObject, public ForegroundSource {
    Q_OBJECT

public:
    static constexpr const char* kShellService = "org.gnome.Shell";
    static constexpr const char* kObjectPath = "/org/vornik/Foreground";
    static constexpr const char* kInterface = "org.vornik.ShellForeground";
    static constexpr const char* kMethod = "GetFocus";
    static constexpr const char* kSignal = "FocusChanged";
    static constexpr const char* kExtension = "foreground@vornik.org";
    static constexpr const char* kLegacyExtension = "foreground-legacy@vornik.org";

    explicit GnomeForegroundSource(QDBusConnection connection);
    ~GnomeForegroundSource() override;

    [[nodiscard]] std::string_view name() const override { return "gnome"; }
    [[nodiscard]] std::optional<ForegroundWindow> current() override { return focused_; }
    [[nodiscard]] bool pushesChanges() const override { return true; }
    [[nodiscard]] std::string problem() const override;

    [[nodiscard]] bool extensionMissing() const { return extensionMissing_; }

private Q_SLOTS:
    void focusChanged(const QDBusMessage& signal);

private:
    void shellOwnerChanged(const QString& owner);
    void ask();
    void answered(const QDBusMessage& reply, unsigned asked);
    void take(const QVariantList& arguments);

    QDBusConnection connection_;
    std::unique_ptr<QDBusServiceWatcher> shellWatch_;
    std::unique_ptr<QTimer> retry_;
    QString shellOwner_; // the shell's unique name; empty while it is away
    unsigned asked_ = 0; // answers to an older question are dropped
    int failures_ = 0;
    bool extensionMissing_ = false;
    bool inStartGrace_ = false; // the shell just came: its extension may not be enabled yet
    bool toldMissing_ = false;  // said once per service run until the extension answers
    bool toldNoAnswer_ = false; // a shell that does not answer is in the trace once
    bool toldNonsense_ = false;
    std::optional<ForegroundWindow> focused_;
};

} // namespace vornik
