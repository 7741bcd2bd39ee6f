#pragma once

#include "foreground/ForegroundSource.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <memory>

class QDBusPendingCallWatcher;
class QDBusServiceWatcher;
class QTimer;

namespace vornik {

class KWinActivationReceiver;

// KWin's focus through a script that we load into KWin: on every activation
// it calls back into our object kObjectPath with the window's pid, desktop
// file name, caption and resource class. The object lives on `connection`,
// the connection that owns the bus name the script calls (the service's).
// When KWin restarts the script is loaded again; when loading fails the
// source says so once in the trace and tries again after a delay that grows
// up to a bound.
class KWinForegroundSource final : public QObject, public ForegroundSource {
    Q_OBJECT

public:
    static constexpr const char* kObjectPath = "/Foreground/KWin";
    static constexpr const char* kInterface = "org.vornik.KWinForeground";
    static constexpr const char* kMethod = "Activated";
    // The name the script has inside KWin; unloaded before every load so that
    // a service that restarts does not run two copies.
    static constexpr const char* kPluginName = "vornik-foreground";

    KWinForegroundSource(QDBusConnection connection, QString scriptPath);
    ~KWinForegroundSource() override;

    [[nodiscard]] std::string_view name() const override { return "kwin"; }
    [[nodiscard]] std::optional<ForegroundWindow> current() override { return focused_; }
    [[nodiscard]] bool pushesChanges() const override { return true; }
    [[nodiscard]] std::string problem() const override;

    // Where the installed script lies; $VORNIK_KWIN_SCRIPT overrides, for
    // running from the build tree.
    [[nodiscard]] static QString installedScript();

private:
    friend class KWinActivationReceiver;
    void kwinOwnerChanged(const QString& owner);
    void loadScript();
    void scriptLoaded(QDBusPendingCallWatcher* call, unsigned attempt);
    void startScripts(int id, unsigned attempt);
    void runScript(int id, bool plasma5Path, unsigned attempt);
    void scriptStarted();
    void loadFailed(const QString& why);
    void activated(const QString& sender, const QVariantList& arguments);

    QDBusConnection connection_;
    QString scriptPath_;
    std::unique_ptr<KWinActivationReceiver> receiver_;
    std::unique_ptr<QDBusServiceWatcher> kwinWatch_;
    std::unique_ptr<QTimer> retry_;
    QString kwinOwner_;    // KWin's unique name; empty while KWin is away
    unsigned attempt_ = 0; // replies to an older attempt are dropped
    bool scriptRuns_ = false;
    int failures_ = 0;
    bool toldFailure_ = false;  // a failed load is in the trace once until one works
    bool toldNonsense_ = false; // nonsense from the script is in the trace once until sense
    std::optional<ForegroundWindow> focused_;
};

} // namespace vornik
