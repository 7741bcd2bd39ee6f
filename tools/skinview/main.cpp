// vornik-skinview: shows one window of the default skin on screen, composed
// as that window will show it: its image at its size, cut to its outline.
//   vornik-skinview --list
//   vornik-skinview PROGRAM_FOLDER DEVICE_FOLDER SCENE
// Used by scripts/screenshots.sh; not installed.
#include "controls/MaskRegion.h"
#include "controls/SkinImage.h"
#include "markup/DescriptionFiles.h"
#include "markup/LookupText.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// One scene: an image of a skins file composed with a window outline.
struct Scene {
    std::string name;
    bool frame = false;         // FrameSkins.xml in the program folder
    std::u16string section;     // its section in the skins file
    std::u16string role;        // the image
    std::string imageFolder;    // below the owner's folder
    std::u16string maskSection; // the section whose MAIN_MASK shapes the window; empty: none
    // The folder below the owner's folder where the mask image lies. add sets it to Skins/, and
    // only the warning-key scenes change it.
    std::string maskFolder;
};

// Builds the fixed scene list in the order --list prints it: each MAIN role for the US and UK
// folders, the lighting roles, then the dialogs for normal, over and down, and one insert scene.
// The UK scenes read the same section of Skins.xml and differ only in their image folder.
std::vector<Scene> scenes() {
    std::vector<Scene> list;
    const auto add = [&](std::string name, std::u16string section, std::u16string role,
                         std::string folder, std::u16string maskSection, bool frame = false) {
        // The image folder comes from the caller, while the mask folder always starts as Skins/.
        list.push_back({std::move(name), frame, std::move(section), std::move(role), folder,
                        std::move(maskSection), "Skins/"});
    };
    for (const auto& [role, name] : {std::pair{u"MAIN_NORMAL", "normal"},
                                     {u"MAIN_OVER", "over"},
                                     {u"MAIN_DOWN", "down"},
                                     {u"MAIN_DISABLE", "disable"},
                                     {u"MAIN_SET", "set"}}) {
        add(std::string("main-") + name, u"MAIN", role, "Skins/", u"MAIN");
        add(std::string("main-uk-") + name, u"MAIN", role, "Skins/Languages/UK/", u"MAIN");
    }
    for (const auto& [role, name] : {std::pair{u"MAIN_BASE", "base"},
                                     {u"MAIN_NORMAL", "normal"},
                                     {u"MAIN_OVER", "over"},
                                     {u"MAIN_DOWN", "down"},
                                     {u"CUSTOMIZE_NORMAL", "customize-normal"},
                                     {u"CUSTOMIZE_OVER", "customize-over"}})
        add(std::string("lighting-") + name, u"LIGHTING", role, "Skins/", u"LIGHTING");
    add("lighting-uk-normal", u"LIGHTING", u"MAIN_NORMAL", "Skins/Languages/UK/", u"LIGHTING");
    for (const auto& [role, name] :
         {std::pair{u"MAIN_NORMAL", "normal"}, {u"MAIN_OVER", "over"}, {u"MAIN_DOWN", "down"}}) {
        // An empty mask section leaves the window rectangular.
        add(std::string("macro-") + name, u"MACRO", role, "Skins/", u"");
        add(std::string("single-key-") + name, u"KEY_ASSIGNMENT", role, "Skins/",
            u"KEY_ASSIGNMENT");
        // The linked-programs scenes are cut with the KEY_ASSIGNMENT outline, not one of their
        // own.
        add(std::string("linked-programs-") + name, u"SYNC", role, "Skins/", u"KEY_ASSIGNMENT");
        add(std::string("warning-yes-no-") + name, u"WARN_0", role, "Skins/Warn/", u"");
        add(std::string("warning-ok-") + name, u"WARN_1", role, "Skins/Warn/", u"");
        add(std::string("warning-key-") + name, u"WARN_2", role, "Skins/Warn/", u"WARN_2");
        // list.back() is the warning-key scene just added, whose mask lies beside its images in
        // Skins/Warn/.
        list.back().maskFolder = "Skins/Warn/";
        // The frame warning reads FrameSkins.xml and the English pictures in the program folder.
        add(std::string("frame-warning-") + name, u"WARN_0", role, "FrameSkins/Warn/", u"", true);
    }
    add("single-key-insert", u"KEY_ASSIGNMENT", u"MAIN_INSERT", "Skins/", u"KEY_ASSIGNMENT");
    return list;
}

// A frameless top-level window exactly the size of its image. A non-empty outline clips it to the
// skin's shape, and an empty one leaves it rectangular.
class SkinWindow : public QWidget {
public:
    SkinWindow(QImage image, const QRegion& outline)
        : QWidget(nullptr, Qt::FramelessWindowHint)
        , image_(std::move(image)) {
        setWindowTitle(QStringLiteral("VORNIK skin view"));
        setFixedSize(image_.size());
        if (!outline.isEmpty())
            setMask(outline);
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, image_); }

private:
    QImage image_;
};

// Turns a looked-up UTF-16 file name into UTF-8 through QString so it can be joined to a
// filesystem path.
std::string utf8(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // --list prints every scene name and exits with 0 without reading any folder.
    if (args.size() == 2 && args.at(1) == QStringLiteral("--list")) {
        for (const Scene& scene : scenes())
            std::printf("%s\n", scene.name.c_str());
        return 0;
    }
    // Exits with 2 on wrong arguments, with 2 on an unknown scene, and with 1 when the scene's
    // image is missing.
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: vornik-skinview --list\n"
                             "       vornik-skinview PROGRAM_FOLDER DEVICE_FOLDER SCENE\n");
        return 2;
    }
    const fs::path programFolder = args.at(1).toStdString();
    const fs::path deviceFolder = args.at(2).toStdString();
    const std::string name = args.at(3).toStdString();
    // Scenes are matched by exact name. The first match is shown, and the event loop runs until
    // the window closes.
    for (const Scene& scene : scenes()) {
        if (scene.name != name)
            continue;
        const fs::path owner = scene.frame ? programFolder : deviceFolder;
        vornik::MarkupDoc skins;
        vornik::loadDescription(skins, owner / (scene.frame ? "FrameSkins.xml" : "Skins.xml"));
        const QImage image = vornik::LoadSkinImage(
            owner / scene.imageFolder, utf8(vornik::LookupText(skins, scene.section, scene.role)));
        if (image.isNull()) {
            std::fprintf(stderr, "vornik-skinview: the scene %s has no image\n", name.c_str());
            return 1;
        }
        // Stays empty when the scene has no mask section.
        QRegion outline;
        if (!scene.maskSection.empty())
            outline = vornik::RegionFromMask(vornik::LoadSkinImage(
                owner / scene.maskFolder,
                utf8(vornik::LookupText(skins, scene.maskSection, u"MAIN_MASK"))));
        SkinWindow window(image, outline);
        window.move(40, 40);
        window.show();
        return application.exec();
    }
    std::fprintf(stderr, "vornik-skinview: no scene %s (see --list)\n", name.c_str());
    return 2;
}
