#pragma once

// Button menus on an owner that records what it is told, with row images
// written to files as the skins have them: three bands of one row each.
#include "controls/BMPMENUINFO.h"
#include "controls/CBtnMenu.h"
#include "controls/ControlMessages.h"
#include "controls/MessageWindow.h"
#include "controls/SkinDocuments.h"
#include "tests/unit/controls/ButtonTestSupport.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vornik::test {

inline constexpr int kMenuRow = 28;
inline constexpr int kMenuWidth = 200;
inline constexpr int kMenuMargin = 4;
// The bands of the normal row image, and the hover image's one colour.
inline constexpr QRgb kTopBand = qRgb(200, 30, 30);
inline constexpr QRgb kMiddleBand = qRgb(30, 200, 30);
inline constexpr QRgb kBottomBand = qRgb(30, 30, 200);
inline constexpr QRgb kRowHover = qRgb(200, 200, 30);

[[nodiscard]] inline std::vector<BMPMENUINFO> menuItems(int count, int firstValue = 1000) {
    std::vector<BMPMENUINFO> items(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        items[static_cast<std::size_t>(i)].text =
            u"item " + std::u16string(QString::number(i).toStdU16String());
        items[static_cast<std::size_t>(i)].value = firstValue + i;
    }
    return items;
}

// A scroll arrow drawn from one image.
[[nodiscard]] inline BtnMenuArrow menuArrow(const std::filesystem::path& normal, int value,
                                            int menuIndex = -1) {
    BtnMenuArrow arrow;
    arrow.value = value;
    arrow.menuIndex = menuIndex;
    arrow.normal = normal;
    return arrow;
}

// Image files in a folder of their own.
class SkinFolder {
public:
    [[nodiscard]] std::filesystem::path write(const QString& name, const QImage& image) {
        const QString path = folder_.filePath(name);
        [[maybe_unused]] const bool saved = image.save(path, "PNG");
        return path.toStdString();
    }
    [[nodiscard]] std::filesystem::path missing() const {
        return folder_.filePath(QStringLiteral("missing.png")).toStdString();
    }

private:
    QTemporaryDir folder_;
};

[[nodiscard]] inline QImage bandedRowImage() {
    QImage image(kMenuWidth, 3 * kMenuRow, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, kMenuWidth, kMenuRow, kTopBand);
    painter.fillRect(0, kMenuRow, kMenuWidth, kMenuRow, kMiddleBand);
    painter.fillRect(0, 2 * kMenuRow, kMenuWidth, kMenuRow, kBottomBand);
    return image;
}

// A menu of `items` at (50, 50), its owner recording, row images on file.
struct MenuOnScreen {
    explicit MenuOnScreen(std::vector<BMPMENUINFO> items, int visibleRows = 10,
                          TimerFactory& timers = eventLoopTimers())
        : menu(std::make_unique<CBtnMenu>(documents, &owner, std::move(items), -1, timers)) {
        normalImage = skin.write(QStringLiteral("normal.png"), bandedRowImage());
        hoverImage = skin.write(QStringLiteral("hover.png"), solidImage(kRowHover, kMenuWidth, 84));
        menu->SetRowImages(normalImage, hoverImage, {}, {}, {}, false);
        BtnMenuLayout layout;
        layout.visibleRows = visibleRows;
        layout.rowHeight = kMenuRow;
        layout.xMargin = kMenuMargin;
        layout.yMargin = kMenuMargin;
        menu->SetMenuLayout(layout);
        menu->move(50, 50);
    }
    ~MenuOnScreen() {
        // QTest remembers the buttons it holds down across windows.
        if (held)
            QTest::mouseRelease(held, Qt::LeftButton, {}, heldAt);
    }
    void show() {
        menu->show();
        [[maybe_unused]] const bool exposed = QTest::qWaitForWindowExposed(menu.get());
        // Where no row is: the next move over a row is a real move.
        QTest::mouseMove(menu->windowHandle(), QPoint(1, 1));
        QCoreApplication::processEvents();
    }
    [[nodiscard]] static QPoint middleOf(const QWidget& child) { return child.geometry().center(); }
    static void hover(CBtnMenu& on, int row) {
        QTest::mouseMove(on.windowHandle(), middleOf(*on.row(row)));
        QCoreApplication::processEvents();
    }
    static void click(CBtnMenu& on, int row) {
        QTest::mouseClick(on.windowHandle(), Qt::LeftButton, {}, middleOf(*on.row(row)));
        QCoreApplication::processEvents();
    }
    void press(QWidget& button) {
        heldAt = middleOf(button);
        held = button.window()->windowHandle();
        QTest::mousePress(held, Qt::LeftButton, {}, heldAt);
    }
    void release() {
        QTest::mouseRelease(held, Qt::LeftButton, {}, heldAt);
        held = nullptr;
        QCoreApplication::processEvents();
    }
    void scroll(std::int64_t code, int position = 0) {
        menu->windowMessage(
            msg::kVScroll,
            makeParam(static_cast<std::uint16_t>(code), static_cast<std::uint16_t>(position)), 0);
    }
    // The captions of the rows shown, hidden rows as "-".
    [[nodiscard]] std::vector<QString> captions() const {
        std::vector<QString> shown;
        for (int r = 0; r < menu->visibleRows(); ++r)
            shown.push_back(menu->row(r)->isHidden() ? QStringLiteral("-")
                                                     : menu->row(r)->caption());
        return shown;
    }

    SkinDocuments documents;
    SkinFolder skin;
    std::filesystem::path normalImage;
    std::filesystem::path hoverImage;
    RecordingParent owner;
    std::unique_ptr<CBtnMenu> menu;
    QWindow* held = nullptr;
    QPoint heldAt;
};

} // namespace vornik::test
