#pragma once

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace vornik::test {

// A stand-in for KWin's scripting on a bus connection of its own, owning
// org.kde.KWin: it records what is asked of it, puts each loaded script where
// Plasma 6 (/Scripting/Script<id>) or Plasma 5 (/<id>) does, and start()
// runs every loaded script, as KWin does.
class FakeKWinScript : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Script")

public:
    explicit FakeKWinScript(int& runs)
        : runs_(runs) {}

public Q_SLOTS:
    // A script runs once, however often it is asked.
    void run() {
        if (!running_)
            ++runs_;
        running_ = true;
    }

private:
    int& runs_;
    bool running_ = false;
};

class FakeKWin : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.kwin.Scripting")

public:
    enum class Layout { Plasma6, Plasma5 };

    FakeKWin(const QString& connectionName, Layout layout)
        : layout_(layout)
        , connection_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)) {
        connection_.registerObject(QStringLiteral("/Scripting"), this,
                                   QDBusConnection::ExportAllSlots);
        comeUp();
    }
    ~FakeKWin() override {
        goAway();
        QDBusConnection::disconnectFromBus(connection_.name());
    }

    // KWin coming up and going away, as a restart does.
    void comeUp() { connection_.interface()->registerService(QStringLiteral("org.kde.KWin")); }
    void goAway() { connection_.interface()->unregisterService(QStringLiteral("org.kde.KWin")); }

    [[nodiscard]] QDBusConnection& connection() { return connection_; }

    QStringList calls;    // "unloadScript <name>", "loadScript <path> <name>"
    int runs = 0;         // run() on any loaded script
    int refusalsLeft = 0; // loadScript answers -1 this many times first
    bool offersStart = true;
    // A loaded script's path already belongs to another script that runs,
    // as when KWin numbers a script after an unload.
    bool pathsTaken = false;

public Q_SLOTS:
    int loadScript(const QString& path, const QString& pluginName) {
        calls << QStringLiteral("loadScript %1 %2").arg(path, pluginName);
        if (refusalsLeft > 0) {
            --refusalsLeft;
            return -1;
        }
        const int id = nextId_++;
        auto script = std::make_unique<FakeKWinScript>(runs);
        auto* atPath = script.get();
        if (pathsTaken) {
            others_.push_back(std::make_unique<FakeKWinScript>(otherRuns_));
            atPath = others_.back().get();
            atPath->run();
        }
        connection_.registerObject(layout_ == Layout::Plasma6
                                       ? QStringLiteral("/Scripting/Script%1").arg(id)
                                       : QStringLiteral("/%1").arg(id),
                                   atPath, QDBusConnection::ExportAllSlots);
        scripts_.push_back(std::move(script));
        return id;
    }
    void start() {
        if (!offersStart) {
            sendErrorReply(QDBusError::UnknownMethod, QStringLiteral("no start() here"));
            return;
        }
        for (const auto& script : scripts_)
            script->run();
    }
    bool unloadScript(const QString& pluginName) {
        calls << QStringLiteral("unloadScript %1").arg(pluginName);
        return false;
    }

private:
    Layout layout_;
    QDBusConnection connection_;
    std::vector<std::unique_ptr<FakeKWinScript>> scripts_;
    std::vector<std::unique_ptr<FakeKWinScript>> others_;
    int otherRuns_ = 0;
    int nextId_ = 3;
};

} // namespace vornik::test
