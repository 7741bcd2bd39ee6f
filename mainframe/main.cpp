// vornik: the configurator. One frame per user: a second start brings the
// running frame to the front and ends.
#include "base/WindowMessages.h"
#include "config/RegistryStore.h"
#include "config/UserRegistryKey.h"
#include "controls/SkinFonts.h"
#include "mainframe/CMainFrameDlg.h"
#include "platform/Folders.h"
#include "platform/InstanceLock.h"
#include "platform/WindowDirectory.h"

#include <QApplication>
#include <QIcon>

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
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("vornik")));
    AddSkinFonts();

    RegistryStore registry = RegistryStore::openDefault();
    EnsureUserRegistryKey(registry);
    CMainFrameDlg frame(registry, programFolder());
    frame.OnInitDialog();
    if (frame.closeRequested())
        return 0;
    frame.show();
    return QApplication::exec();
}
