#pragma once

// The page library in this process as the frame hosts it, against the real
// service and keyboard simulator of a service fixture.
#include "base/WindowMessages.h"
#include "config/DataFolder.h"
#include "config/ProfileFiles.h"
#include "keys/KeyMatrix.h"
#include "platform/BusClient.h"
#include "platform/WindowDirectory.h"
#include "tests/integration/pages/PageHost.h"
#include "tests/integration/service/ServiceFixture.h"
#include "tests/support/EventLoop.h"
#include "tests/support/RecordingWindow.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <functional>

#include <gtest/gtest.h>

namespace vornik::test {

// A profile file as the page saved it.
inline PROFILE_DATA readProfile(std::u16string_view name) {
    PROFILE_DATA data{};
    ReadProfileFile(DataFolder(), name, {}, data);
    return data;
}

// The page in this process, with the service and the simulator of `Service`.
template <typename Service> class PageWith : public Service {
public:
    using Service::drain;
    using Service::state;
    void SetUp() override {
        ASSERT_TRUE(library.complete()) << library.error();
        Service::SetUp();
        if (this->IsSkipped() || this->HasFatalFailure())
            return;
        pageShown = true;
        library.InitialPageInfo(&host);
    }
    void TearDown() override {
        if (pageShown)
            library.UnIntialPageInfo();
    }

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
    // A real click on a button of any window, and what it posted handled.
    static void press(CBitmapBtn& button) {
        QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
        QCoreApplication::processEvents();
    }
    // Profile 1 chosen, on the keyboard too, and its linked programs dialog
    // opened; null when the dialog did not open.
    QWidget* openLinkedProgramsOfProfile1() {
        click("BUTTON_PROFILE_1");
        if (!waitForKeyboard([](const QJsonObject& s) { return activeSlot(s) == 1; }))
            return nullptr;
        click("BUTTON_SYNC");
        auto* dialog = host.findChild<QWidget*>(QStringLiteral("SYNC_DLG"));
        return dialog && !dialog->isHidden() ? dialog : nullptr;
    }
    // Lets the service and the page handle everything posted so far.
    void settle() {
        drain();
        flushBus();
        processEventsUntil([] { return false; }, std::chrono::milliseconds(200));
    }
    bool waitForKeyboard(const std::function<bool(const QJsonObject&)>& condition) {
        return processEventsUntil([&] { return condition(this->state()); },
                                  std::chrono::seconds(20));
    }
    static int activeSlot(const QJsonObject& s) { return s[QStringLiteral("active_slot")].toInt(); }
    // The byte of key index `key` in the keyboard's key map of `slot`.
    static int keymapByte(const QJsonObject& s, int slot, std::size_t key) {
        const QByteArray map =
            QByteArray::fromHex(s[QStringLiteral("keymaps")].toArray()[slot].toString().toLatin1());
        return static_cast<unsigned char>(map.at(static_cast<qsizetype>(*keyCell(key))));
    }

    bool pageShown = false;
    HostFrame host;
    RecordingWindow frameWindow{QString::fromLatin1(windows::kFrameTitle), &host};
    PageLibraryHandle library{deviceBuildFolder() / "Setting.so"};
};

} // namespace vornik::test
