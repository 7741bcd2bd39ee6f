#pragma once

#include "config/ProfileData.h"
#include "controls/CBitmapBtn.h"
#include "controls/MessageWindow.h"
#include "editors/EditorContext.h"
#include "editors/ProgramPick.h"

#include <QDialog>
#include <QImage>

#include <map>
#include <memory>

namespace vornik {

// The linked programs dialog: the five programs whose coming to the front
// switches the keyboard to the profile on the page. It edits the page's
// profile record in place; the page's next save writes them.
class CSyncDlg : public QDialog, public MessageReceiver {
public:
    // A hidden child lying on the page.
    CSyncDlg(EditorContext context, QWidget& page);
    ~CSyncDlg() override;

    // The profile's links, kept by reference until the next Show.
    void Show(LinkExeList& links);

    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void Build();
    void FillLabels();
    void ChooseProgram(std::size_t link);
    // "Pick window": the program of a window the user points at (or, on
    // Wayland, switches to) goes into the first empty link.
    void TogglePick();
    void Picked(std::optional<QString> program);
    [[nodiscard]] std::optional<std::size_t> FirstEmptyLink() const;
    void Close();
    CBitmapBtn& control(int id) { return *controls_.at(id); }

    EditorContext context_;
    LinkExeList* links_ = nullptr;
    QImage background_;
    QString heading_; // drawn over the background: the dialog's title, or how to pick
    ProgramPick pick_;
    std::map<int, std::unique_ptr<CBitmapBtn>> controls_;
};

} // namespace vornik
