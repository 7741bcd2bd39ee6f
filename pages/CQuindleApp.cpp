#include "pages/CQuindleApp.h"

#include "controls/DialogKeys.h"
#include "pages/CPageInfoDlg.h"
#include "pages/LibraryFolder.h"
#include "platform/BusWindow.h"
#include "platform/WindowDirectory.h"

#include <QEvent>

namespace vornik {

namespace {

QString fromNullable(const char16_t* text) {
    return text ? QString::fromUtf16(text) : QString();
}

// The frame's top-level bus window "VORNIK": a BusWindow owned by the holder
// or by one of its ancestors.
BusWindow* findFrameWindow(QWidget* holder) {
    for (QObject* owner = holder; owner; owner = owner->parent()) {
        for (QObject* child : owner->children()) {
            auto* window = qobject_cast<BusWindow*>(child);
            if (window && window->isTopLevel() &&
                window->address().title == QLatin1String(windows::kFrameTitle))
                return window;
        }
    }
    return nullptr;
}

} // namespace

CQuindleApp::CQuindleApp() {
    library_.documents.folder = libraryFolder();
}

CQuindleApp::~CQuindleApp() {
    DestroyPage();
}

void CQuindleApp::InitialPageInfo(QWidget* parent) {
    LoadPageLibrary(library_, library_.documents.folder);
    parent_ = parent;
    DestroyPage();
    if (!parent)
        return;
    page_ = new CPageInfoDlg(library_, *parent, findFrameWindow(parent));
    page_->SetPreAndNextDev(previousDevice_, nextDevice_);
    page_->show();
}

void CQuindleApp::DestroyPage() {
    delete page_.data();
    page_.clear();
}

int CQuindleApp::ProcessFunction(std::uint32_t message, std::int64_t wParam, std::int64_t) {
    if (!page_ || message != kPageDevicePlug)
        return 1;
    // The keyboard went: the frame closes through its normal path.
    if (wParam == 0)
        PostMessage(page_->holder(), kHolderClose, 0, 0);
    return 0;
}

int CQuindleApp::SetPreAndNextDev(const char16_t* previous, const char16_t* next) {
    previousDevice_ = fromNullable(previous);
    nextDevice_ = fromNullable(next);
    if (!page_)
        return 0;
    page_->SetPreAndNextDev(previousDevice_, nextDevice_);
    return 1;
}

int CQuindleApp::PreTranslateMessage(const PageMessage& message) {
    auto* widget = qobject_cast<QWidget*>(message.receiver);
    if (!page_ || !widget || !message.event)
        return 0;
    // Escape and Enter would end a dialog; the page itself keeps them. Its
    // controls and the editors lying on it take them as any other key: a
    // focused button presses itself on Enter, an editor closes on Escape,
    // and what they leave comes back to the page, which ends nothing.
    return widget == page_ && EndsADialog(*message.event) ? 1 : 0;
}

} // namespace vornik
