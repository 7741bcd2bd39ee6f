#include "GnomeForegroundSource.h"

#include "foreground/FocusReport.h"
#include "foreground/RetryDelay.h"
#include "platform/Trace.h"

#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QTimer>

#include <algorithm>

namespace vornik {

namespace {

// The shell takes its bus name a moment before it enables its extensions: a
// shell that has just come asks once more after this before the extension
// counts as missing.
constexpr std::chrono::milliseconds kExtensionStartGrace{3000};

// What the bus answers for an object or interface nobody exports: the
// extension is not enabled in this shell.
bool extensionAbsent(const QDBusError::ErrorType error) {
    return error == QDBusError::UnknownObject || error == QDBusError::UnknownMethod ||
           error == QDBusError::UnknownInterface;
}

} // namespace

GnomeForegroundSource::GnomeForegroundSource(QDBusConnection connection)
    : connection_(std::move(connection))
    , shellWatch_(std::make_unique<QDBusServiceWatcher>(QLatin1String(kShellService), connection_,
                                                        QDBusServiceWatcher::WatchForOwnerChange))
    , retry_(std::make_unique<QTimer>()) {
    retry_->setSingleShot(true);
    QObject::connect(retry_.get(), &QTimer::timeout, this, [this] { ask(); });
    QObject::connect(
        shellWatch_.get(), &QDBusServiceWatcher::serviceOwnerChanged, this,
        [this](const QString&, const QString&, const QString& owner) { shellOwnerChanged(owner); });
    // Given the shell's well-known name, the bus library follows its owner and
    // passes on only the signals that owner sends.
    if (!connection_.connect(QLatin1String(kShellService), QLatin1String(kObjectPath),
                             QLatin1String(kInterface), QLatin1String(kSignal), this,
                             SLOT(focusChanged(QDBusMessage))))
        qCWarning(lcForeground) << "GNOME Shell's focus signal could not be followed";
    if (const auto* bus = connection_.interface()) {
        const QDBusReply<QString> owner = bus->serviceOwner(QLatin1String(kShellService));
        if (owner.isValid())
            shellOwnerChanged(owner.value());
    }
}

GnomeForegroundSource::~GnomeForegroundSource() {
    connection_.disconnect(QLatin1String(kShellService), QLatin1String(kObjectPath),
                           QLatin1String(kInterface), QLatin1String(kSignal), this,
                           SLOT(focusChanged(QDBusMessage)));
}

std::string GnomeForegroundSource::problem() const {
    if (shellOwner_.isEmpty())
        return "GNOME Shell is not on the session bus";
    if (extensionMissing_)
        return std::string("the GNOME Shell extension ") + kExtension +
               " is not enabled; enable it with `gnome-extensions enable " + kExtension +
               "` (GNOME 45 and later) or `gnome-extensions enable " + kLegacyExtension +
               "` (GNOME 43, 44), logging in again if the shell does not list it yet";
    return {};
}

void GnomeForegroundSource::shellOwnerChanged(const QString& owner) {
    ++asked_;
    retry_->stop();
    failures_ = 0;
    extensionMissing_ = false;
    inStartGrace_ = !owner.isEmpty();
    const bool wasThere = !shellOwner_.isEmpty();
    shellOwner_ = owner;
    if (focused_) {
        focused_.reset();
        notifyChanged();
    }
    if (!owner.isEmpty())
        ask();
    else if (wasThere)
        qCWarning(lcForeground) << "GNOME Shell left the session bus; asking again when it is back";
}

void GnomeForegroundSource::ask() {
    if (shellOwner_.isEmpty())
        return;
    const unsigned asked = ++asked_;
    // Asked of the owner we know, so that a shell that restarts meanwhile
    // cannot answer for the one before it.
    auto* call =
        new QDBusPendingCallWatcher(connection_.asyncCall(QDBusMessage::createMethodCall(
                                        shellOwner_, QLatin1String(kObjectPath),
                                        QLatin1String(kInterface), QLatin1String(kMethod))),
                                    this);
    QObject::connect(call, &QDBusPendingCallWatcher::finished, this,
                     [this, asked](QDBusPendingCallWatcher* done) {
                         done->deleteLater();
                         answered(done->reply(), asked);
                     });
}

void GnomeForegroundSource::answered(const QDBusMessage& reply, unsigned asked) {
    if (asked != asked_)
        return;
    if (reply.type() == QDBusMessage::ReplyMessage) {
        failures_ = 0;
        toldNoAnswer_ = false;
        take(reply.arguments());
        return;
    }
    const QDBusError error(reply);
    if (extensionAbsent(error.type())) {
        if (inStartGrace_) {
            inStartGrace_ = false;
            retry_->start(kExtensionStartGrace);
            return;
        }
        extensionMissing_ = true;
        if (!toldMissing_)
            qCWarning(lcForeground).noquote() << QString::fromStdString(problem());
        toldMissing_ = true;
        return; // its signal, or a new shell, says when it is there
    }
    if (!toldNoAnswer_)
        qCWarning(lcForeground) << "GNOME Shell does not answer for the focus:" << error.message()
                                << "- asking again";
    toldNoAnswer_ = true;
    ++failures_;
    retry_->start(RetryDelay(failures_));
}

void GnomeForegroundSource::focusChanged(const QDBusMessage& signal) {
    if (shellOwner_.isEmpty() || signal.service() != shellOwner_)
        return;
    ++asked_; // the signal is newer than any answer on its way
    retry_->stop();
    take(signal.arguments());
}

void GnomeForegroundSource::take(const QVariantList& arguments) {
    const auto report = ReadFocusReport(arguments);
    if (!report) {
        if (!toldNonsense_)
            qCWarning(lcForeground) << "GNOME Shell's extension sent what is not a window; ignored";
        toldNonsense_ = true;
        return;
    }
    if (extensionMissing_ || toldMissing_)
        qCInfo(lcForeground) << "GNOME Shell's extension" << kExtension << "answers now";
    extensionMissing_ = false;
    toldMissing_ = false;
    toldNonsense_ = false;
    if (report->window == focused_)
        return;
    focused_ = report->window;
    notifyChanged();
}

} // namespace vornik
