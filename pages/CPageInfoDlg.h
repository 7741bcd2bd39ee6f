#pragma once

#include "config/SettingInfo.h"
#include "controls/CBitmapBtn.h"
#include "controls/KeyLegendPrint.h"
#include "controls/KeyboardLayoutWatch.h"
#include "controls/MessageWindow.h"
#include "controls/WindowDrag.h"
#include "editors/EditorContext.h"
#include "editors/UserSteps.h"
#include "keys/KeyNames.h"
#include "markup/MarkupDoc.h"
#include "pages/PageControls.h"
#include "pages/PageHistory.h"
#include "pages/PageLibrary.h"
#include "pages/PageSkin.h"

#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace vornik {

class BusWindow;
class CKeyAssignmentDlg;
class CLightingDlg;
class CMacroDlg;
class CSyncDlg;

// The settings page inside the main frame: the keyboard with one button per
// key, the profile tabs and the buttons that act on the selected key. It is
// a child of the frame's widget (its holder) and asks the holder to close or
// to switch devices with numbered messages. Every change the user makes to
// the working profile, here or in an editor, is a step of that profile's
// undo history.
class CPageInfoDlg : public QWidget, public MessageReceiver, public UserSteps {
public:
    // Builds and initialises the page; `frameWindow` is the frame's
    // top-level bus window the page's own bus window belongs to (none: the
    // page is not on the bus).
    CPageInfoDlg(PageLibrary& library, QWidget& holder, BusWindow* frameWindow);
    ~CPageInfoDlg() override;

    void SetPreAndNextDev(const QString& previous, const QString& next);
    void SelectProfile(std::size_t profile);
    void SelectKey(std::size_t keyIndex);
    // Writes the settings and the current profile and tells the service;
    // `reset` tells it the profile was just reset.
    void Save(bool reset);
    // Offers to save what differs from the current profile's file; any
    // answer but OK discards the changes.
    void CheckUnsavedChanges();
    void ResetProfile();
    // Profiles as files, and the programs linked to the profile.
    void ExportProfile();
    void ImportProfile();
    void RenameProfile(std::u16string_view name);
    void AddLinkedProgram();
    void RemoveLinkedProgram();
    void SelectLinkSlot(std::size_t slot);
    void ChooseLaunchProgram();
    // The single-key dialog for the selected key, at its place on the page.
    void OpenKeyAssignment();
    // The macro editor with the selected key's macro, beside the page.
    void OpenMacroEditor();
    // The linked programs dialog on the profile's links.
    void OpenLinkedPrograms();
    // The lighting editor over the page, on the lighting last saved.
    void OpenLightingEditor();
    // Gives an editor lying on the page the focus, minding where it was.
    void TakeFocusInto(QWidget& editor);

    // Undo and redo: the buttons, Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y. Refused
    // while keys are being recorded or captured, which take every key.
    void userChanged() override;
    void undoStep() override;
    void redoStep() override;

    [[nodiscard]] QWidget* holder() const { return holder_; }

    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // The link buttons follow what the linked programs dialog changed.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadSettingsBlocks();
    void CreateControls();
    void CreateKeyButtons();
    // The keyboard's way through the page: Tab in reading order, the arrow
    // keys over the keyboard picture.
    void MakeKeyboardReachable();
    void SetKeysTabStop(std::size_t keyIndex);
    // Moves the focus from a key to the nearest key in the arrow's direction;
    // false when no key has the focus.
    bool MoveKeyFocus(int key);
    void StartTrayProgram();
    void OnCommand(int id);
    // The messages of the service and the editors.
    std::int64_t OnPageMessage(std::uint32_t message, std::int64_t wParam, std::int64_t lParam);
    void AssignToSelectedKey(std::uint32_t code, std::int64_t how);
    void RestoreKey(std::size_t profile, std::size_t keyIndex, bool keepRecord);
    void SaveLightSettings();
    void ReadNormalisedProfile(std::size_t profile, PROFILE_DATA& data);
    [[nodiscard]] bool HasUnsavedChanges();
    // Shows a warning of `kind` over the page; 1 when the user agreed.
    int ShowWarning(int kind);
    void PostToHolder(std::uint32_t message, std::int64_t wParam, std::int64_t lParam);

    // The history: a user's change becomes a step named `label` (none: by
    // what changed); anything else that changes the working profile only
    // moves the history's mark along.
    void RecordStep(std::u16string label = {});
    void RebaseHistory();
    void TakeStep(bool forward);
    [[nodiscard]] bool HistoryLocked() const;
    // Shows the working profile after an undo or redo, in the page and the open editors.
    void ShowSteppedProfile();
    void RefreshHistoryButtons();

    void EnableKeyButtons(bool enable);
    void EnableKeyFunctionButtons(bool enable);
    void ClearLabels();
    void ClearSelectedKey();
    void RefreshPage();
    void RefreshDeviceButtons();
    void RefreshKeyLook(std::size_t keyIndex);
    // The user switched layouts: legends, key names and what the open
    // editors print follow.
    void OnLayoutChanged();
    void RefreshLinkButtons();

    // The editors, each made when it is first wanted and kept for the
    // page's life: most sessions open few of them.
    [[nodiscard]] EditorContext editorContext();
    CKeyAssignmentDlg& keyAssignment();
    CMacroDlg& macroEditor();
    CSyncDlg& linkedPrograms();
    CLightingDlg& lighting();
    void CloseLightingMenu();

    CBitmapBtn& control(int id);
    CBitmapBtn& keyButton(std::size_t keyIndex) { return *keys_[keyIndex]; }
    CBitmapBtn& linkButton(std::size_t slot) {
        return control(page::kFirstLink + static_cast<int>(slot));
    }

    PageLibrary& library_;
    QPointer<QWidget> holder_;
    PageSkin skin_;
    MarkupDoc keyboardButtons_;
    // The colours the page prints the layout's legends in; none for a skin
    // that prints its own.
    std::optional<KeyLegendColours> legendColours_;
    KeyNames keyNames_;
    std::unique_ptr<KeyboardLayoutWatch> layoutWatch_;

    // The working block takes every edit; the saved block is what was last
    // loaded or saved, so the two differ exactly by the unsaved changes.
    std::unique_ptr<SETTING_INFO> working_ = std::make_unique<SETTING_INFO>();
    std::unique_ptr<SETTING_INFO> saved_ = std::make_unique<SETTING_INFO>();
    std::unique_ptr<PROFILE_DATA> scratch_ = std::make_unique<PROFILE_DATA>();
    // A profile file was imported since the last save.
    bool imported_ = false;
    PageHistory history_;

    std::map<int, std::unique_ptr<CBitmapBtn>> controls_;
    std::array<std::unique_ptr<CBitmapBtn>, kKeyCount> keys_;
    std::optional<std::size_t> selectedKey_;
    QString previousDevice_;
    QString nextDevice_;
    WindowDrag drag_; // the frame, moved by a press on the background
    bool painted_ = false;
    // The controls just before and after the keyboard picture in Tab's order.
    QWidget* beforeKeys_ = nullptr;
    QWidget* afterKeys_ = nullptr;
    // Where the focus was when an editor opened, and goes back to when it closes.
    QPointer<QWidget> focusBeforeEditor_;
    std::unique_ptr<BusWindow> busWindow_;
    std::unique_ptr<CKeyAssignmentDlg> keyAssignment_;
    std::unique_ptr<CMacroDlg> macroEditor_;
    std::unique_ptr<CSyncDlg> linkedPrograms_;
    std::unique_ptr<CLightingDlg> lighting_;
};

} // namespace vornik
