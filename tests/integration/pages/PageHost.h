#pragma once

#include "controls/CBitmapBtn.h"
#include "controls/MessageWindow.h"
#include "pages/PageExports.h"

#include <QKeyEvent>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vornik::test {

// The device folder of the build tree, where Setting.so and the default skin are.
[[nodiscard]] std::filesystem::path deviceBuildFolder();

// Setting.so opened as the frame opens it: dlopen, then the six exports by name.
class PageLibraryHandle {
public:
    explicit PageLibraryHandle(const std::filesystem::path& file);
    ~PageLibraryHandle();
    PageLibraryHandle(const PageLibraryHandle&) = delete;
    PageLibraryHandle& operator=(const PageLibraryHandle&) = delete;

    [[nodiscard]] bool complete() const;
    [[nodiscard]] const std::string& error() const { return error_; }

    DllPreTranslateMessageFn DllPreTranslateMessage = nullptr;
    InitialPageInfoFn InitialPageInfo = nullptr;
    ProcessFunctionFn ProcessFunction = nullptr;
    ProcessParentDefFn ProcessParentDef = nullptr;
    SetPreAndNextDevFn SetPreAndNextDev = nullptr;
    UnIntialPageInfoFn UnIntialPageInfo = nullptr;

private:
    void* handle_ = nullptr;
    std::string error_;
};

struct HolderMessage {
    std::uint32_t message = 0;
    std::int64_t wParam = 0;
    std::int64_t lParam = 0;
    bool operator==(const HolderMessage&) const = default;
};

// A stand-in for the main frame's widget that holds the page: it records the
// numbered messages the page sends it.
class HostFrame : public QWidget, public MessageReceiver {
public:
    HostFrame();
    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override;

    std::vector<HolderMessage> messages;
    // Keys the page let through: a real frame may close on Escape.
    std::vector<int> keysReceived;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Answers every modal window opened while it lives, and counts them: a file
// dialog chooses `file` (an empty one cancels it), a question answers Yes to
// Qt::Key_Y and No to Qt::Key_N, any other box gets the key press `key`.
class ModalAnswerer {
public:
    explicit ModalAnswerer(Qt::Key key, QString file = {});

    int boxes = 0;
    int fileDialogs = 0;
    QString folderShown;      // where the last file dialog started
    QStringList filtersShown; // and what it offered

private:
    Qt::Key key_;
    QString file_;
    QTimer poll_;
    QPointer<QWidget> answered_;
};

// The page's parts, found by the names the page gives them.
[[nodiscard]] QWidget* findPage(QWidget& holder);
[[nodiscard]] CBitmapBtn* findButton(QWidget& holder, const QString& name);
[[nodiscard]] CBitmapBtn* findKey(QWidget& holder, std::size_t keyIndex);
// The shown window of the page called `name` by its object name or its title
// (the editors, which are children of the page); null when none is shown.
[[nodiscard]] QWidget* findShownWindow(QWidget& holder, const QString& name);

} // namespace vornik::test
