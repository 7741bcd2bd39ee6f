#pragma once

// The page library opened from the build tree and its page shown in a
// stand-in frame, without a service; closed again after each test.
#include "tests/integration/pages/PageHost.h"

#include <QCoreApplication>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace vornik::test {

// `Base` is ::testing::Test, or a TestWithParam for cases that set up their
// environment before the page reads it.
template <typename Base = ::testing::Test> class PageShown : public Base {
protected:
    // `active`: the frame is the active window, as keyboard shortcuts and
    // the focus need.
    void showPage(bool active = false) {
        library = std::make_unique<PageLibraryHandle>(deviceBuildFolder() / "Setting.so");
        ASSERT_TRUE(library->complete()) << library->error();
        frame.show();
        if (active) {
            frame.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
        }
        library->InitialPageInfo(&frame);
        ASSERT_NE(findPage(frame), nullptr);
    }
    void TearDown() override {
        if (library)
            library->UnIntialPageInfo();
        QCoreApplication::processEvents();
    }

    HostFrame frame;
    std::unique_ptr<PageLibraryHandle> library;
};

} // namespace vornik::test
