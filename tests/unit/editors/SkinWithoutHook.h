#pragma once

#include <QDir>
#include <QTemporaryDir>

#include <filesystem>

namespace vornik::test {

// The default skin's folder as the editors read it, without the input hook
// library: the tests send the hook's reports themselves, and real typing on
// the developer's display must not reach them.
inline std::filesystem::path skinFolderWithoutHook() {
    static QTemporaryDir folder;
    static const bool made = [] {
        const std::filesystem::path device = VORNIK_TEST_DEVICE_DIR;
        const std::filesystem::path copy = folder.path().toStdString();
        for (const auto& entry : std::filesystem::directory_iterator(device))
            if (entry.path().filename() != "Ulvane.so")
                std::filesystem::create_symlink(entry.path(), copy / entry.path().filename());
        return true;
    }();
    static_cast<void>(made);
    return folder.path().toStdString();
}

} // namespace vornik::test
