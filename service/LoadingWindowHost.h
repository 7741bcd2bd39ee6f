#pragma once

#include "service/ProgressDlg.h"

#include <QObject>
#include <QPointer>

#include <filesystem>

namespace vornik {

// Shows the loading window on the GUI thread for a service window that lives
// on another thread: it follows the service's loading signals (queued), so the
// window paints, moves and follows the bar while the service thread waits on
// the keyboard. At most one loading window exists at any time.
class LoadingWindowHost : public QObject {
    Q_OBJECT

public:
    explicit LoadingWindowHost(std::filesystem::path programFolder, QObject* parent = nullptr);
    // The window, if one shows, closes with its host.
    ~LoadingWindowHost() override;

    [[nodiscard]] CProgressDlg* window() const { return window_; }

public Q_SLOTS:
    // A new upload: the window at 0 (the one already showing is reused).
    void show();
    void setProgress(int value);
    // The upload is over; a failed one says so for a moment first.
    void close(bool failed);

private:
    std::filesystem::path programFolder_;
    QPointer<CProgressDlg> window_;
};

} // namespace vornik
