#pragma once

#include "controls/SkinDocuments.h"
#include "markup/MarkupDoc.h"

#include <QWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vornik::gallery {

// The default skin's documents, as the page library and the frame load them.
struct Skin {
    Skin(const std::filesystem::path& programFolder, const std::filesystem::path& deviceFolder);

    std::filesystem::path programFolder;
    std::filesystem::path deviceFolder;
    SkinDocuments pages;
    MarkupDoc pageSkins;
    SkinDocuments frame;
    MarkupDoc frameSkins;
};

// Each scene and the title of the window it shows.
struct SceneName {
    std::string name;
    std::string windowTitle;
};
[[nodiscard]] std::vector<SceneName> sceneNames();

// Shows the scene's window; nothing for an unknown name. The window lives
// until the program ends.
[[nodiscard]] std::unique_ptr<QWidget> showScene(Skin& skin, const std::string& name);

} // namespace vornik::gallery
