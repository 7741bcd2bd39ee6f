// The loading window while an upload runs.
#include "service/HidWnd.h"

namespace vornik {

void CHidWnd::showLoadingWindow() {}

void CHidWnd::setProgress(int) {}

void CHidWnd::hideLoadingWindow(bool) {}

void CHidWnd::ShowOsd(const std::u16string&) {}

void CHidWnd::LaunchKeyProgram(std::size_t) {}

void CHidWnd::CheckForegroundProgram() {}

} // namespace vornik
