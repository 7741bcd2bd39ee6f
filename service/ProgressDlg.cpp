/*
 * Builds the loading window from the skin images and strings file in the program folder and
 * forwards progress values to its CDMarker bar. Open() makes a self-deleting, centred instance;
 * the constructor alone leaves it hidden and owned by the caller. The window closes only while
 * closing_ is set, and only Hide() sets it: keyPressEvent, closeEvent and reject() each check it,
 * so keys, window-manager requests and reject() do nothing. ShowFailure() swaps the bar's text and
 * schedules Hide() on a single-shot timer.
 */
#include "ProgressDlg.h"

#include "controls/MaskRegion.h"
#include "controls/SkinImage.h"
#include "markup/DescriptionFiles.h"
#include "markup/LookupText.h"
#include "platform/WindowDirectory.h"
#include "service/DMarker.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

namespace vornik {

namespace {

QString lookupString(MarkupDoc& strings, std::u16string_view section, std::u16string_view key) {
    return QString::fromStdU16String(LookupText(strings, section, key));
}

} // namespace

CProgressDlg* CProgressDlg::Open(const std::filesystem::path& programFolder) {
    // Widgets need a QApplication; a headless service runs with a plain QCoreApplication, so no
    // window is made then.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    auto* dialog = new CProgressDlg(programFolder);
    // Because of this, closing also deletes the window, so callers must drop their pointer after
    // Hide() or the failure timer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QString::fromLatin1(windows::kLoadingTitle));
    // The constructor has already fixed the size, so rect() here gives the final size to centre on
    // the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        dialog->move(screen->geometry().center() - dialog->rect().center());
    dialog->SetProgress(0);
    dialog->show();
    return dialog;
}

CProgressDlg::CProgressDlg(const std::filesystem::path& programFolder, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    maskBitmap_ = LoadSkinImage(programFolder, kMaskFile);
    background_ = LoadSkinImage(programFolder, kBackgroundFile);
    QImage fill = LoadSkinImage(programFolder, kFillFile);

    MarkupDoc strings;
    loadDescription(strings, programFolder, kStringsFile);
    caption_ = lookupString(strings, kStringsSection, kLoadingKey);
    failureText_ = lookupString(strings, kStringsSection, kFailedKey);

    // Size comes from the background, then the mask, then kFallbackSize, so text still has room
    // with no images.
    const QSize size = !background_.isNull()   ? background_.size()
                       : !maskBitmap_.isNull() ? maskBitmap_.size()
                                               : kFallbackSize;
    setFixedSize(size);
    setWindowTitle(QString::fromLatin1(windows::kLoadingTitle));

    bar_ = new CDMarker(this);
    bar_->setGeometry(0, 0, size.width(), size.height());
    bar_->SetImages(background_, std::move(fill));
    bar_->SetText(caption_);
    bar_->SetRange(0, 100);

    // An all-white or missing mask gives no shape: the window stays rectangular.
    if (const QRegion shape = RegionFromMask(maskBitmap_); !shape.isEmpty())
        setMask(shape);
}

void CProgressDlg::SetProgress(int value) {
    bar_->SetPos(value);
}

void CProgressDlg::Hide() {
    closing_ = true;
    close();
}

void CProgressDlg::ShowFailure(std::chrono::milliseconds linger) {
    failing_ = true;
    bar_->SetText(failureText_);
    if (isVisible())
        bar_->repaint();
    // With this as the timer's context, a window deleted before the delay ends never gets the
    // call.
    QTimer::singleShot(linger, this, &CProgressDlg::Hide);
}

void CProgressDlg::keyPressEvent(QKeyEvent* event) {
    // Escape and Enter would end a dialog; this one ends only when the
    // upload is over.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

// Without closing_ the close is ignored, and the window stays visible.
void CProgressDlg::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        event->ignore();
        return;
    }
    // QDialog's own handler would go through reject(), which refuses.
    QWidget::closeEvent(event);
}

void CProgressDlg::reject() {
    // reject() would otherwise hide the dialog on any request; only a close begun by Hide() gets
    // through.
    if (closing_)
        QDialog::reject();
}

} // namespace vornik
