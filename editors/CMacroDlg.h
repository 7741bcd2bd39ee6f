#pragma once

#include "controls/CBitmapBtn.h"
#include "controls/CClrEdit.h"
#include "controls/ControlTimers.h"
#include "controls/MessageWindow.h"
#include "editors/CMacroListBox.h"
#include "editors/EditorContext.h"
#include "editors/HookBinding.h"
#include "editors/MacroDraftHistory.h"
#include "editors/MacroEditing.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vornik {

// The macro editor "VORNIK_Macro_Dlg": records the user's keys and mouse
// buttons through the input hook into the selected key's macro, and edits
// its events. The page keeps one for its whole life, fills it before showing
// it and takes the macro back on 0x665 (0x200); 0x664 tells the page when a
// recording starts (0) and ends (1).
class CMacroDlg : public QWidget, public MessageReceiver {
public:
    CMacroDlg(EditorContext context, QWidget& page, Clock& clock,
              TimerFactory& timers = eventLoopTimers());
    ~CMacroDlg() override;

    void LoadMacro(const MacroData& macro);
    // Shows the macro: its list, its name ("Macro 1" when it has none) and
    // its repeat choice.
    void Refresh();
    [[nodiscard]] const MacroData& macro() const { return editing_.macro(); }
    [[nodiscard]] bool recording() const { return editing_.recording(); }
    // The words painted beside the controls that do not fit the room there,
    // in the user's language.
    [[nodiscard]] QStringList labelsThatOverflow();

    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The insert button is checked every 200 ms while the editor is shown.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab go through the controls in reading order.
    bool focusNextPrevChild(bool next) override;

private:
    void Build();
    void AddRecordingShortcuts();
    // Alt+R and Alt+S: Record while not recording, Stop while recording.
    void RecordByChord();
    void StopByChord();
    void BuildEdits(const QFont& font);
    void DrawLabels();
    void OnCommand(int id);
    void Record();
    void Stop();
    void EndRecording();
    void OnHookReport(std::int64_t wParam, std::int64_t lParam);
    void SetDelay();
    void ChooseDelay(int id);
    void ChooseRepeat(int id);
    void Confirm();
    void Close();
    void InsertKeyStroke();
    void Redisplay();
    void AddLine(std::size_t position);
    void SelectLines(const std::vector<std::size_t>& lines,
                     std::optional<std::size_t> focused = std::nullopt);
    void MoveSelectedLines(bool up);
    void Paste();
    void ClampEdits();
    void UpdateInsertButton();
    // Runs an edit of the macro as one step of the editor's history.
    template <typename Edit> void Edited(Edit&& edit);
    // Undo (false) or redo (true); refused while recording, which takes every key.
    void StepDraft(bool forward);
    [[nodiscard]] std::vector<std::size_t> SelectedLines() const;
    [[nodiscard]] std::optional<std::size_t> FocusedLine() const;
    [[nodiscard]] bool PointerOnStop() const;
    void EnableRecordingLocks(bool enable);
    CBitmapBtn& control(int id) { return *controls_.at(id); }

    EditorContext context_;
    QPointer<QWidget> page_;
    MacroEditing editing_;
    MacroDraftHistory history_;
    std::optional<MacroData> beforeRecording_;
    HookBinding hook_;    // keyboard and mouse
    HookBinding keyHook_; // the second set, for keys only
    QImage background_;
    QImage over_;
    QImage down_;
    QImage disable_;
    std::map<int, std::unique_ptr<CBitmapBtn>> controls_;
    std::unique_ptr<CClrEdit> nameEdit_;
    std::unique_ptr<CClrEdit> delayEdit_;
    std::unique_ptr<CClrEdit> repeatEdit_;
    CMacroListBox* list_ = nullptr;
    std::unique_ptr<ControlTimer> editTimer_;   // puts the edits in range after typing
    std::unique_ptr<ControlTimer> insertTimer_; // the insert button's state
};

} // namespace vornik
