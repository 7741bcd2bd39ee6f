#include "editors/ProgramPick.h"

#include "foreground/InstalledApplications.h"
#include "foreground/ProgramToLink.h"
#include "foreground/X11WindowPicker.h"
#include "platform/WindowDirectory.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <utility>

#include <unistd.h>

namespace vornik {

namespace {

const QString kForegroundPath = QStringLiteral("/Foreground");
const QString kForegroundInterface = QStringLiteral("org.vornik.Foreground");
// The service answers within ten seconds; the bus call waits a little longer.
constexpr int kAnswerWaitMs = 12000;

QDBusMessage foregroundCall(const QString& method) {
    return QDBusMessage::createMethodCall(windows::service().busName(), kForegroundPath,
                                          kForegroundInterface, method);
}

} // namespace

ProgramPick::ProgramPick(Done done)
    : done_(std::move(done))
    , way_(sessionWay()) {}

ProgramPick::~ProgramPick() {
    cancel();
}

ProgramPick::Way ProgramPick::sessionWay() {
    return qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ? Way::ClickWindow : Way::SwitchProgram;
}

bool ProgramPick::picking() const {
    return (picker_ && picker_->picking()) || answer_ != nullptr;
}

bool ProgramPick::start() {
    if (picking())
        return true;
    if (way_ == Way::ClickWindow) {
        picker_ = std::make_unique<X11WindowPicker>();
        QObject::connect(picker_.get(), &X11WindowPicker::picked, picker_.get(),
                         [this](const std::optional<ForegroundWindow>& window) {
                             // The configurator's own windows link nothing.
                             std::optional<QString> program;
                             if (window && window->pid != getpid())
                                 if (const auto path = ProgramToLink(*window, ApplicationFolders()))
                                     program = QString::fromStdString(path->string());
                             finish(program);
                         });
        return picker_->start();
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    answer_ = std::make_unique<QDBusPendingCallWatcher>(
        bus.asyncCall(foregroundCall(QStringLiteral("PickProgram")), kAnswerWaitMs));
    QObject::connect(answer_.get(), &QDBusPendingCallWatcher::finished, answer_.get(),
                     [this](QDBusPendingCallWatcher* call) {
                         const QDBusPendingReply<QString> reply = *call;
                         std::optional<QString> program;
                         if (reply.isValid() && !reply.value().isEmpty())
                             program = reply.value();
                         // Deleted once this call is over.
                         answer_.release()->deleteLater();
                         finish(program);
                     });
    return true;
}

void ProgramPick::cancel() {
    if (picker_)
        picker_->cancel();
    if (answer_) {
        answer_.reset();
        QDBusConnection::sessionBus().call(foregroundCall(QStringLiteral("CancelPick")),
                                           QDBus::NoBlock);
    }
}

void ProgramPick::finish(std::optional<QString> program) {
    if (done_)
        done_(std::move(program));
}

} // namespace vornik
