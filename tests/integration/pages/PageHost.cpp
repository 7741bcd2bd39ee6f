/*
 * A page library is opened with dlopen and its exports are resolved by name into function
 * pointers, with every missing name gathered into one error string. HostFrame records each
 * numbered message and key press it receives, in order. ModalAnswerer polls every 10 ms for the
 * active modal widget and answers it: file dialogs get a typed name or a cancel, message boxes get
 * Yes, No or a key. The finder helpers look widgets up by the object names the page gives them.
 */
#include "tests/integration/pages/PageHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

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
    // The folder is fixed at compile time by VORNIK_TEST_DEVICE_DIR.
    return VORNIK_TEST_DEVICE_DIR;
}

PageLibraryHandle::PageLibraryHandle(const std::filesystem::path& file) {
    // RTLD_NOW resolves every symbol at load, so an unresolved dependency fails here rather than
    // at the first call. RTLD_LOCAL keeps the library's symbols out of the global scope. On
    // failure every export pointer stays null and error_ holds the dlerror text.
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
    // Both conditions are needed: a failed dlopen leaves the handle null and the error set, while
    // a missing export sets only the error.
    return handle_ && error_.empty();
}

HostFrame::HostFrame() {
    resize(1300, 800);
}

std::int64_t HostFrame::windowMessage(std::uint32_t message, std::int64_t wParam,
                                      std::int64_t lParam) {
    // Messages are kept in arrival order and always answered with 0; the tests compare the whole
    // vector.
    messages.push_back({message, wParam, lParam});
    return 0;
}

void HostFrame::keyPressEvent(QKeyEvent* event) {
    // The key is only recorded and is not passed on to QWidget, so the frame does nothing else
    // with it.
    keysReceived.push_back(event->key());
}

ModalAnswerer::ModalAnswerer(Qt::Key key, QString file)
    : key_(key)
    , file_(std::move(file)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
        // A modal box is counted on every tick it is still active, so boxes exceeds the real
        // number of boxes if one survives its answer. Y and N click the box's Yes or No button;
        // any other key is sent to the box as a key click.
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            ++boxes;
            auto* question = qobject_cast<QMessageBox*>(modal);
            if (question && (key_ == Qt::Key_Y || key_ == Qt::Key_N))
                question->button(key_ == Qt::Key_Y ? QMessageBox::Yes : QMessageBox::No)->click();
            else
                QTest::keyClick(modal, key_);
            return;
        }
        // A dialog still open after its answer (the user kept the file it
        // would have replaced) is cancelled next.
        const bool answered = dialog == answered_;
        // answered_ is a QPointer, so a destroyed dialog reads as null and a new dialog at the
        // same address is not taken for the old one. A dialog seen twice is cancelled, and only
        // its first sighting is counted and recorded.
        answered_ = dialog;
        if (!answered) {
            ++fileDialogs;
            folderShown = dialog->directory().absolutePath();
            filtersShown = dialog->nameFilters();
        }
        // An empty file cancels the dialog on first sight, without typing anything.
        if (file_.isEmpty() || answered) {
            dialog->reject();
            return;
        }
        // Typed as a user would: selectFile() leaves a focused name field alone.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name->setText(file_);
        // Accepting checks the choice as the dialog's own button would, and
        // may ask a question: from the event loop, where this answers it.
        QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog*>(dialog)->accept(); });
    });
    // Polling runs while the object lives; the timer is a member and stops with it.
    poll_.start(10);
}

QWidget* findPage(QWidget& holder) {
    // Only a direct child of the holder counts, so a widget named CPageInfoDlg deeper down is not
    // found.
    return holder.findChild<QWidget*>(QStringLiteral("CPageInfoDlg"), Qt::FindDirectChildrenOnly);
}

CBitmapBtn* findButton(QWidget& holder, const QString& name) {
    // The search is recursive. dynamic_cast turns a widget of that name that is not a CBitmapBtn
    // into null.
    return dynamic_cast<CBitmapBtn*>(holder.findChild<QWidget*>(name));
}

QWidget* findShownWindow(QWidget& holder, const QString& name) {
    // The first visible match in findChildren order wins. The name may equal either the object
    // name or the window title.
    for (QWidget* candidate : holder.findChildren<QWidget*>())
        if (candidate->isVisible() &&
            (candidate->objectName() == name || candidate->windowTitle() == name))
            return candidate;
    return nullptr;
}

CBitmapBtn* findKey(QWidget& holder, std::size_t keyIndex) {
    // Keys are named by their index, e.g. 70 gives "KEY_70".
    return findButton(holder, QStringLiteral("KEY_%1").arg(keyIndex));
}

} // namespace vornik::test
