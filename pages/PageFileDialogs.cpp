#include "pages/PageFileDialogs.h"

#include "config/RecordText.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace vornik {

namespace {

const QString kProfileFilter = QStringLiteral("Profile File (*.ini)");
const QString kProgramFolder = QStringLiteral("/usr/bin");

QString desktopFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

// Runs `dialog` and gives its one chosen file.
std::optional<QString> run(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty())
        return std::nullopt;
    return files.front();
}

QList<QUrl> programPlaces() {
    QList<QUrl> places{QUrl::fromLocalFile(kProgramFolder)};
    for (const QString& folder :
         QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        if (QFileInfo(folder).isDir())
            places.append(QUrl::fromLocalFile(folder));
    }
    return places;
}

} // namespace

std::optional<QString> ChooseExportFile(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Export Profile"), desktopFolder(), kProfileFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("ini"));
    return run(dialog);
}

std::optional<QString> ChooseImportFile(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Import Profile"), desktopFolder(), kProfileFilter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog);
}

std::optional<QString> ChooseProgram(QWidget* parent, ProgramUse use) {
    QFileDialog dialog(parent,
                       use == ProgramUse::Link ? QStringLiteral("Link a Program")
                                               : QStringLiteral("Choose a Program"),
                       kProgramFolder);
    dialog.setNameFilters(
        {QStringLiteral("Programs (*)"), QStringLiteral("Application launchers (*.desktop)")});
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(use == ProgramUse::Launch ? QFileDialog::ExistingFile
                                                 : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontResolveSymlinks);
    dialog.setSidebarUrls(programPlaces());
    std::optional<QString> program = run(dialog);
    if (program && static_cast<std::size_t>(program->size()) >= kPathUnits)
        return std::nullopt;
    return program;
}

} // namespace vornik
