/*
 * Builds the tray entry and keeps it up to date. The constructor reads the texts once from
 * Strings.xml, fills the context menu, draws the not-connected icon and shows it. After that,
 * setPlugged only swaps the drawn icon and the tooltip. Opening settings, from the menu or by a
 * double click, looks up the settings program with findResource in the program folder and starts
 * it; it does nothing when the program isn't found.
 */
#include "TrayIcon.h"

#include "base/ResourcePath.h"
#include "markup/LocalisedStrings.h"
#include "markup/LookupText.h"
#include "platform/ProcessLauncher.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPixmap>

namespace vornik {

namespace {

constexpr char kSettingsProgram[] = "vornik";

// Looks the key up in section GLIMMET. An empty result, whether the key is missing or blank, falls
// back to the built-in English text.
QString text(MarkupDoc& strings, std::u16string_view key, const char* fallback) {
    const auto value = QString::fromStdU16String(LookupText(strings, u"GLIMMET", key));
    return value.isEmpty() ? QString::fromUtf8(fallback) : value;
}

// A small keyboard, lit in the accent colour while one is connected.
QIcon keyboardIcon(bool plugged) {
    // Filling with transparent first means only the outline and the key shapes show on the tray.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = plugged ? QColor(0x00, 0xb8, 0xff) : QColor(0x8a, 0x90, 0x9a);
    painter.setPen(QPen(colour, 2));
    painter.drawRoundedRect(QRectF(2, 8, 28, 16), 3, 3);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // Five key squares placed 4.4 apart from x 6: the last starts at 23.6 and ends at 26.2, inside
    // the outline, which ends at 30.
    for (int column = 0; column < 5; ++column)
        painter.drawRect(QRectF(6 + column * 4.4, 12, 2.6, 2.6));
    painter.drawRect(QRectF(10, 18, 12, 2.6));
    return QIcon(pixmap);
}

} // namespace

TrayIcon::TrayIcon(const std::filesystem::path& programFolder)
    : programFolder_(programFolder) {
    MarkupDoc strings;
    loadLocalisedDescription(strings, programFolder, "Strings.xml");
    connectedText_ = text(strings, u"CONNECTED", "Keyboard connected");
    notConnectedText_ = text(strings, u"DISCONNECTED", "Keyboard not connected");
    connect(menu_.addAction(text(strings, u"OPEN_SETTINGS", "Open settings")), &QAction::triggered,
            this, &TrayIcon::openSettings);
    menu_.addSeparator();
    connect(menu_.addAction(text(strings, u"QUIT", "Quit")), &QAction::triggered,
            QCoreApplication::instance(), &QCoreApplication::quit);
    icon_.setContextMenu(&menu_);
    connect(&icon_, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason why) {
                if (why == QSystemTrayIcon::DoubleClick)
                    openSettings();
            });
    // The icon starts as not connected until the window reports a plug.
    setPlugged(false);
    icon_.show();
}

void TrayIcon::setPlugged(bool plugged) {
    icon_.setIcon(keyboardIcon(plugged));
    icon_.setToolTip(plugged ? connectedText_ : notConnectedText_);
}

void TrayIcon::openSettings() {
    if (const auto program = findResource(programFolder_, kSettingsProgram))
        startProgram(QFile::decodeName(program->c_str()));
}

} // namespace vornik
