#include "editors/CKeyAssignmentDlg.h"

#include "base/ResourcePath.h"
#include "base/Utf16.h"
#include "controls/ButtonCommand.h"
#include "controls/ControlMessages.h"
#include "controls/CreateSkinButton.h"
#include "controls/QtText.h"
#include "controls/SkinImage.h"
#include "controls/WindowMask.h"
#include "keys/FunctionCodes.h"
#include "keys/KeyConversion.h"
#include "markup/DescriptionFiles.h"
#include "markup/LookupText.h"

#include <QKeyEvent>
#include <QPainter>

#include <algorithm>
#include <array>
#include <string>
#include <tuple>
#include <utility>

namespace vornik {

namespace {

constexpr std::u16string_view kWindow = u"KEY_ASSIGNMENT";
constexpr std::u16string_view kTexts = u"SINGLE_KEY";

// Dark text for the key names on their white fields (0x00BBGGRR).
constexpr std::uint32_t kNameColour = 0x251F1A;

enum ControlId : int {
    kTitle = 1,
    kOk,
    kCancel,
    kConfiguredKey,
    kConfiguredLabel,
    kKey,
    kKeyLabel
};

// The answers of the modal run in insert mode.
constexpr int kConfirmed = 1;
constexpr int kCancelled = 2;

// The page's message that assigns a function to the selected key.
constexpr std::uint32_t kAssignFunctionMessage = 0x665;

// The virtual keys of the dialog's own chords: Ctrl with Enter is OK, Ctrl
// with Escape is Cancel.
constexpr std::array<std::int64_t, 3> kControlKeys = {0x11, 0xA2, 0xA3};
constexpr std::int64_t kEnterKey = 0x0D;
constexpr std::int64_t kEscapeKey = 0x1B;

// Volume, mute and the media transport keys cannot be captured.
constexpr std::array<std::uint32_t, 8> kMediaKeys = {0xAD, 0xAE, 0xAF, 0xB0,
                                                     0xB1, 0xB2, 0xB3, 0xCD};

} // namespace

CKeyAssignmentDlg::CKeyAssignmentDlg(EditorContext context, QWidget& page)
    : QDialog(&page, Qt::Widget)
    , context_(context)
    , insertMode_(false)
    , page_(&page)
    , hook_(context.documents.folder, HookBinding::Entries::Keyboard) {
    // A dialog would be a window of its own; this one lies on the page.
    setWindowFlags(Qt::Widget);
    Build();
    hide();
}

CKeyAssignmentDlg::CKeyAssignmentDlg(EditorContext context, QWidget* editor,
                                     const QRect& editorRect)
    : QDialog(editor, Qt::Dialog | Qt::FramelessWindowHint)
    , context_(context)
    , insertMode_(true)
    , hook_(context.documents.folder, HookBinding::Entries::Keyboard) {
    Build();
    move(editorRect.left() + 82, editorRect.top() + 385);
    hook_.installhook(this);
    hook_.enablehook(1);
}

CKeyAssignmentDlg::~CKeyAssignmentDlg() {
    hook_.enablehook(0);
    hook_.removehook();
}

void CKeyAssignmentDlg::Build() {
    setObjectName(QStringLiteral("KEY_ASSIGNMENT"));
    setWindowTitle(QStringLiteral("KEY_ASSIGNMENT"));
    MarkupDoc& skins = context_.skins;
    const std::filesystem::path& folder = context_.documents.folder;
    const auto image = [&](std::u16string_view key) {
        return LoadSkinImage(folder / kPageImageFolder,
                             utf16ToUtf8(LookupText(skins, kWindow, key)));
    };
    background_ = image(insertMode_ ? u"MAIN_INSERT" : u"MAIN_NORMAL");
    if (!background_.isNull())
        resize(background_.size());
    const std::string maskName =
        std::string(kPageImageFolder) + utf16ToUtf8(LookupText(skins, kWindow, u"MAIN_MASK"));
    SetMaskRegion(*this, findResource(folder, maskName).value_or(folder / maskName));

    const SkinButtonContext looks{background_, image(u"MAIN_OVER"), image(u"MAIN_DOWN"),
                                  background_};
    MarkupDoc& strings = skinStrings(context_.documents);
    const auto make = [&](int id, std::u16string_view element, std::u16string_view group,
                          std::u16string_view text) {
        auto& button = controls_[id];
        button = std::make_unique<CBitmapBtn>(context_.documents, this);
        button->setObjectName(qText(element));
        CreateSkinButton(context_.documents, looks, *button, kWindow, element, id);
        if (!text.empty())
            button->SetText(qText(LookupText(strings, group, text)), 0);
    };
    make(kTitle, u"BUTTON_TITLE", kTexts, insertMode_ ? u"INSERT" : u"KEYASSIGNMENT");
    make(kOk, u"BUTTON_OK", u"MAIN", u"OK");
    make(kCancel, u"BUTTON_CANCEL", u"MAIN", u"CANCEL");
    make(kConfiguredKey, u"BUTTON_CKEY", kTexts, u"");
    make(kConfiguredLabel, u"BUTTON_TXCKEY", kTexts, u"CURRENT");
    make(kKey, u"BUTTON_KEY", kTexts, u"");
    make(kKeyLabel, u"BUTTON_TXSINGLEKEY", kTexts, u"ASSIGN");
    for (const int label : {kTitle, kConfiguredKey, kConfiguredLabel, kKey, kKeyLabel})
        control(label).setAttribute(Qt::WA_TransparentForMouseEvents);
    // The key names lie on white.
    for (const int name : {kConfiguredKey, kKey})
        control(name).setTextColours(kNameColour, kNameColour, kNameColour);
    // Only the page's dialog names the key it configures.
    control(kConfiguredKey).setVisible(!insertMode_);
    control(kConfiguredLabel).setVisible(!insertMode_);
}

void CKeyAssignmentDlg::Start(const KeyRecord* record, std::uint8_t configuredKeyCode,
                              int gKeyIndex) {
    update();
    hook_.installhook(this);
    hook_.enablehook(1);
    lastReport_.reset();
    control(kConfiguredKey)
        .SetText(gKeyIndex >= 0 ? QStringLiteral("G%1").arg(gKeyIndex + 1)
                                : qText(context_.keyNames.keyCodeName(configuredKeyCode)),
                 0);
    capturedKeyCode_ = 0;
    capturedVirtualKey_ = 0;
    beforeControl_.reset();
    // A key that already sends another key starts with that one.
    if (record && record->function == fn::SingleKey)
        capturedKeyCode_ = record->events[0].code;
    ShowCaptured();
}

void CKeyAssignmentDlg::ShowCaptured() {
    control(kKey).SetText(
        capturedKeyCode_ == 0 ? QString() : qText(context_.keyNames.keyCodeName(capturedKeyCode_)),
        0);
}

int CKeyAssignmentDlg::DoModal() {
    return exec() == kConfirmed ? kConfirmed : kCancelled;
}

std::int64_t CKeyAssignmentDlg::windowMessage(std::uint32_t message, std::int64_t wParam,
                                              std::int64_t lParam) {
    if (message == kHookReportMessage) {
        OnHookReport(wParam, lParam);
        return 0;
    }
    if (message == msg::kCommand) {
        const int id = clickedControl(wParam, lParam);
        if (id == kOk)
            Finish(true);
        else if (id == kCancel)
            Finish(false);
    }
    // Anything else (a drag-and-drop hover report among them) means nothing here.
    return 0;
}

void CKeyAssignmentDlg::OnHookReport(std::int64_t wParam, std::int64_t lParam) {
    const std::pair report{wParam, lParam};
    // A held key repeats its report.
    if (lastReport_ == report)
        return;
    if (std::ranges::find(kMediaKeys, static_cast<std::uint32_t>(wParam)) != kMediaKeys.end())
        return;
    lastReport_ = report;
    const bool controlKey = std::ranges::find(kControlKeys, wParam) != kControlKeys.end();
    if ((lParam & kHookReleaseBit) != 0) {
        if (controlKey)
            beforeControl_.reset();
        return;
    }
    // Every key pressed alone is captured, Escape and Enter too; with Ctrl
    // held, Enter and Escape answer the dialog and the Ctrl is not captured.
    if (beforeControl_ && (wParam == kEnterKey || wParam == kEscapeKey)) {
        std::tie(capturedKeyCode_, capturedVirtualKey_) = *std::exchange(beforeControl_, {});
        ShowCaptured();
        Finish(wParam == kEnterKey);
        return;
    }
    if (controlKey && !beforeControl_)
        beforeControl_ = std::pair{capturedKeyCode_, capturedVirtualKey_};
    capturedVirtualKey_ = static_cast<std::uint8_t>(wParam);
    capturedKeyCode_ = static_cast<std::uint8_t>(
        VirtualKeyToKeyCode(capturedVirtualKey_, context_.keyNames.layout()));
    control(kKey).SetText(qText(context_.keyNames.KeyName(capturedVirtualKey_)), 0);
}

void CKeyAssignmentDlg::Finish(bool confirmed) {
    hook_.enablehook(0);
    hook_.removehook();
    if (insertMode_) {
        done(confirmed ? kConfirmed : kCancelled);
        return;
    }
    context_.editorOpen.open = false;
    if (confirmed)
        PostMessage(page_, kAssignFunctionMessage, fn::SingleKey, 0);
    hide();
}

void CKeyAssignmentDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!background_.isNull())
        painter.drawImage(0, 0, background_);
}

void CKeyAssignmentDlg::keyPressEvent(QKeyEvent* event) {
    // A captured key must never press one of the dialog's buttons.
    event->accept();
}

} // namespace vornik
