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

#include <QAccessible>
#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <QWindow>

#include <thread>

#include <fontconfig/fontconfig.h>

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

// The icon only shows in the window list and the task bar: it is read once
// the first window (the frame, or the warning that there is no keyboard) has
// shown its first picture, not before.
class IconAfterFirstPicture : public QObject {
public:
    IconAfterFirstPicture() { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched->isWindowType() &&
            static_cast<QWindow*>(watched)->isExposed()) {
            qApp->removeEventFilter(this);
            // Runs after the expose has been painted and sent to the screen.
            QTimer::singleShot(0, qApp, [] { QApplication::setWindowIcon(programIcon()); });
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    using namespace vornik;
    // Reading the font configuration takes a few milliseconds the first
    // text needs; it is read beside the connection to the display.
    std::jthread fontConfiguration([] { FcInit(); });
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vornik"));
    QApplication::setDesktopFileName(QStringLiteral("vornik"));

    const std::optional<InstanceLock> lock = InstanceLock::acquire("VORNIK_Mainframe");
    if (!lock) {
        windows::postToFrame(msg::kRaiseFrame, 0, 0);
        return 0;
    }
    // The accessibility bridge connects to the session bus when the first
    // widget changes; connected now, it does not queue behind the page's
    // pictures, which then decode on every core.
    QAccessible::isActive();
    const IconAfterFirstPicture icon;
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
