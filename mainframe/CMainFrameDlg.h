#pragma once

#include "controls/MessageWindow.h"
#include "controls/SkinDocuments.h"
#include "controls/SkinLook.h"
#include "controls/WindowDrag.h"
#include "mainframe/CSwitchDevice.h"
#include "mainframe/PageLibraryBinding.h"
#include "markup/MarkupDoc.h"
#include "platform/KeyboardPresence.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vornik {

class BusWindow;
class CBitmapBtn;
class RegistryStore;

// The configurator's one window, "VORNIK": a frameless window shaped by the
// frame skin, holding the page of the current device's page library. It has
// no controls of its own; it loads, feeds and unloads the page libraries and
// follows the devices as they come and go.
class CMainFrameDlg : public QWidget, public MessageReceiver {
public:
    // What the service says of the keyboard; nothing when no service answers.
    using KeyboardQuestion = std::function<std::optional<KeyboardPresence>()>;

    CMainFrameDlg(
        RegistryStore& registry, std::filesystem::path programFolder,
        KeyboardQuestion askService = [] { return askKeyboardPresence(); });
    ~CMainFrameDlg() override;

    // Applies the frame skin and opens the first device. Afterwards
    // closeRequested() says whether the frame is already on its way out
    // (no device to open).
    void OnInitDialog();
    [[nodiscard]] bool closeRequested() const { return ending_; }
    // No device is attached yet, but the service is setting a keyboard up:
    // the frame shows itself without a page, with a line that says so, and
    // opens the page once the keyboard is there.
    [[nodiscard]] bool waitingForKeyboard() const { return waiting_; }

    // Opens the device at `index`; -1 tells the user that there is none and
    // closes the frame. The frame is then ending: nothing opens it again.
    void SelectDevice(int index);

    [[nodiscard]] CSwitchDevice& devices() { return devices_; }
    [[nodiscard]] const std::filesystem::path& skinFolder() const { return skinFolder_; }

    // The numbered messages of the page and the service (and, over the bus,
    // of other programs), handled or passed to the page library.
    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override;

protected:
    // Pre-translation: what happens in the frame goes to the page library
    // first; Escape and Enter end nothing.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // A file or folder of the frame's skin, found as every skin and
    // description file is, whatever the case of its name.
    [[nodiscard]] std::filesystem::path InProgramFolder(std::string_view name) const;
    void ApplyFrameSkin();
    void ChooseFirstDevice();
    // The device to open first: the one shown last when attached, else the
    // nearest attached one; -1 when none is attached.
    [[nodiscard]] int FirstDeviceIndex() const;
    void WaitForKeyboard();
    void CheckKeyboardArrival();
    void StopWaiting();
    void LoadPage(const std::filesystem::path& folder);
    void SendNeighbours();
    void OnSwitchRequest(std::int64_t direction);
    void OnDeviceChange(std::int64_t wParam);
    void BringToFront();

    RegistryStore& registry_;
    std::filesystem::path programFolder_;
    std::filesystem::path skinFolder_;
    CSwitchDevice devices_;
    PageLibraryBinding library_;
    MarkupDoc frameSkins_;
    SkinLook emptyFace_;      // what the frame shows where no page is
    SkinDocuments documents_; // FrameButtons.xml and strings.xml, for its warning
    bool debug_ = false;
    std::string debugKey_;
    // The no-device warning is up or the close is on its way: the frame
    // shows that warning once and opens nothing more.
    bool ending_ = false;
    KeyboardQuestion askService_;
    bool waiting_ = false;
    std::unique_ptr<CBitmapBtn> connecting_; // the line shown while it waits
    QTimer arrivalCheck_;
    QDeadlineTimer arrivalDeadline_;
    WindowDrag drag_;
    std::unique_ptr<BusWindow> busWindow_;
};

} // namespace vornik
