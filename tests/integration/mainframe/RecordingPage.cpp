// A page library for the frame's tests: it writes every call the frame makes
// to the file named by VORNIK_TEST_PAGE_LOG, one line per call, after the
// name of the folder it was loaded from. Built three ways: with all six
// exports, with only InitialPageInfo, and asking to stay loaded (TALVEXIT).
#include "pages/PageExports.h"
#include "platform/PluginExport.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <dlfcn.h>

namespace {

std::string folderName() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&folderName), &info) == 0 || !info.dli_fname)
        return "?";
    return std::filesystem::path(info.dli_fname).parent_path().filename().string();
}

void record(const std::string& line) {
    const char* log = std::getenv("VORNIK_TEST_PAGE_LOG");
    if (!log)
        return;
    if (std::FILE* file = std::fopen(log, "a")) {
        std::fprintf(file, "%s %s\n", folderName().c_str(), line.c_str());
        std::fclose(file);
    }
}

QWidget*& page() {
    static QWidget* shown = nullptr;
    return shown;
}

// Counts loads: a library that stays loaded keeps counting.
int& initialCalls() {
    static int calls = 0;
    return calls;
}

} // namespace

VORNIK_PLUGIN_EXPORT int InitialPageInfo(QWidget* parent) {
    record("InitialPageInfo " + std::to_string(++initialCalls()));
    page() = new QWidget(parent);
    page()->setObjectName(QStringLiteral("RecordingPage"));
    page()->resize(100, 100);
    page()->show();
    return 1;
}

#ifndef VORNIK_ONLY_INITIAL_PAGE_INFO

namespace {

std::string ascii(const char16_t* text) {
    if (!text)
        return "(null)";
    std::string out;
    for (; *text; ++text)
        out += static_cast<char>(*text); // the tests use ASCII names
    return out;
}

} // namespace

VORNIK_PLUGIN_EXPORT int DllPreTranslateMessage(const PageMessage* message) {
    if (message && message->event && message->event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(message->event)->key();
        record("DllPreTranslateMessage key " + std::to_string(key));
        // F5 is the page's own key.
        return key == Qt::Key_F5 ? 1 : 0;
    }
    return 0;
}

VORNIK_PLUGIN_EXPORT int ProcessFunction(std::uint32_t message, std::int64_t wParam,
                                         std::int64_t lParam) {
    record("ProcessFunction " + std::to_string(message) + " " + std::to_string(wParam) + " " +
           std::to_string(lParam));
    return 1;
}

VORNIK_PLUGIN_EXPORT int ProcessParentDef(std::uint32_t message, std::int64_t wParam,
                                          std::int64_t lParam) {
    record("ProcessParentDef " + std::to_string(message) + " " + std::to_string(wParam) + " " +
           std::to_string(lParam));
    return 1;
}

VORNIK_PLUGIN_EXPORT int SetPreAndNextDev(const char16_t* previous, const char16_t* next) {
    record("SetPreAndNextDev [" + ascii(previous) + "] [" + ascii(next) + "]");
    return 1;
}

VORNIK_PLUGIN_EXPORT void UnIntialPageInfo() {
    record("UnIntialPageInfo");
    delete page();
    page() = nullptr;
}

#endif

#ifdef VORNIK_STAYS_LOADED
VORNIK_PLUGIN_EXPORT int TALVEXIT() {
    return 0;
}
#endif
