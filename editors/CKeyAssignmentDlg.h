#pragma once

#include "config/KeyRecord.h"
#include "controls/CBitmapBtn.h"
#include "controls/MessageWindow.h"
#include "editors/EditorContext.h"
#include "editors/HookBinding.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace vornik {

// Captures one key the user presses on the real keyboard, through the input
// hook, so keys the desktop would take are seen too. Every key pressed alone
// is captured, Escape, Enter and Tab among them; so the keyboard answers the
// dialog with Ctrl held: Ctrl+Enter is OK and Ctrl+Escape is Cancel. The page keeps one,
// hidden, to make a key send another key; the macro editor runs one modally
// to insert a key stroke.
class CKeyAssignmentDlg : public QDialog, public MessageReceiver {
public:
    // Page mode: a hidden child of the page, which gets 0x665 (0x1D1) on OK.
    CKeyAssignmentDlg(EditorContext context, QWidget& page);
    // Insert mode: a modal window placed by the macro editor's rectangle.
    CKeyAssignmentDlg(EditorContext context, QWidget* editor, const QRect& editorRect);
    ~CKeyAssignmentDlg() override;

    // Page mode: the key to configure (its record, its own key code and its
    // G-key index, -1 for none). Listens to the keyboard from now on.
    void Start(const KeyRecord* record, std::uint8_t configuredKeyCode, int gKeyIndex);
    // Insert mode: 1 for OK, 2 for Cancel.
    int DoModal();

    // The usage of the key captured last (0: none); the dialog's result.
    [[nodiscard]] std::uint8_t capturedKeyCode() const { return capturedKeyCode_; }

    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Build();
    void OnHookReport(std::int64_t wParam, std::int64_t lParam);
    void Finish(bool confirmed);
    void ShowCaptured();
    CBitmapBtn& control(int id) { return *controls_.at(id); }

    EditorContext context_;
    const bool insertMode_;
    QPointer<QWidget> page_;
    HookBinding hook_;
    QImage background_;
    std::map<int, std::unique_ptr<CBitmapBtn>> controls_;
    std::uint8_t capturedVirtualKey_ = 0;
    std::uint8_t capturedKeyCode_ = 0;
    std::optional<std::pair<std::int64_t, std::int64_t>> lastReport_;
    // While a Ctrl key is held: what was captured before it (code, virtual key).
    std::optional<std::pair<std::uint8_t, std::uint8_t>> beforeControl_;
};

} // namespace vornik
