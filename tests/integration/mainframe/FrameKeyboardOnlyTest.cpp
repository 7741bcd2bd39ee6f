// The configurator worked from the keyboard alone, as a user without a
// pointer works it: the real vornik on an X server with the service and the
// keyboard simulator, every step an X key event, and where the focus is read
// from the accessibility tree as a screen reader reads it.
#include "config/KeyRecord.h"
#include "keys/FunctionCodes.h"
#include "keys/KeyAssignment.h"
#include "keys/KeyMatrix.h"
#include "keys/KeyNames.h"
#include "keys/KeyboardLayout.h"
#include "keys/Keymap.h"
#include "tests/integration/mainframe/ConfiguratorOnXServer.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace vornik::test {
namespace {

constexpr std::uint8_t kUsageOfB = 0x05;

class FrameKeyboardOnlyTest : public ConfiguratorOnXServer {
protected:
    void SetUp() override {
        startInLanguage(QStringLiteral("en"));
        if (IsSkipped() || HasFatalFailure())
            return;
        openConfigurator();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(onTheBus({QStringLiteral("vornik")}));
        activate(frameWindow);
    }

    QString focused() {
        return askWalker(QStringLiteral("focused"))[QStringLiteral("focused")].toString();
    }

    // Presses Tab until the control named `name` has the focus, at most a lap.
    bool tabTo(const QString& name) {
        for (int i = 0; i < 80; ++i) {
            if (focused() == name)
                return true;
            keys({QStringLiteral("Tab")});
        }
        return false;
    }
    // Waits for the focus to come to `name` after keys already pressed.
    bool focusComesTo(const QString& name) {
        return processEventsUntil([&] { return focused() == name; });
    }

    // The byte of key index `key` in the keyboard's key map of `slot`.
    int keymapByte(int slot, std::size_t key) {
        const QByteArray map = QByteArray::fromHex(
            state()[QStringLiteral("keymaps")].toArray()[slot].toString().toLatin1());
        return static_cast<unsigned char>(map.at(static_cast<qsizetype>(*keyCell(key))));
    }
    static std::size_t keyIndexNamed(std::u16string_view name) {
        KeyNames names(std::filesystem::path(VORNIK_TEST_DEVICE_DIR) / "table.xml",
                       systemKeyboardLayout());
        for (std::size_t k = 0; k < kKeyCount; ++k)
            if (names.keyIndexName(k) == name)
                return k;
        return kKeyCount;
    }
};

TEST_F(FrameKeyboardOnlyTest, F1IsMadeToSendBWithKeysAlone) {
    const std::size_t f1 = keyIndexNamed(u"F1");
    ASSERT_LT(f1, kKeyCount);
    KeyRecord sendsB{};
    ASSERT_TRUE(AssignFunction(sendsB, fn::SingleKey, FunctionArguments::key(kUsageOfB)));
    const int expected = KeymapByte(sendsB, 0);

    ASSERT_TRUE(tabTo(QStringLiteral("Profile 1")));
    keys({QStringLiteral("space")});
    ASSERT_TRUE(
        processEventsUntil([&] { return state()[QStringLiteral("active_slot")].toInt() == 1; },
                           std::chrono::seconds(10)));
    ASSERT_NE(keymapByte(1, f1), expected);

    // The keyboard picture is one stop; Escape's key is its first, F1 right of it.
    ASSERT_TRUE(tabTo(QStringLiteral("Esc")));
    keys({QStringLiteral("Right")});
    ASSERT_TRUE(focusComesTo(QStringLiteral("F1")));
    keys({QStringLiteral("space")});

    // The single-key dialog captures B; Ctrl+Enter is its OK.
    ASSERT_TRUE(tabTo(QStringLiteral("Single key")));
    keys({QStringLiteral("space")});
    keys({QStringLiteral("b")});
    keys({QStringLiteral("ctrl+Return")});
    ASSERT_TRUE(focusComesTo(QStringLiteral("Single key")));

    ASSERT_TRUE(tabTo(QStringLiteral("Apply")));
    keys({QStringLiteral("Return")});
    EXPECT_TRUE(
        processEventsUntil([&] { return keymapByte(1, f1) == expected; }, std::chrono::seconds(20)))
        << "F1 holds " << keymapByte(1, f1) << " on the keyboard";
    EXPECT_TRUE(violations().isEmpty()) << violations().join(u'\n').toStdString();
}

TEST_F(FrameKeyboardOnlyTest, AMacroIsRecordedWithAltRAndAltS) {
    ASSERT_TRUE(tabTo(QStringLiteral("Profile 1")));
    keys({QStringLiteral("space")});
    ASSERT_TRUE(tabTo(QStringLiteral("Esc")));
    keys({QStringLiteral("Right"), QStringLiteral("space")});
    ASSERT_TRUE(tabTo(QStringLiteral("Macro")));
    keys({QStringLiteral("space")});
    const QString editor = shownWindow(QStringLiteral("^VORNIK_Macro_Dlg$"));
    ASSERT_FALSE(editor.isEmpty());
    activate(editor);
    const auto toEditor = [&](const QStringList& combinations) { keys(combinations); };
    toEditor({QStringLiteral("alt+r"), QStringLiteral("a"), QStringLiteral("b"),
              QStringLiteral("alt+s")});

    // The events list holds a and b pressed and released, nothing of the chords.
    QStringList lines;
    ASSERT_TRUE(processEventsUntil([&] {
        lines.clear();
        const QJsonObject tree =
            askWalker(QStringLiteral("walk macro"))[QStringLiteral("names")].toObject();
        for (auto entry = tree.begin(); entry != tree.end(); ++entry)
            if (entry.key().contains(QLatin1String("/list item[")))
                lines << entry.value().toString().simplified();
        return lines.size() == 4;
    })) << lines.join(u'\n').toStdString();
    for (const QString& line : lines)
        EXPECT_TRUE(line.startsWith(u'A') || line.startsWith(u'B')) << line.toStdString();

    // Tab reaches OK, Enter presses it: the key is a macro now.
    for (int i = 0; i < 60 && focused() != QLatin1String("OK"); ++i)
        toEditor({QStringLiteral("Tab")});
    ASSERT_EQ(focused(), QStringLiteral("OK"));
    toEditor({QStringLiteral("Return")});
    EXPECT_TRUE(processEventsUntil([&] {
        return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                        QStringLiteral("--name"), QStringLiteral("^VORNIK_Macro_Dlg$")})
            .isEmpty();
    }));
}

} // namespace
} // namespace vornik::test
