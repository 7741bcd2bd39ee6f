#pragma once

#include <QMenu>
#include <QString>
#include <QSystemTrayIcon>

#include <filesystem>

namespace vornik {

// The tray entry: shows whether the keyboard is connected and offers to open
// the settings program beside us or to quit. Texts come from Strings.xml
// (section GLIMMET) beside the program, with English ones when it has none.
class TrayIcon : public QObject {
    Q_OBJECT

public:
    explicit TrayIcon(const std::filesystem::path& programFolder);

public Q_SLOTS:
    void setPlugged(bool plugged);

private:
    void openSettings();

    std::filesystem::path programFolder_;
    QString connectedText_;
    QString notConnectedText_;
    QMenu menu_;
    QSystemTrayIcon icon_;
};

} // namespace vornik
