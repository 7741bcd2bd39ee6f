/*
 * Lets the user fill a fixed set of kLinkCount program links in a LinkExeList. Each choose button
 * opens a program chooser for its own slot, the pick button starts a pick that fills the first
 * empty slot, and reset empties them all. Show binds the list by pointer, and every later action
 * reads or writes it there; until Show is called, those actions do nothing. Commands arrive
 * through windowMessage, and each change to the list calls context_.steps.userChanged().
 */
#include "editors/CSyncDlg.h"

#include "base/ResourcePath.h"
#include "base/Utf16.h"
#include "controls/ButtonCommand.h"
#include "controls/ControlMessages.h"
#include "controls/CreateSkinButton.h"
#include "controls/QtText.h"
#include "controls/ReadingOrder.h"
#include "controls/SkinImage.h"
#include "controls/WindowMask.h"
#include "editors/ProgramChooser.h"
#include "markup/DescriptionFiles.h"
#include "markup/LookupText.h"

#include <QKeyEvent>
#include <QPainter>

#include <string>

namespace vornik {

namespace {

// The skin section that CreateSkinButton uses to place every button.
constexpr std::u16string_view kWindow = u"SYNC_DLG";

// Choose buttons take ids from 10 and labels ids from 20, so the two ranges stay apart only while
// kLinkCount is at most ten.
enum ControlId : int { kReset = 1, kOk, kCancel, kPick, kFirstChoose = 10, kFirstLabel = 20 };

// QRect built from two corners includes both, so the heading box is 311 by 17 pixels.
const QRect kHeadingPlace(QPoint(35, 47), QPoint(345, 63));

// The file name of a linked program: what follows its last separator of
// either kind.
QString fileNameOf(std::u16string_view path) {
    // For u"C:\\Apps\\tool.exe" this gives "tool.exe"; a path with no separator is returned whole.
    const std::size_t separator = path.find_last_of(u"/\\");
    return qText(separator == std::u16string_view::npos ? path : path.substr(separator + 1));
}

} // namespace

CSyncDlg::CSyncDlg(EditorContext context, QWidget& page)
    : QDialog(&page)
    , context_(context)
    , pick_([this](std::optional<QString> program) { Picked(std::move(program)); }) {
    // A dialog would be a window of its own; this one lies on the page.
    setWindowFlags(Qt::Widget);
    setObjectName(QStringLiteral("SYNC_DLG"));
    setWindowTitle(QStringLiteral("KEY_ASSIGNMENT"));
    Build();
    // Starts hidden; Show binds the links and fills the labels but does not make the dialog
    // visible.
    hide();
}

CSyncDlg::~CSyncDlg() = default;

void CSyncDlg::Build() {
    MarkupDoc& skins = context_.skins;
    const std::filesystem::path& folder = context_.documents.folder;
    const auto image = [&](std::u16string_view window, std::u16string_view key) {
        return LoadSkinImage(folder / kPageImageFolder,
                             utf16ToUtf8(LookupText(skins, window, key)));
    };
    background_ = image(u"SYNC", u"MAIN_NORMAL");
    // If the background fails to load, the dialog keeps its current size.
    if (!background_.isNull())
        resize(background_.size());
    // The mask name is looked up under KEY_ASSIGNMENT, not SYNC; the path found by findResource is
    // used when there is one, otherwise the plain path under the folder.
    const std::string maskName = std::string(kPageImageFolder) +
                                 utf16ToUtf8(LookupText(skins, u"KEY_ASSIGNMENT", u"MAIN_MASK"));
    SetMaskRegion(*this, findResource(folder, maskName).value_or(folder / maskName));

    MarkupDoc& strings = skinStrings(context_.documents);
    heading_ = qText(LookupText(strings, u"SYNC", u"SYNC1"));

    // The background serves as both the normal look and the disabled look.
    const SkinButtonContext looks{background_, image(u"SYNC", u"MAIN_OVER"),
                                  image(u"SYNC", u"MAIN_DOWN"), background_};
    const auto make = [&](int id, const std::u16string& element) -> CBitmapBtn& {
        auto& button = controls_[id];
        button = std::make_unique<CBitmapBtn>(context_.documents, this);
        button->setObjectName(qText(element));
        CreateSkinButton(context_.documents, looks, *button, kWindow, element, id);
        return *button;
    };
    make(kReset, u"BUTTON_RESET");
    make(kPick, u"BUTTON_PICK").SetText(qText(LookupText(strings, u"SYNC", u"PICK")), 0);
    make(kOk, u"BUTTON_OK").SetText(qText(LookupText(strings, u"MAIN", u"OK")), 0);
    make(kCancel, u"BUTTON_CANCEL").SetText(qText(LookupText(strings, u"MAIN", u"CANCEL")), 0);
    // Link 0 gets choose id 10 with BUTTON_SYNC_1 and label id 20 with TEXT_SYNC_1; element
    // numbers start at one.
    for (int link = 0; link < static_cast<int>(kLinkCount); ++link) {
        const std::u16string number = utf8ToUtf16(std::to_string(link + 1));
        make(kFirstChoose + link, u"BUTTON_SYNC_" + number);
        CBitmapBtn& label = make(kFirstLabel + link, u"TEXT_SYNC_" + number);
        label.setAlignment(kCaptionLeft);
        label.setTextColours(0xFFFFFF, 0xFFFFFF, 0xFFFFFF);
        // Labels let mouse events through to the widget beneath them.
        label.setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    MakeButtonsReachable(*this);
}

void CSyncDlg::Show(LinkExeList& links) {
    // The list is kept by pointer, not copied, so every edit goes straight into the caller's list.
    links_ = &links;
    FillLabels();
}

void CSyncDlg::FillLabels() {
    for (std::size_t link = 0; link < kLinkCount; ++link)
        control(kFirstLabel + static_cast<int>(link))
            .SetText(links_ ? fileNameOf(fieldText((*links_)[link])) : QString(), 0);
    // While a pick is under way, the pick button stays enabled so pressing it again cancels the
    // pick; otherwise it is enabled only when some slot is empty.
    control(kPick).setEnabled(pick_.picking() || FirstEmptyLink().has_value());
}

std::optional<std::size_t> CSyncDlg::FirstEmptyLink() const {
    if (!links_)
        return std::nullopt;
    for (std::size_t link = 0; link < kLinkCount; ++link)
        if (fieldText((*links_)[link]).empty())
            return link;
    return std::nullopt;
}

void CSyncDlg::TogglePick() {
    MarkupDoc& strings = skinStrings(context_.documents);
    // A second press cancels the pick, and Picked(nullopt) restores the button and heading.
    if (pick_.picking()) {
        pick_.cancel();
        Picked(std::nullopt);
        return;
    }
    // Nothing changes when no slot is empty or the pick does not start.
    if (!FirstEmptyLink() || !pick_.start())
        return;
    control(kPick).SetCheck(true);
    // The heading tells the user how to pick, depending on the way the pick is made.
    heading_ = qText(
        LookupText(strings, u"SYNC",
                   pick_.way() == ProgramPick::Way::ClickWindow ? u"PICK_CLICK" : u"PICK_SWITCH"));
    update();
}

void CSyncDlg::Picked(std::optional<QString> program) {
    control(kPick).SetCheck(false);
    heading_ = qText(LookupText(skinStrings(context_.documents), u"SYNC", u"SYNC1"));
    update();
    // The empty slot is found when the result arrives, not when the pick started.
    const auto link = FirstEmptyLink();
    // The result is dropped when the pick was cancelled, when no slot is free, or when the path
    // has kPathUnits or more UTF-16 units.
    if (!program || !link || static_cast<std::size_t>(program->size()) >= kPathUnits)
        return;
    setFieldText((*links_)[*link], program->toStdU16String());
    FillLabels();
    context_.steps.userChanged();
}

std::int64_t CSyncDlg::windowMessage(std::uint32_t message, std::int64_t wParam,
                                     std::int64_t lParam) {
    // Anything else (a drag-and-drop hover report among them) means nothing here.
    if (message != msg::kCommand)
        return 0;
    const int id = clickedControl(wParam, lParam);
    // For example, id 12 chooses link 2, the third slot.
    if (id >= kFirstChoose && id < kFirstChoose + static_cast<int>(kLinkCount)) {
        ChooseProgram(static_cast<std::size_t>(id - kFirstChoose));
    } else if (id == kReset && links_) {
        *links_ = {};
        FillLabels();
        context_.steps.userChanged();
    } else if (id == kPick) {
        TogglePick();
    } else if (id == kOk || id == kCancel) {
        // OK and Cancel both only close, because every change was already written into the list
        // when it was made.
        Close();
    }
    return 0;
}

void CSyncDlg::ChooseProgram(std::size_t link) {
    if (!links_)
        return;
    const std::optional<QString> program = vornik::ChooseProgram(this, ProgramUse::Link);
    if (!program)
        return;
    // The chosen program replaces the slot whether or not it was filled.
    setFieldText((*links_)[link], program->toStdU16String());
    FillLabels();
    context_.steps.userChanged();
}

void CSyncDlg::Close() {
    // A pick under way is cancelled, and its button and heading are reset before the dialog hides.
    if (pick_.picking()) {
        pick_.cancel();
        Picked(std::nullopt);
    }
    // Clears the shared flag that marks an editor as open.
    context_.editorOpen.open = false;
    hide();
}

void CSyncDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!background_.isNull())
        painter.drawImage(0, 0, background_);
    // The heading is drawn in 15-pixel medium Tahoma, light grey.
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(15);
    font.setWeight(QFont::Medium);
    painter.setFont(font);
    painter.setPen(QColor(191, 191, 191));
    painter.drawText(kHeadingPlace, Qt::AlignLeft | Qt::AlignVCenter, heading_);
}

bool CSyncDlg::focusNextPrevChild(bool next) {
    // Tab goes round the dialog's own controls, not on to the page under it.
    return isVisible() ? MoveFocusInReadingOrder(*this, next) : QDialog::focusNextPrevChild(next);
}

void CSyncDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        // Escape ends a pick under way, else closes the dialog as Cancel does.
        event->accept();
        if (pick_.picking()) {
            pick_.cancel();
            Picked(std::nullopt);
        } else {
            Close();
        }
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter presses only the focused button; it closes nothing.
        event->accept();
        return;
    default:
        // Other keys get the dialog's default handling.
        QDialog::keyPressEvent(event);
    }
}

} // namespace vornik
