// The default skin is complete and consistent: every value a window reads is
// there, every image it names decodes, controls lie inside their window's
// outline without overlapping, and the keyboard picture follows the key order.
#include "base/ResourcePath.h"
#include "keys/FunctionCatalogue.h"
#include "keys/KeyMatrix.h"
#include "keys/VirtualKeyRanges.h"
#include "markup/ButtonDescriptor.h"
#include "markup/DescriptionFiles.h"
#include "markup/LookupText.h"

#include <QFile>
#include <QImage>
#include <QRect>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vornik {
namespace {

namespace fs = std::filesystem;

// Both folders come from build-time macros. They hold the device pages' skin files and the frame
// program's own files.
const fs::path kProgramFolder = VORNIK_TEST_PROGRAM_DIR;
const fs::path kDeviceFolder = VORNIK_TEST_DEVICE_DIR;

// Each char becomes one char16_t, so only ASCII names keep their meaning; all section, key and
// file names given here are ASCII.
std::u16string u16(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

// Wraps one parsed markup file and answers lookups by section and key; loaded() reports whether
// loadDescription succeeded.
class Description {
public:
    explicit Description(const fs::path& path)
        : path_(path) {
        loaded_ = loadDescription(doc_, path);
    }
    bool loaded() const { return loaded_; }
    // The tests treat an empty result as a value that is absent.
    std::u16string value(std::string_view section, std::string_view key) {
        return LookupText(doc_, u16(section), u16(key));
    }
    // The descriptor's right and bottom are taken as exclusive, while QRect's two-point form takes
    // inclusive corners. Left 10 and right 30 therefore give a width of 20, and an all-zero
    // descriptor gives an empty rect.
    QRect rect(std::string_view section, std::string_view key) {
        const ButtonDescriptor button = parseButtonDescriptor(value(section, key));
        return QRect(QPoint(button.left, button.top), QPoint(button.right - 1, button.bottom - 1));
    }

    // Every section and key with a plain text, in file order.
    std::vector<std::pair<std::string, std::string>> texts() {
        // Only keys with no child elements and non-empty text are kept. Names are narrowed one
        // char16_t at a time.
        std::vector<std::pair<std::string, std::string>> found;
        const auto narrow = [](std::u16string_view name) {
            return std::string(name.begin(), name.end());
        };
        // Element 0 is the document itself, and index 0 also stands for no element, so a file with
        // no root yields an empty list.
        const std::uint32_t root = doc_.element(0).firstChild;
        for (std::uint32_t section = root == 0 ? 0 : doc_.element(root).firstChild; section != 0;
             section = doc_.element(section).nextSibling)
            for (std::uint32_t key = doc_.element(section).firstChild; key != 0;
                 key = doc_.element(key).nextSibling)
                if (doc_.element(key).firstChild == 0 && !doc_.ElementText(key).empty())
                    found.emplace_back(narrow(doc_.elementName(section)),
                                       narrow(doc_.elementName(key)));
        return found;
    }

private:
    fs::path path_;
    MarkupDoc doc_;
    bool loaded_ = false;
};

// findResource locates `name` under `folder`. When it finds nothing, the result is a null QImage,
// which the tests detect with isNull.
QImage loadImage(const fs::path& folder, const std::u16string& name) {
    const auto path = findResource(folder, std::string(name.begin(), name.end()));
    return path ? QImage(QFile::decodeName(path->c_str())) : QImage();
}

// Formats `format` once for each n from first to last inclusive. For example, ("BUTTON_SYNC_%d",
// 1, 5) gives five keys, BUTTON_SYNC_1 to BUTTON_SYNC_5.
std::vector<std::string> numbered(const char* format, int first, int last) {
    std::vector<std::string> keys;
    for (int n = first; n <= last; ++n) {
        char key[64];
        std::snprintf(key, sizeof key, format, n);
        keys.emplace_back(key);
    }
    return keys;
}

// What each window of the pages reads, by section and key.
struct WindowReads {
    // This is the Skins.xml section that names the window's images, and checkWindow reads the
    // window's MAIN_MASK from the same section.
    std::string skinSection;         // Skins.xml
    // Every role must decode and have the size of the first image listed, which checkWindow takes
    // as the window's background.
    std::vector<std::string> images; // its image roles
    std::string imageFolder;         // below the device folder
    // Pairs of a Buttons.xml section and its keys. A window may draw controls from another
    // window's section, as the macro editor does.
    std::vector<std::pair<std::string, std::vector<std::string>>> buttons; // Buttons.xml
    // When true, BUTTON_1 to BUTTON_kKeyCount from the keyboard file are placed and checked along
    // with the window's buttons.
    bool keyboard = false;                                                 // also the 111 keys
};

const std::vector<std::string> kMainButtons = {
    "BUTTON_SETTING",   "BUTTON_MIN",       "BUTTON_CLOSE",         "BUTTON_OK",
    "BUTTON_APPLY",     "BUTTON_CANCEL",    "BUTTON_FUNC_TEXT",     "BUTTON_KEY_TEXT",
    "BUTTON_MANAGE",    "BUTTON_PROFILE_0", "BUTTON_PROFILE_1",     "BUTTON_PROFILE_2",
    "BUTTON_PROFILE_3", "BUTTON_PROFILE_4", "BUTTON_PROFILE_5",     "BUTTON_MACRO",
    "BUTTON_LAUNCH",    "BUTTON_BACKLIGHT", "BUTTON_KEYASSIGNMENT", "BUTTON_SYNC",
    "BUTTON_DISABLE",   "BUTTON_DEFAULT",   "BUTTON_RESET",         "BUTTON_EXPORT",
    "BUTTON_IMPORT",    "BUTTON_PREVIOUS",  "BUTTON_NEXT",          "BUTTON_UNDO",
    "BUTTON_REDO"};
const std::vector<std::string> kSyncProgramButtons = {
    "BUTTON_NEW",   "BUTTON_DELETE", "BUTTON_SYNC1", "BUTTON_SYNC2",
    "BUTTON_SYNC3", "BUTTON_SYNC4",  "BUTTON_SYNC5"};
const std::vector<std::string> kMacroButtons = {"EDIT_MACRONAME",
                                                "EDIT_DEFAULTDELAY",
                                                "EDIT_REPEAT",
                                                "BUTTON_OK",
                                                "BUTTON_CANCEL",
                                                "BUTTON_EXIT",
                                                "BUTTON_RECORD",
                                                "BUTTON_STOP",
                                                "BUTTON_RECORDDELAY",
                                                "BUTTON_DEFAULTDELAY",
                                                "BUTTON_NODELAY",
                                                "BUTTON_DELAYSET",
                                                "BUTTON_REPEAT",
                                                "BUTTON_REPEAT2",
                                                "BUTTON_REPEAT3",
                                                "BUTTON_TOP",
                                                "BUTTON_BOTTOM",
                                                "BUTTON_SELECTALL",
                                                "BUTTON_SELECTNONE",
                                                "BUTTON_DELETE",
                                                "BUTTON_COPY",
                                                "BUTTON_INSERTCOPY",
                                                "BUTTON_INSERTSINGLEKEY",
                                                "BUTTON_TXMACRO",
                                                "BUTTON_TXSTART",
                                                "BUTTON_TXSTOP",
                                                "BUTTON_TXDELAY",
                                                "BUTTON_TXDELAYMS",
                                                "BUTTON_TXIGNDELAY",
                                                "BUTTON_TXDELAY25MS",
                                                "BUTTON_TXREPEAT",
                                                "BUTTON_TXREPEAT1",
                                                "BUTTON_TXREPEAT2",
                                                "BUTTON_TXREPEAT3",
                                                "BUTTON_KEYSTROKE",
                                                "BUTTON_INSERTMOUSE",
                                                "BUTTON_MOUSESELECT",
                                                "BUTTON_DELAYTIME",
                                                "BUTTON_MOUSEMOVE",
                                                "BUTTON_KEYCAP",
                                                "BUTTON_INSERT",
                                                "MACRO_DISPLAY"};
const std::vector<std::string> kLightingButtons = {"BUTTON_MENU",
                                                   "BUTTON_HIBRIGHT",
                                                   "RECT_HIBRIGHTU3",
                                                   "RECT_TXEFFECT",
                                                   "RECT_TXBACKGROUND",
                                                   "RECT_CUSBG",
                                                   "RECT_CUSKEY",
                                                   "RECT_COLOR",
                                                   "EDIT_R",
                                                   "EDIT_G",
                                                   "EDIT_B",
                                                   "RECT_TXR",
                                                   "RECT_TXG",
                                                   "RECT_TXB",
                                                   "BUTTON_CUS_ALLKEY",
                                                   "BUTTON_CUS_SINGLEKEY",
                                                   "BUTTON_ALLKEYRECT",
                                                   "BUTTON_SINGLERECT",
                                                   "BUTTON_CUS_ASSIGN",
                                                   "BUTTON_CUS_DELETE",
                                                   "BUTTON_APPLY",
                                                   "BUTTON_CANCEL",
                                                   "BUTTON_BRIGHTNESS"};

// Fourteen keys in all: five sync buttons, five sync texts and four dialog buttons.
std::vector<std::string> syncDialogButtons() {
    std::vector<std::string> keys = numbered("BUTTON_SYNC_%d", 1, 5);
    for (auto& key : numbered("TEXT_SYNC_%d", 1, 5))
        keys.push_back(key);
    keys.insert(keys.end(), {"BUTTON_RESET", "BUTTON_PICK", "BUTTON_OK", "BUTTON_CANCEL"});
    return keys;
}

// Eight windows are listed; the UK test reuses only the MAIN and LIGHTING entries.
std::vector<WindowReads> pageWindows() {
    return {
        {"MAIN",
         {"MAIN_MASK", "MAIN_NORMAL", "MAIN_OVER", "MAIN_DOWN", "MAIN_DISABLE", "MAIN_SET"},
         "Skins",
         {{"MAIN", kMainButtons}, {"SYNC_PROGRAM", kSyncProgramButtons}},
         true},
        {"LIGHTING",
         {"MAIN_MASK", "MAIN_BASE", "MAIN_NORMAL", "MAIN_OVER", "MAIN_DOWN", "CUSTOMIZE_NORMAL",
          "CUSTOMIZE_OVER"},
         "Skins",
         {{"LIGHTING", kLightingButtons}},
         true},
        // The macro editor also places two buttons by the lighting editor's
        // descriptors.
        {"MACRO",
         {"MAIN_NORMAL", "MAIN_OVER", "MAIN_DOWN"},
         "Skins",
         {{"MACRO", kMacroButtons}, {"LIGHTING", {"BUTTON_STATIC", "BUTTON_CYCLE"}}}},
        {"KEY_ASSIGNMENT",
         {"MAIN_MASK", "MAIN_NORMAL", "MAIN_INSERT", "MAIN_OVER", "MAIN_DOWN"},
         "Skins",
         {{"KEY_ASSIGNMENT",
           {"BUTTON_TITLE", "BUTTON_OK", "BUTTON_CANCEL", "BUTTON_CKEY", "BUTTON_TXCKEY",
            "BUTTON_KEY", "BUTTON_TXSINGLEKEY"}}}},
        {"SYNC", {"MAIN_NORMAL", "MAIN_OVER"}, "Skins", {{"SYNC_DLG", syncDialogButtons()}}},
        {"WARN_0",
         {"MAIN_NORMAL", "MAIN_OVER", "MAIN_DOWN"},
         "Skins/Warn",
         {{"WARN_DLG", {"BUTTON_OK", "BUTTON_CANCEL", "BUTTON_EXIT"}}}},
        {"WARN_1",
         {"MAIN_NORMAL", "MAIN_OVER", "MAIN_DOWN"},
         "Skins/Warn",
         {{"WARN_DLG", {"BUTTON_OK_3", "BUTTON_EXIT"}}}},
        // The exit button of the shaped warning lies where the rectangular
        // ones have it, off this one's outline: kinds 8 and 9 answer with
        // their two buttons only.
        {"WARN_2",
         {"MAIN_MASK", "MAIN_NORMAL", "MAIN_OVER", "MAIN_DOWN"},
         "Skins/Warn",
         {{"DISABLE_DLG", {"BUTTON_OK", "BUTTON_CANCEL"}}}},
    };
}

// Texts of the pages by group.
std::map<std::string, std::vector<std::string>> pageTexts() {
    // The fixed groups are extended with twenty effect names and with every row of the function
    // catalogue.
    std::map<std::string, std::vector<std::string>> texts = {
        {"GLOBAL", {"FONT", "SIZE", "LANG"}},
        {"LINK", {"LINK_ICON"}},
        {"MAIN",
         {"OK", "APPLY", "CANCEL", "PCMODE", "PROFILE", "MACRO", "APP", "SYNCKB", "SINGLEKEY",
          "SYNC", "DISABLE", "DEFAULT", "RESETPROFILE", "EXPORT", "IMPORT"}},
        {"WARN_STRING",
         {"WARNING", "YES", "NO", "OK", "SAVE_CHANGE", "DEL_MACRO", "DEL_SPECTRUM", "LAYER_RESET",
          "MAXWARN", "RECORD_OUTOFRANGE", "DISABLE", "DEFAULT1"}},
        {"MACRO_STRING",
         {"MACRONAME",
          "RECORD",
          "STOP",
          "DELAYS",
          "SELDELAY",
          "ALLDELAY",
          "DELAYTIMES",
          "REPEAT",
          "REPEAT1",
          "REPEAT2",
          "REPEAT3",
          "SELECTNALL",
          "SELECTNONE",
          "DELETE",
          "COPY",
          "INSERTCOPY",
          "INSERTSINGLEKEY",
          "INSERT",
          "DELAY_SETTING",
          "RECORD_DELAY",
          "DEFAULT_DELAY",
          "MS",
          "NO_DELAY",
          "INSERT_EVENT",
          "KEY_STROKE",
          "MOUSE_BUTTON",
          "DELAY_TIME",
          "MOUSE_MOVEMENT",
          "X",
          "Y"}},
        {"SINGLE_KEY", {"INSERT", "KEYASSIGNMENT", "CURRENT", "ASSIGN"}},
        {"LIGHT_STRING",
         {"HIBRIGHTNESS", "HIBRIGHTNESSU3", "LIGHT_LIGHTING_EFFECT", "LIGHT_EFFECT_COLOR",
          "LIGHT_SINGLE_COLOR", "Assign", "Delete", "APPLY", "CANCEL"}},
        {"SYNC", {"SYNC1"}},
    };
    for (auto& key : numbered("LIGHT_EFFECT_%d", 1, 20))
        texts["LIGHT_STRING"].push_back(key);
    // Each catalogue row adds its key under its own section, creating the section if needed. A new
    // catalogue row therefore needs a matching Strings.xml text.
    for (const FunctionRow& row : FunctionCatalogue())
        texts[std::string(row.section.begin(), row.section.end())].emplace_back(row.key.begin(),
                                                                                row.key.end());
    return texts;
}

TEST(DefaultSkin, PagesFindEveryTextAndDescriptor) {
    Description strings(kDeviceFolder / "Strings.xml");
    Description buttons(kDeviceFolder / "Buttons.xml");
    Description skins(kDeviceFolder / "Skins.xml");
    // A file that fails to load stops the test, so the lookups below never run on an unloaded
    // document.
    ASSERT_TRUE(strings.loaded() && buttons.loaded() && skins.loaded());
    for (const auto& [group, keys] : pageTexts())
        for (const auto& key : keys)
            EXPECT_FALSE(strings.value(group, key).empty())
                << "Strings.xml " << group << "/" << key;
    for (const WindowReads& window : pageWindows()) {
        for (const auto& role : window.images)
            EXPECT_FALSE(skins.value(window.skinSection, role).empty())
                << "Skins.xml " << window.skinSection << "/" << role;
        for (const auto& [section, keys] : window.buttons)
            for (const auto& key : keys)
                EXPECT_FALSE(buttons.value(section, key).empty())
                    << "Buttons.xml " << section << "/" << key;
    }
    // Keys named only by the name file must all have a name there.
    Description table(kDeviceFolder / "table.xml");
    // Each range is inclusive, and each code is written as at least two lowercase hex digits, so
    // 0x1b looks up KEYTABLE/CODE_1b.
    for (const CodeRange& range : kVirtualKeysNamedByTable)
        for (unsigned code = range.first; code <= range.last; ++code) {
            char key[16];
            std::snprintf(key, sizeof key, "CODE_%02x", code);
            EXPECT_FALSE(table.value("KEYTABLE", key).empty()) << "table.xml " << key;
        }
}

// Each shipped translation gives every text of the English file, so that no
// window mixes two languages; the font settings and the web address stay
// the English file's.
TEST(DefaultSkin, TranslationsGiveEveryText) {
    // The device pages and the frame program each ship their own English file and translations,
    // and both sets are checked the same way.
    for (const fs::path& folder : {kDeviceFolder, kProgramFolder}) {
        Description english(folder / "Strings.xml");
        ASSERT_TRUE(english.loaded());
        int languages = 0;
        // Any subfolder holding a Strings.xml counts as a translation; other entries are skipped.
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (!entry.is_directory() || !fs::exists(entry.path() / "Strings.xml"))
                continue;
            ++languages;
            Description translation(entry.path() / "Strings.xml");
            ASSERT_TRUE(translation.loaded()) << entry.path();
            for (const auto& [section, key] : english.texts()) {
                // The GLOBAL and LINK sections keep the English file's font settings and web
                // address, so translations need not repeat them.
                if (section == "GLOBAL" || section == "LINK")
                    continue;
                EXPECT_FALSE(translation.value(section, key).empty())
                    << entry.path() << ": " << section << "/" << key;
            }
        }
        // Exactly six translations are expected in each folder. An added or removed language
        // folder changes this count.
        EXPECT_EQ(languages, 6) << folder;
    }
}

// The tooltips the texts give are those of the descriptors, worded alike in
// English: a tooltip added to a window is added to the texts too.
TEST(DefaultSkin, TooltipTextsMatchTheDescriptors) {
    Description strings(kDeviceFolder / "Strings.xml");
    Description buttons(kDeviceFolder / "Buttons.xml");
    ASSERT_TRUE(strings.loaded() && buttons.loaded());
    int tooltips = 0;
    for (const auto& [section, key] : buttons.texts()) {
        // Each plain-text key of Buttons.xml is parsed as a descriptor, and only those that carry
        // a tooltip are checked.
        const std::u16string tooltip = parseButtonDescriptor(buttons.value(section, key)).tooltip;
        if (tooltip.empty())
            continue;
        ++tooltips;
        // A tooltip under section S and key K must appear word for word as Strings.xml
        // TOOLTIP_S/K.
        EXPECT_EQ(strings.value("TOOLTIP_" + section, key), tooltip) << section << "/" << key;
    }
    // This keeps the test from passing with nothing checked if no descriptor carries a tooltip.
    EXPECT_GT(tooltips, 0);
}

// Every pixel of `rect` lies on the window: inside its size and, when it has
// an outline, on a pixel of the mask that is not pure white.
bool insideWindow(const QRect& rect, const QImage& background, const QImage& mask) {
    // Every pixel is tested, not only the corners. A mask pixel whose RGB is pure white, with
    // alpha ignored by the 0xFFFFFF mask, lies off the outline.
    if (!QRect(QPoint(0, 0), background.size()).contains(rect))
        return false;
    if (mask.isNull())
        return true;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if ((mask.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF)
                return false;
    return true;
}

TEST(DefaultSkin, ProgramFolderHoldsTheFrameServiceAndTrayTexts) {
    Description frameSkins(kProgramFolder / "FrameSkins.xml");
    Description frameButtons(kProgramFolder / "FrameButtons.xml");
    Description strings(kProgramFolder / "Strings.xml");
    for (const char* key : {"FONT", "SIZE"})
        EXPECT_FALSE(strings.value("GLOBAL", key).empty()) << key;
    for (const char* key :
         {"LOADING", "FAILED", "CONNECTED", "DISCONNECTED", "OPEN_SETTINGS", "QUIT"})
        EXPECT_FALSE(strings.value("GLIMMET", key).empty()) << key;
    for (const char* key : {"TEXT_TITLE", "BUTTON_OK_3"}) {
        EXPECT_FALSE(strings.value("WARN_DLG", key).empty()) << key;
        EXPECT_FALSE(frameButtons.value("WARN_DLG", key).empty()) << key;
    }
    // The frame's DEBUG switch must ship as the text "0".
    EXPECT_EQ(frameSkins.value("DEBUG", "DEBUG"), u"0");
    EXPECT_FALSE(strings.value("FRAME", "TEXT_CONNECTING").empty());

    // The frame's outline is read from the program folder, and it must equal the device page's
    // MAIN_MASK pixel for pixel.
    const QImage mask = loadImage(kProgramFolder / "skins", frameSkins.value("BASE", "BK_MASK"));
    const QImage page =
        loadImage(kDeviceFolder / "Skins",
                  Description(kDeviceFolder / "Skins.xml").value("MAIN", "MAIN_MASK"));
    ASSERT_FALSE(mask.isNull());
    EXPECT_EQ(mask, page) << "the frame takes the page's outline";
    // The empty frame face must have the mask's size so that it fits the same outline.
    EXPECT_EQ(loadImage(kProgramFolder / "skins", frameSkins.value("BASE", "BK_EMPTY")).size(),
              mask.size())
        << "the frame's face without a page";
    EXPECT_FALSE(frameButtons.rect("FRAME", "TEXT_CONNECTING").isEmpty());
    // The mask serves as both the size and the outline, so the connecting line must lie on
    // non-white mask pixels.
    EXPECT_TRUE(insideWindow(frameButtons.rect("FRAME", "TEXT_CONNECTING"), mask, mask))
        << "the frame's line while it waits for the keyboard lies on its outline";
    for (const char* role : {"MAIN_NORMAL", "MAIN_OVER", "MAIN_DOWN"})
        EXPECT_FALSE(loadImage(kProgramFolder / "FrameSkins/Warn", frameSkins.value("WARN_0", role))
                         .isNull())
            << role;
    // These images are loaded by fixed file names rather than through a skins file, so they are
    // listed here one by one.
    for (const char* file : {"updatebar_Mask.bmp", "updatebar_n.jpg", "updatebar_o.jpg"})
        EXPECT_FALSE(loadImage(kProgramFolder / "skins", u16(file)).isNull()) << file;
}

// One control to test for overlap. Its rect comes from a descriptor, and an optional mask can cut
// holes in it.
struct PlacedControl {
    std::string name;
    QRect rect;
    // The default, null outline makes the control cover its whole rect, which is what every
    // control except Enter uses.
    QImage outline; // the button's own mask, at its top-left corner; none: all of it

    bool covers(const QPoint& point) const {
        if (!rect.contains(point))
            return false;
        // The point is shifted into the outline's own coordinates. Outline pixels that are pure
        // white are holes the control does not cover.
        return outline.isNull() || (outline.pixel(point - rect.topLeft()) & 0xFFFFFF) != 0xFFFFFF;
    }
};

// Only the intersection of the two rects is scanned. Two controls overlap only where both cover
// the same pixel, so Enter's white corners may lie inside a neighbour's rect.
bool overlap(const PlacedControl& a, const PlacedControl& b) {
    const QRect common = a.rect.intersected(b.rect);
    for (int y = common.top(); y <= common.bottom(); ++y)
        for (int x = common.left(); x <= common.right(); ++x)
            if (a.covers({x, y}) && b.covers({x, y}))
                return true;
    return false;
}

void checkWindow(const WindowReads& window, const fs::path& keyboardFile,
                 const fs::path& imageFolder) {
    // The mask always comes from the device folder below window.imageFolder, even for the UK
    // variant; only the other images come from `imageFolder`.
    Description skins(kDeviceFolder / "Skins.xml");
    Description buttons(kDeviceFolder / "Buttons.xml");
    Description keyboard(keyboardFile);
    const QImage mask =
        loadImage(kDeviceFolder / window.imageFolder, skins.value(window.skinSection, "MAIN_MASK"));
    QImage background;
    for (const auto& role : window.images) {
        const fs::path folder =
            role == "MAIN_MASK" ? kDeviceFolder / window.imageFolder : imageFolder;
        const QImage image = loadImage(folder, skins.value(window.skinSection, role));
        // An ASSERT here returns from checkWindow only; the calling test goes on with the next
        // window.
        ASSERT_FALSE(image.isNull()) << window.skinSection << "/" << role << " in " << folder;
        // The first role that decodes becomes the background, and every later role must match its
        // size.
        if (background.isNull())
            background = image;
        EXPECT_EQ(image.size(), background.size()) << window.skinSection << "/" << role;
    }

    std::vector<PlacedControl> placed;
    for (const auto& [section, keys] : window.buttons)
        for (const auto& key : keys)
            placed.push_back({section + "/" + key, buttons.rect(section, key), {}});
    if (window.keyboard) {
        // Keys are named from 1, so BUTTON_71 below is key index 70.
        for (const auto& key : numbered("BUTTON_%d", 1, kKeyCount))
            placed.push_back({"KEYBOARD/" + key, keyboard.rect("KEYBOARD", key), {}});
        // Enter (key index 70) takes its outline from its mask, which lies
        // beside the keyboard file's images.
        const fs::path enterMask = keyboardFile.parent_path() == kDeviceFolder
                                       ? kDeviceFolder / "Skins/EnterMask.bmp"
                                       : keyboardFile.parent_path() / "EnterMask.bmp";
        for (PlacedControl& control : placed)
            if (control.name == "KEYBOARD/BUTTON_71")
                control.outline = QImage(QFile::decodeName(enterMask.c_str()));
    }

    // Each pair is checked once. A control with an empty rect is skipped, and in any pair its
    // empty intersection scans no pixels.
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (placed[i].rect.isEmpty())
            continue; // not shown by this skin
        EXPECT_TRUE(insideWindow(placed[i].rect, background, mask))
            << window.skinSection << ": " << placed[i].name << " lies off the window";
        for (std::size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(overlap(placed[i], placed[j]))
                << window.skinSection << ": " << placed[i].name << " overlaps " << placed[j].name;
    }
}

TEST(DefaultSkin, ControlsLieOnTheirWindowsWithoutOverlapping) {
    for (const WindowReads& window : pageWindows()) {
        SCOPED_TRACE(window.skinSection);
        checkWindow(window, kDeviceFolder / "KeyboardButtons.xml",
                    kDeviceFolder / window.imageFolder);
    }
}

// Only the main and lighting windows draw the keyboard. The UK variant supplies their images and
// keyboard file while the buttons and mask stay shared.
TEST(DefaultSkin, UkVariantHasItsOwnImagesAndKeyboard) {
    const fs::path uk = kDeviceFolder / "Skins/Languages/UK";
    for (const WindowReads& window : pageWindows()) {
        if (window.skinSection != "MAIN" && window.skinSection != "LIGHTING")
            continue;
        SCOPED_TRACE(window.skinSection);
        checkWindow(window, uk / "KeyboardButtons.xml", uk);
    }
}

// Keys of one matrix row stand left to right in column order, and each
// reaches into its row's band of the picture.
void checkKeyOrder(const fs::path& keyboardFile, const char* layout) {
    Description keyboard(keyboardFile);
    ASSERT_TRUE(keyboard.loaded()) << layout;
    std::map<int, std::vector<std::pair<int, QRect>>> rows; // row -> (column, rect)
    std::map<int, std::pair<int, int>> bands;               // row -> (top, bottom)
    int shown = 0;
    // The name BUTTON_(index+1) and KeyPositions[index] refer to the same key, which ties the
    // picture to the matrix position.
    for (std::size_t index = 0; index < kKeyCount; ++index) {
        const std::string key = "BUTTON_" + std::to_string(index + 1);
        EXPECT_FALSE(keyboard.value("KEYBOARD", key).empty()) << layout << " " << key;
        const QRect rect = keyboard.rect("KEYBOARD", key);
        if (rect.isEmpty())
            continue;
        ++shown;
        // Only keys that are shown are grouped by matrix row together with their column.
        const KeyPosition position = KeyPositions[index];
        rows[position.row].emplace_back(position.column, rect);
    }
    // At least 100 keys must be shown, so a mostly empty keyboard file fails.
    EXPECT_GE(shown, 100) << layout;
    // A row's band: where its ordinary (one row high) keys stand.
    for (auto& [row, keys] : rows) {
        std::map<int, int> tops;
        for (const auto& [column, rect] : keys)
            ++tops[rect.top()];
        // The band starts at the most common top in the row, and ties go to the smallest top. With
        // fourteen keys at top 100 and one tall key at 70, the band is 100 to 130.
        const int top = std::max_element(tops.begin(), tops.end(), [](auto a, auto b) {
                            return a.second < b.second;
                        })->first;
        bands[row] = {top, top + 30};
    }
    for (auto& [row, keys] : rows) {
        std::sort(keys.begin(), keys.end(), [](auto a, auto b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const QRect& rect = keys[i].second;
            // A key need only reach into its band, which lets keys taller than one row, whose top
            // lies above the band, pass.
            EXPECT_TRUE(rect.top() <= bands[row].second && rect.bottom() >= bands[row].first)
                << layout << ": row " << row << " column " << keys[i].first;
            if (i > 0) {
                // After sorting by matrix column, each key must stand strictly to the right of the
                // one before it.
                EXPECT_GT(rect.left(), keys[i - 1].second.left())
                    << layout << ": row " << row << " column " << keys[i].first;
            }
        }
        // Each row's band must start lower in the picture than the band of the row above.
        if (row > 0) {
            EXPECT_GT(bands[row].first, bands[row - 1].first) << layout << ": row " << row;
        }
    }
}

TEST(DefaultSkin, KeyboardPicturesFollowTheKeyOrder) {
    checkKeyOrder(kDeviceFolder / "KeyboardButtons.xml", "US");
    checkKeyOrder(kDeviceFolder / "Skins/Languages/UK/KeyboardButtons.xml", "UK");
}

TEST(DefaultSkin, FixedNameImagesDecodeAndFitTheirButtons) {
    // These images are named by fixed paths below the device folder, not by a skins file.
    for (const char* file : {"skins/Menu_Effect_normal.jpg", "skins/Menu_Effect_over.jpg",
                             "Skins/arrow_normal2.png", "Skins/arrow_down2.png"})
        EXPECT_FALSE(loadImage(kDeviceFolder, u16(file)).isNull()) << file;
    // The Enter key's outline has the size of the Enter key's button.
    const struct {
        fs::path keyboard;
        fs::path mask;
    } layouts[] = {
        {kDeviceFolder / "KeyboardButtons.xml", kDeviceFolder / "Skins/EnterMask.bmp"},
        {kDeviceFolder / "Skins/Languages/UK/KeyboardButtons.xml",
         kDeviceFolder / "Skins/Languages/UK/EnterMask.bmp"},
    };
    for (const auto& layout : layouts) {
        const QImage mask(QFile::decodeName(layout.mask.c_str()));
        ASSERT_FALSE(mask.isNull()) << layout.mask;
        // The mask is applied at the key's top-left corner, so its size must equal the width and
        // height of BUTTON_71's rect.
        EXPECT_EQ(mask.size(), Description(layout.keyboard).rect("KEYBOARD", "BUTTON_71").size())
            << layout.mask;
    }
    // Every other image a skins file names decodes.
    Description skins(kDeviceFolder / "Skins.xml");
    for (const char* role : {"SLIDER_BACK", "SLIDER_FILL", "SLIDER_THUMB", "SLIDER_THUMB_OVER",
                             "SLIDER_THUMB_DISABLE", "MENU_NORMAL", "MENU_OVER"})
        EXPECT_FALSE(loadImage(kDeviceFolder / "Skins", skins.value("LIGHTING", role)).isNull())
            << role;
    const QImage scrollBar =
        loadImage(kDeviceFolder / "Skins", skins.value("SCROLLBAR", "MAIN_NORMAL"));
    ASSERT_FALSE(scrollBar.isNull());
    // The scroll bar image is cut into nine equal cells across. A width of 126 gives cells 14
    // wide, so the height must be at least 42 to hold the three state rows.
    EXPECT_EQ(scrollBar.width() % 9, 0) << "nine cells across";
    EXPECT_GE(scrollBar.height(), 3 * (scrollBar.width() / 9)) << "normal, hover and pressed rows";
}

} // namespace
} // namespace vornik
