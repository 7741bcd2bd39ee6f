/*
 * Finds a 16-pixel icon for a program file through the desktop's icon theme. A launcher file is
 * read and parsed for the icon it names, either an absolute path or a theme name. Any other file
 * is looked up in the theme by its file name. When a lookup fails, the theme's generic executable
 * icon is used. A pixmap of another size is scaled down or up to fit 16 × 16.
 */
#include "controls/FileIcon.h"

#include "platform/DesktopEntry.h"

#include <QFile>
#include <QIcon>
#include <QString>

#include <string_view>

namespace vornik {

namespace {

constexpr int kIconSide = 16;
// Launcher files are a few hundred bytes; a larger one is not worth reading.
constexpr qint64 kMaxLauncherBytes = qint64{1} << 20;

QString launcherIconName(const std::filesystem::path& file) {
    QFile launcher(QString::fromStdString(file.string()));
    if (!launcher.open(QIODevice::ReadOnly))
        return {};
    // A longer file is not refused: only its first mebibyte is parsed.
    const QByteArray text = launcher.read(kMaxLauncherBytes);
    return QString::fromStdString(
        ParseDesktopEntry(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                          file.string())
            .icon);
}

QIcon iconOf(const std::filesystem::path& file) {
    if (file.extension() == ".desktop") {
        const QString name = launcherIconName(file);
        // An absolute path that does not exist falls back to the generic icon, not to a theme
        // lookup.
        if (name.startsWith(u'/')) {
            if (QFile::exists(name))
                return QIcon(name);
        } else if (!name.isEmpty()) {
            if (QIcon icon = QIcon::fromTheme(name); !icon.isNull())
                return icon;
        }
    } else if (QIcon icon = QIcon::fromTheme(QString::fromStdString(file.filename().string()));
               !icon.isNull()) {
        return icon;
    }
    return QIcon::fromTheme(QStringLiteral("application-x-executable"));
}

} // namespace

QPixmap SmallFileIcon(const std::filesystem::path& file) {
    if (file.empty())
        return {};
    const QIcon icon = iconOf(file);
    if (icon.isNull())
        return {};
    QPixmap pixmap = icon.pixmap(kIconSide, kIconSide);
    // The aspect ratio is kept, so a 32 × 16 pixmap becomes 16 × 8.
    if (!pixmap.isNull() && pixmap.size() != QSize(kIconSide, kIconSide))
        pixmap = pixmap.scaled(kIconSide, kIconSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return pixmap;
}

} // namespace vornik
