// The page in its frame against the real service and the keyboard simulator:
// what a user does on the page reaches the keyboard, and what happens on the
// keyboard reaches the page.
#include "base/WindowMessages.h"
#include "config/DataFolder.h"
#include "config/ProfileFiles.h"
#include "keys/KeyMatrix.h"
#include "platform/WindowDirectory.h"
#include "tests/integration/pages/PageHost.h"
#include "tests/integration/service/ServiceFixture.h"
#include "tests/support/RecordingWindow.h"

#include <QJsonArray>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

namespace vornik::test {
namespace {

constexpr std::size_t kKey = 20;

PROFILE_DATA readProfile(std::u16string_view name) {
    PROFILE_DATA data{};
    ReadProfileFile(DataFolder(), name, {}, data);
    return data;
}

class PageWithKeyboardTest : public ServiceWithKeyboard {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.complete()) << library.error();
        ServiceWithKeyboard::SetUp();
        library.InitialPageInfo(&host);
    }
    void TearDown() override { library.UnIntialPageInfo(); }

    // The frame is this process: its window "VORNIK" holds the page's.
    void startFrame() override { ASSERT_TRUE(frameWindow.isOnBus()); }
    int plugReports() override {
        return static_cast<int>(
            std::ranges::count(frameWindow.received, Received{msg::kDevicePlug, 1, 0}));
    }

    void click(const char* name) {
        CBitmapBtn* button = findButton(host, QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // Lets the service and the page handle everything posted so far.
    void settle() {
        drain();
        flushBus();
        processEventsUntil([] { return false; }, std::chrono::milliseconds(200));
    }
    bool waitForKeyboard(const std::function<bool(const QJsonObject&)>& condition) {
        return processEventsUntil([&] { return condition(state()); }, std::chrono::seconds(20));
    }
    static int activeSlot(const QJsonObject& s) { return s[QStringLiteral("active_slot")].toInt(); }
    // The byte of key index `key` in the keyboard's key map of `slot`.
    static int keymapByte(const QJsonObject& s, int slot, std::size_t key) {
        const QByteArray map =
            QByteArray::fromHex(s[QStringLiteral("keymaps")].toArray()[slot].toString().toLatin1());
        return static_cast<unsigned char>(map.at(static_cast<qsizetype>(*keyCell(key))));
    }

    HostFrame host;
    RecordingWindow frameWindow{QString::fromLatin1(windows::kFrameTitle), &host};
    PageLibraryHandle library{deviceBuildFolder() / "Setting.so"};
};

TEST_F(PageWithKeyboardTest, ADisabledKeyReachesTheKeyMapOfItsSlot) {
    click("BUTTON_PROFILE_1");
    ASSERT_TRUE(waitForKeyboard([](const QJsonObject& s) { return activeSlot(s) == 1; }));
    ASSERT_NE(keymapByte(state(), 1, kKey), 0);

    click("KEY_20");
    {
        ModalAnswerer agree(Qt::Key_Return);
        click("BUTTON_DISABLE");
        EXPECT_EQ(agree.boxes, 1);
    }
    click("BUTTON_APPLY");
    EXPECT_TRUE(waitForKeyboard([](const QJsonObject& s) { return keymapByte(s, 1, kKey) == 0; }));
    EXPECT_EQ(readProfile(u"Profile 1").keys[kKey].state, 1);
    EXPECT_EQ(activeSlot(state()), 1);
    EXPECT_TRUE(violations().isEmpty()) << violations().join(u'\n').toStdString();
}

TEST_F(PageWithKeyboardTest, ProfileButtonsSwitchTheKeyboard) {
    for (const auto& [name, slot] : {std::pair{"BUTTON_PROFILE_1", 1}, {"BUTTON_PROFILE_0", 0}}) {
        click(name);
        EXPECT_TRUE(waitForKeyboard([slot](const QJsonObject& s) { return activeSlot(s) == slot; }))
            << name;
    }
    EXPECT_TRUE(violations().isEmpty());
}

TEST_F(PageWithKeyboardTest, AProfileChosenOnTheKeyboardIsSelectedOnThePageWithoutEcho) {
    ctl({QStringLiteral("fn-profile"), QStringLiteral("1")});
    ASSERT_TRUE(processEventsUntil(
        [&] { return findButton(host, QStringLiteral("BUTTON_PROFILE_1"))->isChecked(); },
        std::chrono::seconds(10)));
    EXPECT_TRUE(findKey(host, kKey)->isEnabled());
    settle();
    // Had the page told the service back, the service would select the slot again.
    EXPECT_TRUE(written().filter(QStringLiteral("0a0301")).isEmpty())
        << written().join(u' ').toStdString();
}

TEST_F(PageWithKeyboardTest, KeyboardBrightnessReachesThePage) {
    click("BUTTON_PROFILE_1");
    ASSERT_TRUE(waitForKeyboard([](const QJsonObject& s) { return activeSlot(s) == 1; }));
    ctl({QStringLiteral("brightness"), QStringLiteral("1")}); // level 2
    settle();
    // The page's next save writes its own blocks: they hold the new level.
    click("BUTTON_APPLY");
    settle();
    EXPECT_EQ(readProfile(u"Profile 1").lightInfo.brightness, 2);
}

} // namespace
} // namespace vornik::test
