/*
 * Builds named gallery scenes that show skinned controls in chosen states, for a screenshot tool
 * to capture. Skin loads the button, string and skin description files from a device folder and a
 * program folder. Each scene builder reads images and placements through those files, creates and
 * positions its widgets, shows the result and returns the top-level widget. sceneNames lists every
 * name showScene accepts, together with the window title its scene carries, so a capture can find
 * the window. Child controls are parented to the returned widget, so destroying that widget
 * destroys them.
 */
#include "GalleryScenes.h"

#include "base/ResourcePath.h"
#include "controls/CBitmapBtn.h"
#include "controls/CBtnMenu.h"
#include "controls/CClrEdit.h"
#include "controls/CListBoxEx.h"
#include "controls/CPngHSliderBar.h"
#include "controls/CSkinScrollBar.h"
#include "controls/CSkinScrollWnd.h"
#include "controls/CWarningDlg.h"
#include "controls/CreateSkinButton.h"
#include "controls/SkinImage.h"
#include "markup/ButtonDescriptor.h"
#include "markup/DescriptionFiles.h"
#include "markup/LookupText.h"
#include "pages/PageExports.h"
#include "platform/BusWindow.h"
#include "platform/WindowDirectory.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>

#include <cstdio>

#include <dlfcn.h>

namespace vornik::gallery {

namespace {

namespace fs = std::filesystem;

// Warning kinds run from 0 to 10. sceneNames and showScene share this count, so the listed names
// and the accepted names stay the same.
constexpr int kWarningKinds = 11;
constexpr char kWarningSceneTitle[] = "VORNIK gallery warning";

// Converts UTF-16 text to a UTF-8 std::string by way of QString, for file names taken from the
// skin descriptions.
std::string utf8(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
}

// A plain dark window the controls stand on, titled for the screenshot tool.
class Stage : public QWidget {
public:
    Stage() {
        setWindowTitle(QStringLiteral("VORNIK gallery"));
        // Without auto-fill the Window colour set below would not be painted behind the controls.
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, QColor(0x12, 0x14, 0x19));
        colours.setColor(QPalette::WindowText, QColor(0x8a, 0x93, 0xa3));
        setPalette(colours);
    }
};

// One control of the main page, cut from the page's images at its place in
// the skin, shown in the gallery in one state.
enum class Shown { Normal, Hover, Pressed, Disabled, Checked };

// Hover is faked with a synthetic enter event at (2, 2). Pressed sends only a left-button press at
// the centre, so the button stays down. Checked switches on toggle mode before setting the check.
// Normal leaves the button untouched.
void putInState(CBitmapBtn& button, Shown state) {
    switch (state) {
    case Shown::Hover: {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(&button, &enter);
        break;
    }
    case Shown::Pressed: {
        // Held down: the press without its release.
        const QPointF at(button.width() / 2.0, button.height() / 2.0);
        QMouseEvent press(QEvent::MouseButtonPress, at, button.mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&button, &press);
        break;
    }
    case Shown::Disabled:
        button.setEnabled(false);
        break;
    case Shown::Checked:
        button.setToggle(true);
        button.SetCheck(true);
        break;
    case Shown::Normal:
        break;
    }
}

// section and key find the button's placement text. Only whether buttonsFile is empty matters: a
// non-empty value selects the keyboard descriptions instead of the page's buttons.
struct Sample {
    std::u16string_view section;
    std::u16string_view key;
    std::u16string_view captionSection; // empty: no caption
    std::u16string_view captionKey;
    std::u16string_view buttonsFile; // KeyboardButtons.xml for keys
};

// Lays out one row per sample and one column per state. Every button is cut from the same four
// MAIN images at the sample's placement rectangle.
std::unique_ptr<QWidget> buttonsScene(Skin& skin) {
    auto stage = std::make_unique<Stage>();
    const fs::path images = skin.deviceFolder / "Skins";
    const auto image = [&](std::u16string_view role) {
        return LoadSkinImage(images, utf8(LookupText(skin.pageSkins, u"MAIN", role)));
    };
    const QImage normal = image(u"MAIN_NORMAL");
    const QImage over = image(u"MAIN_OVER");
    const QImage down = image(u"MAIN_DOWN");
    const QImage disabled = image(u"MAIN_DISABLE");
    MarkupDoc keyboard;
    // The keyboard descriptions are loaded even when no sample uses them.
    loadDescription(keyboard, skin.deviceFolder / "KeyboardButtons.xml");

    const Sample samples[] = {
        {u"MAIN", u"BUTTON_OK", u"MAIN", u"OK", {}},
        {u"MAIN", u"BUTTON_APPLY", u"MAIN", u"APPLY", {}},
        {u"MAIN", u"BUTTON_PROFILE_1", u"MAIN", u"PROFILE", {}},
        {u"MAIN", u"BUTTON_MACRO", u"MAIN", u"MACRO", {}},
        {u"MAIN", u"BUTTON_BACKLIGHT", u"MAIN", u"SYNCKB", {}},
        {u"MAIN", u"BUTTON_CLOSE", {}, {}, {}},
        {u"KEYBOARD", u"BUTTON_39", {}, {}, u"keyboard"}, // Q
        {u"KEYBOARD", u"BUTTON_71", {}, {}, u"keyboard"}, // Enter
    };
    const Shown states[] = {Shown::Normal, Shown::Hover, Shown::Pressed, Shown::Disabled,
                            Shown::Checked};
    const char* stateNames[] = {"normal", "hover", "pressed", "disabled", "checked"};

    constexpr int kColumnWidth = 190;
    constexpr int kRowHeight = 64;
    constexpr int kLeft = 110;
    constexpr int kTop = 40;
    // Column headings sit above the first row, at y 8, one per state.
    for (int column = 0; column < 5; ++column) {
        auto* label = new QLabel(QString::fromLatin1(stateNames[column]), stage.get());
        label->setGeometry(kLeft + column * kColumnWidth, 8, kColumnWidth, 24);
    }
    int row = 0;
    for (const Sample& sample : samples) {
        MarkupDoc& descriptors = sample.buttonsFile.empty() ? skin.pages.buttons : keyboard;
        const ButtonDescriptor place =
            parseButtonDescriptor(LookupText(descriptors, sample.section, sample.key));
        // mid(7) drops the first seven characters, so "BUTTON_OK" is labelled "OK" and "BUTTON_39"
        // is labelled "39".
        auto* name =
            new QLabel(QString::fromStdU16String(std::u16string(sample.key)).mid(7), stage.get());
        name->setGeometry(8, kTop + row * kRowHeight, kLeft - 12, 40);
        for (int column = 0; column < 5; ++column) {
            auto* button = new CBitmapBtn(skin.pages, stage.get());
            button->SetImages(normal, over, down, disabled, place.left, place.top, place.right,
                              place.bottom);
            if (!sample.captionKey.empty())
                button->SetText(
                    QString::fromStdU16String(LookupText(skinStrings(skin.pages),
                                                         sample.captionSection, sample.captionKey)),
                    0);
            // Each button is exactly as large as its placement rectangle. Only its top-left corner
            // follows the grid.
            button->setGeometry(kLeft + column * kColumnWidth, kTop + row * kRowHeight,
                                place.right - place.left, place.bottom - place.top);
            putInState(*button, states[column]);
        }
        ++row;
    }
    // With eight samples this comes to 110 + 5 × 190 = 1060 pixels wide and 40 + 8 × 64 = 552
    // pixels high.
    stage->resize(kLeft + 5 * kColumnWidth, kTop + row * kRowHeight);
    stage->move(40, 40);
    stage->show();
    return stage;
}

// Sliders at three positions and disabled, scroll bars, a scrolled list
// with its skinned bar, and the numeric edits.
std::unique_ptr<QWidget> listsScene(Skin& skin) {
    auto stage = std::make_unique<Stage>();
    const fs::path images = skin.deviceFolder / "Skins";
    const auto image = [&](std::u16string_view section, std::u16string_view role) {
        return LoadSkinImage(images, utf8(LookupText(skin.pageSkins, section, role)));
    };
    const SliderImages sliderImages{
        image(u"LIGHTING", u"SLIDER_BACK"), image(u"LIGHTING", u"SLIDER_FILL"),
        image(u"LIGHTING", u"SLIDER_THUMB"), image(u"LIGHTING", u"SLIDER_THUMB_OVER"),
        image(u"LIGHTING", u"SLIDER_THUMB_DISABLE")};
    // Over the range 1 to 5 these put the thumb at the start, the middle and the end. The fourth
    // slider repeats the middle and is the only one disabled (i < 3).
    const int positions[] = {1, 3, 5, 3};
    for (int i = 0; i < 4; ++i) {
        auto* slider = new CPngHSliderBar(stage.get(), i);
        slider->SetImages(sliderImages);
        slider->SetThumbSize(sliderImages.thumb.width(), sliderImages.thumb.height());
        slider->SetRange(1, 5);
        // Sliders are stacked 36 pixels apart, each as large as its background image.
        slider->SetSliderRect(QRect(24, 24 + i * 36, sliderImages.background.width(),
                                    sliderImages.background.height()));
        slider->SetPos(positions[i]);
        slider->setEnabled(i < 3);
    }

    // One scroll-bar image skins both bars and the list's scroll bar further down.
    const QImage scrollSkin = image(u"SCROLLBAR", u"MAIN_NORMAL");
    auto* vertical = new CSkinScrollBar(Qt::Vertical, 1, stage.get());
    vertical->SetSkin(scrollSkin);
    vertical->setGeometry(220, 24, vertical->CellSize(), 170);
    vertical->SetScrollInfo({0, 99, 20, 30});
    auto* horizontal = new CSkinScrollBar(Qt::Horizontal, 2, stage.get());
    horizontal->SetSkin(scrollSkin);
    horizontal->setGeometry(250, 24, 200, horizontal->CellSize());
    horizontal->SetScrollInfo({0, 99, 40, 50});

    auto* list = new CListBoxEx(stage.get());
    list->setGeometry(250, 60, 220, 134);
    list->SetGridStyle(0);
    // The list takes its colours from its palette, as from the system's.
    QPalette listColours = list->palette();
    listColours.setColor(QPalette::Base, QColor(0x10, 0x12, 0x17));
    listColours.setColor(QPalette::Text, QColor(0xe6, 0xe9, 0xef));
    listColours.setColor(QPalette::WindowText, QColor(0xe6, 0xe9, 0xef));
    listColours.setColor(QPalette::Highlight, QColor(0x0b, 0x3b, 0x55));
    listColours.setColor(QPalette::HighlightedText, Qt::white);
    list->setPalette(listColours);
    list->SetBackgroundBrush(QColor(0x10, 0x12, 0x17));
    // Thirty items, each with its number as item data, make the list taller than its 134 pixels so
    // its scroll bar has room to move.
    for (int item = 1; item <= 30; ++item)
        list->AppendItem(QStringLiteral("Event %1").arg(item), item);
    list->SetCurSel(2);
    SkinWndScroll(list, scrollSkin);

    auto* edit = new CClrEdit(stage.get());
    edit->setGeometry(500, 24, 80, 24);
    edit->SetTextColor(0xFFFFFF);
    // Packs 26, 27 and 29 into the low, middle and high bytes, giving 0x1D1B1A.
    edit->SetBackColor(26 | 27 << 8 | 29 << 16);
    edit->setText(QStringLiteral("250"));
    auto* white = new CClrEdit(stage.get());
    white->setGeometry(500, 60, 80, 24);
    white->SetTextColor(0x000000);
    white->SetBackColor(0xFFFFFF);
    white->setText(QStringLiteral("128"));

    stage->resize(610, 220);
    stage->move(40, 40);
    stage->show();
    return stage;
}

// The lighting editor's effect menu, open under its button, one row under
// the pointer.
std::unique_ptr<QWidget> menuScene(Skin& skin) {
    // The stage is moved and shown before the menu is placed, and the menu's position is taken
    // from stage coordinates (30, 30) through mapToGlobal.
    auto stage = std::make_unique<Stage>();
    stage->resize(340, 360);
    stage->move(40, 40);
    stage->show();
    const fs::path images = skin.deviceFolder / "Skins";
    // An image the skin names but that cannot be found falls back to the images folder path
    // itself.
    const auto imagePath = [&](std::u16string_view role) {
        return findResource(images, utf8(LookupText(skin.pageSkins, u"LIGHTING", role)))
            .value_or(images);
    };
    std::vector<BMPMENUINFO> effects;
    // Effects 1 to 20 take their text from LIGHT_EFFECT_1 to LIGHT_EFFECT_20 and their values from
    // 0 to 19.
    for (int effect = 1; effect <= 20; ++effect) {
        BMPMENUINFO item;
        const std::u16string key = u"LIGHT_EFFECT_" + QString::number(effect).toStdU16String();
        item.text = LookupText(skinStrings(skin.pages), u"LIGHT_STRING", key);
        item.value = effect - 1;
        effects.push_back(std::move(item));
    }
    auto* menu = new CBtnMenu(skin.pages, stage.get(), std::move(effects));
    // The over image is passed for both the second and third images, and the normal image for the
    // fourth.
    menu->SetRowImages(imagePath(u"MENU_NORMAL"), imagePath(u"MENU_OVER"), imagePath(u"MENU_OVER"),
                       imagePath(u"MENU_NORMAL"), {}, false);
    menu->SetScrollBarSkin(
        LoadSkinImage(images, utf8(LookupText(skin.pageSkins, u"SCROLLBAR", u"MAIN_NORMAL"))));
    BtnMenuLayout layout;
    layout.visibleRows = 10;
    layout.rowHeight = 28;
    layout.textMargin = 14;
    menu->SetMenuLayout(layout);
    menu->setWindowTitle(QStringLiteral("VORNIK gallery menu"));
    menu->move(stage->mapToGlobal(QPoint(30, 30)));
    menu->show();
    // The hover event goes to row 3 only if the menu returns a row for that index.
    if (CBitmapListBtn* hovered = menu->row(3)) {
        QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
        QCoreApplication::sendEvent(hovered, &enter);
    }
    return stage;
}

// The frame variant uses the frame's descriptions, the frame skins and the program folder's
// FrameSkins/Warn, with the extra flag set. Otherwise the page descriptions and the device
// folder's Skins/Warn are used. The dialog itself is the returned top-level widget.
std::unique_ptr<QWidget> warningScene(Skin& skin, int kind, bool frameVariant) {
    auto dialog =
        frameVariant
            ? std::make_unique<CWarningDlg>(
                  skin.frame,
                  WarningSkin{skin.frameSkins, skin.programFolder / "FrameSkins/Warn", true},
                  nullptr, QString(), QString(), kind)
            : std::make_unique<CWarningDlg>(
                  skin.pages, WarningSkin{skin.pageSkins, skin.deviceFolder / "Skins/Warn"},
                  nullptr, QString(), QString(), kind);
    // One title to find every box by; their own come from the skin's texts.
    dialog->setWindowTitle(QString::fromLatin1(kWarningSceneTitle));
    dialog->move(40, 40);
    dialog->show();
    return dialog;
}

// The settings page in a frameless holder titled as the main frame, opened
// the way the frame opens it, and on the bus as the frame's page.
class PageHolder : public QWidget {
public:
    // RTLD_NOW resolves every symbol as the library loads, so an unresolved one makes dlopen fail
    // here. On failure dlerror is printed and the holder stays empty. InitialPageInfo is called
    // only when both entry points are found. The holder then takes the size and mask of the child
    // named CPageInfoDlg, if one exists.
    explicit PageHolder(const fs::path& library)
        : busWindow_(QString::fromLatin1(windows::kFrameTitle), this) {
        setWindowTitle(QString::fromLatin1(windows::kFrameTitle));
        setWindowFlags(Qt::FramelessWindowHint);
        handle_ = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            std::fprintf(stderr, "vornik-gallery: %s\n", dlerror());
            return;
        }
        unload_ = reinterpret_cast<UnIntialPageInfoFn>(dlsym(handle_, "UnIntialPageInfo"));
        const auto initial = reinterpret_cast<InitialPageInfoFn>(dlsym(handle_, "InitialPageInfo"));
        if (initial && unload_) {
            initial(this);
            if (const QWidget* page = findChild<QWidget*>(QStringLiteral("CPageInfoDlg"))) {
                resize(page->size());
                setMask(page->mask());
            }
        }
    }
    // UnIntialPageInfo lives inside the library, so it has to run before dlclose unmaps it.
    ~PageHolder() override {
        if (unload_)
            unload_();
        if (handle_)
            dlclose(handle_);
    }

private:
    // Carries the frame title and has the holder as its parent.
    BusWindow busWindow_;
    void* handle_ = nullptr;
    UnIntialPageInfoFn unload_ = nullptr;
};

// Setting.so is loaded from the device folder. If it fails to load, the empty frameless holder is
// still shown.
std::unique_ptr<QWidget> pageScene(Skin& skin) {
    auto holder = std::make_unique<PageHolder>(skin.deviceFolder / "Setting.so");
    holder->move(40, 40);
    holder->show();
    return holder;
}

} // namespace

// The page descriptions come from the device folder and the frame descriptions from the program
// folder. Each loader is called on its own fixed file name.
Skin::Skin(const fs::path& programFolder, const fs::path& deviceFolder)
    : programFolder(programFolder)
    , deviceFolder(deviceFolder) {
    pages.folder = deviceFolder;
    loadDescription(pages.buttons, deviceFolder / "Buttons.xml");
    loadDescription(pages.strings, deviceFolder / "Strings.xml");
    loadDescription(pageSkins, deviceFolder / "Skins.xml");
    frame.folder = programFolder;
    loadDescription(frame.buttons, programFolder / "FrameButtons.xml");
    loadDescription(frameSkins, programFolder / "FrameSkins.xml");
}

// Yields 16 names: buttons, lists, menu, warning-0 to warning-10, frame-warning and page. Each
// title matches the one its scene sets: the Stage title, the menu's title, the warning title, and
// the frame title for the page.
std::vector<SceneName> sceneNames() {
    std::vector<SceneName> names{{"buttons", "VORNIK gallery"},
                                 {"lists", "VORNIK gallery"},
                                 {"menu", "VORNIK gallery menu"}};
    for (int kind = 0; kind < kWarningKinds; ++kind)
        names.push_back({"warning-" + std::to_string(kind), kWarningSceneTitle});
    names.push_back({"frame-warning", kWarningSceneTitle});
    names.push_back({"page", windows::kFrameTitle});
    return names;
}

// Returns nullptr for any name not in sceneNames. frame-warning always shows kind 0. Only
// warning-0 to warning-10 reach the page-skinned warning dialog.
std::unique_ptr<QWidget> showScene(Skin& skin, const std::string& name) {
    if (name == "buttons")
        return buttonsScene(skin);
    if (name == "lists")
        return listsScene(skin);
    if (name == "menu")
        return menuScene(skin);
    if (name == "page")
        return pageScene(skin);
    if (name == "frame-warning")
        return warningScene(skin, 0, true);
    for (int kind = 0; kind < kWarningKinds; ++kind)
        if (name == "warning-" + std::to_string(kind))
            return warningScene(skin, kind, false);
    return nullptr;
}

} // namespace vornik::gallery
