#include "mainframe/CMainFrameDlg.h"

#include "base/ResourcePath.h"
#include "base/Utf16.h"
#include "base/WindowMessages.h"
#include "controls/CBitmapBtn.h"
#include "controls/CWarningDlg.h"
#include "controls/CreateSkinButton.h"
#include "controls/DialogKeys.h"
#include "controls/MaskOutline.h"
#include "controls/ReceiverBusWindow.h"
#include "controls/SkinImage.h"
#include "mainframe/DevicePlugState.h"
#include "markup/DecimalNumber.h"
#include "markup/DescriptionFiles.h"
#include "markup/LocalisedStrings.h"
#include "markup/LookupText.h"
#include "platform/BusWindow.h"
#include "platform/Trace.h"
#include "platform/WindowDirectory.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <chrono>
#include <utility>

namespace vornik {

namespace {

// The frame's own line while it waits for the keyboard: FrameButtons.xml
// places it, Strings.xml words it.
constexpr std::u16string_view kFrameSection = u"FRAME";
constexpr std::u16string_view kConnectingKey = u"TEXT_CONNECTING";
// Messages from here up are the page library's own, unless the frame takes them.
constexpr std::uint32_t kUserMessage = 0x0400;
// A device folder this long cannot be a skin folder.
constexpr std::size_t kMaxFolderLength = 259;
// While the service sets a keyboard up, the frame looks again this often:
// the service tells it that the keyboard has come a moment before it saves
// the plug state that the device list reads.
constexpr std::chrono::milliseconds kArrivalCheckInterval{250};
// Five interfaces at three seconds each, with room to spare: a plug procedure
// still running after this has gone wrong, and the frame says so as it does
// when there is no keyboard.
constexpr std::chrono::seconds kLongestArrival{30};

bool isInputEvent(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

} // namespace

CMainFrameDlg::CMainFrameDlg(RegistryStore& registry, std::filesystem::path programFolder,
                             KeyboardQuestion askService)
    : registry_(registry)
    , programFolder_(std::move(programFolder))
    , skinFolder_(programFolder_)
    , devices_(registry)
    , askService_(std::move(askService)) {
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_NoSystemBackground);
    qApp->installEventFilter(this);
    arrivalCheck_.setInterval(kArrivalCheckInterval);
    QObject::connect(&arrivalCheck_, &QTimer::timeout, this, [this] { CheckKeyboardArrival(); });
}

CMainFrameDlg::~CMainFrameDlg() {
    qApp->removeEventFilter(this);
    library_.Unload();
    devices_.StoreExitDeviceName();
}

void CMainFrameDlg::OnInitDialog() {
    setWindowTitle(QString::fromLatin1(windows::kFrameTitle));
    busWindow_ =
        std::make_unique<ReceiverBusWindow>(QString::fromLatin1(windows::kFrameTitle), *this, this);
    if (!busWindow_->isOnBus())
        qCInfo(lcFrame) << "the frame is not on the session bus; the service cannot reach it";

    loadDescription(frameSkins_, programFolder_, "FrameSkins.xml");
    documents_.folder = programFolder_;
    loadDescription(documents_.buttons, programFolder_, "FrameButtons.xml");
    ApplyFrameSkin();

    debug_ = decimalNumber(LookupText(frameSkins_, kDebugSection, kDebugKey)) != 0;
    debugKey_ = utf16ToUtf8(LookupText(frameSkins_, kDebugSection, kDebugNameKey));
    ChooseFirstDevice();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect place = rect();
        place.moveCenter(screen->availableGeometry().center());
        move(place.topLeft());
    }
}

std::filesystem::path CMainFrameDlg::InProgramFolder(std::string_view name) const {
    return findResource(programFolder_, name).value_or(programFolder_ / name);
}

void CMainFrameDlg::ApplyFrameSkin() {
    const std::u16string maskName = LookupText(frameSkins_, kBaseSection, kFrameMaskKey);
    std::optional<MaskOutline> mask;
    if (!maskName.empty())
        if (const auto file =
                findResource(InProgramFolder(kFrameImageFolder), utf16ToUtf8(maskName)))
            mask = LoadMaskOutline(*file);
    if (mask && !mask->region.isEmpty())
        setMask(mask->region);
    const QSize size = mask ? mask->size : QSize();
    setGeometry(0, 0, size.width(), size.height());
    const std::u16string emptyName = LookupText(frameSkins_, kBaseSection, kFrameEmptyKey);
    if (!emptyName.empty())
        emptyFace_ = LoadSkinLook(InProgramFolder(kFrameImageFolder), utf16ToUtf8(emptyName));
}

void CMainFrameDlg::ChooseFirstDevice() {
    if (debug_) {
        devices_.SetCurrent(debugKey_);
        LoadPage(programFolder_);
        return;
    }
    const int index = FirstDeviceIndex();
    // Opened while the service sets the keyboard up, the frame would find it
    // not yet attached: it waits for it instead of saying there is none.
    if (index < 0 && askService_() == KeyboardPresence::Arriving) {
        WaitForKeyboard();
        return;
    }
    SelectDevice(index);
}

int CMainFrameDlg::FirstDeviceIndex() const {
    int index = devices_.FindDevice(devices_.ExitDeviceName());
    if (index < 0)
        index = 0;
    if (devices_.IsAttached(index))
        return index;
    std::string key = devices_.NextAttached(index);
    if (key.empty())
        key = devices_.PreviousAttached(index);
    return devices_.FindDevice(key);
}

void CMainFrameDlg::WaitForKeyboard() {
    qCInfo(lcFrame) << "waiting for the keyboard, which the service is setting up";
    waiting_ = true;
    // Where the page will be: the frame's own line, from its description
    // files, in the skin's font.
    connecting_ = std::make_unique<CBitmapBtn>(documents_, this);
    CreateSkinButton(documents_, SkinButtonContext{}, *connecting_, kFrameSection, kConnectingKey,
                     0, true);
    connecting_->setAttribute(Qt::WA_TransparentForMouseEvents); // the frame moves from there too
    arrivalDeadline_.setRemainingTime(kLongestArrival);
    arrivalCheck_.start();
}

void CMainFrameDlg::CheckKeyboardArrival() {
    devices_.RefreshDeviceList();
    const int index = FirstDeviceIndex();
    if (index < 0 && !arrivalDeadline_.hasExpired() && askService_() == KeyboardPresence::Arriving)
        return;
    StopWaiting();
    SelectDevice(index);
}

void CMainFrameDlg::StopWaiting() {
    waiting_ = false;
    arrivalCheck_.stop();
    connecting_.reset();
}

void CMainFrameDlg::SelectDevice(int index) {
    if (ending_)
        return;
    if (index < 0) {
        // Set before the warning's own event loop runs: the requests that
        // reach the frame meanwhile must not open a warning inside it.
        ending_ = true;
        CWarningDlg warning(
            documents_,
            WarningSkin{frameSkins_, localisedFolder(InProgramFolder(kWarningImageFolder)), true},
            this, QString(), QString(), 0);
        warning.DoModal();
        PostMessage(this, msg::kClose, 0, 0);
        return;
    }
    const std::string key = devices_.KeyAt(index);
    devices_.SetCurrent(key);
    const std::string path = devices_.PathAt(index);
    library_.Unload();
    skinFolder_ = path;
    if (debug_ && key == debugKey_)
        skinFolder_ = programFolder_;
    if (skinFolder_.native().size() > kMaxFolderLength) {
        qCInfo(lcFrame) << "the folder of device" << key.c_str() << "is too long to open";
        return;
    }
    LoadPage(skinFolder_);
}

void CMainFrameDlg::LoadPage(const std::filesystem::path& folder) {
    if (!library_.Load(folder)) {
        qCInfo(lcFrame) << "no page library:" << library_.error().c_str();
        return;
    }
    if (!library_.InitialPageInfo)
        return;
    library_.InitialPageInfo(this);
    // Without a frame skin the frame would have no size at all: it takes
    // the page's, so that the page can be seen.
    if (size().isEmpty())
        resize(childrenRect().united(QRect(0, 0, 1, 1)).size());
    SendNeighbours();
}

void CMainFrameDlg::SendNeighbours() {
    if (!library_.SetPreAndNextDev)
        return;
    const std::u16string previous = utf8ToUtf16(devices_.PreviousAttached());
    const std::u16string next = utf8ToUtf16(devices_.NextAttached());
    library_.SetPreAndNextDev(previous.c_str(), next.c_str());
}

std::int64_t CMainFrameDlg::windowMessage(std::uint32_t message, std::int64_t wParam,
                                          std::int64_t lParam) {
    switch (message) {
    case msg::kClose:
        if (library_.ProcessParentDef)
            library_.ProcessParentDef(message, wParam, lParam);
        close();
        return 0;
    case kHolderSwitchDevice:
        // Only a page asks for a neighbour: none is there while the frame
        // waits, and none opens while it ends.
        if (!ending_ && !waiting_)
            OnSwitchRequest(lParam);
        return 0;
    case msg::kDevicePlug:
        OnDeviceChange(wParam);
        return 0;
    case msg::kRaiseFrame:
        BringToFront();
        return 0;
    case kUserMessage:
        return 0;
    default:
        break;
    }
    if (message < kUserMessage) {
        if (library_.ProcessParentDef)
            library_.ProcessParentDef(message, wParam, lParam);
    } else if (library_.ProcessFunction) {
        library_.ProcessFunction(message, wParam, lParam);
    }
    return 0;
}

void CMainFrameDlg::OnSwitchRequest(std::int64_t direction) {
    const std::string key = direction < 0 ? devices_.PreviousAttached() : devices_.NextAttached();
    SelectDevice(key.empty() ? -1 : devices_.FindDevice(key));
}

void CMainFrameDlg::OnDeviceChange(std::int64_t wParam) {
    // No page yet: the notification may be the keyboard the frame waits for.
    if (waiting_) {
        CheckKeyboardArrival();
        return;
    }
    devices_.RefreshDeviceList();
    SendNeighbours();
    const bool present = IsDevicePresent(registry_, devices_.KeyAt(devices_.current()));
    const int result = library_.ProcessFunction
                           ? library_.ProcessFunction(msg::kDevicePlug, wParam, present ? 1 : 0)
                           : 0;
    if (!present && result == 1)
        PostMessage(this, msg::kClose, 0, 0);
}

void CMainFrameDlg::BringToFront() {
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

bool CMainFrameDlg::eventFilter(QObject* watched, QEvent* event) {
    if (!isInputEvent(event->type()))
        return false;
    // Only what happens in the frame's own window: dialogs the page opens
    // answer Escape and Enter themselves, and so do the page's controls.
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    if (library_.DllPreTranslateMessage) {
        const PageMessage message{watched, event};
        if (library_.DllPreTranslateMessage(&message) != 0)
            return true;
    }
    return widget == this && EndsADialog(*event);
}

void CMainFrameDlg::mousePressEvent(QMouseEvent* event) {
    // The frame moves with the pointer from any point of its surface.
    if (event->button() == Qt::LeftButton)
        drag_.start(this, event->globalPosition().toPoint());
}

void CMainFrameDlg::mouseMoveEvent(QMouseEvent* event) {
    drag_.follow(event->globalPosition().toPoint());
}

void CMainFrameDlg::mouseReleaseEvent(QMouseEvent*) {
    drag_.end();
}

void CMainFrameDlg::paintEvent(QPaintEvent* event) {
    // The page covers the frame; without a page the frame shows its skin's
    // face for that, or plain dark. Outside its outline nothing shows, so
    // the face is not even read while the page covers the rest.
    if (!mask().isEmpty() && (event->region() & mask()).isEmpty())
        return;
    QPainter painter(this);
    if (const QImage& face = emptyFace_.image(); face.isNull())
        painter.fillRect(rect(), QColor(0x14, 0x17, 0x1f));
    else
        painter.drawImage(0, 0, face);
}

} // namespace vornik
