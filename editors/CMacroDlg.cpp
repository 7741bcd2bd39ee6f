/*
 * The macro editor: it builds its skinned controls from the tables below, shows the macro held by
 * the editing state as one list line per event, and turns button commands into edits of that
 * state. Each edit made by the user goes through Edited, which stores a before and after copy in
 * the history so the undo and redo shortcuts can step between them. Recording installs the
 * keyboard and mouse hook with this window as receiver; hook reports arrive through windowMessage,
 * go to the editing state, and each stored event appends one list line. While recording, most
 * controls are disabled and the page is told to lock its frame buttons. OK writes the typed name
 * and repeat into the macro and posts the page a message to assign it.
 */
#include "editors/CMacroDlg.h"

#include "base/Utf16.h"
#include "controls/ButtonCommand.h"
#include "controls/CSkinScrollWnd.h"
#include "controls/CWarningDlg.h"
#include "controls/ControlMessages.h"
#include "controls/CreateSkinButton.h"
#include "controls/HistoryShortcuts.h"
#include "controls/QtText.h"
#include "controls/ReadingOrder.h"
#include "controls/SkinImage.h"
#include "editors/CKeyAssignmentDlg.h"
#include "editors/CMacroListBox.h"
#include "keys/FunctionCodes.h"
#include "keys/MacroEventName.h"
#include "keys/MacroEvents.h"
#include "keys/MacroFile.h"
#include "markup/ButtonDescriptor.h"
#include "markup/DescriptionFiles.h"
#include "markup/LookupText.h"

#include <QCursor>
#include <QIntValidator>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>

#include <algorithm>
#include <array>
#include <utility>

namespace vornik {

namespace {

// kWindow is the markup section looked up for images and control places; kTexts is the group every
// visible text is looked up in.
constexpr std::u16string_view kWindow = u"MACRO";
constexpr std::u16string_view kTexts = u"MACRO_STRING";

// The page's messages.
constexpr std::uint32_t kLockFrameButtons = 0x664;
// Both go to the page: kLockFrameButtons with 0 when recording starts and 1 when it ends,
// kAssignFunction with fn::Macro when OK is pressed.
constexpr std::uint32_t kAssignFunction = 0x665;

// Warning kinds the editor shows, and the answer that agrees.
constexpr int kMacroFullWarning = 6;
// Kinds handed to CWarningDlg; kAgreed is the DoModal result that lets the full macro be written
// to its file.
constexpr int kDelayOutOfRangeWarning = 7;
constexpr int kAgreed = 1;

// ClampEdits runs this long after an edit box reports a key-up; the timer stops itself when it
// fires, so each start clamps once.
constexpr std::chrono::milliseconds kEditSettle{500};
// The period of the Insert button check, which runs only while the editor is shown.
constexpr std::chrono::milliseconds kInsertCheck{200};
// The delay Delay Set applies to the selected lines whenever the typed delay is not the chosen
// one.
constexpr std::uint16_t kStandardDelay = 25;
// The most characters that may be typed into the name box; a longer stored name lifts the limit to
// its own length.
constexpr int kMaxNameLength = 20;

// Ids run 1 to 29 in this order; kKeystroke's place matters, as Build makes toggles of exactly the
// choices at or after it. The eleven inactive labels take 100 to 110.
enum ControlId : int {
    kExit = 1,
    kOk,
    kCancel,
    kRecord,
    kStop,
    kRecordDelay,
    kDefaultDelay,
    kNoDelay,
    kDelaySet,
    kRepeat,
    kRepeat2,
    kRepeat3,
    kTop,
    kBottom,
    kSelectAll,
    kSelectNone,
    kDelete,
    kCopy,
    kPaste,
    kInsertSingleKey,
    kKeystroke,
    kInsertMouse,
    kMouseSelect,
    kDelayTime,
    kMouseMove,
    kKeycap,
    kInsert,
    kStatic,
    kCycle,
    kFirstLabel = 100,
};

// An empty caption leaves the button without text; group and caption are then unused.
struct ControlEntry {
    ControlId id;
    std::u16string_view element;
    std::u16string_view group; // of the caption; empty: none
    std::u16string_view caption;
};

// Build makes one button per entry, keyed by id in controls_; kStatic and kCycle are built apart,
// from the lighting section.
constexpr std::array kControls = {
    ControlEntry{kExit, u"BUTTON_EXIT", u"", u""},
    ControlEntry{kOk, u"BUTTON_OK", u"MAIN", u"OK"},
    ControlEntry{kCancel, u"BUTTON_CANCEL", u"MAIN", u"CANCEL"},
    ControlEntry{kRecord, u"BUTTON_RECORD", u"", u""},
    ControlEntry{kStop, u"BUTTON_STOP", u"", u""},
    ControlEntry{kRecordDelay, u"BUTTON_RECORDDELAY", u"", u""},
    ControlEntry{kDefaultDelay, u"BUTTON_DEFAULTDELAY", u"", u""},
    ControlEntry{kNoDelay, u"BUTTON_NODELAY", u"", u""},
    ControlEntry{kDelaySet, u"BUTTON_DELAYSET", u"", u""},
    ControlEntry{kRepeat, u"BUTTON_REPEAT", u"", u""},
    ControlEntry{kRepeat2, u"BUTTON_REPEAT2", u"", u""},
    ControlEntry{kRepeat3, u"BUTTON_REPEAT3", u"", u""},
    ControlEntry{kTop, u"BUTTON_TOP", u"", u""},
    ControlEntry{kBottom, u"BUTTON_BOTTOM", u"", u""},
    ControlEntry{kSelectAll, u"BUTTON_SELECTALL", kTexts, u"SELECTNALL"},
    ControlEntry{kSelectNone, u"BUTTON_SELECTNONE", kTexts, u"SELECTNONE"},
    ControlEntry{kDelete, u"BUTTON_DELETE", kTexts, u"DELETE"},
    ControlEntry{kCopy, u"BUTTON_COPY", kTexts, u"COPY"},
    ControlEntry{kPaste, u"BUTTON_INSERTCOPY", kTexts, u"INSERTCOPY"},
    ControlEntry{kInsertSingleKey, u"BUTTON_INSERTSINGLEKEY", kTexts, u"INSERTSINGLEKEY"},
    ControlEntry{kKeystroke, u"BUTTON_KEYSTROKE", u"", u""},
    ControlEntry{kInsertMouse, u"BUTTON_INSERTMOUSE", u"", u""},
    ControlEntry{kMouseSelect, u"BUTTON_MOUSESELECT", u"", u""},
    ControlEntry{kDelayTime, u"BUTTON_DELAYTIME", u"", u""},
    ControlEntry{kMouseMove, u"BUTTON_MOUSEMOVE", u"", u""},
    ControlEntry{kKeycap, u"BUTTON_KEYCAP", u"", u""},
    ControlEntry{kInsert, u"BUTTON_INSERT", kTexts, u"INSERT"},
};

// Inactive labels and their texts, in this order.
constexpr std::array<std::pair<std::u16string_view, std::u16string_view>, 11> kLabels = {{
    {u"BUTTON_TXMACRO", u"MACRONAME"},
    {u"BUTTON_TXSTART", u"RECORD"},
    {u"BUTTON_TXSTOP", u"STOP"},
    {u"BUTTON_TXDELAY", u"DELAYS"},
    {u"BUTTON_TXDELAYMS", u"SELDELAY"},
    {u"BUTTON_TXIGNDELAY", u"ALLDELAY"},
    {u"BUTTON_TXDELAY25MS", u"DELAYTIMES"},
    {u"BUTTON_TXREPEAT", u"REPEAT"},
    {u"BUTTON_TXREPEAT1", u"REPEAT1"},
    {u"BUTTON_TXREPEAT2", u"REPEAT2"},
    {u"BUTTON_TXREPEAT3", u"REPEAT3"},
}};

// Texts drawn once into the background, each left-aligned in its rectangle.
struct PaintedLabel {
    std::u16string_view text;
    // Background pixel coordinates; a QRect made from two corners includes both, so the first
    // rectangle is 794 - 613 + 1 = 182 pixels wide and 19 high.
    QRect place;
};
// Drawn by DrawLabels and measured by labelsThatOverflow, with each text key looked up in the
// kTexts group.
const std::array kPaintedLabels = {
    PaintedLabel{u"DELAY_SETTING", QRect(QPoint(613, 189), QPoint(794, 207))},
    PaintedLabel{u"RECORD_DELAY", QRect(QPoint(636, 212), QPoint(817, 230))},
    PaintedLabel{u"DEFAULT_DELAY", QRect(QPoint(636, 237), QPoint(817, 255))},
    PaintedLabel{u"MS", QRect(QPoint(763, 237), QPoint(803, 255))},
    PaintedLabel{u"NO_DELAY", QRect(QPoint(636, 261), QPoint(817, 279))},
    PaintedLabel{u"INSERT_EVENT", QRect(QPoint(840, 146), QPoint(1021, 164))},
    PaintedLabel{u"KEY_STROKE", QRect(QPoint(860, 170), QPoint(1041, 188))},
    PaintedLabel{u"MOUSE_BUTTON", QRect(QPoint(860, 194), QPoint(1041, 212))},
    PaintedLabel{u"DELAY_TIME", QRect(QPoint(860, 218), QPoint(1041, 236))},
    PaintedLabel{u"MS", QRect(QPoint(978, 218), QPoint(1159, 236))},
    PaintedLabel{u"MOUSE_MOVEMENT", QRect(QPoint(860, 241), QPoint(1041, 259))},
    PaintedLabel{u"X", QRect(QPoint(860, 262), QPoint(872, 280))},
    PaintedLabel{u"Y", QRect(QPoint(916, 262), QPoint(928, 280))},
};

// One font for drawing and measuring, so labelsThatOverflow measures exactly what DrawLabels
// paints.
QFont paintedLabelFont() {
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(15);
    font.setWeight(QFont::Black);
    return font;
}

// What a screen reader calls the controls whose words are painted beside
// them: a control's object name and its text of the editor's group (the
// event list's, of the ACCESS group).
constexpr std::array<std::pair<std::u16string_view, std::u16string_view>, 17> kSpokenNames = {{
    {u"BUTTON_RECORD", u"RECORD"},
    {u"BUTTON_STOP", u"STOP"},
    {u"BUTTON_RECORDDELAY", u"RECORD_DELAY"},
    {u"BUTTON_DEFAULTDELAY", u"DEFAULT_DELAY"},
    {u"BUTTON_NODELAY", u"NO_DELAY"},
    {u"BUTTON_REPEAT", u"REPEAT1"},
    {u"BUTTON_REPEAT2", u"REPEAT2"},
    {u"BUTTON_REPEAT3", u"REPEAT3"},
    {u"BUTTON_KEYSTROKE", u"KEY_STROKE"},
    {u"BUTTON_KEYCAP", u"KEY_STROKE"},
    {u"BUTTON_INSERTMOUSE", u"MOUSE_BUTTON"},
    {u"BUTTON_MOUSESELECT", u"MOUSE_BUTTON"},
    {u"BUTTON_DELAYTIME", u"DELAY_TIME"},
    {u"BUTTON_MOUSEMOVE", u"MOUSE_MOVEMENT"},
    {u"EDIT_MACRONAME", u"MACRONAME"},
    {u"EDIT_DEFAULTDELAY", u"DEFAULT_DELAY"},
    {u"EDIT_REPEAT", u"REPEAT1"},
}};

// The icons of the list lines, by the value each line carries.
enum LineIcon : std::int64_t {
    // AppendItem stores one of these with each list line; drawIcon gets the same value back to
    // choose its picture.
    kMouseReleaseIcon = 4020,
    kMousePressIcon = 4021,
    kMoveXIcon = 4022,
    kMoveYIcon = 4023,
    kKeyPressIcon = 4024,
    kKeyReleaseIcon = 4025,
};

bool isMouseButton(std::uint8_t code) {
    return code == kLeftButtonCode || code == kRightButtonCode || code == kMiddleButtonCode;
}

// Treats every code from kMovePositiveYCode to kMovePositiveXCode as a movement.
bool isMovement(std::uint8_t code) {
    return code >= kMovePositiveYCode && code <= kMovePositiveXCode;
}

// Movements are tested first, then the three mouse buttons; every other code gets a key icon by
// its press or release.
LineIcon iconOf(const MacroEvent& event) {
    if (event.code == kMoveNegativeXCode || event.code == kMovePositiveXCode)
        return kMoveXIcon;
    if (event.code == kMovePositiveYCode || event.code == kMoveNegativeYCode)
        return kMoveYIcon;
    if (isMouseButton(event.code))
        return event.isPress() ? kMousePressIcon : kMouseReleaseIcon;
    return event.isPress() ? kKeyPressIcon : kKeyReleaseIcon;
}

// A small arrow down for a press, up for a release; a dot pair for movements.
QImage drawIcon(std::int64_t value) {
    // A square of the list's icon size on black; the shapes below are drawn at fixed pixel
    // positions.
    QImage icon(CListBoxEx::kIconSize, CListBoxEx::kIconSize, QImage::Format_RGB32);
    icon.fill(Qt::black);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing);
    // Mouse button lines are violet; key lines and movement dots share the blue.
    const bool mouse = value == kMousePressIcon || value == kMouseReleaseIcon;
    painter.setPen(Qt::NoPen);
    painter.setBrush(mouse ? QColor(0x8c, 0x5c, 0xff) : QColor(0x00, 0xb8, 0xff));
    QPainterPath arrow;
    // A press: base across y 4, tip at y 10, pointing down.
    if (value == kKeyPressIcon || value == kMousePressIcon) {
        arrow.moveTo(2, 4);
        arrow.lineTo(11, 4);
        arrow.lineTo(6.5, 10);
    } else if (value == kKeyReleaseIcon || value == kMouseReleaseIcon) {
        // A release: base across y 9, tip at y 3, pointing up.
        arrow.moveTo(2, 9);
        arrow.lineTo(11, 9);
        arrow.lineTo(6.5, 3);
    } else {
        // Movement icons get a 5 pixel dot.
        arrow.addEllipse(QRectF(4, 4, 5, 5));
    }
    painter.drawPath(arrow);
    return icon;
}

} // namespace

// Starts hidden with the default macro shown. hook_ reads keyboard and mouse for recording;
// keyHook_ is the keyboard-only binding, which Record disables.
CMacroDlg::CMacroDlg(EditorContext context, QWidget& page, Clock& clock, TimerFactory& timers)
    : QWidget(&page, Qt::Tool | Qt::FramelessWindowHint)
    , context_(context)
    , page_(&page)
    , editing_(context.keyNames, clock)
    , hook_(context.documents.folder, HookBinding::Entries::KeyboardAndMouse)
    , keyHook_(context.documents.folder, HookBinding::Entries::Keyboard) {
    setObjectName(QStringLiteral("VORNIK_Macro_Dlg"));
    setWindowTitle(QStringLiteral("VORNIK_Macro_Dlg"));
    // Build comes first: Refresh and the timers' callbacks use the list and edit boxes it creates.
    Build();
    editTimer_ = timers.create([this] {
        editTimer_->stop();
        ClampEdits();
    });
    // Its callback does not stop it; showEvent starts it and hideEvent stops it.
    insertTimer_ = timers.create([this] { UpdateInsertButton(); });
    // The first action steps back through the history, the second forward.
    AddHistoryShortcuts(
        *this, [this] { StepDraft(false); }, [this] { StepDraft(true); });
    AddRecordingShortcuts();
    Refresh();
    hide();
}

// Hooks are only up while recording; EndRecording removes them otherwise. As there, each is
// disabled before it is removed.
CMacroDlg::~CMacroDlg() {
    if (editing_.recording()) {
        hook_.enablehook(0);
        hook_.enablemousehook(0);
        hook_.removemousehook();
        hook_.removehook();
    }
}

void CMacroDlg::AddRecordingShortcuts() {
    // Record and Stop from the keyboard. Recording takes every key the hook
    // reports, these two chords aside (MacroEditing leaves them out).
    const auto add = [this](QKeyCombination keys, void (CMacroDlg::*action)()) {
        // The shortcut is a child of the editor, and WindowShortcut makes it work whenever the
        // editor's window is active.
        auto* shortcut = new QShortcut(QKeySequence(keys), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    add(Qt::ALT | Qt::Key_R, &CMacroDlg::RecordByChord);
    add(Qt::ALT | Qt::Key_S, &CMacroDlg::StopByChord);
}

// Record itself resets the recording clock before checking whether recording is already under way;
// this guard keeps a repeated chord from resetting it.
void CMacroDlg::RecordByChord() {
    if (!editing_.recording())
        Record();
}

// DropHeldAlt runs while still recording, before Stop ends it; the editing state may now differ
// from the list, so the list is rebuilt.
void CMacroDlg::StopByChord() {
    if (!editing_.recording())
        return;
    editing_.DropHeldAlt();
    Stop();
    Redisplay();
}

void CMacroDlg::Build() {
    const std::filesystem::path images = context_.documents.folder / kPageImageFolder;
    const auto image = [&](std::u16string_view key) {
        return LoadSkinImage(images, utf16ToUtf8(LookupText(context_.skins, kWindow, key)));
    };
    background_ = image(u"MAIN_NORMAL");
    over_ = image(u"MAIN_OVER");
    down_ = image(u"MAIN_DOWN");
    disable_ = image(u"MAIN_DISABLE");
    // A skin without a disabled image shows disabled controls on the normal background.
    if (disable_.isNull())
        disable_ = background_;
    // The window takes the background's size; with no background it keeps its current size.
    if (!background_.isNull())
        resize(background_.size());
    // Labels are painted into background_ before it is handed to the buttons below.
    DrawLabels();

    const SkinButtonContext looks{background_, over_, down_, disable_};
    MarkupDoc& strings = skinStrings(context_.documents);
    // Each entry gets a new button under its id, placed and imaged from the kWindow section; text
    // is set only where the entry names a caption.
    for (const ControlEntry& entry : kControls) {
        auto& button = controls_[entry.id];
        button = std::make_unique<CBitmapBtn>(context_.documents, this);
        button->setObjectName(qText(entry.element));
        CreateSkinButton(context_.documents, looks, *button, kWindow, entry.element, entry.id);
        if (!entry.caption.empty())
            button->SetText(qText(LookupText(strings, entry.group, entry.caption)), 0);
    }
    // Labels take ids 100 to 110 in table order; they let the mouse through to what lies under
    // them.
    int labelId = kFirstLabel;
    for (const auto& [element, text] : kLabels) {
        auto& label = controls_[labelId];
        label = std::make_unique<CBitmapBtn>(context_.documents, this);
        label->setObjectName(qText(element));
        CreateSkinButton(context_.documents, looks, *label, kWindow, element, labelId);
        label->setAlignment(kCaptionLeft);
        label->SetText(qText(LookupText(strings, kTexts, text)), 0);
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        ++labelId;
    }
    // Placed by the lighting editor's descriptors; they do nothing here.
    for (const auto& [id, element] :
         {std::pair{kStatic, u"BUTTON_STATIC"}, std::pair{kCycle, u"BUTTON_CYCLE"}}) {
        auto& button = controls_[id];
        button = std::make_unique<CBitmapBtn>(context_.documents, this);
        CreateSkinButton(context_.documents, looks, *button, u"LIGHTING", element, id);
        // Pictures only: no stop of Tab, nothing for a screen reader to press.
        button->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Only kKeystroke and the ids after it become toggles: kRecordDelay (6) stays a plain button,
    // kDelayTime (24) toggles. The delay and repeat choices get their checks from ChooseDelay and
    // ChooseRepeat.
    for (const int choice : {kRecordDelay, kDefaultDelay, kNoDelay, kRepeat, kRepeat2, kRepeat3,
                             kKeystroke, kInsertMouse, kDelayTime, kMouseMove})
        control(choice).setToggle(choice >= kKeystroke);
    control(kDelaySet).SetText(
        qText(LookupText(skinStrings(context_.documents), kTexts, u"DELAY_SET")), 0);
    // Starting state: the typed delay is chosen, Stop shows as checked since nothing is recording,
    // and Insert waits for UpdateInsertButton.
    control(kRecordDelay).SetCheck(true);
    control(kStop).SetCheck(true);
    control(kInsert).setEnabled(false);

    QFont font = QFont(QStringLiteral("Tahoma"));
    font.setPixelSize(14);
    // The edit boxes must exist before the screen reader names are set below, which finds them by
    // object name.
    BuildEdits(font);

    list_ = new CMacroListBox(this);
    list_->setObjectName(QStringLiteral("MACRO_DISPLAY"));
    const ButtonDescriptor place =
        parseButtonDescriptor(LookupText(context_.documents.buttons, kWindow, u"MACRO_DISPLAY"));
    // The descriptor's right and bottom lie just outside the area while QRect's corners are inside
    // it: left 10 and right 110 give a width of 100.
    list_->setGeometry(
        QRect(QPoint(place.left, place.top), QPoint(place.right - 1, place.bottom - 1)));
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The editor is a window of its own, not a drop-down the list may close.
    list_->SetKeepOpen(true);
    list_->SetIconProvider(drawIcon);
    list_->SetBackgroundBrush(QColor(0x10, 0x12, 0x17));
    SkinWndScroll(list_, LoadSkinImage(images, utf16ToUtf8(LookupText(context_.skins, u"SCROLLBAR",
                                                                      u"MAIN_NORMAL"))));
    list_->setAccessibleName(qText(LookupText(strings, u"ACCESS", u"MACRO_EVENTS")));
    // A name that matches no child is skipped.
    for (const auto& [element, text] : kSpokenNames)
        if (auto* control = findChild<QWidget*>(qText(element)))
            control->setAccessibleName(qText(LookupText(strings, kTexts, text)));
    MakeButtonsReachable(*this);
}

void CMacroDlg::BuildEdits(const QFont& font) {
    const auto make = [&](std::u16string_view element, bool digits, int length) {
        // A count takes digits; the name takes what a signed number takes
        // (no "." or "/", one "-").
        auto edit =
            digits ? std::make_unique<CClrEdit>(this, std::make_unique<QIntValidator>(0, 99999))
                   : std::make_unique<CClrEdit>(this);
        edit->setObjectName(qText(element));
        const ButtonDescriptor place =
            parseButtonDescriptor(LookupText(context_.documents.buttons, kWindow, element));
        edit->setGeometry(
            QRect(QPoint(place.left, place.top), QPoint(place.right - 1, place.bottom - 1)));
        edit->SetTextColor(0xFFFFFF);
        edit->SetBackColor(0x1D1B1A); // red 26, green 27, blue 29
        edit->setFont(font);
        edit->setMaxLength(length);
        if (digits) {
            // Count boxes start at "1", centred.
            edit->setAlignment(Qt::AlignCenter);
            edit->setText(QStringLiteral("1"));
        }
        return edit;
    };
    nameEdit_ = make(u"EDIT_MACRONAME", false, kMaxNameLength);
    // A stored name longer than may be typed stays whole until the user
    // shortens it.
    connect(nameEdit_.get(), &QLineEdit::textEdited, this, [this](const QString& text) {
        // For example, a stored 25-character name with one character deleted leaves a limit of 24;
        // once the text is under 20, the limit is 20 again.
        nameEdit_->setMaxLength(std::max<int>(kMaxNameLength, static_cast<int>(text.size())));
    });
    delayEdit_ = make(u"EDIT_DEFAULTDELAY", true, 5);
    repeatEdit_ = make(u"EDIT_REPEAT", true, 5);
}

// Paints once into background_, so the texts are part of every later repaint; without a background
// nothing is drawn.
void CMacroDlg::DrawLabels() {
    if (background_.isNull())
        return;
    QPainter painter(&background_);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(paintedLabelFont());
    painter.setPen(QColor(194, 194, 194));
    MarkupDoc& strings = skinStrings(context_.documents);
    for (const PaintedLabel& label : kPaintedLabels)
        painter.drawText(label.place, Qt::AlignLeft | Qt::AlignVCenter,
                         qText(LookupText(strings, kTexts, label.text)));
}

// Returns the texts that would run past their room. Room starts at the rectangle's right edge and
// shrinks to one pixel left of any visible direct child that starts right of the label's left edge
// and overlaps its rows. For example, a text 140 wide at left 636 ends at 776; a control at x 763
// leaves room to 762, so that text is listed.
QStringList CMacroDlg::labelsThatOverflow() {
    const QFontMetrics metrics(paintedLabelFont());
    MarkupDoc& strings = skinStrings(context_.documents);
    QStringList cut;
    for (const PaintedLabel& label : kPaintedLabels) {
        // A label has its rectangle, up to the next control on its line.
        int room = label.place.right();
        for (const QWidget* control : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (control->isVisibleTo(this) && !control->geometry().isEmpty() &&
                control->x() > label.place.left() &&
                control->geometry().top() <= label.place.bottom() &&
                control->geometry().bottom() >= label.place.top())
                room = std::min(room, control->x() - 1);
        const QString text = qText(LookupText(strings, kTexts, label.text));
        if (label.place.left() + metrics.horizontalAdvance(text) > room)
            cut << text;
    }
    return cut;
}

// Clearing the history keeps undo from stepping back into the macro that was loaded before.
void CMacroDlg::LoadMacro(const MacroData& macro) {
    editing_.LoadMacro(macro);
    history_.clear();
}

// Copies the whole macro before the edit and records that copy together with the macro as the edit
// left it, as one step.
template <typename Edit> void CMacroDlg::Edited(Edit&& edit) {
    const MacroData before = editing_.macro();
    std::forward<Edit>(edit)();
    history_.record(before, editing_.macro());
}

// Undo and redo change the macro in place and report whether they moved; nothing steps while
// recording.
void CMacroDlg::StepDraft(bool forward) {
    if (editing_.recording())
        return;
    if (forward ? history_.redo(editing_.macro()) : history_.undo(editing_.macro()))
        Refresh();
}

void CMacroDlg::Refresh() {
    Redisplay();
    MacroData& macro = editing_.macro();
    // An unnamed macro is shown as "Macro 1" with a repeat count of 1; this changes the macro
    // itself, not only the boxes.
    if (macro.name.empty()) {
        macro.name = u"Macro 1";
        macro.repeat = 1;
    }
    // Twenty characters is what may be typed; a longer stored name is shown
    // whole, or OK would rename the macro.
    const QString name = qText(macro.name);
    nameEdit_->setMaxLength(std::max<int>(kMaxNameLength, static_cast<int>(name.size())));
    nameEdit_->setText(name);
    // The two special repeat values choose the second and third option; any other value is a
    // count: a repeat of 3 checks the first option and writes "3" into the box, which keeps its
    // text for the other two.
    const int choice = macro.repeat == kRepeatUntilReleased ? kRepeat2
                       : macro.repeat == kRepeatToggle      ? kRepeat3
                                                            : kRepeat;
    for (const int id : {kRepeat, kRepeat2, kRepeat3})
        control(id).SetCheck(id == choice);
    if (choice == kRepeat)
        repeatEdit_->setText(QString::number(macro.repeat));
}

// Rebuilds every line from the macro, which drops the selection; MoveSelectedLines sets it again
// afterwards.
void CMacroDlg::Redisplay() {
    list_->clear();
    for (std::size_t i = 0; i < editing_.lineCount(); ++i)
        AddLine(i);
}

void CMacroDlg::AddLine(std::size_t position) {
    const MacroEvent& event = editing_.macro().events[position];
    QString text;
    if (isMovement(event.code)) {
        // A movement's text is its distance alone.
        text = qText(MacroEventName(event, context_.keyNames));
    } else {
        // A non-zero value is written right-aligned in ten places: 25 gives eight spaces, "25" and
        // "ms". A zero value gives mouse button lines ten spaces and key lines nothing.
        const QString value = event.value() == 0
                                  ? (isMouseButton(event.code) ? QString(10, u' ') : QString())
                                  : QStringLiteral("%1ms").arg(event.value(), 10);
        text = qText(MacroEventName(event, context_.keyNames)) + QStringLiteral("  ") + value;
    }
    list_->AppendItem(text, iconOf(event));
}

// Rows in ascending order.
std::vector<std::size_t> CMacroDlg::SelectedLines() const {
    std::vector<std::size_t> lines;
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->isSelected())
            lines.push_back(static_cast<std::size_t>(row));
    return lines;
}

std::optional<std::size_t> CMacroDlg::FocusedLine() const {
    const int row = list_->currentRow();
    if (row < 0)
        return std::nullopt;
    return static_cast<std::size_t>(row);
}

// NoUpdate moves the current row without touching the selection, which is then set afresh; rows
// outside the list have no item and are skipped.
void CMacroDlg::SelectLines(const std::vector<std::size_t>& lines,
                            std::optional<std::size_t> focused) {
    if (focused)
        list_->setCurrentRow(static_cast<int>(*focused), QItemSelectionModel::NoUpdate);
    list_->clearSelection();
    for (const std::size_t line : lines)
        if (QListWidgetItem* item = list_->item(static_cast<int>(line)))
            item->setSelected(true);
}

void CMacroDlg::MoveSelectedLines(bool up) {
    const std::vector<std::size_t> selected = SelectedLines();
    std::vector<std::size_t> moved;
    Edited([&] { moved = up ? editing_.MoveUp(selected) : editing_.MoveDown(selected); });
    // The focus moves with its line; a focus outside the selection goes to
    // the first moved line.
    std::optional<std::size_t> focused;
    if (!moved.empty())
        focused = moved.front();
    if (const auto line = FocusedLine()) {
        const auto at = std::ranges::find(selected, *line);
        if (at != selected.end())
            focused = moved[static_cast<std::size_t>(at - selected.begin())];
    }
    Redisplay();
    SelectLines(moved, focused);
}

void CMacroDlg::Paste() {
    // After the focused line, or after the last one when more or fewer
    // than one line is selected; without a focused line nothing goes in
    // (an empty macro takes the clipboard whole all the same).
    std::optional<std::size_t> after = FocusedLine();
    if (after && SelectedLines().size() != 1)
        after = static_cast<std::size_t>(list_->count() - 1);
    bool pasted = false;
    Edited([&] { pasted = editing_.Paste(after); });
    if (pasted)
        Redisplay();
}

// Always answers 0, whatever the message.
std::int64_t CMacroDlg::windowMessage(std::uint32_t message, std::int64_t wParam,
                                      std::int64_t lParam) {
    if (message == kHookReportMessage) {
        OnHookReport(wParam, lParam);
    } else if (message == msg::kCommand) {
        OnCommand(clickedControl(wParam, lParam));
    } else if (message == msg::kEditKeyUp) {
        // Each key released in an edit box restarts the settle timer.
        editTimer_->start(kEditSettle);
    }
    // Anything else (a hook's notice 0x470 among them) means nothing here.
    return 0;
}

// Ids with no case, the labels among them, do nothing here.
void CMacroDlg::OnCommand(int id) {
    switch (id) {
    case kRecord:
        Record();
        break;
    case kStop:
        Stop();
        break;
    case kRecordDelay:
    case kDefaultDelay:
    case kNoDelay:
        ChooseDelay(id);
        break;
    case kDelaySet:
        SetDelay();
        break;
    case kRepeat:
    case kRepeat2:
    case kRepeat3:
        ChooseRepeat(id);
        break;
    case kTop:
    case kBottom:
        MoveSelectedLines(id == kTop);
        break;
    case kSelectAll:
        list_->selectAll();
        break;
    case kSelectNone:
        list_->clearSelection();
        break;
    case kDelete:
        Edited([this] { editing_.Delete(SelectedLines()); });
        Redisplay();
        break;
    case kCopy:
        // Copy does not change the macro, so it is kept out of the history.
        editing_.Copy(SelectedLines());
        break;
    case kPaste:
        Paste();
        break;
    case kInsertSingleKey:
        InsertKeyStroke();
        break;
    case kOk:
        Confirm();
        break;
    case kCancel:
    case kExit:
        Close();
        break;
    default:
        break;
    }
}

// The name is read first, and the clock is reset before the recording check, so Record pressed
// during a recording only resets the clock.
void CMacroDlg::Record() {
    const QString name = nameEdit_->text();
    editing_.ResetRecordingClock();
    if (editing_.recording())
        return;
    // keyHook_ is disabled even when the missing name stops recording below.
    keyHook_.enablehook(0);
    // Recording needs a name; without one the macro stays as it is.
    if (name.isEmpty())
        return;
    // A copy of the macro before recording; EndRecording records the whole recording as one
    // history step from it.
    beforeRecording_ = editing_.macro();
    editing_.StartRecording();
    editing_.macro().name = name.toStdU16String();
    control(kRecord).SetCheck(true);
    control(kStop).SetCheck(false);
    EnableRecordingLocks(false);
    PostMessage(page_, kLockFrameButtons, 0, 0);
    // The list starts empty; each stored report appends one line.
    list_->clear();
    list_->setFocus();
    // Hooks are installed with this window as receiver before they are enabled; their reports come
    // back through windowMessage.
    hook_.installhook(this);
    hook_.installmousehook(this);
    hook_.enablehook(1);
    hook_.enablemousehook(1);
}

// StopRecording is called either way, but only an actual recording unlocks the controls and takes
// the hooks down.
void CMacroDlg::Stop() {
    if (!editing_.recording()) {
        editing_.StopRecording();
        return;
    }
    editing_.StopRecording();
    EndRecording();
}

void CMacroDlg::EndRecording() {
    // std::exchange empties the copy, so a second EndRecording records no further step.
    if (beforeRecording_)
        history_.record(*std::exchange(beforeRecording_, std::nullopt), editing_.macro());
    control(kRecord).SetCheck(false);
    control(kStop).SetCheck(true);
    EnableRecordingLocks(true);
    PostMessage(page_, kLockFrameButtons, 1, 0);
    hook_.enablehook(0);
    hook_.enablemousehook(0);
    hook_.removemousehook();
    hook_.removehook();
}

// Record and Stop are not in either list and stay usable while recording.
void CMacroDlg::EnableRecordingLocks(bool enable) {
    // The editing commands wait too: they would move lines under the
    // recording, and the single-key dialog would take its keyboard hook.
    for (const int id : {kTop, kBottom, kRecordDelay, kDefaultDelay, kNoDelay, kOk, kCancel, kExit,
                         kDelaySet, kDelete, kCopy, kPaste, kInsertSingleKey})
        control(id).setEnabled(enable);
    for (CClrEdit* edit : {nameEdit_.get(), delayEdit_.get(), repeatEdit_.get()})
        edit->setEnabled(enable);
    // After recording, the delay box is usable only while the typed delay is the chosen one.
    if (enable)
        delayEdit_->setEnabled(control(kRecordDelay).isChecked());
}

// Maps the global cursor position into Stop's own coordinates; the answer goes to the editing
// state with every hook report.
bool CMacroDlg::PointerOnStop() const {
    const CBitmapBtn& stop = *controls_.at(kStop);
    return stop.rect().contains(stop.mapFromGlobal(QCursor::pos()));
}

void CMacroDlg::OnHookReport(std::int64_t wParam, std::int64_t lParam) {
    // A stored event lands at this index, the old line count, so only that one line is appended.
    const std::size_t before = editing_.lineCount();
    switch (editing_.OnHookReport(wParam, lParam, PointerOnStop())) {
    case MacroEditing::Report::Stored:
        AddLine(before);
        // Keeps the newest line current without changing the selection.
        list_->setCurrentRow(list_->count() - 1, QItemSelectionModel::NoUpdate);
        break;
    case MacroEditing::Report::LimitReached: {
        // Recording is ended before the modal warning, so the hooks are gone while it is open.
        EndRecording();
        CWarningDlg warning(
            context_.documents,
            WarningSkin{context_.skins, context_.documents.folder / kPageWarningImageFolder}, this,
            {}, {}, kMacroFullWarning);
        const QString name = nameEdit_->text();
        // When the user agrees and the name box is not empty, a copy of the macro is written under
        // that name; when macroFilePath gives no path, nothing is written.
        if (warning.DoModal() == kAgreed && !name.isEmpty()) {
            MacroData macro = editing_.macro();
            macro.name = name.toStdU16String();
            if (const auto file = macroFilePath(context_.dataFolder, macro.name))
                WriteMacroFile(*file, macro);
        }
        break;
    }
    case MacroEditing::Report::StopAsked:
        Stop();
        Redisplay();
        break;
    case MacroEditing::Report::Ignored:
        // A chord of the editor's may have taken its Alt back out.
        if (editing_.lineCount() != static_cast<std::size_t>(list_->count()))
            Redisplay();
        break;
    }
}

// The delay box is usable only for the typed delay.
void CMacroDlg::ChooseDelay(int id) {
    for (const int choice : {kRecordDelay, kDefaultDelay, kNoDelay})
        control(choice).SetCheck(choice == id);
    delayEdit_->setEnabled(id == kRecordDelay);
}

// A typed delay must be a whole number from 1 to MacroEvent::kMaxValue; "0", for instance, shows
// the warning and leaves the macro unchanged.
void CMacroDlg::SetDelay() {
    int value = kStandardDelay;
    if (control(kRecordDelay).isChecked()) {
        bool number = false;
        value = delayEdit_->text().toInt(&number);
        if (!number || value < 1 || value > MacroEvent::kMaxValue) {
            CWarningDlg warning(
                context_.documents,
                WarningSkin{context_.skins, context_.documents.folder / kPageWarningImageFolder},
                this, {}, {}, kDelayOutOfRangeWarning);
            warning.DoModal();
            return;
        }
    }
    Edited([&] { editing_.SetDelay(SelectedLines(), static_cast<std::uint16_t>(value)); });
    Redisplay();
}

// The count is clamped to 1 to kMaxRepeatCount; a box that holds no number reads as 0 and becomes
// 1.
void CMacroDlg::ChooseRepeat(int id) {
    for (const int choice : {kRepeat, kRepeat2, kRepeat3})
        control(choice).SetCheck(choice == id);
    Edited([&] {
        MacroData& macro = editing_.macro();
        if (id == kRepeat)
            macro.repeat = static_cast<std::uint16_t>(
                std::clamp(repeatEdit_->text().toInt(), 1, int{kMaxRepeatCount}));
        else
            macro.repeat = id == kRepeat2 ? kRepeatUntilReleased : kRepeatToggle;
    });
}

// The number of selected lines decides whether a keystroke may go in; the key comes from the modal
// key dialog, and only its result 1 inserts it, at the focused line.
void CMacroDlg::InsertKeyStroke() {
    if (!editing_.CanInsertKeyStroke(SelectedLines().size()))
        return;
    CKeyAssignmentDlg dialog(context_, this, frameGeometry());
    if (dialog.DoModal() != 1)
        return;
    bool inserted = false;
    Edited([&] { inserted = editing_.InsertKeyStroke(FocusedLine(), dialog.capturedKeyCode()); });
    if (inserted)
        Redisplay();
}

// Clamps both boxes whichever was typed in: an empty box becomes "1", and 200000 in the delay box
// becomes MacroEvent::kMaxValue. The cursor is then put at the end.
void CMacroDlg::ClampEdits() {
    const auto clamp = [](CClrEdit& edit, int highest) {
        const int value = std::clamp(edit.text().toInt(), 1, highest);
        edit.setText(QString::number(value));
        edit.end(false);
    };
    clamp(*delayEdit_, MacroEvent::kMaxValue);
    clamp(*repeatEdit_, kMaxRepeatCount);
}

// A keystroke counts only once the keycap control shows a caption.
void CMacroDlg::UpdateInsertButton() {
    const bool on = control(kInsertMouse).isChecked() || control(kDelayTime).isChecked() ||
                    control(kMouseMove).isChecked() ||
                    (control(kKeystroke).isChecked() && !control(kKeycap).caption().isEmpty());
    control(kInsert).setEnabled(on);
}

// The typed name is taken as it stands, even when empty; the repeat box is read only when the
// count option is chosen.
void CMacroDlg::Confirm() {
    MacroData& macro = editing_.macro();
    macro.name = nameEdit_->text().toStdU16String();
    if (control(kRepeat).isChecked())
        macro.repeat = static_cast<std::uint16_t>(
            std::clamp(repeatEdit_->text().toInt(), 1, int{kMaxRepeatCount}));
    PostMessage(page_, kAssignFunction, fn::Macro, 0);
    Close();
}

// Clears the open flag and hides; the macro and hooks are left as they are.
void CMacroDlg::Close() {
    context_.editorOpen.open = false;
    hide();
}

void CMacroDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!background_.isNull())
        painter.drawImage(0, 0, background_);
}

// Checks Insert at once, then every 200 ms while shown.
void CMacroDlg::showEvent(QShowEvent* event) {
    UpdateInsertButton();
    insertTimer_->start(kInsertCheck);
    QWidget::showEvent(event);
}

void CMacroDlg::hideEvent(QHideEvent* event) {
    insertTimer_->stop();
    QWidget::hideEvent(event);
}

bool CMacroDlg::focusNextPrevChild(bool next) {
    // Tab moves through the controls in reading order while the editor is visible.
    return isVisible() ? MoveFocusInReadingOrder(*this, next) : QWidget::focusNextPrevChild(next);
}

void CMacroDlg::keyPressEvent(QKeyEvent* event) {
    // Escape closes the editor as Cancel does, and as Cancel not while
    // recording (which takes every key). Enter presses only the focused button.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
        control(kCancel).isEnabled()) {
        event->accept();
        Close();
        return;
    }
    // Enter and Escape not handled above are taken here and go no further: Escape with modifiers,
    // or while Cancel is disabled.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
        event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vornik
