// The main page as the frame shows it: built from the default skin, profile
// and key selection, the keys it swallows and dragging the frame.
#include "config/DataFolder.h"
#include "config/ProfileFiles.h"
#include "config/Settings.h"
#include "controls/MaskRegion.h"
#include "keys/KeyAssignment.h"
#include "keys/KeyNames.h"
#include "keys/KeyboardLayout.h"
#include "markup/MarkupDoc.h"
#include "tests/integration/pages/PageHost.h"

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QRegion>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <gtest/gtest.h>

namespace vornik::test {
namespace {

// The page is shown from the real Setting.so in a visible frame and checked against the skin
// images, the key tables and strings, and settings and profile files written to the data folder
// before the page loads. showPage loads a library from a chosen folder, and TearDown unloads only
// a library that was loaded. These five buttons act on the selected key, and they are enabled only
// while a key is selected in profile 1.
constexpr std::array kKeyFunctionButtons = {"BUTTON_KEYASSIGNMENT", "BUTTON_MACRO", "BUTTON_LAUNCH",
                                            "BUTTON_DISABLE", "BUTTON_DEFAULT"};
// Of the 111 keys, these indices are the ones expected hidden with the default skin.
constexpr std::array<std::size_t, 3> kHiddenKeys = {92, 96, 108};

std::filesystem::path profileFolder() {
    // The profiles subfolder is created if absent, but the data folder's root is returned;
    // WriteProfileFile is given that root.
    EnsureDataFolder("VORNIK/Profiles");
    return DataFolder();
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // Reads the whole file byte for byte; a file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
    // Parent folders are created first; the stream truncates any existing file.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class PageInfoDlgTest : public ::testing::Test {
protected:
    void TearDown() override {
        // library is null when showPage never ran, so there is no page to unload.
        if (library)
            library->UnIntialPageInfo();
        QCoreApplication::processEvents();
    }

    // Opens Setting.so from `folder` and shows its page.
    void showPage(const std::filesystem::path& folder = deviceBuildFolder()) {
        library = std::make_unique<PageLibraryHandle>(folder / "Setting.so");
        ASSERT_TRUE(library->complete()) << library->error();
        // The frame is placed and shown before the page is built, so the drag test starts from a
        // known frame position.
        frame.move(100, 100);
        frame.show();
        library->InitialPageInfo(&frame);
        page = findPage(frame);
        ASSERT_NE(page, nullptr);
    }

    CBitmapBtn& button(const char* name) {
        CBitmapBtn* found = findButton(frame, QString::fromLatin1(name));
        // A missing button is reported with its name, and the test carries on.
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
    CBitmapBtn& key(std::size_t index) { return *findKey(frame, index); }

    static void click(QWidget& widget) {
        QTest::mouseClick(&widget, Qt::LeftButton, {}, widget.rect().center());
    }

    void expectKeyFunctionButtonsEnabled(bool enabled) {
        for (const char* name : kKeyFunctionButtons)
            EXPECT_EQ(button(name).isEnabled(), enabled) << name;
    }

    HostFrame frame;
    std::unique_ptr<PageLibraryHandle> library;
    QWidget* page = nullptr;
};

TEST_F(PageInfoDlgTest, TakesItsSizeOutlineAndControlsFromTheSkin) {
    showPage();
    const QImage mask(
        QString::fromStdString((deviceBuildFolder() / "Skins/Main_Mask.bmp").string()));
    ASSERT_FALSE(mask.isNull());
    // The page takes the mask bitmap's size. Its mask must be non-empty and differ from the full
    // rectangle, so the outline is shaped rather than square.
    EXPECT_EQ(page->size(), mask.size());
    EXPECT_FALSE(page->mask().isEmpty());
    EXPECT_NE(page->mask(), QRegion(page->rect()));

    EXPECT_EQ(button("BUTTON_OK").caption(), QStringLiteral("OK"));
    EXPECT_EQ(button("BUTTON_RESET").caption(), QStringLiteral("Reset"));
    EXPECT_EQ(button("BUTTON_PROFILE_0").caption(), QStringLiteral("PC Mode"));
    EXPECT_EQ(button("BUTTON_PROFILE_1").caption(), QStringLiteral("Profile"));
    // These rectangles are the positions given in the default skin.
    EXPECT_EQ(button("BUTTON_OK").geometry(), QRect(820, 668, 106, 36));
    EXPECT_EQ(button("BUTTON_SYNC1").geometry(), QRect(620, 458, 492, 32));
    for (const char* name : {"BUTTON_PROFILE_2", "BUTTON_PROFILE_5", "BUTTON_MANAGE"})
        EXPECT_TRUE(button(name).isHidden()) << name;
    EXPECT_FALSE(button("BUTTON_PROFILE_1").isHidden());

    // Every index 0 to 110 must have a key, and only the kHiddenKeys are hidden.
    for (std::size_t k = 0; k < 111; ++k) {
        ASSERT_NE(findKey(frame, k), nullptr) << k;
        const bool hidden = std::ranges::find(kHiddenKeys, k) != kHiddenKeys.end();
        EXPECT_EQ(key(k).isHidden(), hidden) << k;
    }
    EXPECT_EQ(key(0).geometry(), QRect(72, 132, 41, 41));
}

class StartingProfileTest : public PageInfoDlgTest,
                            public ::testing::WithParamInterface<std::uint8_t> {};

TEST_P(StartingProfileTest, ThePageStartsInTheSettingsCurrentProfile) {
    const std::uint8_t profile = GetParam();
    auto settings = std::make_unique<SETTING_INFO>();
    EnsureDataFolder("VORNIK/Profiles");
    // The existing settings are loaded first, so only ProfileIndex differs in what is written
    // back.
    LoadSettings(DataFolder(), *settings, ConfigSide::Pages);
    settings->ProfileIndex = profile;
    ASSERT_TRUE(WriteSettings(DataFolder(), *settings));
    showPage();

    for (const char* name : {"BUTTON_PROFILE_0", "BUTTON_PROFILE_1"})
        EXPECT_EQ(button(name).isChecked(), name[15] - '0' == profile) << name;
    for (std::size_t k = 0; k < 111; ++k)
        EXPECT_EQ(key(k).isEnabled(), profile != 0) << k;
    EXPECT_EQ(button("BUTTON_KEY_TEXT").caption(), QString());
    EXPECT_EQ(button("BUTTON_FUNC_TEXT").caption(), QString());
    expectKeyFunctionButtonsEnabled(false);
}

// The cases are named Profile0 and Profile1 after the stored index.
INSTANTIATE_TEST_SUITE_P(Profiles, StartingProfileTest, ::testing::Values(0, 1),
                         [](const auto& info) { return "Profile" + std::to_string(info.param); });

TEST_F(PageInfoDlgTest, ProfileZeroLocksTheKeysAndProfileOneFreesThem) {
    showPage();
    click(button("BUTTON_PROFILE_1"));
    EXPECT_TRUE(button("BUTTON_PROFILE_1").isChecked());
    click(key(5));
    ASSERT_FALSE(button("BUTTON_KEY_TEXT").caption().isEmpty());

    // Switching to profile 0 drops the selection made in profile 1: key 5 is unchecked, the
    // captions empty and every key disabled.
    click(button("BUTTON_PROFILE_0"));
    EXPECT_TRUE(button("BUTTON_PROFILE_0").isChecked());
    EXPECT_FALSE(button("BUTTON_PROFILE_1").isChecked());
    for (std::size_t k = 0; k < 111; ++k)
        EXPECT_FALSE(key(k).isEnabled()) << k;
    EXPECT_FALSE(key(5).isChecked());
    EXPECT_EQ(button("BUTTON_KEY_TEXT").caption(), QString());
    EXPECT_EQ(button("BUTTON_FUNC_TEXT").caption(), QString());
    expectKeyFunctionButtonsEnabled(false);

    // Going back to profile 1 re-enables the keys, but the function buttons wait until a key is
    // clicked again.
    click(button("BUTTON_PROFILE_1"));
    for (std::size_t k = 0; k < 111; ++k)
        EXPECT_TRUE(key(k).isEnabled()) << k;
    expectKeyFunctionButtonsEnabled(false);
    click(key(5));
    expectKeyFunctionButtonsEnabled(true);
}

TEST_F(PageInfoDlgTest, AKeyClickShowsItsNameAndFunctionAndSelectsIt) {
    // Key 5 is disabled in profile 1's file; key 0 keeps its own function.
    PROFILE_DATA data{};
    data.keys[5].state = 1;
    data.keys[5].function = 0x1D3;
    ASSERT_TRUE(WriteProfileFile(profileFolder(), u"Profile 1", {}, data));
    showPage();
    click(button("BUTTON_PROFILE_1"));

    // The expected texts are built from the same table.xml, Strings.xml and system layout the page
    // reads.
    KeyNames names(deviceBuildFolder() / "table.xml", systemKeyboardLayout());
    MarkupDoc strings;
    ASSERT_TRUE(strings.LoadFile(deviceBuildFolder() / "Strings.xml") && strings.Parse());

    click(key(0));
    const QString ownName = QString::fromStdU16String(names.keyIndexName(0));
    ASSERT_FALSE(ownName.isEmpty());
    EXPECT_EQ(button("BUTTON_KEY_TEXT").caption(), ownName);
    // An unassigned key shows its own name in both captions.
    EXPECT_EQ(button("BUTTON_FUNC_TEXT").caption(), ownName);
    EXPECT_TRUE(key(0).isChecked());

    click(key(5));
    // Selection is exclusive: choosing key 5 unchecks key 0.
    EXPECT_FALSE(key(0).isChecked());
    EXPECT_TRUE(key(5).isChecked());
    EXPECT_EQ(button("BUTTON_KEY_TEXT").caption(),
              QString::fromStdU16String(names.keyIndexName(5)));
    const QString function =
        QString::fromStdU16String(AssignmentText(data.keys[5], 5, strings, names));
    EXPECT_EQ(button("BUTTON_FUNC_TEXT").caption(), function);
    EXPECT_NE(function, button("BUTTON_KEY_TEXT").caption());
}

TEST_F(PageInfoDlgTest, AnAssignedKeyRestsInTheSetLook) {
    PROFILE_DATA data{};
    data.keys[5].state = 2;
    data.keys[5].function = 0x1D3;
    ASSERT_TRUE(WriteProfileFile(profileFolder(), u"Profile 1", {}, data));
    showPage();
    click(button("BUTTON_PROFILE_1"));
    // Events are drained after switching profiles, so the keys are repainted in their profile-1
    // look before they are grabbed.
    QCoreApplication::processEvents();

    const auto skinPixel = [](const char* file, QPoint at) {
        const QImage image(QString::fromStdString((deviceBuildFolder() / "Skins" / file).string()));
        return image.pixelColor(at);
    };
    // Key 5, with state 2, must be drawn from Main_Set.png, and key 4 from Main_Normal.png. Each
    // is sampled at (3,3) inside the key and compared with the skin pixel at the key's top-left
    // plus (3,3), e.g. (72,132) gives skin pixel (75,135).
    for (const std::size_t k : {std::size_t{4}, std::size_t{5}}) {
        CBitmapBtn& shown = key(k);
        const QPoint inside(3, 3);
        const QColor expected = skinPixel(k == 5 ? "Main_Set.png" : "Main_Normal.png",
                                          shown.geometry().topLeft() + inside);
        EXPECT_EQ(shown.grab().toImage().pixelColor(inside), expected) << k;
    }
}

TEST_F(PageInfoDlgTest, EscapeAndEnterCloseNothing) {
    showPage();
    for (const Qt::Key pressed : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
        // Real key clicks go to the page and to a key first. They must not close or hide anything,
        // as checked at the end.
        QTest::keyClick(page, pressed);
        QTest::keyClick(&key(0), pressed);
        QKeyEvent event(QEvent::KeyPress, pressed, Qt::NoModifier);
        // The page keeps them; a control of it takes them as any other key.
        const PageMessage message{page, &event};
        // DllPreTranslateMessage answers 1 only when the target is the page itself. The same key
        // aimed at a key of the page or at the frame gives 0.
        EXPECT_EQ(library->DllPreTranslateMessage(&message), 1);
        const PageMessage toAKey{&key(0), &event};
        EXPECT_EQ(library->DllPreTranslateMessage(&toAKey), 0);
        const PageMessage outside{&frame, &event};
        EXPECT_EQ(library->DllPreTranslateMessage(&outside), 0);
    }
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    const PageMessage message{page, &letter};
    // A letter aimed at the page is not kept, which shows that only the three keys are held back.
    EXPECT_EQ(library->DllPreTranslateMessage(&message), 0);
    QCoreApplication::processEvents();
    // No key event may reach the holder: no message posted, no key recorded, and both windows
    // still visible.
    EXPECT_TRUE(frame.messages.empty());
    EXPECT_TRUE(frame.keysReceived.empty());
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(frame.isVisible());
}

TEST_F(PageInfoDlgTest, ALeftClickOnTheBackgroundDragsTheFrame) {
    showPage();
    // A point of the page's own surface, outside every control.
    QPoint background(-1, -1);
    // The page is scanned from y 120 on a 7-pixel grid for a point inside the mask with no child
    // under it. The break leaves only the inner loop; the outer condition then stops once a point
    // is found.
    for (int y = 120; y < page->height() && background.x() < 0; y += 7)
        for (int x = 10; x < page->width(); x += 7)
            if (page->mask().contains(QPoint(x, y)) && page->childAt(x, y) == nullptr) {
                background = QPoint(x, y);
                break;
            }
    ASSERT_GE(background.x(), 0);

    const QPoint start = frame.pos();
    QTest::mousePress(page, Qt::LeftButton, {}, background);
    // The move event is sent directly with a global position from mapToGlobal. The frame must move
    // by exactly the same (30,20) as the pointer.
    QMouseEvent move(QEvent::MouseMove, QPointF(background + QPoint(30, 20)),
                     QPointF(page->mapToGlobal(background + QPoint(30, 20))), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(page, &move);
    QTest::mouseRelease(page, Qt::LeftButton, {}, background + QPoint(30, 20));
    EXPECT_EQ(frame.pos(), start + QPoint(30, 20));
}

TEST_F(PageInfoDlgTest, TheMinimiseButtonMinimisesTheHolder) {
    showPage();
    click(button("BUTTON_MIN"));
    // The holder frame is the one minimised, not the page on its own.
    EXPECT_TRUE(frame.isMinimized());
}

// A case gives the LANG value written to Strings.xml, the expected rectangle of key 0, and the
// path, relative to the copied folder, of the mask key 70 must take.
struct KeyboardFileCase {
    const char* name;
    const char* language;
    QRect firstKey;
    const char* enterMask;
};

class KeyboardLanguageTest : public PageInfoDlgTest,
                             public ::testing::WithParamInterface<KeyboardFileCase> {};

TEST_P(KeyboardLanguageTest, TheUkKeyboardComesFromItsLanguageFolder) {
    QTemporaryDir copy;
    ASSERT_TRUE(copy.isValid());
    const std::filesystem::path folder = copy.path().toStdString();
    // The whole build folder is copied to a temporary folder, so the edits below leave the real
    // files untouched.
    std::filesystem::copy(deviceBuildFolder(), folder, std::filesystem::copy_options::recursive);
    std::string strings = readFile(folder / "Strings.xml");
    const auto lang = strings.find("<LANG>EN</LANG>");
    ASSERT_NE(lang, std::string::npos);
    // "<LANG>EN</LANG>" is 15 characters, so exactly that element is replaced by the case's
    // language.
    strings.replace(lang, 15, std::string("<LANG>") + GetParam().language + "</LANG>");
    writeFile(folder / "Strings.xml", strings);
    // The UK file's first key moved, so it shows which file the page read.
    const std::filesystem::path ukKeys = folder / "Skins/Languages/UK/KeyboardButtons.xml";
    std::string keys = readFile(ukKeys);
    const std::string firstKey = "button_1,72,132,41,41";
    const auto at = keys.find(firstKey);
    ASSERT_NE(at, std::string::npos);
    // The UK file is edited in both cases. The English case must still give key 0 the rectangle
    // (72,132,41,41), which shows that English does not read the UK file.
    writeFile(ukKeys, keys.replace(at, firstKey.size(), "button_1,5,6,30,31"));

    showPage(folder);
    EXPECT_EQ(key(0).geometry(), GetParam().firstKey);
    const QImage enterMask(QString::fromStdString((folder / GetParam().enterMask).string()));
    ASSERT_FALSE(enterMask.isNull());
    // Key 70's shape and size must both come from that language's EnterMask.bmp, through
    // RegionFromMask.
    EXPECT_EQ(key(70).mask(), RegionFromMask(enterMask));
    EXPECT_EQ(key(70).size(), enterMask.size());
}

// The cases are named English and Uk.
INSTANTIATE_TEST_SUITE_P(
    Languages, KeyboardLanguageTest,
    ::testing::Values(KeyboardFileCase{"English", "EN", {72, 132, 41, 41}, "Skins/EnterMask.bmp"},
                      KeyboardFileCase{
                          "Uk", "UK", {5, 6, 30, 31}, "Skins/Languages/UK/EnterMask.bmp"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vornik::test
