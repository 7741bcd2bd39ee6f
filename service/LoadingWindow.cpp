// The loading window while an upload runs, and the on-screen display.
#include "platform/OsdRequest.h"
#include "service/HidWnd.h"
#include "service/ProgressDlg.h"

namespace vornik {

void CHidWnd::showLoadingWindow() {
    // Only the newest window is kept; an older one closes.
    if (progress_)
        progress_->Hide();
    progress_ = CProgressDlg::Open(context_.programFolder); // none without a display
}

void CHidWnd::setProgress(int value) {
    if (progress_)
        progress_->SetProgress(value);
}

void CHidWnd::hideLoadingWindow(bool failed) {
    if (!progress_)
        return;
    // A failed upload says so for a moment before the window goes.
    if (failed)
        progress_->ShowFailure();
    else
        progress_->Hide();
    progress_ = nullptr;
}

void CHidWnd::ShowOsd(const std::u16string& text) {
    ::vornik::ShowOsd(text, settings_.osdColor, context_.programFolder, *context_.clock);
}

} // namespace vornik
