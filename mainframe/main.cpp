// vornik: the configurator. One frame per user: a second start brings the
// running frame to the front and ends.
#include "base/ConfigHome.h"
#include "base/WindowMessages.h"
#include "config/DataFolder.h"
#include "config/RegistryStore.h"
#include "config/UserRegistryKey.h"
#include "controls/SkinFonts.h"
#include "mainframe/CMainFrameDlg.h"
#include "mainframe/ConfiguratorAutostart.h"
#include "platform/Folders.h"
#include "platform/InstanceLock.h"
#include "platform/WindowDirectory.h"

#include <QApplication>
#include <QIcon>

namespace {

// The icon theme's, when the suite is installed; from the build tree, the
// icon files beside it.
QIcon programIcon() {
    QIcon icon = QIcon::fromTheme(QStringLiteral("vornik"));
    if (!icon.isNull())
        return icon;
    const std::filesystem::path theme = vornik::programFolder() / "../share/icons/hicolor";
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::filesystem::path file =
            theme / (std::to_string(size) + "x" + std::to_string(size)) / "apps/vornik.png";
        if (std::filesystem::exists(file))
            icon.addFile(QString::fromStdString(file.string()));
    }
    return icon;
}

} // namespace

int main(int argc, char* argv[]) {
    using namespace vornik;
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vornik"));
    QApplication::setDesktopFileName(QStringLiteral("vornik"));

    const std::optional<InstanceLock> lock = InstanceLock::acquire("VORNIK_Mainframe");
    if (!lock) {
        windows::postToFrame(msg::kRaiseFrame, 0, 0);
        return 0;
    }
    QApplication::setWindowIcon(programIcon());
    AddSkinFonts();
    // The settings decide whether the next login opens the configurator; a
    // folder that cannot be written only costs that.
    UpdateAutostartEntry(userConfigHome(), AutorunWanted(DataFolder()), programFolder() / "vornik");

    RegistryStore registry = RegistryStore::openDefault();
    EnsureUserRegistryKey(registry);
    CMainFrameDlg frame(registry, programFolder());
    frame.OnInitDialog();
    if (frame.closeRequested())
        return 0;
    frame.show();
    return QApplication::exec();
}
