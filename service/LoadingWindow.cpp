// The loading window while an upload runs, and the on-screen display.
#include "platform/OsdRequest.h"
#include "service/HidWnd.h"

namespace vornik {

void CHidWnd::showLoadingWindow() {
    loading_ = true;
    Q_EMIT loadingStarted();
}

void CHidWnd::setProgress(int value) {
    if (loading_)
        Q_EMIT loadingProgress(value);
}

void CHidWnd::hideLoadingWindow(bool failed) {
    if (!loading_)
        return;
    loading_ = false;
    Q_EMIT loadingEnded(failed);
}

void CHidWnd::ShowOsd(const std::u16string& text) {
    ::vornik::ShowOsd(text, settings_.osdColor, context_.programFolder, *context_.clock);
}

} // namespace vornik
