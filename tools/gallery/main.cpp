// vornik-gallery: shows the skinned controls with the default skin, one
// scene at a time, for screenshots and for looking at them:
//   vornik-gallery --list
//   vornik-gallery PROGRAM_FOLDER DEVICE_FOLDER SCENE
// Not installed.
#include "GalleryScenes.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 2 && args.at(1) == QStringLiteral("--list")) {
        // One scene a line: its name, a tab, the title of its window.
        for (const auto& scene : vornik::gallery::sceneNames())
            std::printf("%s\t%s\n", scene.name.c_str(), scene.windowTitle.c_str());
        return 0;
    }
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: vornik-gallery --list\n"
                             "       vornik-gallery PROGRAM_FOLDER DEVICE_FOLDER SCENE\n");
        return 2;
    }
    vornik::gallery::Skin skin(args.at(1).toStdString(), args.at(2).toStdString());
    const auto scene = vornik::gallery::showScene(skin, args.at(3).toStdString());
    if (!scene) {
        std::fprintf(stderr, "vornik-gallery: no scene %s (see --list)\n", qPrintable(args.at(3)));
        return 2;
    }
    return application.exec();
}
