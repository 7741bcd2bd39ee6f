// Opening the hook library as the editors do, when it cannot be used: the
// editor carries on and every call does nothing.
#include "editors/HookBinding.h"

#include "tests/integration/editors/ReportWindow.h"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace vornik::test {
namespace {

TEST(HookBinding, AMissingBrokenOrForeignLibraryLeavesEveryCallHarmless) {
    QTemporaryDir folders;
    ASSERT_TRUE(folders.isValid());
    const std::filesystem::path root = folders.path().toStdString();
    const std::filesystem::path text = root / "text";
    const std::filesystem::path foreign = root / "foreign";
    std::filesystem::create_directories(text);
    std::filesystem::create_directories(foreign);
    std::ofstream(text / kHookLibraryFile) << "not a library\n";
    // A real library that offers none of the entry points.
    std::filesystem::create_symlink(std::filesystem::path(VORNIK_TEST_RUNTIME_DIR) /
                                        "libvornik_base.so",
                                    foreign / kHookLibraryFile);

    for (const std::filesystem::path& folder : {root / "missing", text, foreign}) {
        SCOPED_TRACE(folder.filename().string());
        HookBinding hook(folder, HookBinding::Entries::KeyboardAndMouse);
        EXPECT_EQ(hook.loaded(), folder == foreign);
        ReportWindow window;
        hook.installhook(&window);
        hook.enablehook(1);
        hook.installmousehook(&window);
        hook.enablemousehook(1);
        hook.removemousehook();
        hook.removehook();
        EXPECT_TRUE(window.reports.empty());
    }
}

} // namespace
} // namespace vornik::test
