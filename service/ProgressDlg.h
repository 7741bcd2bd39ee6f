#pragma once

#include <QDialog>
#include <QImage>
#include <QSize>
#include <QString>

#include <chrono>
#include <filesystem>
#include <string_view>

namespace vornik {

class CDMarker;

// The loading window the service shows while it uploads a profile: a skinned,
// shaped window holding one bar (CDMarker) with the loading text. It cannot
// be closed from the keyboard or by the window manager; only Hide() closes it.
//
// The service's side:
//   CProgressDlg* progress = CProgressDlg::Open(programFolder()); // may be null
//   progress->SetProgress(20); ... progress->SetProgress(100);
//   progress->Hide();            // or progress->ShowFailure();
//   progress = nullptr;          // the window deletes itself once closed
class CProgressDlg : public QDialog {
    Q_OBJECT

public:
    // Skin files and texts, relative to the program's folder.
    static constexpr std::string_view kMaskFile = "skins/updatebar_Mask.bmp";
    static constexpr std::string_view kBackgroundFile = "skins/updatebar_n.jpg";
    static constexpr std::string_view kFillFile = "skins/updatebar_o.jpg";
    static constexpr std::string_view kStringsFile = "Strings.xml";
    static constexpr std::u16string_view kStringsSection = u"GLIMMET";
    static constexpr std::u16string_view kLoadingKey = u"LOADING";
    static constexpr std::u16string_view kFailedKey = u"FAILED";
    // Size when the skin has neither background nor mask, so the text still shows.
    static constexpr QSize kFallbackSize{600, 165};
    // How long the failure text stays before the window closes.
    static constexpr std::chrono::milliseconds kFailureLinger{1500};

    // Creates the window from the skin beside the programs, shows it centred
    // on the primary screen at position 0 and returns it; it deletes itself
    // when it closes. Null when the process has no widget application
    // (a service running without a display).
    [[nodiscard]] static CProgressDlg* Open(const std::filesystem::path& programFolder);

    // The window, built but not shown. Missing images or texts leave them empty.
    explicit CProgressDlg(const std::filesystem::path& programFolder, QWidget* parent = nullptr);

    // A value outside the bar's range (0..100) takes the minimum; the bar
    // repaints at once.
    void SetProgress(int value);
    // Closes the window now.
    void Hide();
    // Replaces the text with the upload failure text (empty when the skin
    // has none) and closes the window after `linger`, without blocking.
    void ShowFailure(std::chrono::milliseconds linger = kFailureLinger);
    [[nodiscard]] bool isClosingAfterFailure() const { return failing_; }

    [[nodiscard]] CDMarker& bar() { return *bar_; }
    [[nodiscard]] QString caption() const { return caption_; }
    [[nodiscard]] QString failureText() const { return failureText_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

public Q_SLOTS:
    void reject() override;

private:
    QImage maskBitmap_;
    QImage background_;
    QString caption_;
    QString failureText_;
    CDMarker* bar_ = nullptr; // owned as our child
    bool closing_ = false;    // set by Hide(): only then may the window close
    bool failing_ = false;    // set by ShowFailure(): the window closes on its own soon
};

} // namespace vornik
