#pragma once

// The service window in-process, with the scripted keyboard plugged in and a
// clock that moves only when told: every protocol wait costs nothing and is
// remembered.
#include "base/Clock.h"
#include "config/DataFolder.h"
#include "device/FakeHidAccess.h"
#include "service/HidWnd.h"
#include "tests/support/EventLoop.h"

#include <QCoreApplication>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace vornik::test {

class ServiceWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ServiceContext context;
        context.programFolder =
            std::filesystem::path(qPrintable(qEnvironmentVariable("HOME"))) / "";
        context.dataFolder = EnsureDataFolder("VORNIK") / "";
        auto fake = std::make_unique<FakeHidAccess>(clock);
        hid = fake.get();
        hid->plugKeyboard();
        context.hid = std::move(fake);
        context.clock = &clock;
        context.foregroundSource = foregroundSource;
        window = std::make_unique<CHidWnd>(std::move(context));
        window->OnCreate();
        settle(); // the plug procedure of the five interfaces
        clock.clearSleeps();
        hid->clearWrites();
    }

    // Lets everything queued run: notifications, posted messages, bus calls.
    static void settle() {
        processEventsUntil([] { return false; }, std::chrono::milliseconds(300));
    }

    // Set before SetUp to give the window a foreground source of the test's own.
    std::function<std::unique_ptr<ForegroundSource>()> foregroundSource;
    ManualClock clock;
    FakeHidAccess* hid = nullptr;
    std::unique_ptr<CHidWnd> window;
};

} // namespace vornik::test
