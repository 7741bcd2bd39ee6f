// Setting.so as the frame uses it: the six exports by name, their results,
// and loading, unloading and loading again in one process.
#include "platform/BusClient.h"
#include "platform/BusWindow.h"
#include "platform/WindowDirectory.h"
#include "tests/integration/pages/PageHost.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace vornik::test {
namespace {

// Each fixture opens its own PageLibraryHandle in a member initializer, and SetUp stops the test
// unless all six exports resolved. The tests then call the exports directly against a HostFrame
// and check return codes, the widgets the page builds under the frame, and the messages recorded
// by windowMessage. TearDown always calls UnIntialPageInfo, even when the test never showed a
// page, and then drains posted events. Because library is declared before frame, the frame and its
// children are destroyed while the library is still open.
std::filesystem::path settingLibrary() {
    return deviceBuildFolder() / "Setting.so";
}

class PageExportsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(library->complete()) << library->error(); }
    void TearDown() override {
        library->UnIntialPageInfo();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<PageLibraryHandle> library =
        std::make_unique<PageLibraryHandle>(settingLibrary());
    HostFrame frame;
};

TEST_F(PageExportsTest, WithoutAPageEveryCallAnswersAsNoPage) {
    // With no page shown, ProcessFunction and ProcessParentDef answer 1 and DllPreTranslateMessage
    // answers 0. That holds for a real key event and for a null message alike.
    EXPECT_EQ(library->ProcessFunction(kPageDevicePlug, 0, 7), 1);
    EXPECT_EQ(library->ProcessParentDef(0, 0, 0), 1);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    const PageMessage message{&frame, &escape};
    EXPECT_EQ(library->DllPreTranslateMessage(&message), 0);
    EXPECT_EQ(library->DllPreTranslateMessage(nullptr), 0);
}

TEST_F(PageExportsTest, InitialPageInfoShowsThePageInsideItsHolder) {
    EXPECT_EQ(library->InitialPageInfo(&frame), 1);
    QWidget* page = findPage(frame);
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->isHidden());
    EXPECT_EQ(page->pos(), QPoint(0, 0));
    EXPECT_EQ(page->windowTitle(), QStringLiteral("VORNIK"));
}

// One row of the table: message and wParam go to ProcessFunction, result is its expected return,
// and posted is the exact list the frame must have recorded afterwards.
struct DevicePlugCase {
    const char* name;
    std::uint32_t message;
    std::int64_t wParam;
    int result;
    std::vector<HolderMessage> posted;
};

class ProcessFunctionTest : public PageExportsTest,
                            public ::testing::WithParamInterface<DevicePlugCase> {};

TEST_P(ProcessFunctionTest, AnswersAndClosesTheHolderOnlyWhenTheKeyboardWent) {
    const DevicePlugCase& c = GetParam();
    library->InitialPageInfo(&frame);
    // The lParam of 12345 never appears in any expected message, so the page must not pass it on
    // to the holder.
    EXPECT_EQ(library->ProcessFunction(c.message, c.wParam, 12345), c.result);
    // Posted messages reach frame.messages only after the event loop runs, so this step comes
    // before the comparison.
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.messages, c.posted);
    // ProcessParentDef answers 1 for every row, whatever ProcessFunction returned.
    EXPECT_EQ(library->ProcessParentDef(c.message, c.wParam, 0), 1);
}

// Only kPageDevicePlug with wParam 0 posts anything, exactly one kHolderClose, and both
// device-plug rows return 0. Any other message returns 1. The generator takes the row's name as
// the test suffix, e.g. Messages/ProcessFunctionTest.KeyboardWent.
INSTANTIATE_TEST_SUITE_P(
    Messages, ProcessFunctionTest,
    ::testing::Values(DevicePlugCase{"KeyboardWent", kPageDevicePlug, 0, 0, {{kHolderClose, 0, 0}}},
                      DevicePlugCase{"KeyboardArrived", kPageDevicePlug, 1, 0, {}},
                      DevicePlugCase{"OtherMessage", 0x5402, 0, 1, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PageExportsTest, DeviceNamesGivenBeforeThePageAppearOnItsButtons) {
    // A call before the page exists returns 0, yet the name is still stored and shows on the page
    // built next. A null name leaves its button empty and disabled.
    EXPECT_EQ(library->SetPreAndNextDev(nullptr, u"K120"), 0);
    library->InitialPageInfo(&frame);

    CBitmapBtn* previous = findButton(frame, QStringLiteral("BUTTON_PREVIOUS"));
    CBitmapBtn* next = findButton(frame, QStringLiteral("BUTTON_NEXT"));
    ASSERT_TRUE(previous && next);
    EXPECT_EQ(previous->caption(), QString());
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_EQ(next->caption(), QStringLiteral("K120"));
    EXPECT_TRUE(next->isEnabled());

    // Each asks the holder to switch devices.
    EXPECT_EQ(library->SetPreAndNextDev(u"K100", u"K120"), 1);
    // Previous is clicked before next, so the expected list is ordered: lParam -1 for previous,
    // then 1 for next, both with wParam 0.
    for (CBitmapBtn* button : {previous, next})
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.messages, (std::vector<HolderMessage>{{kHolderSwitchDevice, 0, -1},
                                                          {kHolderSwitchDevice, 0, 1}}));

    // After the page exists the call returns 1 and updates both buttons at once, so null now
    // empties and disables next.
    EXPECT_EQ(library->SetPreAndNextDev(u"K100", nullptr), 1);
    EXPECT_EQ(previous->caption(), QStringLiteral("K100"));
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_EQ(next->caption(), QString());
    EXPECT_FALSE(next->isEnabled());
}

TEST_F(PageExportsTest, LoadsUnloadsAndLoadsAgainLeavingNothingBehind) {
    // There are two rounds, and each replaces the handle at its end. The second round therefore
    // checks a handle opened after the first page was unloaded.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(library->complete()) << library->error();
        EXPECT_EQ(library->SetPreAndNextDev(u"previous", u"next"), 0);
        library->InitialPageInfo(&frame);
        ASSERT_NE(findPage(frame), nullptr);
        EXPECT_EQ(findButton(frame, QStringLiteral("BUTTON_NEXT"))->caption(),
                  QStringLiteral("next"));
        library->UnIntialPageInfo();
        QCoreApplication::processEvents();
        // Unloading must remove every child of the frame, not just hide it. Afterwards
        // ProcessFunction answers 1 again, as it does with no page.
        EXPECT_TRUE(frame.children().isEmpty());
        EXPECT_EQ(library->ProcessFunction(kPageDevicePlug, 0, 0), 1);
        library = std::make_unique<PageLibraryHandle>(settingLibrary());
    }
    // Names do not outlive the library's state.
    library->InitialPageInfo(&frame);
    EXPECT_EQ(findButton(frame, QStringLiteral("BUTTON_NEXT"))->caption(), QString());
}

TEST_F(PageExportsTest, ThePageIsTheBusChildOfTheFramesWindow) {
    // The frame's BusWindow is registered under the frame title first. The page's bus window
    // exists only between InitialPageInfo and UnIntialPageInfo.
    BusWindow frameWindow(QString::fromLatin1(windows::kFrameTitle), &frame);
    ASSERT_TRUE(frameWindow.isOnBus());
    EXPECT_FALSE(windowExists(windows::page()));
    library->InitialPageInfo(&frame);
    EXPECT_TRUE(windowExists(windows::page()));
    library->UnIntialPageInfo();
    // No event processing runs between unloading and this check, so the page's bus window must be
    // gone as soon as UnIntialPageInfo returns.
    EXPECT_FALSE(windowExists(windows::page()));
}

} // namespace
} // namespace vornik::test
