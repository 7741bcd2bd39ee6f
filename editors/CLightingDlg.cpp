/*
 * A lighting editor laid over the page. It builds skinned keyboard keys, labels, buttons, colour
 * swatches, RGB boxes, a brightness slider and an effect drop-down from the skin and string
 * documents, and shows the state held in editing_. User actions arrive as window messages, mouse
 * presses and key presses. Most of them change editing_, report the change through
 * context_.steps.userChanged() and then call Show, which sets every control's visibility, checks,
 * texts and key colours from editing_ alone. Build runs once, from the constructor, and its order
 * matters because the background copies the keys' places. Apply posts kLightSaved to the page;
 * Cancel hides the editor.
 */
#include "editors/CLightingDlg.h"

#include "base/ResourcePath.h"
#include "base/Utf16.h"
#include "controls/ButtonCommand.h"
#include "controls/ControlMessages.h"
#include "controls/CreateSkinButton.h"
#include "controls/CutImage.h"
#include "controls/QtText.h"
#include "controls/ReadingOrder.h"
#include "controls/SkinImage.h"
#include "controls/WindowMask.h"
#include "keys/KeyCapLegends.h"
#include "keys/PictureKeys.h"
#include "markup/ButtonDescriptor.h"
#include "markup/DescriptionFiles.h"
#include "markup/LookupText.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <string>
#include <vector>

namespace vornik {

namespace {

// Section names looked up in the markup: the editor's own images and places, its texts, and the
// keyboard's key places used by BuildKeys.
constexpr std::u16string_view kWindow = u"LIGHTING";
constexpr std::u16string_view kTexts = u"LIGHT_STRING";
constexpr std::u16string_view kKeyboardWindow = u"KEYBOARD";

// The page's message that saves the lighting.
constexpr std::uint32_t kLightSaved = 0x668;

// Each key-up in a colour box restarts this pause, so the boxes are read 500 ms after the last
// key-up unless Enter reads them at once.
constexpr std::chrono::milliseconds kTypingPause{500};
constexpr std::uint32_t kEnterVirtualKey = 0x0D;

// The colour palette, part of the background image.
const QRect kPalette(QPoint(625, 478), QPoint(856, 509));

// OpenMenu divides the room under the effect button by this row height, then clamps the row count
// to 4–10.
constexpr int kMenuRowHeight = 28;
constexpr int kMinMenuRows = 4;
constexpr int kMaxMenuRows = 10;

// The slider's range. Show moves the thumb only for a brightness inside it.
constexpr int kMinBrightness = 1;
constexpr int kMaxBrightness = 5;

// Ids of controls_ entries and of the commands they send. Colour sets take kFirstColourSet plus
// their index and keys take kFirstKey plus their index, so OnCommand tells them apart by range.
enum ControlId : int {
    kMenu = 1,
    kHighBrightness,
    kAllKeys,
    kSingleKey,
    kAssign,
    kDelete,
    kApply,
    kCancel,
    kFirstColourSet = 20,
    kHighBrightnessNote = 40,
    kEffectLabel,
    kBrightnessLabel,
    kColourLabel,
    kAllKeysLabel,
    kSingleKeyLabel,
    kRedLabel,
    kGreenLabel,
    kBlueLabel,
    kPaletteLabel,
    kColourSetLabel,
    kBrightnessSlider = 60,
    kFirstKey = 1000,
};

// Controls shown only while the custom effect is chosen.
constexpr std::array kCustomControls = {kAllKeys, kSingleKey, kAllKeysLabel, kSingleKeyLabel,
                                        kColourSetLabel};
// Labels of the colour boxes, shown with the boxes: with nothing to choose the
// heading would stand over an empty panel.
constexpr std::array kColourBoxLabels = {kColourLabel, kRedLabel, kGreenLabel, kBlueLabel};

// The descriptor's right and bottom are exclusive while QRect's bottom-right is inclusive: left 10
// and right 30 give a rectangle 20 pixels wide.
QRect placeOf(MarkupDoc& buttons, std::u16string_view element) {
    const ButtonDescriptor place = parseButtonDescriptor(LookupText(buttons, kWindow, element));
    return QRect(QPoint(place.left, place.top), QPoint(place.right - 1, place.bottom - 1));
}

} // namespace

// The timer's callback stops the timer, so each pause reads the boxes once.
CLightingDlg::CLightingDlg(EditorContext context, QWidget& page, TimerFactory& timers)
    : QWidget(&page)
    , context_(context)
    , page_(&page) {
    setObjectName(QStringLiteral("VORNIK_Lighting_Dlg"));
    setWindowTitle(QStringLiteral("VORNIK_Lighting_Dlg"));
    // The built editor stays hidden until the page shows it.
    typingTimer_ = timers.create([this] {
        typingTimer_->stop();
        ReadColourBoxes();
    });
    Build();
    hide();
}

CLightingDlg::~CLightingDlg() = default;

// Images whose name is missing from the skin come back null instead of being loaded. The UK folder
// replaces the page image folder for every picture and for the key places.
CLightingDlg::Looks CLightingDlg::LoadLooks() const {
    MarkupDoc& strings = skinStrings(context_.documents);
    const std::filesystem::path& folder = context_.documents.folder;
    // A UK keyboard has keys of other shapes: its own pictures and key places.
    const bool uk = usesUkLanguageFolder(strings);
    const std::filesystem::path looksFolder =
        folder / (uk ? std::string(kUkLanguageFolder) : std::string(kPageImageFolder));
    const auto image = [&](const std::filesystem::path& from, std::u16string_view key) {
        const std::u16string name = LookupText(context_.skins, kWindow, key);
        return name.empty() ? QImage() : LoadSkinImage(from, utf16ToUtf8(name));
    };
    const auto found = [](const std::filesystem::path& in, const std::string& name) {
        return findResource(in, name).value_or(in / name);
    };
    Looks looks;
    looks.base = image(looksFolder, u"MAIN_BASE");
    looks.normal = image(looksFolder, u"MAIN_NORMAL");
    looks.over = image(looksFolder, u"MAIN_OVER");
    looks.down = image(looksFolder, u"MAIN_DOWN");
    looks.disable = image(looksFolder, u"MAIN_DISABLE");
    // Keys and buttons without a disabled picture use the normal one.
    if (looks.disable.isNull())
        looks.disable = looks.normal;
    // The coloured keys take the keyboard's own key shapes too, where the skin has them.
    const auto customize = [&](std::u16string_view key) {
        // A tintable picture missing from the UK folder is taken from the page image folder.
        const QImage own = image(looksFolder, key);
        return own.isNull() ? image(folder / kPageImageFolder, key) : own;
    };
    looks.customizeNormal = customize(u"CUSTOMIZE_NORMAL");
    looks.customizeOver = customize(u"CUSTOMIZE_OVER");
    // found yields the plain joined path when the resource is not found, so a path is always
    // returned.
    looks.keyboardButtons =
        uk ? found(folder / std::string(kUkLanguageFolder), "KeyboardButtons.xml")
           : found(folder, "KeyboardButtons.xml");
    looks.enterMask = found(looksFolder, "EnterMask.bmp");
    return looks;
}

// BuildKeys must precede BuildBackground, which copies pixels at the keys' geometry. Show runs
// last, after every control exists, because it reads them all through control().
void CLightingDlg::Build() {
    const Looks looks = LoadLooks();
    const std::string maskName = std::string(kPageImageFolder) +
                                 utf16ToUtf8(LookupText(context_.skins, kWindow, u"MAIN_MASK"));
    const std::filesystem::path& folder = context_.documents.folder;
    if (!looks.base.isNull())
        resize(looks.base.size());
    SetMaskRegion(*this, findResource(folder, maskName).value_or(folder / maskName));
    BuildKeys(looks);
    BuildBackground(looks);
    BuildControls(looks);
    BuildSlider();
    // The keyboard picture is one stop of Tab, inside which the arrow keys move.
    MakeButtonsReachable(*this);
    // Key 0 starts as the keyboard's single Tab stop.
    SetKeysTabStop(0);
    Show();
}

// Exactly one key takes Tab focus and the rest take none, so Tab enters the keyboard picture once.
void CLightingDlg::SetKeysTabStop(std::size_t keyIndex) {
    for (std::size_t k = 0; k < kKeyCount; ++k)
        keys_[k]->setFocusPolicy(k == keyIndex ? Qt::TabFocus : Qt::NoFocus);
}

// Returns true whenever a key has focus, even if no key lies in that direction, so the arrow is
// consumed. It returns false only when no key is focused, which leaves keyPressEvent to try the
// effect button. The key that is moved to becomes the new Tab stop.
bool CLightingDlg::MoveKeyFocus(int arrowKey) {
    const auto focused = std::ranges::find_if(
        keys_, [](const std::unique_ptr<CBitmapBtn>& key) { return key->hasFocus(); });
    if (focused == keys_.end())
        return false;
    std::vector<QWidget*> candidates;
    for (const auto& key : keys_)
        candidates.push_back(key.get());
    if (QWidget* nearest = NearestThatWay(candidates, **focused, arrowKey)) {
        SetKeysTabStop(
            static_cast<std::size_t>(std::ranges::find(candidates, nearest) - candidates.begin()));
        nearest->setFocus(Qt::TabFocusReason);
    }
    return true;
}

// For example, effect 0 stepped by -1 clamps back to 0 and returns without marking a change.
void CLightingDlg::StepEffect(int step) {
    CloseMenu();
    const int effect = std::clamp(editing_.effect() + step, 0, kLightingEffectCount - 1);
    if (effect == editing_.effect())
        return;
    editing_.ChooseEffect(effect);
    context_.steps.userChanged();
    Show();
}

// Uses base, or normal when there is no base. The normal picture's pixels at each present key's
// place are copied into it, so the keyboard is drawn while the key buttons are hidden.
void CLightingDlg::BuildBackground(const Looks& looks) {
    background_ = looks.base.isNull() ? looks.normal : looks.base;
    if (background_.isNull() || looks.normal.isNull())
        return;
    // The keyboard stays in the picture while its keys are hidden.
    background_ = background_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&background_);
    for (std::size_t k = 0; k < kKeyCount; ++k) {
        if (isAbsentKey(k))
            continue;
        const QRect place = keys_[k]->geometry();
        if (!place.isEmpty())
            painter.drawImage(place.topLeft(), looks.normal, place);
    }
}

// The map owns the button, and the returned reference stays valid while the entry does. Adding the
// same id again destroys the earlier button.
CBitmapBtn& CLightingDlg::AddButton(int id, std::u16string_view element, const Looks& looks) {
    auto& button = controls_[id];
    button = std::make_unique<CBitmapBtn>(context_.documents, this);
    button->setObjectName(qText(element));
    const SkinButtonContext context{looks.normal, looks.over, looks.down, looks.disable};
    CreateSkinButton(context_.documents, context, *button, kWindow, element, id);
    return *button;
}

// Labels are buttons that ignore the mouse, so clicks fall through to the editor beneath.
CBitmapBtn& CLightingDlg::AddLabel(int id, std::u16string_view element, const QString& text,
                                   const Looks& looks) {
    CBitmapBtn& label = AddButton(id, element, looks);
    label.setAlignment(kCaptionLeft);
    label.SetText(text, 0);
    label.setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Each swatch's frame is the normal picture cut at its place. The +1 turns QRect's inclusive
// corner back into the exclusive one CutImage takes.
std::unique_ptr<ColourSwatch> CLightingDlg::AddSwatch(std::u16string_view element,
                                                      const Looks& looks) {
    const QRect place = placeOf(context_.documents.buttons, element);
    QImage frame;
    CutImage(frame, looks.normal, place.left(), place.top(), place.right() + 1, place.bottom() + 1);
    auto swatch = std::make_unique<ColourSwatch>(frame, this);
    swatch->setObjectName(qText(element));
    swatch->setGeometry(place);
    return swatch;
}

// The validator accepts up to three digits, the empty string included.
std::unique_ptr<CClrEdit> CLightingDlg::AddColourBox(std::u16string_view element) {
    auto box =
        std::make_unique<CClrEdit>(this, std::make_unique<QRegularExpressionValidator>(
                                             QRegularExpression(QStringLiteral("[0-9]{0,3}"))));
    box->setObjectName(qText(element));
    box->setGeometry(placeOf(context_.documents.buttons, element));
    box->SetTextColor(0x000000);
    box->SetBackColor(0xFFFFFF);
    box->setAlignment(Qt::AlignCenter);
    box->setMaxLength(3);
    box->setFrame(false);
    return box;
}

void CLightingDlg::BuildControls(const Looks& looks) {
    MarkupDoc& strings = skinStrings(context_.documents);
    const auto text = [&](std::u16string_view key) {
        return qText(LookupText(strings, kTexts, key));
    };
    CBitmapBtn& menu = AddButton(kMenu, u"BUTTON_MENU", looks);
    menu.setAlignment(kCaptionLeft);
    CBitmapBtn& highBrightness = AddButton(kHighBrightness, u"BUTTON_HIBRIGHT", looks);
    highBrightness.setToggle(true);
    highBrightness.setAlignment(kCaptionLeft);
    // The caption follows the check box at the button's left.
    highBrightness.SetText(text(u"HIBRIGHTNESS"), highBrightness.height() + 4);
    AddLabel(kHighBrightnessNote, u"RECT_HIBRIGHTU3", text(u"HIBRIGHTNESSU3"), looks)
        .setTextColours(0x9A9A9A, 0x9A9A9A, 0x9A9A9A);
    AddLabel(kEffectLabel, u"RECT_TXEFFECT", text(u"LIGHT_LIGHTING_EFFECT"), looks);
    AddLabel(kBrightnessLabel, u"RECT_TXBRIGHTNESS", text(u"LIGHT_BRIGHTNESS"), looks);
    AddLabel(kColourLabel, u"RECT_TXBACKGROUND", text(u"LIGHT_EFFECT_COLOR"), looks);
    AddLabel(kAllKeysLabel, u"RECT_CUSBG", text(u"LIGHT_EFFECT_COLOR"), looks);
    AddLabel(kSingleKeyLabel, u"RECT_CUSKEY", text(u"LIGHT_SINGLE_COLOR"), looks);
    AddLabel(kRedLabel, u"RECT_TXR", QStringLiteral("R"), looks);
    AddLabel(kGreenLabel, u"RECT_TXG", QStringLiteral("G"), looks);
    AddLabel(kBlueLabel, u"RECT_TXB", QStringLiteral("B"), looks);
    AddLabel(kPaletteLabel, u"RECT_TXPALETTE", text(u"LIGHT_PALETTE"), looks);
    // The colour-set label starts empty; ShowColourSets writes the current set's name into it.
    AddLabel(kColourSetLabel, u"RECT_TXCOLORSET", {}, looks);
    AddButton(kAllKeys, u"BUTTON_CUS_ALLKEY", looks);
    AddButton(kSingleKey, u"BUTTON_CUS_SINGLEKEY", looks);
    AddButton(kAssign, u"BUTTON_CUS_ASSIGN", looks).SetText(text(u"Assign"), 0);
    AddButton(kDelete, u"BUTTON_CUS_DELETE", looks).SetText(text(u"Delete"), 0);
    AddButton(kApply, u"BUTTON_APPLY", looks).SetText(text(u"APPLY"), 0);
    AddButton(kCancel, u"BUTTON_CANCEL", looks).SetText(text(u"CANCEL"), 0);
    // Set buttons use BUTTON_COLORSET_1 onwards, ids from 20, and captions numbered from 1.
    for (int set = 0; set < static_cast<int>(kColourSetCount); ++set)
        AddButton(kFirstColourSet + set, u"BUTTON_COLORSET_" + utf8ToUtf16(std::to_string(set + 1)),
                  looks)
            .SetText(QString::number(set + 1), 0);

    colourField_ = AddSwatch(u"RECT_COLOR", looks);
    allKeySwatch_ = AddSwatch(u"BUTTON_ALLKEYRECT", looks);
    singleKeySwatch_ = AddSwatch(u"BUTTON_SINGLERECT", looks);
    // Red, green and blue in this order; ReadColourBoxes and ShowColourBoxes index the boxes by
    // it.
    colourBoxes_ = {AddColourBox(u"EDIT_R"), AddColourBox(u"EDIT_G"), AddColourBox(u"EDIT_B")};
}

// The key places are parsed only if the file loads. The key images are kept for ShowKeyColour,
// which swaps between plain and tintable pictures.
void CLightingDlg::BuildKeys(const Looks& looks) {
    if (keyboardButtons_.LoadFile(looks.keyboardButtons))
        keyboardButtons_.Parse();
    keyNormal_ = looks.normal;
    keyOver_ = looks.over;
    keyDown_ = looks.down;
    keyDisable_ = looks.disable;
    customizeNormal_ = looks.customizeNormal;
    customizeOver_ = looks.customizeOver;
    SkinButtonContext context{looks.normal, looks.over, looks.down, looks.disable};
    context.buttons = &keyboardButtons_;
    for (std::size_t k = 0; k < kKeyCount; ++k) {
        auto& key = keys_[k];
        key = std::make_unique<CBitmapBtn>(context_.documents, this);
        key->setObjectName(QStringLiteral("KEY_%1").arg(k));
        // Key k takes its place from BUTTON_k+1 in the keyboard section and sends kFirstKey + k.
        CreateSkinButton(context_.documents, context, *key, kKeyboardWindow,
                         u"BUTTON_" + utf8ToUtf16(std::to_string(k + 1)),
                         kFirstKey + static_cast<int>(k));
        // The Enter key gets its own shaped mask from EnterMask.bmp.
        if (k == kEnterKeyIndex)
            SetMaskRegion(*key, looks.enterMask, [](QWidget&) {});
    }
    // Without legend colours, RefreshLegends and the legend painting in paintEvent do nothing.
    legendColours_ = readKeyLegendColours(keyboardButtons_);
    RefreshLegends();
}

void CLightingDlg::RefreshLegends() {
    if (!legendColours_)
        return;
    const KeyLegendColours& colours = *legendColours_;
    const KeyboardLayout::Held layoutNow(context_.keyNames.layout());
    // Only keys whose legend follows the layout are relabelled from the current layout.
    for (std::size_t k = 0; k < kKeyCount; ++k)
        if (legendFollowsLayout(k))
            keys_[k]->setLegend(keyIndexCapLegend(k, context_.keyNames.layout()),
                                {colours.normal, colours.over, colours.down, colours.disable});
    update();
}

void CLightingDlg::BuildSlider() {
    const std::filesystem::path images = context_.documents.folder / kPageImageFolder;
    const auto image = [&](std::u16string_view key) {
        const std::u16string name = LookupText(context_.skins, kWindow, key);
        return name.empty() ? QImage() : LoadSkinImage(images, utf16ToUtf8(name));
    };
    // The thumb's size is read before SetImages takes the images by move.
    SliderImages looks{image(u"SLIDER_BACK"), image(u"SLIDER_FILL"), image(u"SLIDER_THUMB"),
                       image(u"SLIDER_THUMB_OVER"), image(u"SLIDER_THUMB_DISABLE")};
    slider_ = std::make_unique<CPngHSliderBar>(this, kBrightnessSlider);
    slider_->setObjectName(QStringLiteral("BUTTON_BRIGHTNESS"));
    slider_->SetThumbSize(looks.thumb.width(), looks.thumb.height());
    slider_->SetImages(std::move(looks));
    slider_->SetRange(kMinBrightness, kMaxBrightness);
    slider_->SetSliderRect(placeOf(context_.documents.buttons, u"BUTTON_BRIGHTNESS"));
    // The keyboard sets its brightness with its own keys and only reports it.
    slider_->setEnabled(false);
    slider_->setToolTip(
        qText(LookupText(skinStrings(context_.documents), kTexts, u"LIGHT_BRIGHTNESS_HINT")));
    slider_->setAccessibleName(
        qText(LookupText(skinStrings(context_.documents), kTexts, u"LIGHT_BRIGHTNESS")));
}

// This binds editing_ to the profile without redrawing; Refresh or one of the setters redraws.
void CLightingDlg::Attach(PROFILE_DATA& profile) {
    editing_.Attach(profile);
}

void CLightingDlg::Refresh() {
    CloseMenu();
    editing_.Refresh();
    Show();
}

// Changes made from outside redraw but, unlike the user's actions, do not call userChanged.
void CLightingDlg::SetEffect(int effect) {
    editing_.SetEffect(effect);
    Show();
}

void CLightingDlg::SetColourSet(int set) {
    editing_.SetColourSet(set);
    Show();
}

void CLightingDlg::SetBrightness(int brightness) {
    editing_.SetBrightness(brightness);
    Show();
}

// release empties menu_ at once, so later checks see the menu as closed while its deletion waits
// for the event loop.
void CLightingDlg::CloseMenu() {
    if (!menu_)
        return;
    menu_->hide();
    // The menu may be on the call stack of what closes it.
    menu_.release()->deleteLater();
}

std::int64_t CLightingDlg::windowMessage(std::uint32_t message, std::int64_t wParam,
                                         std::int64_t lParam) {
    switch (message) {
    case msg::kCommand:
        switch (const ButtonCommand command = buttonCommand(wParam, lParam); command.kind) {
        case ButtonCommand::Kind::Toggle:
            // A toggle of any other button is ignored.
            if (command.id == kHighBrightness) {
                CloseMenu();
                editing_.ToggleHighBrightness();
                context_.steps.userChanged();
                Show();
            }
            break;
        case ButtonCommand::Kind::Click:
            OnCommand(command.id);
            break;
        default:
            break;
        }
        return 0;
    case msg::kMenuPick:
        // A pick is ignored unless the menu is open. The effect index is the high word of wParam.
        if (menu_) {
            CloseMenu();
            editing_.ChooseEffect(highWord(wParam));
            context_.steps.userChanged();
            Show();
        }
        return 0;
    case msg::kEditKeyUp:
        // Enter reads the boxes at once and cancels any pending pause. Any other key-up restarts
        // the 500 ms pause.
        if (static_cast<std::uint32_t>(wParam) == kEnterVirtualKey) {
            typingTimer_->stop();
            ReadColourBoxes();
        } else {
            typingTimer_->start(kTypingPause);
        }
        return 0;
    default:
        // The slider's notices among them: the keyboard alone sets its brightness.
        return 0;
    }
}

// The open menu is closed first, so pressing the effect button while its menu is open closes it
// and opens a new one. Apply, Cancel, the menu button and unknown ids return before userChanged
// and Show.
void CLightingDlg::OnCommand(int id) {
    CloseMenu();
    // A key id paints key id - kFirstKey, so id 1003 paints key 3.
    if (id >= kFirstKey && id < kFirstKey + static_cast<int>(kKeyCount)) {
        editing_.PaintKey(static_cast<std::size_t>(id - kFirstKey));
    } else if (id >= kFirstColourSet && id < kFirstColourSet + static_cast<int>(kColourSetCount)) {
        editing_.SetColourSet(id - kFirstColourSet);
    } else {
        switch (id) {
        case kMenu:
            OpenMenu();
            return;
        case kAllKeys:
        case kSingleKey:
            editing_.SetAllKeysMode(id == kAllKeys);
            break;
        case kAssign:
        case kDelete:
            editing_.SetKeyPaint(id == kAssign ? KeyPaint::Assign : KeyPaint::Delete);
            break;
        case kApply:
            PostMessage(page_, kLightSaved, 0, 0);
            return;
        case kCancel:
            context_.editorOpen.open = false;
            hide();
            return;
        default:
            return;
        }
    }
    context_.steps.userChanged();
    Show();
}

void CLightingDlg::OpenMenu() {
    MarkupDoc& strings = skinStrings(context_.documents);
    std::vector<BMPMENUINFO> effects;
    for (int effect = 0; effect < kLightingEffectCount; ++effect) {
        BMPMENUINFO item;
        item.text =
            LookupText(strings, kTexts, u"LIGHT_EFFECT_" + utf8ToUtf16(std::to_string(effect + 1)));
        item.value = effect;
        effects.push_back(std::move(item));
    }
    menu_ = std::make_unique<CBtnMenu>(context_.documents, this, std::move(effects));
    menu_->setObjectName(QStringLiteral("EFFECT_MENU"));
    const std::filesystem::path& folder = context_.documents.folder;
    const auto rowImage = [&](const char* name) {
        const std::string path = std::string(kLightingMenuImageFolder) + name;
        return findResource(folder, path).value_or(folder / path);
    };
    const std::filesystem::path normal = rowImage("Menu_Effect_normal.jpg");
    const std::filesystem::path over = rowImage("Menu_Effect_over.jpg");
    menu_->SetRowImages(normal, over, over, normal, {}, false);
    menu_->SetScrollBarSkin(
        LoadSkinImage(folder / kPageImageFolder,
                      utf16ToUtf8(LookupText(context_.skins, u"SCROLLBAR", u"MAIN_NORMAL"))));
    // The menu drops down inside the editor, with at least four rows.
    const QWidget& button = control(kMenu);
    // For example, with a 600-pixel editor and the button's bottom at 300, room is 299 and 299 /
    // 28 gives 10 rows. With the bottom at 500, room is 99, giving 3 rows, which the clamp raises
    // to 4.
    const int room = height() - button.geometry().bottom() - 1;
    BtnMenuLayout layout;
    layout.rowHeight = kMenuRowHeight;
    layout.visibleRows = std::clamp(room / kMenuRowHeight, kMinMenuRows, kMaxMenuRows);
    layout.textMargin = 14;
    layout.fontFace = QStringLiteral("Arial");
    menu_->SetMenuLayout(layout);
    menu_->Open();
    // The menu is placed in global coordinates, one pixel under the button's bottom-left corner.
    menu_->move(mapToGlobal(button.geometry().bottomLeft() + QPoint(0, 1)));
    menu_->show();
}

void CLightingDlg::ReadColourBoxes() {
    // toInt yields 0 for an empty box or text that is not a number.
    const auto component = [](const CClrEdit& box) { return box.text().toInt(); };
    editing_.TypeColour(component(*colourBoxes_[0]), component(*colourBoxes_[1]),
                        component(*colourBoxes_[2]));
    context_.steps.userChanged();
    Show();
}

void CLightingDlg::PickFromPalette(QPoint at) {
    // The point must lie in the palette and inside the background image. The colour is the
    // background's pixel there.
    if (!kPalette.contains(at) || !background_.valid(at))
        return;
    const QRgb pixel = background_.pixel(at);
    // A change is reported only when PickColour returns true.
    if (editing_.PickColour(colourOf(qRed(pixel), qGreen(pixel), qBlue(pixel)))) {
        context_.steps.userChanged();
        Show();
    }
}

void CLightingDlg::Show() {
    const bool custom = editing_.custom();
    const bool allKeys = editing_.allKeysMode();
    MarkupDoc& strings = skinStrings(context_.documents);

    const int effect = editing_.effect();
    // The effect name is drawn 12 pixels in. An effect past the last one shows an empty caption.
    control(kMenu).SetText(
        effect < kLightingEffectCount
            ? qText(LookupText(strings, kTexts,
                               u"LIGHT_EFFECT_" + utf8ToUtf16(std::to_string(effect + 1))))
            : QString(),
        12);
    control(kHighBrightness).SetCheck(editing_.highBrightness());

    for (const int id : kCustomControls)
        control(id).setVisible(custom);
    allKeySwatch_->setVisible(custom && allKeys);
    singleKeySwatch_->setVisible(custom && !allKeys);
    allKeySwatch_->SetColour(editing_.allKeyColour());
    singleKeySwatch_->SetColour(editing_.singleKeyColour());
    control(kAllKeys).SetCheck(allKeys);
    control(kSingleKey).SetCheck(!allKeys);
    // Assign and Delete show only for a custom effect in single-key mode. Assign is checked when
    // the paint is Assign and Delete otherwise.
    for (const int id : {kAssign, kDelete}) {
        control(id).setVisible(custom && !allKeys);
        control(id).SetCheck((id == kAssign) == (editing_.keyPaint() == KeyPaint::Assign));
    }

    ShowColourBoxes();
    ShowColourSets();
    if (const int brightness = editing_.brightness();
        brightness >= kMinBrightness && brightness <= kMaxBrightness)
        slider_->SetPos(brightness);
    ShowKeys();
}

// A box's text is set only when it differs from the shown value, so a box whose typed value
// already matches is left as it is.
void CLightingDlg::ShowColourBoxes() {
    const bool shown = editing_.showsColour();
    colourField_->setVisible(shown);
    for (const int id : kColourBoxLabels)
        control(id).setVisible(shown);
    const std::uint32_t colour = editing_.shownColour();
    const std::array components = {redOf(colour), greenOf(colour), blueOf(colour)};
    for (std::size_t i = 0; i < colourBoxes_.size(); ++i) {
        CClrEdit& box = *colourBoxes_[i];
        box.setVisible(shown);
        if (shown && box.text() != QString::number(components[i]))
            box.setText(QString::number(components[i]));
    }
    colourField_->SetColour(colour);
}

// With no current set the label keeps its previous text, while the set buttons are still updated.
void CLightingDlg::ShowColourSets() {
    const bool custom = editing_.custom();
    const LIGHT_DATA* current = editing_.currentSet();
    for (std::size_t set = 0; set < kColourSetCount; ++set) {
        CBitmapBtn& button = control(kFirstColourSet + static_cast<int>(set));
        button.setVisible(custom);
        button.SetCheck(set == editing_.colourSet());
    }
    if (!current)
        return;
    MarkupDoc& strings = skinStrings(context_.documents);
    control(kColourSetLabel)
        .SetText(qText(LookupText(strings, kTexts, u"LIGHT_COLOR_SET")) + QStringLiteral(": ") +
                     qText(fieldText(current->setName)),
                 0);
}

// Keys show only for a custom effect and only when present. In all-keys mode they are disabled, so
// no single key can be painted.
void CLightingDlg::ShowKeys() {
    const bool custom = editing_.custom();
    const bool allKeys = editing_.allKeysMode();
    const LIGHT_DATA* set = editing_.currentSet();
    for (std::size_t k = 0; k < kKeyCount; ++k) {
        CBitmapBtn& key = *keys_[k];
        key.setVisible(custom && !isAbsentKey(k));
        key.setEnabled(!allKeys);
        if (set)
            ShowKeyColour(k, set->keyColour[k]);
    }
}

// shownKeyColours_ caches the colour each key was last drawn with, so repeated Show calls skip
// unchanged keys. A colour of 0 restores the plain untinted key.
void CLightingDlg::ShowKeyColour(std::size_t key, std::uint32_t colour) {
    if (shownKeyColours_[key] == colour)
        return;
    shownKeyColours_[key] = colour;
    CBitmapBtn& button = *keys_[key];
    const QRect place = button.geometry();
    // SetImages takes exclusive right and bottom edges, so they are computed from the width and
    // height.
    const int right = place.left() + place.width();
    const int bottom = place.top() + place.height();
    if (colour == 0) {
        button.SetImages(keyNormal_, keyOver_, keyDown_, keyDisable_, place.left(), place.top(),
                         right, bottom);
        button.setTinted(false);
        return;
    }
    // The key takes its colour from the tintable picture of the keyboard.
    button.SetImages(customizeNormal_, customizeOver_, keyDown_, keyDisable_, place.left(),
                     place.top(), right, bottom);
    button.Tint(redOf(colour), greenOf(colour), blueOf(colour));
}

void CLightingDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (!background_.isNull())
        painter.drawImage(0, 0, background_);
    // While the keys themselves are hidden, the picture's keys still print
    // the layout.
    if (!legendColours_ || editing_.custom())
        return;
    for (std::size_t k = 0; k < kKeyCount; ++k) {
        const CBitmapBtn& key = *keys_[k];
        if (legendFollowsLayout(k) && !isAbsentKey(k))
            printKeyLegend(painter, key.geometry(), key.legend(), key.captionFont().family(),
                           legendColours_->normal);
    }
}

void CLightingDlg::mousePressEvent(QMouseEvent* event) {
    // Any press closes the menu; only a left press picks from the palette.
    CloseMenu();
    if (event->button() == Qt::LeftButton)
        PickFromPalette(event->position().toPoint());
}

bool CLightingDlg::focusNextPrevChild(bool next) {
    // Tab goes round the editor's own controls, not on to the page under it.
    return isVisible() ? MoveFocusInReadingOrder(*this, next) : QWidget::focusNextPrevChild(next);
}

void CLightingDlg::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool arrow =
        key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // Only unmodified arrows are handled here. With modifiers they fall to the switch and QWidget.
    if (arrow && event->modifiers() == Qt::NoModifier) {
        // Over the keyboard picture the arrows move between keys; on the
        // effect button Up and Down choose the effect before or after.
        if (MoveKeyFocus(key)) {
            event->accept();
            return;
        }
        if (control(kMenu).hasFocus() && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            event->accept();
            // Up steps to the previous effect and Down to the next.
            StepEffect(key == Qt::Key_Up ? -1 : 1);
            return;
        }
    }
    switch (key) {
    case Qt::Key_Escape:
        // Escape closes the effect menu when it is open, else the editor as Cancel does.
        event->accept();
        if (menu_)
            CloseMenu();
        else
            OnCommand(kCancel);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter presses only the focused button; it closes nothing.
        event->accept();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void CLightingDlg::hideEvent(QHideEvent* event) {
    // Hiding the editor closes its menu, so the menu does not stay open over the page.
    CloseMenu();
    QWidget::hideEvent(event);
}

} // namespace vornik
