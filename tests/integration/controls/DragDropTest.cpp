// Dragging a value from one skinned control to another with real pointer and
// keyboard input, on an X server of the test's own (drag-test-window does the
// dragging and prints what each parent heard).
#include "tests/support/ChildProcess.h"
#include "tests/support/VirtualDisplay.h"

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

namespace vornik::test {
namespace {

using namespace std::chrono_literals;

// The target's own value, which its reports carry.
const QString kTargetValue = QStringLiteral("5");

class DragOnXServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!VirtualDisplay::available())
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
        display_ = std::make_unique<VirtualDisplay>();
        ASSERT_FALSE(display_->name().isEmpty());
    }

    // Drags `value` onto a target that takes 1..255 and returns what was
    // printed, or nothing when the program failed.
    QStringList drag(int value, const QStringList& extra = {}) {
        ChildProcess window(
            ChildProcess::builtProgram(QStringLiteral("drag-test-window")),
            QStringList{QStringLiteral("--value"), QString::number(value),
                        QStringLiteral("--accept"), QStringLiteral("1"), QStringLiteral("255"),
                        QStringLiteral("--target-value"), kTargetValue} +
                extra,
            {QStringLiteral("DISPLAY=") + display_->name(), QStringLiteral("QT_QPA_PLATFORM=xcb")});
        const bool ended = window.waitForExit(30s);
        const QStringList lines = window.lines();
        EXPECT_TRUE(ended && window.exitCode() == 0 && lines.contains(QStringLiteral("done")))
            << lines.join(u'\n').toStdString();
        return lines;
    }

    QString writeImage(QSize size) {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        const QString path = folder_.filePath(QStringLiteral("drag.png"));
        EXPECT_TRUE(image.save(path));
        return path;
    }

private:
    std::unique_ptr<VirtualDisplay> display_;
    QTemporaryDir folder_;
};

QStringList heardBy(const QStringList& lines, const QString& parent) {
    QStringList heard;
    for (const QString& line : lines)
        if (line.startsWith(parent + QStringLiteral(" heard ")))
            heard << line.mid(parent.size() + 7);
    return heard;
}

// The source button also reports every pointer move to its parent; what
// matters here is how its press ended.
QStringList pressesEnded(const QStringList& heard) {
    return heard.filter(QRegularExpression(QStringLiteral("^4e4 ")));
}

QStringList hovers(const QStringList& heard) {
    return heard.filter(QRegularExpression(QStringLiteral("^4e3 ")));
}

TEST_F(DragOnXServer, AValueInRangeDroppedOnTheTargetReachesBothParents) {
    const QStringList lines = drag(17, {QStringLiteral("--image"), writeImage({128, 64})});
    EXPECT_TRUE(lines.contains(QStringLiteral("drag image 60x60")));
    EXPECT_TRUE(lines.contains(QStringLiteral("drag dropped")));
    const QStringList target = heardBy(lines, QStringLiteral("target parent"));
    EXPECT_EQ(target.filter(QStringLiteral("591 ")),
              QStringList{QStringLiteral("591 17 ") + kTargetValue})
        << lines.join(u'\n').toStdString();
    EXPECT_FALSE(hovers(target).isEmpty());
    for (const QString& hover : hovers(target))
        EXPECT_EQ(hover, QStringLiteral("4e3 %1 %2").arg(17 << 16).arg(kTargetValue));
    EXPECT_EQ(pressesEnded(heardBy(lines, QStringLiteral("source parent"))),
              QStringList{QStringLiteral("4e4 0 source")});
}

TEST_F(DragOnXServer, AValueOutOfRangeIsRefusedWithoutAWord) {
    const QStringList lines = drag(300);
    EXPECT_TRUE(lines.contains(QStringLiteral("drag not dropped")));
    EXPECT_EQ(heardBy(lines, QStringLiteral("target parent")), QStringList{})
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(pressesEnded(heardBy(lines, QStringLiteral("source parent"))),
              QStringList{QStringLiteral("4e4 0 0")});
}

TEST_F(DragOnXServer, EscapeCancelsTheDragAndNobodyHearsOfADrop) {
    const QStringList lines = drag(17, {QStringLiteral("--cancel")});
    EXPECT_TRUE(lines.contains(QStringLiteral("drag not dropped")));
    const QStringList target = heardBy(lines, QStringLiteral("target parent"));
    EXPECT_TRUE(target.filter(QStringLiteral("591 ")).isEmpty()) << lines.join(u'\n').toStdString();
    // It was over the target when cancelled, so its hover ended.
    ASSERT_FALSE(target.isEmpty());
    EXPECT_EQ(target.last(), QStringLiteral("4e3 1 ") + kTargetValue);
    EXPECT_EQ(pressesEnded(heardBy(lines, QStringLiteral("source parent"))),
              QStringList{QStringLiteral("4e4 0 0")});
}

TEST_F(DragOnXServer, ADropWhereNoTargetIsRegisteredHasNoEffect) {
    const QStringList lines = drag(17, {QStringLiteral("--beside")});
    EXPECT_TRUE(lines.contains(QStringLiteral("drag not dropped")));
    EXPECT_EQ(heardBy(lines, QStringLiteral("target parent")), QStringList{})
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(pressesEnded(heardBy(lines, QStringLiteral("source parent"))),
              QStringList{QStringLiteral("4e4 0 0")});
}

TEST_F(DragOnXServer, ADragWithoutAnImageStillDrops) {
    const QStringList lines = drag(17, {QStringLiteral("--image"), QStringLiteral("/no/such.png")});
    EXPECT_TRUE(lines.contains(QStringLiteral("drag image none")));
    EXPECT_TRUE(lines.contains(QStringLiteral("drag dropped")));
    EXPECT_EQ(heardBy(lines, QStringLiteral("target parent")).filter(QStringLiteral("591 ")),
              QStringList{QStringLiteral("591 17 ") + kTargetValue});
}

} // namespace
} // namespace vornik::test
