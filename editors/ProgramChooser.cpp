#include "editors/ProgramChooser.h"

#include "config/RecordText.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace vornik {

namespace {

const QString kProgramFolder = QStringLiteral("/usr/bin");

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
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    const QString program = dialog.selectedFiles().front();
    if (program.isEmpty() || static_cast<std::size_t>(program.size()) >= kPathUnits)
        return std::nullopt;
    return program;
}

} // namespace vornik
