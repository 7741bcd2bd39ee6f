/*
 * Serves the bus's foreground questions: describe names the source and the program in front, and
 * PickProgram defers its bus reply until ForegroundPick's wait ends.
 */
#include "ForegroundStatus.h"

#include "foreground/Foreground.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>

namespace vornik {

QStringList ForegroundStatus::describe(ForegroundSource& source) {
    const QString name =
        QString::fromUtf8(source.name().data(), static_cast<qsizetype>(source.name().size()));
    const auto window = source.current();
    if (!window)
        return {name, QString::fromStdString(source.problem())};
    // Named by executable when the pid resolves, else by app id, else class; trimmed() drops the
    // title's leading space when none applied.
    QString program;
    if (const auto process = ProcessExecutable(window->pid))
        program = QString::fromStdString(process->executable.string());
    else if (!window->appId.empty())
        program = QStringLiteral("app id ") + QString::fromStdString(window->appId);
    else if (!window->windowClass.empty())
        program = QStringLiteral("class ") + QString::fromStdString(window->windowClass);
    if (!window->title.empty())
        program += QStringLiteral(" \"%1\"").arg(QString::fromStdString(window->title));
    return {name, program.trimmed()};
}

QString ForegroundStatus::PickProgram() {
    if (!calledFromDBus())
        return {};
    // The returned text is then ignored; the callback answers later using its own copies of the
    // connection and call.
    setDelayedReply(true);
    const QDBusMessage call = message();
    QDBusConnection bus = connection();
    pid_t asker = 0;
    if (QDBusConnectionInterface* daemon = bus.interface()) {
        // The asker stays 0 when the daemon can't tell, and then no process's windows are
        // excluded.
        const QDBusReply<uint> pid = daemon->servicePid(call.service());
        if (pid.isValid())
            asker = static_cast<pid_t>(pid.value());
    }
    pick_.start(asker, [bus, call](const QString& program) mutable {
        bus.send(call.createReply(program));
    });
    return {};
}

} // namespace vornik
