#pragma once

#include "controls/CBitmapBtn.h"
#include "controls/MessageWindow.h"
#include "controls/SkinDocuments.h"
#include "controls/WarningKinds.h"
#include "controls/WindowDrag.h"
#include "controls/WindowMask.h"
#include "markup/MarkupDoc.h"

#include <QDialog>
#include <QImage>

#include <filesystem>
#include <memory>
#include <vector>

namespace vornik {

// Where a warning takes its pictures: the skins document naming them (the
// pages' Skins.xml, or the frame's FrameSkins.xml) and the folder they lie
// in (the pages' "Skins/Warn/", the frame's "FrameSkins/Warn/").
struct WarningSkin {
    MarkupDoc& images;
    std::filesystem::path folder;
    bool frameVariant = false; // the main frame's own warning
};

// The one question and notice box: a skinned window with a title, one
// message and a yes/no pair or a single OK button, chosen by its kind (see
// WarningKinds.h). It answers 1 when the user agreed (yes, OK or Enter) and
// 2 otherwise (no, the exit button, Escape, closing it).
class CWarningDlg : public QDialog, public MessageReceiver {
public:
    // The two texts are the callers' and are not shown. `documents` and
    // `skin.images` must outlive the dialog.
    CWarningDlg(SkinDocuments& documents, const WarningSkin& skin, QWidget* parent,
                const QString& text, const QString& text2, int kind,
                const ErrorReporter& reportError = ShowErrorBox);
    ~CWarningDlg() override;

    // Shows the box modally and returns 1 or 2.
    int DoModal();

    [[nodiscard]] int kind() const { return kind_; }
    [[nodiscard]] bool isDraggable() const { return warning_.draggable; }
    [[nodiscard]] const QString& message() const { return message_; }
    [[nodiscard]] const QImage& background() const { return background_; }
    // The buttons the kind shows, by descriptor key (tests and screenshots).
    [[nodiscard]] CBitmapBtn* button(std::u16string_view key) const;

    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void createButtons(SkinDocuments& documents, const QImage& hover, const QImage& pressed);
    // Without its picture the box would have no size at all.
    void takeFallbackSize();
    [[nodiscard]] QString readableTitle() const;

    int kind_;
    bool frameVariant_;
    WarningKind warning_;
    QImage background_;
    QString title_;
    QString message_;
    std::vector<std::pair<std::u16string_view, std::unique_ptr<CBitmapBtn>>> buttons_;
    WindowDrag drag_;
};

} // namespace vornik
