// Uploads of the saved profile to the keyboard, and what the loading window
// is told about them.
#include "tests/unit/service/ServiceWindowFixture.h"

#include <vector>

#include <gtest/gtest.h>

using namespace vornik;

namespace {

using UploadTest = vornik::test::ServiceWindowTest;

} // namespace

TEST_F(UploadTest, AnUploadWhoseLinkNeverOpensIsAFailure) {
    hid->unplugAll();
    settle();
    hid->setStartResult(false); // the access layer cannot run: the link never opens
    std::vector<bool> ended;
    QObject::connect(window.get(), &CHidWnd::loadingEnded,
                     [&](bool failed) { ended.push_back(failed); });
    window->send(0x670, 0, 0); // the loading window, then the upload
    window->send(0x650, 0, 1);
    EXPECT_TRUE(hid->writes().empty());
    EXPECT_EQ(ended, std::vector<bool>{true});
}
