/*
 * Follows KWin's active window by loading a script into KWin over D-Bus and taking its calls. The
 * constructor offers KWinActivationReceiver at kObjectPath, watches who owns org.kde.KWin, and
 * acts on the current owner. Each owner change bumps attempt_ and resets state; loadScript then
 * unloads any old copy and loads the script. scriptLoaded passes to startScripts, which tries
 * Scripting.start and falls back to runScript on two object paths. Each asynchronous reply carries
 * its attempt number and is dropped once attempt_ has moved on. Failures pass through loadFailed,
 * which starts the retry timer with a growing delay.
 */
#include "KWinForegroundSource.h"

#include "foreground/FocusReport.h"
#include "foreground/RetryDelay.h"
#include "platform/Trace.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace vornik {

namespace {

const QString kKWinService = QStringLiteral("org.kde.KWin");
const QString kScriptingPath = QStringLiteral("/Scripting");
const QString kScriptingInterface = QStringLiteral("org.kde.kwin.Scripting");
const QString kScriptInterface = QStringLiteral("org.kde.kwin.Script");

} // namespace

// The object the script calls. It hands each call over to the source's
// thread, in case the bus delivers on a thread of its own; the source
// unregisters it before it goes, after which no call is running.
class KWinActivationReceiver final : public QDBusVirtualObject {
public:
    explicit KWinActivationReceiver(KWinForegroundSource& source)
        : source_(source) {}

    // Describes the one method with its four arguments, using the same constants that
    // handleMessage checks.
    QString introspect(const QString&) const override {
        return QStringLiteral(R"(<interface name="%1">
  <method name="%2">
    <arg name="pid" type="i" direction="in"/>
    <arg name="desktopFileName" type="s" direction="in"/>
    <arg name="caption" type="s" direction="in"/>
    <arg name="resourceClass" type="s" direction="in"/>
  </method>
</interface>
)")
            .arg(QLatin1String(KWinForegroundSource::kInterface),
                 QLatin1String(KWinForegroundSource::kMethod));
    }

    // Any other message is reported as not handled.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.type() != QDBusMessage::MethodCallMessage ||
            message.interface() != QLatin1String(KWinForegroundSource::kInterface) ||
            message.member() != QLatin1String(KWinForegroundSource::kMethod))
            return false;
        // The sender and arguments are captured by value, so the call runs later on the source's
        // thread. The reply below goes out at once, before activated() runs.
        QMetaObject::invokeMethod(
            &source_,
            [source = &source_, sender = message.service(), arguments = message.arguments()] {
                source->activated(sender, arguments);
            },
            Qt::QueuedConnection);
        if (!message.isReplyRequired())
            return true;
        // An empty reply that only acknowledges the call.
        return connection.send(message.createReply());
    }

private:
    KWinForegroundSource& source_;
};

// The receiver is registered before the current owner is read, so a script loaded from here
// already has an object to call.
KWinForegroundSource::KWinForegroundSource(QDBusConnection connection, QString scriptPath)
    : connection_(std::move(connection))
    , scriptPath_(std::move(scriptPath))
    , receiver_(std::make_unique<KWinActivationReceiver>(*this))
    , kwinWatch_(std::make_unique<QDBusServiceWatcher>(kKWinService, connection_,
                                                       QDBusServiceWatcher::WatchForOwnerChange))
    , retry_(std::make_unique<QTimer>()) {
    // A failure is only logged; the script is still loaded, but its calls then reach nothing.
    if (!connection_.registerVirtualObject(QLatin1String(kObjectPath), receiver_.get()))
        qCWarning(lcForeground) << "the object" << kObjectPath
                                << "for KWin's script could not be offered on the bus";
    retry_->setSingleShot(true);
    QObject::connect(retry_.get(), &QTimer::timeout, this, [this] { loadScript(); });
    QObject::connect(
        kwinWatch_.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
        [this](const QString&, const QString&, const QString& owner) { kwinOwnerChanged(owner); });
    // The watcher reports only changes, so the owner at start is asked for here. A failed query
    // leaves kwinOwner_ empty until the watcher reports KWin.
    if (const auto* bus = connection_.interface()) {
        const QDBusReply<QString> owner = bus->serviceOwner(kKWinService);
        if (owner.isValid())
            kwinOwnerChanged(owner.value());
    }
}

// Unregistering first means no receiver call runs after this; the unload does not wait for KWin's
// reply.
KWinForegroundSource::~KWinForegroundSource() {
    connection_.unregisterObject(QLatin1String(kObjectPath));
    // The script would only call a service that is gone.
    if (!kwinOwner_.isEmpty())
        connection_.call(QDBusMessage::createMethodCall(kKWinService, kScriptingPath,
                                                        kScriptingInterface,
                                                        QStringLiteral("unloadScript"))
                             << QLatin1String(kPluginName),
                         QDBus::NoBlock);
}

// Empty means there is no problem.
std::string KWinForegroundSource::problem() const {
    if (kwinOwner_.isEmpty())
        return "KWin is not on the session bus";
    if (!scriptRuns_)
        return "KWin has not started the script " + scriptPath_.toStdString() + " yet";
    return {};
}

QString KWinForegroundSource::installedScript() {
    // An empty variable counts as unset; the fallback is the path given at build time.
    if (const char* path = std::getenv("VORNIK_KWIN_SCRIPT"); path != nullptr && *path != '\0')
        return QString::fromLocal8Bit(path);
    return QStringLiteral(VORNIK_KWIN_SCRIPT);
}

void KWinForegroundSource::kwinOwnerChanged(const QString& owner) {
    // Invalidates every reply still pending for the previous KWin.
    ++attempt_;
    retry_->stop();
    scriptRuns_ = false;
    failures_ = 0;
    const bool wasThere = !kwinOwner_.isEmpty();
    kwinOwner_ = owner;
    // A window reported by a KWin that is gone or replaced is no longer known to be focused.
    if (focused_) {
        focused_.reset();
        notifyChanged();
    }
    // With KWin away, the retry timer stays stopped until the watcher reports a new owner.
    if (owner.isEmpty()) {
        if (wasThere)
            qCWarning(lcForeground) << "KWin left the session bus; its script comes back with it";
        return;
    }
    loadScript();
}

void KWinForegroundSource::loadScript() {
    // Reached from the retry timer too, after KWin may have left.
    if (kwinOwner_.isEmpty())
        return;
    // A missing file counts as a failed load, so it is retried with the growing delay.
    if (!QFileInfo(scriptPath_).isFile()) {
        loadFailed(QStringLiteral("the script %1 is not there").arg(scriptPath_));
        return;
    }
    // Its own number, so replies to an earlier load of this same KWin are dropped as well.
    const unsigned attempt = ++attempt_;
    // Both calls go out at once; the bus keeps their order.
    connection_.call(QDBusMessage::createMethodCall(kKWinService, kScriptingPath,
                                                    kScriptingInterface,
                                                    QStringLiteral("unloadScript"))
                         << QLatin1String(kPluginName),
                     QDBus::NoBlock);
    // Parented to the source, so it goes with the source if no reply ever comes.
    auto* call = new QDBusPendingCallWatcher(
        connection_.asyncCall(QDBusMessage::createMethodCall(kKWinService, kScriptingPath,
                                                             kScriptingInterface,
                                                             QStringLiteral("loadScript"))
                              << scriptPath_ << QLatin1String(kPluginName)),
        this);
    QObject::connect(call, &QDBusPendingCallWatcher::finished, this,
                     [this, attempt](QDBusPendingCallWatcher* done) {
                         // The watcher is deleted later, because it is still emitting `finished`.
                         done->deleteLater();
                         scriptLoaded(done, attempt);
                     });
}

void KWinForegroundSource::scriptLoaded(QDBusPendingCallWatcher* call, unsigned attempt) {
    if (attempt != attempt_)
        return;
    const QDBusPendingReply<int> reply = *call;
    if (reply.isError()) {
        loadFailed(reply.error().message());
        return;
    }
    // A negative id is KWin's refusal.
    if (reply.value() < 0) {
        loadFailed(QStringLiteral("KWin refused the script %1").arg(scriptPath_));
        return;
    }
    startScripts(reply.value(), attempt);
}

// KWin numbers a loaded script by how many scripts it holds, so after an
// unload a new script can get the number of one still loaded; its object
// path is then taken and run() there reaches the other script. Scripting's
// start() runs every loaded script that does not run yet, whatever its path.
void KWinForegroundSource::startScripts(int id, unsigned attempt) {
    auto* call = new QDBusPendingCallWatcher(
        connection_.asyncCall(QDBusMessage::createMethodCall(
            kKWinService, kScriptingPath, kScriptingInterface, QStringLiteral("start"))),
        this);
    QObject::connect(call, &QDBusPendingCallWatcher::finished, this,
                     [this, id, attempt](QDBusPendingCallWatcher* done) {
                         done->deleteLater();
                         if (attempt != attempt_)
                             return;
                         const QDBusPendingReply<> reply = *done;
                         // Without a working start(), the script is run by its id.
                         if (reply.isError())
                             runScript(id, false, attempt);
                         else
                             scriptStarted();
                     });
}

void KWinForegroundSource::scriptStarted() {
    if (toldFailure_)
        qCInfo(lcForeground) << "KWin runs our script again";
    scriptRuns_ = true;
    failures_ = 0;
    toldFailure_ = false;
}

// For a KWin without start(): Plasma 6 puts a loaded script at
// /Scripting/Script<id>, Plasma 5 at /<id>.
void KWinForegroundSource::runScript(int id, bool plasma5Path, unsigned attempt) {
    // For id 3 this gives "/Scripting/Script3", or "/3" for the older path.
    const QString path =
        plasma5Path ? QStringLiteral("/%1").arg(id) : QStringLiteral("/Scripting/Script%1").arg(id);
    auto* call = new QDBusPendingCallWatcher(
        connection_.asyncCall(QDBusMessage::createMethodCall(kKWinService, path, kScriptInterface,
                                                             QStringLiteral("run"))),
        this);
    QObject::connect(call, &QDBusPendingCallWatcher::finished, this,
                     [this, id, plasma5Path, attempt](QDBusPendingCallWatcher* done) {
                         done->deleteLater();
                         if (attempt != attempt_)
                             return;
                         const QDBusPendingReply<> reply = *done;
                         // The first error retries on the older path; an error there too counts as
                         // a failed load.
                         if (!reply.isError())
                             scriptStarted();
                         else if (!plasma5Path)
                             runScript(id, true, attempt);
                         else
                             loadFailed(reply.error().message());
                     });
}

// One failure waits 250 ms, two wait 500 ms, and so on, up to 30 s; scriptStarted() resets the
// count.
void KWinForegroundSource::loadFailed(const QString& why) {
    scriptRuns_ = false;
    if (!toldFailure_) {
        qCWarning(lcForeground) << "KWin did not start our script:" << why << "- trying again";
        toldFailure_ = true;
    }
    ++failures_;
    retry_->start(RetryDelay(failures_));
}

void KWinForegroundSource::activated(const QString& sender, const QVariantList& arguments) {
    // `sender` is the caller's unique bus name, so a call from any other client is dropped.
    if (kwinOwner_.isEmpty() || sender != kwinOwner_)
        return; // only KWin's script speaks for KWin
    const auto report = ReadFocusReport(arguments);
    if (!report) {
        if (!toldNonsense_)
            qCWarning(lcForeground) << "KWin's script sent what is not a window; ignored";
        toldNonsense_ = true;
        return;
    }
    toldNonsense_ = false;
    // A report equal to the current window does not notify.
    if (report->window == focused_)
        return;
    focused_ = report->window;
    notifyChanged();
}

} // namespace vornik
