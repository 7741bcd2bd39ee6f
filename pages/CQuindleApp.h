#pragma once

#include "pages/PageExports.h"
#include "pages/PageLibrary.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>

namespace vornik {

class CPageInfoDlg;

// The library's state for one load: its folder and documents, the frame's
// widget that holds the page, the page itself and the neighbouring devices'
// names. The exports create it when first called and UnIntialPageInfo ends
// it, so the frame can load and unload the library any number of times.
class CQuindleApp {
public:
    CQuindleApp();
    ~CQuindleApp();

    CQuindleApp(const CQuindleApp&) = delete;
    CQuindleApp& operator=(const CQuindleApp&) = delete;

    void InitialPageInfo(QWidget* parent);
    int ProcessFunction(std::uint32_t message, std::int64_t wParam, std::int64_t lParam);
    int SetPreAndNextDev(const char16_t* previous, const char16_t* next);
    int PreTranslateMessage(const PageMessage& message);

private:
    void DestroyPage();

    PageLibrary library_;
    QPointer<QWidget> parent_;
    // The page is a child of the frame's widget, which may delete it first.
    QPointer<CPageInfoDlg> page_;
    QString previousDevice_;
    QString nextDevice_;
};

} // namespace vornik
