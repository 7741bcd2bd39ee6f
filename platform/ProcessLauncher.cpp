#include "ProcessLauncher.h"

#include "platform/Trace.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>

namespace vornik {

bool startProgram(const QString& program, const QStringList& arguments,
                  const QString& workingFolder) {
    if (program.isEmpty())
        return false;
    // The started program keeps none of our standard streams: it lives on
    // after us and must not hold open whatever we write to.
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    const bool started = process.startDetached();
    qCDebug(lcService) << "start" << program << arguments << (started ? "ok" : "failed");
    return started;
}

bool openDocument(const QString& pathOrUrl) {
    const QUrl url = QFileInfo::exists(pathOrUrl) ? QUrl::fromLocalFile(pathOrUrl)
                                                  : QUrl::fromUserInput(pathOrUrl);
    if (!url.isValid())
        return false;
    // The desktop services need a GUI application; a headless program asks
    // the desktop's opener directly.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return QDesktopServices::openUrl(url);
    return startProgram(QStringLiteral("xdg-open"), {url.toString()});
}

bool startLaunchTarget(const LaunchTarget& target) {
    if (target.kind == LaunchTarget::Kind::Document)
        return openDocument(QString::fromStdString(target.program));
    QStringList arguments;
    arguments.reserve(static_cast<qsizetype>(target.arguments.size()));
    for (const std::string& argument : target.arguments)
        arguments.append(QString::fromStdString(argument));
    return startProgram(QString::fromStdString(target.program), arguments,
                        QString::fromStdString(target.workingFolder));
}

} // namespace vornik
