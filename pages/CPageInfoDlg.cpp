/*
 * A Qt widget that is a keyboard settings page: it builds skinned buttons from description files,
 * shows one profile's keys, linked programs and lighting, and opens the key assignment, macro,
 * linked programs and lighting editors. Three profile blocks work together: working_ holds the
 * edits, saved_ holds what was last loaded or written, and scratch_ holds a fresh read from disk
 * used for comparing, restoring and writing. Clicks reach OnCommand through windowMessage, and
 * service messages reach OnPageMessage. Each edit is recorded in history_ per profile, which is
 * rebased whenever the working profile is reloaded or changed from outside. Save writes the
 * settings and profile file, then asks the service to upload.
 */
#include "pages/CPageInfoDlg.h"

#include "base/Clock.h"
#include "base/Utf16.h"
#include "base/WindowMessages.h"
#include "config/ProfileDefaultValues.h"
#include "config/ProfileDefaults.h"
#include "config/ProfileFiles.h"
#include "config/Settings.h"
#include "controls/ButtonCommand.h"
#include "controls/CWarningDlg.h"
#include "controls/ControlMessages.h"
#include "controls/CreateSkinButton.h"
#include "controls/DialogKeys.h"
#include "controls/HistoryShortcuts.h"
#include "controls/MaskOutline.h"
#include "controls/QtText.h"
#include "controls/ReadingOrder.h"
#include "controls/ReceiverBusWindow.h"
#include "controls/WindowMask.h"
#include "editors/CKeyAssignmentDlg.h"
#include "editors/CLightingDlg.h"
#include "editors/CMacroDlg.h"
#include "editors/CSyncDlg.h"
#include "editors/ProgramChooser.h"
#include "keys/FunctionCodes.h"
#include "keys/KeyAssignment.h"
#include "keys/KeyCapLegends.h"
#include "keys/KeyMatrix.h"
#include "keys/KeyboardLayout.h"
#include "keys/PictureKeys.h"
#include "markup/DescriptionFiles.h"
#include "markup/LocalisedStrings.h"
#include "markup/LookupText.h"
#include "pages/PageControls.h"
#include "pages/PageExports.h"
#include "pages/PageFileDialogs.h"
#include "pages/PageMessages.h"
#include "pages/ProfileTransfer.h"
#include "pages/StepNames.h"
#include "platform/BusWindow.h"
#include "platform/Folders.h"
#include "platform/ProcessLauncher.h"
#include "platform/WindowDirectory.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace vornik {

namespace {

// Skin section of the profile tabs, and string section of every caption the page looks up by name.
constexpr std::u16string_view kMain = u"MAIN";
// The texts that screen readers say and the screen does not show.
constexpr std::u16string_view kAccessSection = u"ACCESS";
// Name of the suite program that StartTrayProgram launches when its window is not found.
constexpr char kTrayProgram[] = "glimmet";

// Warning kinds the page shows (controls/WarningKinds.h) and the answer that agrees.
constexpr int kUnsavedChangesWarning = 1;
constexpr int kResetProfileWarning = 5;
constexpr int kDisableKeyWarning = 8;
constexpr int kDefaultKeyWarning = 9;
constexpr int kWarningAgreed = 1;

// Where the single-key and linked programs dialogs open on the page, and the
// macro editor beside it.
constexpr QPoint kKeyAssignmentPlace{570, 440};
constexpr QPoint kMacroEditorPlace{517, 39};

// The function label shows a chosen program's path up to this many characters.
constexpr qsizetype kShownPathLength = 55;

} // namespace

CPageInfoDlg::CPageInfoDlg(PageLibrary& library, QWidget& holder, BusWindow* frameWindow)
    : QWidget(&holder)
    , library_(library)
    , holder_(&holder)
    , keyNames_(library.documents.folder / "table.xml", systemKeyboardLayout()) {
    setObjectName(QStringLiteral("CPageInfoDlg"));
    setWindowTitle(QString::fromLatin1(windows::kPageTitle));

    // Order matters here. The settings give working_ its profile index, the strings must be loaded
    // before the buttons look up their captions, and SelectProfile then needs the buttons it
    // checks.
    LoadSettingsBlocks();
    loadLocalisedDescription(library_.documents.strings, library_.documents.folder, "Strings.xml");
    CreateControls();
    AddHistoryShortcuts(
        *this, [this] { undoStep(); }, [this] { redoStep(); });
    SelectProfile(working_->ProfileIndex);
    control(page::kApply).setEnabled(true);
    StartTrayProgram();
    // SelectProfile switches the key buttons only when the profile changes, and here the profile
    // is already the loaded index. So for profile 0 the keys have to be disabled and the labels
    // blanked here.
    if (working_->ProfileIndex == 0) {
        EnableKeyButtons(false);
        ClearLabels();
    }
    // The service's messages reach the page only once it is built: an
    // "error" box while the skin loads runs a nested event loop.
    if (frameWindow)
        busWindow_ = std::make_unique<ReceiverBusWindow>(
            *frameWindow, QString::fromLatin1(windows::kPageTitle), *this);
    // Key legends and names follow the system layout, and OnLayoutChanged redraws them when it
    // changes.
    layoutWatch_ = std::make_unique<KeyboardLayoutWatch>([this] { OnLayoutChanged(); });
}

CPageInfoDlg::~CPageInfoDlg() = default;

// Every editor gets the same shared documents, skins, key names, open flag and data folder,
// together with this page.
EditorContext CPageInfoDlg::editorContext() {
    return {library_.documents,  library_.skins,      keyNames_,
            library_.editorOpen, library_.dataFolder, *this};
}

// Editors are made on first use. The key assignment, linked programs and lighting editors get this
// page as event filter, so hiding them runs eventFilter, which gives the focus back.
CKeyAssignmentDlg& CPageInfoDlg::keyAssignment() {
    if (!keyAssignment_) {
        keyAssignment_ = std::make_unique<CKeyAssignmentDlg>(editorContext(), *this);
        keyAssignment_->installEventFilter(this);
    }
    return *keyAssignment_;
}

CMacroDlg& CPageInfoDlg::macroEditor() {
    if (!macroEditor_)
        macroEditor_ = std::make_unique<CMacroDlg>(editorContext(), *this, systemClock());
    return *macroEditor_;
}

CSyncDlg& CPageInfoDlg::linkedPrograms() {
    if (!linkedPrograms_) {
        linkedPrograms_ = std::make_unique<CSyncDlg>(editorContext(), *this);
        linkedPrograms_->installEventFilter(this);
    }
    return *linkedPrograms_;
}

CLightingDlg& CPageInfoDlg::lighting() {
    if (!lighting_) {
        // The editor works on the working record for the page's whole life.
        lighting_ = std::make_unique<CLightingDlg>(editorContext(), *this);
        lighting_->Attach(working_->active);
        lighting_->installEventFilter(this);
    }
    return *lighting_;
}

void CPageInfoDlg::CloseLightingMenu() {
    if (lighting_)
        lighting_->CloseMenu();
}

// saved_ starts as a copy of working_, so nothing counts as unsaved until the first edit.
void CPageInfoDlg::LoadSettingsBlocks() {
    LoadSettings(library_.dataFolder, *working_, ConfigSide::Pages);
    *saved_ = *working_;
}

void CPageInfoDlg::CreateControls() {
    move(0, 0);
    skin_ = LoadPageSkin(library_);
    const std::optional<MaskOutline> outline = LoadMaskOutline(skin_.mask);
    if (outline)
        resize(outline->size);
    // With no outline, an empty QRegion is passed and the page keeps its size.
    SetMaskRegion(*this, outline ? outline->region : QRegion());

    const SkinButtonContext context{skin_.normal, skin_.over, skin_.down, skin_.disable};
    MarkupDoc& strings = skinStrings(library_.documents);
    // Creates a button under id, replacing any button already there. A caption is set from the
    // MAIN strings only when one is named.
    const auto make = [&](int id, std::u16string_view section, std::u16string_view element,
                          std::u16string_view caption) -> CBitmapBtn& {
        auto& button = controls_[id];
        button = std::make_unique<CBitmapBtn>(library_.documents, this);
        button->setObjectName(qText(element));
        CreateSkinButton(library_.documents, context, *button, section, element, id);
        if (!caption.empty())
            button->SetText(qText(LookupText(strings, kMain, caption)), 0);
        return *button;
    };

    // The fixed controls come first, so the lines below can reach the labels and the key function
    // buttons by id.
    for (const page::ControlEntry& entry : page::kPlainControls)
        make(entry.id, entry.section, entry.element, entry.caption);
    // The two labels only show text.
    control(page::kKeyText).setAttribute(Qt::WA_TransparentForMouseEvents);
    control(page::kFunctionText).setAttribute(Qt::WA_TransparentForMouseEvents);
    control(page::kManage).hide();
    EnableKeyFunctionButtons(false);

    // Every slot gets a button with id kFirstProfile + slot, but only the first
    // kShownProfileButtons are visible. Slot 0 is captioned PCMODE and the others PROFILE.
    for (std::size_t slot = 0; slot < kProfileSlotCount; ++slot) {
        const std::u16string element = u"BUTTON_PROFILE_" + utf8ToUtf16(std::to_string(slot));
        CBitmapBtn& button = make(page::kFirstProfile + static_cast<int>(slot), kMain, element,
                                  slot == 0 ? u"PCMODE" : u"PROFILE");
        button.setVisible(slot < page::kShownProfileButtons);
        // The tabs all read "Profile"; their number is in the picture.
        if (slot != 0)
            button.setAccessibleName(qText(FilledText(strings, kAccessSection, u"PROFILE",
                                                      utf8ToUtf16(std::to_string(slot)))));
    }
    for (std::size_t slot = 0; slot < kLinkCount; ++slot) {
        // Link elements are numbered from 1, so slot 0 uses BUTTON_SYNC1. They start disabled, and
        // RefreshLinkButtons enables those that hold a program.
        const std::u16string element = u"BUTTON_SYNC" + utf8ToUtf16(std::to_string(slot + 1));
        make(page::kFirstLink + static_cast<int>(slot), u"SYNC_PROGRAM", element, u"")
            .setEnabled(false);
    }
    // The keys are made last, so MakeKeyboardReachable sees both the controls and the keys.
    CreateKeyButtons();
    MakeKeyboardReachable();
}

void CPageInfoDlg::MakeKeyboardReachable() {
    // Tab goes through the controls in reading order; the keyboard picture
    // is one stop, inside which the arrow keys move.
    std::vector<CBitmapBtn*> stops;
    for (const auto& [id, button] : controls_) {
        // Hidden buttons, and the two labels that ignore the mouse, are not tab stops.
        if (button->isHidden() || button->testAttribute(Qt::WA_TransparentForMouseEvents))
            continue;
        button->setKeyboardReachable(true);
        stops.push_back(button.get());
    }
    for (auto& key : keys_)
        key->setKeyboardReachable(true);
    // Row first, then column: a button at y 10, x 300 comes before one at y 20, x 5.
    std::ranges::sort(stops, [](const CBitmapBtn* a, const CBitmapBtn* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    // The union of all key rectangles, hidden keys included. The first stop whose top is at or
    // below its bottom is the stop after the keys, and the stop before that one is the stop before
    // them.
    QRect picture;
    for (const auto& key : keys_)
        picture |= key->geometry();
    const auto below = std::ranges::find_if(
        stops, [&](const CBitmapBtn* stop) { return stop->y() >= picture.bottom(); });
    // With no stop on one side, that pointer stays null and SetKeysTabStop links only the other
    // side.
    beforeKeys_ = below == stops.begin() ? nullptr : *std::prev(below);
    afterKeys_ = below == stops.end() ? nullptr : *below;
    for (std::size_t i = 1; i < stops.size(); ++i)
        setTabOrder(stops[i - 1], stops[i]);
    // The picture's single tab stop starts on key 0.
    SetKeysTabStop(0);
}

void CPageInfoDlg::SetKeysTabStop(std::size_t keyIndex) {
    // Only one key takes Tab focus, so Tab leaves the picture after one stop. The other keys are
    // reached with the arrows through MoveKeyFocus.
    for (std::size_t k = 0; k < kKeyCount; ++k)
        keyButton(k).setFocusPolicy(k == keyIndex ? Qt::TabFocus : Qt::NoFocus);
    // The new stop is linked between the buttons found in MakeKeyboardReachable each time it
    // moves.
    CBitmapBtn& stop = keyButton(keyIndex);
    if (beforeKeys_)
        setTabOrder(beforeKeys_, &stop);
    if (afterKeys_)
        setTabOrder(&stop, afterKeys_);
}

// Returns false when no key has the focus, so keyPressEvent passes the arrow on. Returns true even
// when NearestThatWay finds nothing, so the arrow is taken at the edge of the picture.
bool CPageInfoDlg::MoveKeyFocus(int key) {
    const auto focused = std::ranges::find_if(
        keys_, [](const std::unique_ptr<CBitmapBtn>& k) { return k->hasFocus(); });
    if (focused == keys_.end())
        return false;
    std::vector<QWidget*> candidates;
    for (const auto& k : keys_)
        candidates.push_back(k.get());
    QWidget* best = NearestThatWay(candidates, **focused, key);
    if (!best)
        return true;
    // candidates follows the order of keys_, so the position found is the key index.
    const auto index =
        static_cast<std::size_t>(std::ranges::find(candidates, best) - candidates.begin());
    SetKeysTabStop(index);
    keyButton(index).setFocus(Qt::TabFocusReason);
    return true;
}

void CPageInfoDlg::CreateKeyButtons() {
    // The document is cleared first. It is parsed only when the file loads, and the legend colours
    // are read from it either way.
    keyboardButtons_ = MarkupDoc{};
    if (keyboardButtons_.LoadFile(skin_.keyboardButtons))
        keyboardButtons_.Parse();
    legendColours_ = readKeyLegendColours(keyboardButtons_);
    SkinButtonContext context{skin_.normal, skin_.over, skin_.down, skin_.disable};
    context.buttons = &keyboardButtons_;
    for (std::size_t k = 0; k < kKeyCount; ++k) {
        auto& button = keys_[k];
        button = std::make_unique<CBitmapBtn>(library_.documents, this);
        button->setObjectName(QStringLiteral("KEY_%1").arg(k));
        // Key elements are numbered from 1, so key 0 uses BUTTON_1, with id kFirstKey + k.
        const std::u16string element = u"BUTTON_" + utf8ToUtf16(std::to_string(k + 1));
        CreateSkinButton(library_.documents, context, *button, u"KEYBOARD", element,
                         page::kFirstKey + static_cast<int>(k));
        // The Enter key gets its own mask shape.
        if (k == kEnterKeyIndex)
            SetMaskRegion(*button, skin_.enterMask, [](QWidget&) {});
        // Absent keys are still created and only hidden, so keys_ stays indexed by key number.
        if (isAbsentKey(k))
            button->hide();
    }
}

void CPageInfoDlg::StartTrayProgram() {
    // Nothing happens when the tray's window already exists or when the program is not found.
    if (windowExists(windows::tray()))
        return;
    if (const auto program =
            findSuiteProgram(kTrayProgram, programFolder(), library_.documents.folder))
        startProgram(QString::fromStdString(program->string()));
}

// at throws std::out_of_range for an id that no button was made under.
CBitmapBtn& CPageInfoDlg::control(int id) {
    return *controls_.at(id);
}

void CPageInfoDlg::SetPreAndNextDev(const QString& previous, const QString& next) {
    previousDevice_ = previous;
    nextDevice_ = next;
    RefreshDeviceButtons();
}

void CPageInfoDlg::SelectProfile(std::size_t profile) {
    // Out-of-range slots are ignored.
    if (profile >= kProfileSlotCount)
        return;
    // The keys are switched only on a change of profile. Moving to profile 0 also drops the
    // selected key and the labels.
    if (profile != working_->ProfileIndex) {
        if (profile == 0) {
            EnableKeyButtons(false);
            ClearSelectedKey();
            ClearLabels();
        } else {
            EnableKeyButtons(true);
        }
    }
    working_->ProfileIndex = static_cast<std::uint8_t>(profile);
    // The profile is reread from its file, so edits in working_->active are dropped; OnCommand
    // checks for unsaved changes before calling this. saved_ then takes this state, so the freshly
    // read profile counts as saved.
    ReadNormalisedProfile(profile, working_->active);
    RebaseHistory();

    for (std::size_t slot = 0; slot < kProfileSlotCount; ++slot)
        control(page::kFirstProfile + static_cast<int>(slot)).SetCheck(slot == profile);
    EnableKeyFunctionButtons(false);
    RefreshPage();
    *saved_ = *working_;
    // A profile chosen on the keyboard while the lighting editor is open.
    if (lighting_ && lighting_->isVisible())
        lighting_->Refresh();
}

void CPageInfoDlg::ReadNormalisedProfile(std::size_t profile, PROFILE_DATA& data) {
    // Cleared first, so fields the file lacks do not keep an earlier profile's values. The file is
    // found by the profile's name in working_.
    ClearProfileData(data, profile, ConfigSide::Pages);
    ReadProfileFile(library_.dataFolder, fieldText(working_->profiles[profile].ProfileName), {},
                    data);
    DefaultProfileData(data, false, profile);
}

void CPageInfoDlg::Save(bool reset) {
    // The loading notice goes out before the files are written.
    windows::postToService(msg::kShowLoading, 0, 0);
    WriteSettings(library_.dataFolder, *working_);
    // imported_ is read and cleared at once. Only the first save after an import also writes the
    // lighting and tells the service about the import.
    const bool imported = std::exchange(imported_, false);
    *scratch_ = working_->active;
    const std::u16string_view name =
        fieldText(working_->profiles[working_->ProfileIndex].ProfileName);
    WriteProfileFile(library_.dataFolder, name, {}, *scratch_);
    if (imported)
        WriteProfileLighting(library_.dataFolder, name, {}, *scratch_);
    // Both flags go as 1 or 0: the first marks an import, the second a reset.
    windows::postToService(msg::kUploadProfile, imported ? 1 : 0, reset ? 1 : 0);
    *saved_ = *working_;
}

bool CPageInfoDlg::HasUnsavedChanges() {
    const std::size_t profile = working_->ProfileIndex;
    // A renamed profile is unsaved at once, without reading its file.
    if (working_->profiles[profile].ProfileName != saved_->profiles[profile].ProfileName)
        return true;
    // Only the linked programs and the key records are compared with the file, so lighting
    // differences alone do not count. The key arrays are compared byte for byte.
    ReadNormalisedProfile(profile, *scratch_);
    return working_->active.LinkExe != scratch_->LinkExe ||
           std::memcmp(working_->active.keys.data(), scratch_->keys.data(),
                       sizeof(scratch_->keys)) != 0;
}

void CPageInfoDlg::CheckUnsavedChanges() {
    if (!HasUnsavedChanges())
        return;
    // When agreed, the changes are saved. Otherwise working_ falls back to saved_ and the history
    // restarts from it.
    if (ShowWarning(kUnsavedChangesWarning) == kWarningAgreed) {
        Save(false);
    } else {
        *working_ = *saved_;
        RebaseHistory();
    }
}

void CPageInfoDlg::ResetProfile() {
    const std::size_t profile = working_->ProfileIndex;
    DefaultProfileData(working_->active, true, profile);
    working_->active.lightInfo.colour = kSlotLighting[profile].colour;
    // The step is recorded with the RESET label once the defaults are in working_. The name then
    // follows the slot number, so slot 3 becomes "Profile 3".
    RecordStep(HistoryText(skinStrings(library_.documents), u"RESET"));
    RenameProfile(utf8ToUtf16("Profile " + std::to_string(profile)));
    EnableKeyFunctionButtons(false);
    ClearSelectedKey();
    ClearLabels();
    RefreshPage();
    // Saved with the reset flag, which the upload message passes on to the service.
    Save(true);
}

void CPageInfoDlg::ExportProfile() {
    // Writes the current profile's file to the chosen path. A cancelled choice does nothing.
    if (const std::optional<QString> target = ChooseExportFile(this))
        ExportProfileFile(library_.dataFolder, working_->ProfileIndex, target->toStdString());
}

void CPageInfoDlg::ImportProfile() {
    const std::optional<QString> file = ChooseImportFile(this);
    if (!file)
        return;
    // Nothing is written until the next save, which then tells the service.
    ImportProfileFile(file->toStdString(), working_->active);
    RefreshPage();
    // Makes the next Save also write the lighting and flag the upload as an import.
    imported_ = true;
    const QString fileName = QFileInfo(*file).fileName();
    RecordStep(HistoryText(skinStrings(library_.documents), u"IMPORT", fileName.toStdU16String()));
}

void CPageInfoDlg::RenameProfile(std::u16string_view name) {
    const std::size_t profile = working_->ProfileIndex;
    const std::u16string oldName(fieldText(working_->profiles[profile].ProfileName));
    // An unchanged name does nothing, not even a file rename.
    if (name == oldName)
        return;
    // A profile whose file could not be renamed keeps its name, and the
    // save after the reset writes under it.
    if (!RenameProfileFile(library_.dataFolder, profile, oldName, name))
        return;
    // saved_ takes the new name too, so HasUnsavedChanges does not see the rename as an edit.
    setFieldText(saved_->profiles[profile].ProfileName, name);
    // The list entry as it now stands in config.ini. The rest of the working
    // block stays: it holds the edits (a reset's defaults) that the save
    // after the rename writes.
    tagPROFILE_ICONINFO& entry = working_->profiles[profile];
    // The entry is reset to defaults apart from its ID, which is the slot number, and the new
    // name.
    entry = {};
    entry.ProfileID = static_cast<std::int32_t>(profile);
    setFieldText(entry.ProfileName, name);
}

void CPageInfoDlg::AddLinkedProgram() {
    const std::optional<QString> program = ChooseProgram(this, ProgramUse::Link);
    if (!program)
        return;
    LinkExeList& links = working_->active.LinkExe;
    // The program goes into the first empty slot. When every slot is taken, it is dropped.
    const auto free =
        std::ranges::find_if(links, [](const PathText& link) { return fieldText(link).empty(); });
    if (free == links.end())
        return;
    setFieldText(*free, program->toStdU16String());
    RefreshLinkButtons();
    RecordStep();
}

void CPageInfoDlg::RemoveLinkedProgram() {
    for (std::size_t slot = 0; slot < kLinkCount; ++slot) {
        // Only the first checked slot is handled, and an empty one is left alone.
        CBitmapBtn& button = linkButton(slot);
        if (!button.isChecked())
            continue;
        PathText& link = working_->active.LinkExe[slot];
        if (fieldText(link).empty())
            return;
        link = {};
        button.SetCheck(false);
        RefreshLinkButtons();
        RecordStep();
        return;
    }
}

void CPageInfoDlg::SelectLinkSlot(std::size_t slot) {
    for (std::size_t other = 0; other < kLinkCount; ++other)
        linkButton(other).SetCheck(other == slot);
    control(page::kDeleteLink).setEnabled(true);
}

void CPageInfoDlg::ChooseLaunchProgram() {
    const std::optional<QString> program = ChooseProgram(this, ProgramUse::Launch);
    if (!program)
        return;
    // The label shows the first 55 characters of the path even when no key is selected or the
    // assignment fails.
    control(page::kFunctionText).SetText(program->left(kShownPathLength), 0);
    const std::u16string path = program->toStdU16String();
    // The key is shown again and a step recorded only when AssignFunction reports success.
    if (selectedKey_ && AssignFunction(working_->active.keys[*selectedKey_], fn::LaunchProgram,
                                       FunctionArguments::program(path))) {
        SelectKey(*selectedKey_);
        RecordStep();
    }
}

void CPageInfoDlg::OpenKeyAssignment() {
    if (!selectedKey_)
        return;
    // A key without a matrix cell is passed 0 as its matrix code.
    const std::optional<std::size_t> cell = keyCell(*selectedKey_);
    CKeyAssignmentDlg& dialog = keyAssignment();
    dialog.Start(&working_->active.keys[*selectedKey_], cell ? KeyMatrix[*cell] : 0, -1);
    dialog.move(kKeyAssignmentPlace);
    dialog.show();
    dialog.raise();
    // It takes every key through the hook: the focus stays where it is.
    library_.editorOpen.open = true;
}

void CPageInfoDlg::OpenMacroEditor() {
    if (!selectedKey_)
        return;
    CMacroDlg& editor = macroEditor();
    editor.LoadMacro(MacroData::fromRecord(working_->active.keys[*selectedKey_]));
    editor.Refresh();
    // A separate window: it stays wholly on the screen the page is on.
    QRect place(mapToGlobal(kMacroEditorPlace), editor.size());
    // Right and bottom are pulled in first and left and top last, so an editor larger than the
    // screen keeps its top-left corner on it. On a screen running from 0 to 1919, an editor at
    // left 1800 and 400 wide is moved to left 1520.
    if (const QScreen* where = screen()) {
        const QRect available = where->availableGeometry();
        place.moveRight(std::min(place.right(), available.right()));
        place.moveBottom(std::min(place.bottom(), available.bottom()));
        place.moveLeft(std::max(place.left(), available.left()));
        place.moveTop(std::max(place.top(), available.top()));
    }
    editor.move(place.topLeft());
    editor.show();
    editor.raise();
    editor.activateWindow();
    library_.editorOpen.open = true;
}

void CPageInfoDlg::OpenLinkedPrograms() {
    CSyncDlg& dialog = linkedPrograms();
    // The dialog is filled from working_'s linked programs each time it opens.
    dialog.Show(working_->active.LinkExe);
    dialog.move(kKeyAssignmentPlace);
    dialog.show();
    dialog.raise();
    TakeFocusInto(dialog);
    library_.editorOpen.open = true;
}

void CPageInfoDlg::OpenLightingEditor() {
    // What was changed without Apply last time is gone.
    working_->active.lightInfo = saved_->active.lightInfo;
    // The history restarts from the reloaded lighting.
    RebaseHistory();
    CLightingDlg& editor = lighting();
    editor.Refresh();
    editor.move(0, 0);
    editor.show();
    editor.raise();
    TakeFocusInto(editor);
    library_.editorOpen.open = true;
}

// The focus is remembered only when it lies inside this page, so eventFilter never moves it back
// to a widget outside.
void CPageInfoDlg::TakeFocusInto(QWidget& editor) {
    // The editor holds the focus without a mark; Tab then goes to its first control.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focusBeforeEditor_ = focused;
    editor.setFocus();
}

bool CPageInfoDlg::eventFilter(QObject* watched, QEvent* event) {
    // Only Hide events are handled, and they are always passed on to QWidget afterwards.
    if (event->type() != QEvent::Hide)
        return QWidget::eventFilter(watched, event);
    // The link buttons are refreshed from working_ once the linked programs dialog hides.
    if (linkedPrograms_ && watched == linkedPrograms_.get())
        RefreshLinkButtons();
    // A closing editor gives the focus back to the control that opened it.
    QWidget* focused = QApplication::focusWidget();
    auto* editor = qobject_cast<QWidget*>(watched);
    // The focus goes back only when the remembered widget is still visible, and either nothing has
    // the focus or the focus sits inside the closing editor.
    if (focusBeforeEditor_ && focusBeforeEditor_->isVisible() &&
        (!focused || (editor && editor->isAncestorOf(focused))))
        focusBeforeEditor_->setFocus(Qt::OtherFocusReason);
    return QWidget::eventFilter(watched, event);
}

int CPageInfoDlg::ShowWarning(int kind) {
    CWarningDlg warning(
        library_.documents,
        WarningSkin{library_.skins, library_.documents.folder / kPageWarningImageFolder}, this, {},
        {}, kind);
    // DoModal blocks until the warning closes. The caller compares its result with kWarningAgreed.
    return warning.DoModal();
}

void CPageInfoDlg::SelectKey(std::size_t keyIndex) {
    if (keyIndex >= kKeyCount)
        return;
    // The old key is unchecked only when another one is picked. Reselecting the same key just
    // refreshes its labels.
    if (selectedKey_ != keyIndex) {
        ClearSelectedKey();
        selectedKey_ = keyIndex;
        keyButton(keyIndex).SetCheck(true);
    }
    const KeyRecord& record = working_->active.keys[keyIndex];
    const std::u16string name = keyNames_.keyIndexName(keyIndex);
    control(page::kKeyText).SetText(qText(name), 0);
    // An unassigned key shows its own name as its function.
    const std::u16string function =
        record.function == 0
            ? name
            : AssignmentText(record, keyIndex, skinStrings(library_.documents), keyNames_);
    control(page::kFunctionText).SetText(qText(function), 0);
    RefreshKeyLook(keyIndex);
    EnableKeyFunctionButtons(true);
}

void CPageInfoDlg::EnableKeyButtons(bool enable) {
    for (auto& key : keys_)
        key->setEnabled(enable);
}

void CPageInfoDlg::EnableKeyFunctionButtons(bool enable) {
    for (const int id : page::kKeyFunctionButtons)
        control(id).setEnabled(enable);
}

void CPageInfoDlg::ClearLabels() {
    control(page::kKeyText).SetText({}, 0);
    control(page::kFunctionText).SetText({}, 0);
}

void CPageInfoDlg::ClearSelectedKey() {
    if (selectedKey_)
        keyButton(*selectedKey_).SetCheck(false);
    selectedKey_.reset();
}

void CPageInfoDlg::RefreshPage() {
    const KeyboardLayout::Held layoutNow(keyNames_.layout());
    RefreshDeviceButtons();
    for (std::size_t k = 0; k < kKeyCount; ++k)
        RefreshKeyLook(k);
    RefreshLinkButtons();
}

void CPageInfoDlg::RefreshDeviceButtons() {
    CBitmapBtn& previous = control(page::kPrevious);
    previous.SetText(previousDevice_, 0);
    previous.setEnabled(!previousDevice_.isEmpty());
    CBitmapBtn& next = control(page::kNext);
    next.SetText(nextDevice_, 0);
    next.setEnabled(!nextDevice_.isEmpty());
}

void CPageInfoDlg::RefreshKeyLook(std::size_t keyIndex) {
    // An assigned key shows its own look as its resting image.
    const std::uint8_t state = working_->active.keys[keyIndex].state;
    // State 2 shows the set look and state 1 the disabled look; any other value shows the normal
    // one. The hover, pressed and disabled looks are the same for every key.
    const SkinLook& resting = state == 2 ? skin_.set : state == 1 ? skin_.disable : skin_.normal;
    CBitmapBtn& button = keyButton(keyIndex);
    const QRect place = button.geometry();
    button.SetImages(resting, skin_.over, skin_.down, skin_.disable, place.left(), place.top(),
                     place.left() + place.width(), place.top() + place.height());
    // Legends are drawn only when colours were read from the keyboard buttons file and the key's
    // cap follows the layout.
    if (legendColours_ && legendFollowsLayout(keyIndex)) {
        const KeyLegendColours& colours = *legendColours_;
        const QColor& restingColour = state == 2   ? colours.set
                                      : state == 1 ? colours.disable
                                                   : colours.normal;
        button.setLegend(keyIndexCapLegend(keyIndex, keyNames_.layout()),
                         {restingColour, colours.over, colours.down, colours.disable});
    }
    // What a screen reader says of the key: its name and what it does now.
    MarkupDoc& strings = skinStrings(library_.documents);
    const KeyRecord& record = working_->active.keys[keyIndex];
    const std::u16string name = keyNames_.keyIndexName(keyIndex);
    std::u16string spoken = name;
    // A disabled key is read out as disabled even when it has a function.
    if (record.state == 1)
        spoken = FilledText(strings, kAccessSection, u"KEY_DISABLED", name);
    else if (record.function != 0)
        spoken = FilledText(strings, kAccessSection, u"KEY_ASSIGNED", name,
                            AssignmentText(record, keyIndex, strings, keyNames_));
    button.setAccessibleName(qText(spoken));
}

void CPageInfoDlg::OnLayoutChanged() {
    const KeyboardLayout::Held layoutNow(keyNames_.layout());
    for (std::size_t k = 0; k < kKeyCount; ++k)
        RefreshKeyLook(k);
    // Reselecting rewrites the labels with the new layout's key names. This is skipped in profile
    // 0, whose keys are disabled.
    if (selectedKey_ && working_->ProfileIndex != 0)
        SelectKey(*selectedKey_);
    if (lighting_)
        lighting_->RefreshLegends();
}

void CPageInfoDlg::RefreshLinkButtons() {
    for (std::size_t slot = 0; slot < kLinkCount; ++slot) {
        const std::u16string_view program = fieldText(working_->active.LinkExe[slot]);
        CBitmapBtn& button = linkButton(slot);
        button.SetText(qText(program), 0);
        // An empty slot is disabled, and the spoken name numbers slots from 1.
        button.setEnabled(!program.empty());
        button.setAccessibleName(qText(FilledText(skinStrings(library_.documents), kAccessSection,
                                                  u"LINK", utf8ToUtf16(std::to_string(slot + 1)))));
    }
}

void CPageInfoDlg::PostToHolder(std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
    PostMessage(holder_, message, wParam, lParam);
}

std::int64_t CPageInfoDlg::windowMessage(std::uint32_t message, std::int64_t wParam,
                                         std::int64_t lParam) {
    if (message == msg::kCommand) {
        // Only a command from a known control reaches OnCommand; id 0 is dropped.
        if (const int id = clickedControl(wParam, lParam))
            OnCommand(id);
        return 0;
    }
    return OnPageMessage(message, wParam, lParam);
}

std::int64_t CPageInfoDlg::OnPageMessage(std::uint32_t message, std::int64_t wParam,
                                         std::int64_t lParam) {
    namespace pm = page::msg;
    // light and savedLight are the same fields in the two blocks. Effect, brightness and high
    // brightness are written to both, so OpenLightingEditor, which copies the saved lighting back,
    // keeps them. The option and the default colour change only in working_. Each change rebases
    // the history, so undo does not step across it.
    LIGHT_INFO& light = working_->active.lightInfo;
    LIGHT_INFO& savedLight = saved_->active.lightInfo;
    const std::size_t current = working_->ProfileIndex;
    switch (message) {
    case pm::kSelectProfile:
        // The keyboard changed profile; telling the service back would echo.
        if (isProfileSlot(lParam) && static_cast<std::size_t>(lParam) != current)
            SelectProfile(static_cast<std::size_t>(lParam));
        return 0;
    case pm::kDeviceOption:
        WriteSettings(library_.dataFolder, *working_);
        windows::postToService(pm::kDeviceOption, wParam, lParam);
        return 0;
    case pm::kEffectChanged:
        light.effect = savedLight.effect = static_cast<std::uint8_t>(lParam);
        RebaseHistory();
        if (lighting_) {
            lighting_->SetEffect(light.effect);
            lighting_->SetColourSet(light.colourSet);
        }
        return 0;
    // Acts only for the current profile. lParam carries the key index in its low word and the keep
    // flag in its high word.
    case pm::kRestoreKey:
        if (isProfileSlot(wParam) && static_cast<std::size_t>(wParam) == current)
            RestoreKey(current, lowWord(lParam), highWord(lParam) != 0);
        return 0;
    case pm::kOptionChanged:
        light.option = static_cast<std::uint8_t>(lParam);
        RebaseHistory();
        return 0;
    case pm::kBrightnessChanged:
        light.brightness = savedLight.brightness = static_cast<std::uint8_t>(lParam);
        RebaseHistory();
        if (lighting_)
            lighting_->SetBrightness(light.brightness);
        return 0;
    // A nonzero wParam enables the three frame buttons, and zero disables them.
    case pm::kLockFrameButtons:
        for (const int id : {page::kMinimise, page::kClose, page::kApply})
            control(id).setEnabled(wParam != 0);
        return 0;
    case pm::kAssignFunction:
        AssignToSelectedKey(static_cast<std::uint32_t>(wParam), lParam);
        // The only message answered with 1.
        return 1;
    case pm::kDefaultLightColour:
        // The slot's default colour, from the same table that ResetProfile uses.
        light.colour = kSlotLighting[current].colour;
        RebaseHistory();
        return 0;
    case pm::kLightSaved:
        SaveLightSettings();
        return 0;
    // Selects the profile even when it is already current, which rereads it from its file.
    case pm::kSelectProfileLight:
        if (!isProfileSlot(lParam))
            return 0;
        SelectProfile(static_cast<std::size_t>(lParam));
        // kKeepLightValue leaves the high brightness as read. Any other value is stored in both
        // blocks, and the lighting editor is attached again.
        if (wParam != pm::kKeepLightValue) {
            light.highBrightness = savedLight.highBrightness = static_cast<std::uint32_t>(wParam);
            RebaseHistory();
            if (lighting_)
                lighting_->Attach(working_->active);
        }
        return 0;
    default:
        return 0;
    }
}

void CPageInfoDlg::AssignToSelectedKey(std::uint32_t code, std::int64_t how) {
    if (!selectedKey_)
        return;
    KeyRecord& record = working_->active.keys[*selectedKey_];
    // With kResetEvents, code 0 resets the key to its default, and any other code only empties its
    // events.
    if (how == page::msg::kResetEvents) {
        // A reset with a code keeps the function and only forgets the events.
        if (code == 0) {
            ResetToDefault(record);
        } else {
            record.eventCount = 0;
            record.events = {};
        }
    } else if (fn::isMacro(code)) {
        // A macro code takes the macro now held by the macro editor, and a single key takes the
        // key captured by the key assignment dialog. Either editor is created if it does not exist
        // yet.
        AssignFunction(record, code, FunctionArguments::macroOf(macroEditor().macro()));
    } else if (code == fn::SingleKey) {
        AssignFunction(record, code, FunctionArguments::key(keyAssignment().capturedKeyCode()));
    } else {
        AssignFunction(record, code, {});
    }
    // For every kind of assignment, the key is shown again before the step is recorded.
    SelectKey(*selectedKey_);
    RecordStep();
}

void CPageInfoDlg::RestoreKey(std::size_t profile, std::size_t keyIndex, bool keepRecord) {
    // The file is reread into scratch_, and defaults are applied to working_ without the reset
    // flag. Only when keepRecord is false and the index names a key is that one key copied back
    // from the file.
    ReadNormalisedProfile(profile, *scratch_);
    DefaultProfileData(working_->active, false, profile);
    if (!keepRecord && keyIndex < kKeyCount) {
        working_->active.keys[keyIndex] = scratch_->keys[keyIndex];
        RefreshKeyLook(keyIndex);
    }
    RebaseHistory();
}

void CPageInfoDlg::SaveLightSettings() {
    WriteSettings(library_.dataFolder, *working_);
    // Only the lighting is written here, under the current profile's name.
    WriteProfileLighting(library_.dataFolder,
                         fieldText(working_->profiles[working_->ProfileIndex].ProfileName), {},
                         working_->active);
    windows::postToService(page::msg::kLightSaved, working_->ProfileIndex, 0);
    // Once the lighting is written, a pending import no longer needs Save to write it, so
    // imported_ is cleared.
    saved_->active.lightInfo = working_->active.lightInfo;
    imported_ = false;
}

void CPageInfoDlg::OnCommand(int id) {
    // The lighting menu closes on any command, even one that is then ignored because an editor is
    // open.
    CloseLightingMenu();
    // An open editor has the page's attention.
    if (library_.editorOpen.open)
        return;
    // Key, link and profile ids form ranges starting at kFirstKey, kFirstLink and kFirstProfile,
    // so kFirstKey + 3 selects key 3.
    if (id >= page::kFirstKey && id < page::kFirstKey + static_cast<int>(kKeyCount)) {
        SelectKey(static_cast<std::size_t>(id - page::kFirstKey));
        return;
    }
    if (id >= page::kFirstLink && id < page::kFirstLink + int{kLinkCount}) {
        SelectLinkSlot(static_cast<std::size_t>(id - page::kFirstLink));
        return;
    }
    if (id >= page::kFirstProfile && id < page::kFirstProfile + int{kProfileSlotCount}) {
        const auto profile = static_cast<std::size_t>(id - page::kFirstProfile);
        // Unsaved changes are dealt with before SelectProfile rereads the file. The service is
        // then told, unlike a change that came from the keyboard.
        CheckUnsavedChanges();
        SelectProfile(profile);
        windows::postToService(msg::kSelectProfile, static_cast<std::int64_t>(profile), 0);
        return;
    }
    switch (id) {
    case page::kSetting:
        openDocument(qText(LookupText(skinStrings(library_.documents), u"LINK", u"LINK_ICON")));
        break;
    case page::kMinimise:
        if (holder_)
            holder_->window()->showMinimized();
        break;
    case page::kClose:
        // Close asks about unsaved changes. Cancel closes without asking, and OK saves first.
        CheckUnsavedChanges();
        PostToHolder(kHolderClose, 0, 0);
        break;
    case page::kCancel:
        PostToHolder(kHolderClose, 0, 0);
        break;
    case page::kOk:
        Save(false);
        PostToHolder(kHolderClose, 0, 0);
        break;
    case page::kApply:
        Save(false);
        break;
    case page::kDisable:
        if (ShowWarning(kDisableKeyWarning) == kWarningAgreed)
            AssignToSelectedKey(fn::Disable, 0);
        break;
    // Default passes code 0 with kResetEvents, which AssignToSelectedKey turns into a reset to the
    // default.
    case page::kDefault:
        if (ShowWarning(kDefaultKeyWarning) == kWarningAgreed)
            AssignToSelectedKey(0, page::msg::kResetEvents);
        break;
    case page::kReset:
        if (ShowWarning(kResetProfileWarning) == kWarningAgreed)
            ResetProfile();
        break;
    case page::kExport:
        ExportProfile();
        break;
    case page::kImport:
        ImportProfile();
        break;
    case page::kNewLink:
        AddLinkedProgram();
        break;
    case page::kDeleteLink:
        RemoveLinkedProgram();
        break;
    case page::kLaunch:
        ChooseLaunchProgram();
        break;
    case page::kKeyAssignment:
        OpenKeyAssignment();
        break;
    case page::kMacro:
        OpenMacroEditor();
        break;
    case page::kSync:
        OpenLinkedPrograms();
        break;
    case page::kBacklight:
        OpenLightingEditor();
        break;
    case page::kUndo:
        undoStep();
        break;
    case page::kRedo:
        redoStep();
        break;
    case page::kPrevious:
        // The holder gets -1 or 1 in lParam for the previous or the next device.
        PostToHolder(kHolderSwitchDevice, 0, -1);
        break;
    case page::kNext:
        PostToHolder(kHolderSwitchDevice, 0, 1);
        break;
    default:
        break;
    }
}

void CPageInfoDlg::userChanged() {
    RecordStep();
}

void CPageInfoDlg::undoStep() {
    TakeStep(false);
}

void CPageInfoDlg::redoStep() {
    TakeStep(true);
}

// An empty label is described from the difference between the history's mark and the working
// profile. The buttons are refreshed only when the history reports that a step was recorded.
void CPageInfoDlg::RecordStep(std::u16string label) {
    if (label.empty())
        label = DescribeStep(history_.mark(), working_->active, skinStrings(library_.documents),
                             keyNames_);
    if (history_.record(working_->ProfileIndex, working_->active, std::move(label)))
        RefreshHistoryButtons();
}

void CPageInfoDlg::RebaseHistory() {
    history_.rebase(working_->active);
    RefreshHistoryButtons();
}

bool CPageInfoDlg::HistoryLocked() const {
    // While a macro is recording or the key assignment dialog is shown, undo and redo do nothing.
    return (macroEditor_ && macroEditor_->recording()) ||
           (keyAssignment_ && keyAssignment_->isVisible());
}

void CPageInfoDlg::TakeStep(bool forward) {
    if (HistoryLocked())
        return;
    const std::size_t profile = working_->ProfileIndex;
    PROFILE_DATA& working = working_->active;
    // The history writes the stepped profile straight into working_. The page is redrawn only when
    // a step was taken.
    if (forward ? history_.redo(profile, working) : history_.undo(profile, working))
        ShowSteppedProfile();
}

void CPageInfoDlg::ShowSteppedProfile() {
    // Everything that shows the working profile is redrawn, including open editors.
    RefreshPage();
    if (selectedKey_)
        SelectKey(*selectedKey_);
    if (lighting_ && lighting_->isVisible())
        lighting_->Refresh();
    if (linkedPrograms_ && linkedPrograms_->isVisible())
        linkedPrograms_->Show(working_->active.LinkExe);
    RefreshHistoryButtons();
}

void CPageInfoDlg::RefreshHistoryButtons() {
    const ProfileHistory& history = history_.of(working_->ProfileIndex);
    MarkupDoc& strings = skinStrings(library_.documents);
    CBitmapBtn& undo = control(page::kUndo);
    // The tooltips name the step that undo or redo would take, or say there is none.
    undo.setEnabled(history.canUndo());
    undo.SetTooltip(qText(history.canUndo() ? HistoryText(strings, u"UNDO", history.undoLabel())
                                            : HistoryText(strings, u"NO_UNDO")));
    CBitmapBtn& redo = control(page::kRedo);
    redo.setEnabled(history.canRedo());
    redo.SetTooltip(qText(history.canRedo() ? HistoryText(strings, u"REDO", history.redoLabel())
                                            : HistoryText(strings, u"NO_REDO")));
}

void CPageInfoDlg::showEvent(QShowEvent* event) {
    // Where the normal look covers the whole page, nothing of the frame
    // under it shows and Qt need not paint the frame there. Decided here
    // rather than while the page is built, which the look, still decoding
    // then, would hold up.
    const QImage& face = skin_.normal.image();
    // The page is marked opaque only when the image has no alpha channel and covers the whole
    // widget.
    setAttribute(Qt::WA_OpaquePaintEvent,
                 !face.hasAlphaChannel() && QRect(QPoint(0, 0), face.size()).contains(rect()));
    QWidget::showEvent(event);
}

// std::exchange returns the old flag, so the decode is queued on the first paint only. The
// zero-delay timer runs it after this paint returns to the event loop.
void CPageInfoDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (const QImage& look = skin_.normal.image(); !look.isNull())
        painter.drawImage(QPoint(0, 0), look);
    // The pointer's look, once the first picture is on the screen: decoded
    // before, it would only slow that picture down.
    if (!std::exchange(painted_, true))
        QTimer::singleShot(0, this, [this] { skin_.over.DecodeAhead(); });
}

void CPageInfoDlg::mousePressEvent(QMouseEvent* event) {
    CloseLightingMenu();
    // Only a left press drags, and not while an editor is open. The whole holder window moves.
    if (event->button() != Qt::LeftButton || !holder_ || library_.editorOpen.open)
        return;
    drag_.start(holder_->window(), event->globalPosition().toPoint());
}

void CPageInfoDlg::mouseMoveEvent(QMouseEvent* event) {
    drag_.follow(event->globalPosition().toPoint());
}

void CPageInfoDlg::mouseReleaseEvent(QMouseEvent*) {
    drag_.end();
}

void CPageInfoDlg::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool arrow =
        key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // Plain arrows move between keys when a key has the focus. With a modifier, or outside the
    // picture, they go on as usual.
    if (arrow && event->modifiers() == Qt::NoModifier && MoveKeyFocus(key)) {
        event->accept();
        return;
    }
    // A dialog would close on these; the page stays.
    if (EndsADialog(*event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

} // namespace vornik
