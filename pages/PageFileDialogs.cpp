/*
 * Builds the export and import profile dialogs on a QFileDialog each, both starting in the desktop
 * folder with the .ini filter. Both share run, which executes the dialog modally and reduces its
 * result to one path.
 */
#include "pages/PageFileDialogs.h"

#include <QFileDialog>
#include <QStandardPaths>
#include <QStringList>

namespace vornik {

namespace {

const QString kProfileFilter = QStringLiteral("Profile File (*.ini)");

QString desktopFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

// Runs `dialog` and gives its one chosen file.
std::optional<QString> run(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    // A dialog that was accepted but gave no file, or an empty first path, counts as a cancel.
    if (files.isEmpty() || files.front().isEmpty())
        return std::nullopt;
    return files.front();
}

} // namespace

std::optional<QString> ChooseExportFile(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Export Profile"), desktopFolder(), kProfileFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A typed "work" comes back as "work.ini".
    dialog.setDefaultSuffix(QStringLiteral("ini"));
    return run(dialog);
}

std::optional<QString> ChooseImportFile(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Import Profile"), desktopFolder(), kProfileFilter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog);
}

} // namespace vornik
