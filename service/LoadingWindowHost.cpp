#include "LoadingWindowHost.h"

namespace vornik {

LoadingWindowHost::LoadingWindowHost(std::filesystem::path programFolder, QObject* parent)
    : QObject(parent)
    , programFolder_(std::move(programFolder)) {}

LoadingWindowHost::~LoadingWindowHost() {
    if (window_)
        window_->Hide();
}

void LoadingWindowHost::show() {
    // A window still showing its failure text makes way for the new upload's.
    if (window_ && window_->isClosingAfterFailure()) {
        window_->Hide();
        window_ = nullptr;
    }
    if (window_) {
        window_->SetProgress(0);
        return;
    }
    window_ = CProgressDlg::Open(programFolder_); // none without a display
}

void LoadingWindowHost::setProgress(int value) {
    if (window_)
        window_->SetProgress(value);
}

void LoadingWindowHost::close(bool failed) {
    if (!window_)
        return;
    if (failed) {
        window_->ShowFailure(); // closes itself; a new upload may replace it first
        return;
    }
    window_->Hide();
    window_ = nullptr;
}

} // namespace vornik
