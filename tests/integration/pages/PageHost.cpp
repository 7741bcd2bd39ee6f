#include "tests/integration/pages/PageHost.h"

#include <dlfcn.h>

namespace vornik::test {

namespace {

template <typename Function>
void bind(void* handle, const char* name, Function& function, std::string& error) {
    function = reinterpret_cast<Function>(dlsym(handle, name));
    if (!function)
        error += std::string(name) + " is missing; ";
}

} // namespace

std::filesystem::path deviceBuildFolder() {
    return VORNIK_TEST_DEVICE_DIR;
}

PageLibraryHandle::PageLibraryHandle(const std::filesystem::path& file) {
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        error_ = dlerror();
        return;
    }
    bind(handle_, "DllPreTranslateMessage", DllPreTranslateMessage, error_);
    bind(handle_, "InitialPageInfo", InitialPageInfo, error_);
    bind(handle_, "ProcessFunction", ProcessFunction, error_);
    bind(handle_, "ProcessParentDef", ProcessParentDef, error_);
    bind(handle_, "SetPreAndNextDev", SetPreAndNextDev, error_);
    bind(handle_, "UnIntialPageInfo", UnIntialPageInfo, error_);
}

PageLibraryHandle::~PageLibraryHandle() {
    if (handle_)
        dlclose(handle_);
}

bool PageLibraryHandle::complete() const {
    return handle_ && error_.empty();
}

HostFrame::HostFrame() {
    resize(1300, 800);
}

std::int64_t HostFrame::windowMessage(std::uint32_t message, std::int64_t wParam,
                                      std::int64_t lParam) {
    messages.push_back({message, wParam, lParam});
    return 0;
}

void HostFrame::keyPressEvent(QKeyEvent* event) {
    keysReceived.push_back(event->key());
}

QWidget* findPage(QWidget& holder) {
    return holder.findChild<QWidget*>(QStringLiteral("CPageInfoDlg"), Qt::FindDirectChildrenOnly);
}

CBitmapBtn* findButton(QWidget& holder, const QString& name) {
    return dynamic_cast<CBitmapBtn*>(holder.findChild<QWidget*>(name));
}

CBitmapBtn* findKey(QWidget& holder, std::size_t keyIndex) {
    return findButton(holder, QStringLiteral("KEY_%1").arg(keyIndex));
}

} // namespace vornik::test
