#pragma once

// The windows of the Wayland foreground tests: app-id-test-window with an app
// id of the test's choosing, and copies of it under other names, so that of
// two otherwise equal windows one can be linked.
#include "tests/support/ChildProcess.h"

#include <QString>
#include <QStringList>

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace vornik::test {

// The window program copied into $HOME under `name`.
inline std::filesystem::path CopyOfAppIdWindow(const std::string& name) {
    const auto copy = std::filesystem::path(qPrintable(qEnvironmentVariable("HOME"))) / name;
    std::filesystem::copy_file(
        qPrintable(ChildProcess::builtProgram(QStringLiteral("app-id-test-window"))), copy,
        std::filesystem::copy_options::overwrite_existing);
    return copy;
}

// Starts `program` (the window program or a copy) on the compositor at
// `waylandSocket` and waits until its window is up.
inline std::unique_ptr<ChildProcess> StartAppIdWindow(const QString& program, const QString& appId,
                                                      const QString& waylandSocket) {
    auto window = std::make_unique<ChildProcess>(
        program, QStringList{appId},
        QStringList{QStringLiteral("QT_QPA_PLATFORM=wayland"),
                    QStringLiteral("WAYLAND_DISPLAY=") + waylandSocket});
    EXPECT_TRUE(window->waitForLine(QStringLiteral("shown")));
    return window;
}

} // namespace vornik::test
