/*
 * Builds the default skin for one keyboard layout: the button descriptors of both buttons files,
 * and the windows whose images list which descriptors they draw. ControlTable appends each Control
 * to one of the skin's two vectors and hands back its address. The windows store only those
 * addresses, so both vectors are reserved first and must not reallocate afterwards. Controls are
 * gathered per window in local pointer lists. Some descriptors are shared by several windows: the
 * keys, the macro editor's two hidden buttons and the warning buttons. A small helper turns MAIN_
 * roles into image file names.
 */
#include "SkinLayout.h"

namespace skingen {

namespace {

// Takes a width and height, not a bottom-right corner: box(424, 16, 160, 32) spans x 424 to 583,
// because QRect's right() is left + width − 1.
QRect box(int left, int top, int width, int height) {
    return QRect(left, top, width, height);
}

// Builds the controls of one buttons file and remembers them by section and key.
class ControlTable {
public:
    // Keeps a reference to the caller's vector, so the table must not outlive it. Every add goes
    // straight into that vector.
    explicit ControlTable(std::vector<Control>& controls)
        : controls_(controls) {}

    // Copies the arguments into a fresh Control and appends it. The returned pointer stays valid
    // only while the vector keeps its storage, which is why the caller reserves capacity. keyIndex
    // stays −1 here; key caps set it afterwards. An empty rect means the descriptor is listed but
    // this skin does not show it.
    Control* add(const QString& section, const QString& key, QRect rect, Look look,
                 const QString& tooltip = {}, Glyph glyph = Glyph::None, bool toggle = false) {
        Control control;
        control.section = section;
        control.key = key;
        control.rect = rect;
        control.look = look;
        control.glyph = glyph;
        control.tooltip = tooltip;
        control.toggle = toggle;
        controls_.push_back(control);
        return &controls_.back();
    }

private:
    // A reference, not a copy: the pointers returned by add are addresses inside this vector.
    std::vector<Control>& controls_;
};

} // namespace

// The layout argument is used only for the key caps. Every other rect, section and image is the
// same for all layouts. Each window's controls are gathered in a local list, and the windows are
// assembled from those lists at the end.
SkinLayout skinLayout(KeyLayout layout) {
    SkinLayout skin;
    // Controls are referred to by address: reserve so that nothing moves.
    skin.pageButtons.reserve(512);
    // The frame file gets seven descriptors below, so 16 leaves room. Like the 512 above, the
    // reserve must stay above the number of add calls. Otherwise a push_back would move the
    // elements and leave every stored pointer dangling.
    skin.frameButtons.reserve(16);
    ControlTable page(skin.pageButtons);
    ControlTable frame(skin.frameButtons);
    // The same string is both the buttons-file section of most main-page controls and the section
    // of the main window itself.
    const QString main = QStringLiteral("MAIN");

    // The main page.
    std::vector<const Control*> mainControls;
    // The main window's control list keeps the order of these calls. The keys are appended after
    // all the main-page controls.
    auto onMain = [&](const Control* control) { mainControls.push_back(control); };
    onMain(page.add(main, "BUTTON_PREVIOUS", box(424, 16, 160, 32), Look::Push, "Previous device",
                    Glyph::Left));
    onMain(page.add(main, "BUTTON_NEXT", box(596, 16, 160, 32), Look::Push, "Next device",
                    Glyph::Right));
    onMain(page.add(main, "BUTTON_SETTING", box(1036, 15, 34, 34), Look::Icon, "Support website",
                    Glyph::Globe));
    onMain(page.add(main, "BUTTON_MIN", box(1078, 15, 34, 34), Look::Icon, "Minimise",
                    Glyph::Minimise));
    onMain(page.add(main, "BUTTON_CLOSE", box(1120, 15, 34, 34), Look::CloseIcon, "Close",
                    Glyph::Close));
    // The page shows the tabs of PC mode and profile 1 only; the others get
    // no place, so the background does not show empty tabs.
    for (int profile = 0; profile < 6; ++profile)
        onMain(page.add(main, QStringLiteral("BUTTON_PROFILE_%1").arg(profile),
                        profile < 2 ? box(28 + profile * 126, 70, 118, 36) : QRect(), Look::Tab));
    // Like profile tabs 2 to 5 above, Manage has an empty rect: it is written to the buttons file
    // but drawn nowhere. The two shown tabs sit at x 28 and 154 (28 + 1 × 126), each 118 wide.
    onMain(page.add(main, "BUTTON_MANAGE", QRect(), Look::Push));
    // Undo and redo sit before the profile's own buttons; the page names the
    // step in their tooltips.
    onMain(page.add(main, "BUTTON_UNDO", box(742, 70, 36, 36), Look::Icon, "Undo", Glyph::Undo));
    onMain(page.add(main, "BUTTON_REDO", box(784, 70, 36, 36), Look::Icon, "Redo", Glyph::Redo));
    // The three profile buttons are 104 wide on a 110 step: 828, 938 and 1048. The last one ends
    // at x 1151, the right edge of kKeyboardPlate.
    onMain(page.add(main, "BUTTON_RESET", box(828, 70, 104, 36), Look::Push,
                    "Give this profile its factory settings"));
    onMain(page.add(main, "BUTTON_IMPORT", box(938, 70, 104, 36), Look::Push,
                    "Read a profile from a file"));
    onMain(page.add(main, "BUTTON_EXPORT", box(1048, 70, 104, 36), Look::Push,
                    "Save this profile to a file"));
    // The two text fields above the action buttons: 28 to 277 and 286 to 557. Both end on the same
    // right edge (557) as the Launch, Default and Sync buttons below them.
    onMain(page.add(main, "BUTTON_KEY_TEXT", box(28, 458, 250, 32), Look::Field));
    onMain(page.add(main, "BUTTON_FUNC_TEXT", box(286, 458, 272, 32), Look::Field));
    onMain(page.add(main, "BUTTON_KEYASSIGNMENT", box(28, 502, 172, 38), Look::Push,
                    "Make this key type another key", Glyph::Keyboard));
    onMain(page.add(main, "BUTTON_MACRO", box(208, 502, 172, 38), Look::Push,
                    "Record a macro for this key", Glyph::Macro));
    onMain(page.add(main, "BUTTON_LAUNCH", box(388, 502, 170, 38), Look::Push,
                    "Start a program with this key", Glyph::Launch));
    onMain(page.add(main, "BUTTON_DISABLE", box(28, 548, 172, 38), Look::Push, "Turn this key off",
                    Glyph::Block));
    onMain(page.add(main, "BUTTON_DEFAULT", box(208, 548, 172, 38), Look::Push,
                    "Give this key its own function back", Glyph::Restore));
    onMain(page.add(main, "BUTTON_BACKLIGHT", box(28, 606, 262, 50), Look::Feature,
                    "Effects and colours", Glyph::Bulb));
    onMain(page.add(main, "BUTTON_SYNC", box(298, 606, 260, 50), Look::Feature,
                    "Programs that switch to this profile", Glyph::Link));
    // These slots belong to the SYNC_PROGRAM section of the buttons file but are still drawn in
    // the main window. A control's section names where it is described, not which window shows it.
    // Slot 5 (slot 4) sits at y 458 + 4 × 36 = 602.
    const QString syncProgram = QStringLiteral("SYNC_PROGRAM");
    for (int slot = 0; slot < 5; ++slot)
        onMain(page.add(syncProgram, QStringLiteral("BUTTON_SYNC%1").arg(slot + 1),
                        box(620, 458 + slot * 36, 492, 32), Look::Field));
    // New and Delete stack beside the first two link slots, at y 458 and 494, 36 apart like the
    // slots.
    onMain(page.add(syncProgram, "BUTTON_NEW", box(1120, 458, 32, 32), Look::Icon,
                    "Link a program to this profile", Glyph::Plus));
    onMain(page.add(syncProgram, "BUTTON_DELETE", box(1120, 494, 32, 32), Look::Icon,
                    "Remove the selected link", Glyph::Minus));
    // Only OK uses the Primary look. Apply and Cancel are plain, and the lighting editor reuses
    // the same two rects with its own descriptors.
    onMain(page.add(main, "BUTTON_OK", box(820, 668, 106, 36), Look::Primary));
    onMain(page.add(main, "BUTTON_APPLY", box(934, 668, 106, 36), Look::Push));
    onMain(page.add(main, "BUTTON_CANCEL", box(1048, 668, 104, 36), Look::Push));

    // The keyboard picture: KeyboardButtons.xml, window KEYBOARD.
    std::vector<const Control*> keyControls;
    {
        // The only place the keyboard layout enters the result: each cap's rect comes from keyRect
        // of that layout's cap.
        const auto caps = keyCaps(layout);
        for (int index = 0; index < kKeyCount; ++index) {
            // Keys are named from 1 (BUTTON_1 for index 0), while keyIndex below keeps the
            // zero-based index into the caps array.
            Control* control =
                page.add(QStringLiteral("KEYBOARD"), QStringLiteral("BUTTON_%1").arg(index + 1),
                         keyRect(caps[static_cast<std::size_t>(index)]), Look::Key);
            // Set after add because add has no parameter for it. Without it the key would keep −1
            // and not be tied to its cap.
            control->keyIndex = index;
            keyControls.push_back(control);
        }
    }
    // The same key descriptors are appended again to the lighting window below. One Control can
    // therefore appear in two windows' lists.
    for (const Control* control : keyControls)
        mainControls.push_back(control);

    // The lighting editor lies over the whole page; the keys stay in place.
    const QString lighting = QStringLiteral("LIGHTING");
    std::vector<const Control*> lightingControls;
    auto onLighting = [&](const Control* control) { lightingControls.push_back(control); };
    // Label controls carry only a place for text: Look::Label draws nothing of its own in the
    // images.
    onLighting(page.add(lighting, "RECT_TXEFFECT", box(28, 458, 262, 22), Look::Label));
    onLighting(page.add(lighting, "BUTTON_MENU", box(28, 484, 262, 36), Look::Dropdown,
                        "Choose the lighting effect"));
    // The only control in this file created with toggle set to true.
    onLighting(page.add(lighting, "BUTTON_HIBRIGHT", box(28, 532, 262, 32), Look::Check, {},
                        Glyph::None, true));
    onLighting(page.add(lighting, "RECT_HIBRIGHTU3", box(28, 566, 262, 20), Look::Label));
    onLighting(page.add(lighting, "RECT_TXBRIGHTNESS", box(28, 604, 100, 24), Look::Label));
    // The rect is exactly kSliderSize (150 × 24), the size of the slider strips drawn in
    // Strips.cpp. The slider draws itself from those strips over this area.
    onLighting(page.add(lighting, "BUTTON_BRIGHTNESS",
                        box(140, 604, kSliderSize.width(), kSliderSize.height()), Look::Slider,
                        "Brightness"));
    onLighting(page.add(lighting, "RECT_TXBACKGROUND", box(318, 458, 280, 22), Look::Label));
    // An 80 × 80 swatch whose colour the window fills in. The R, G and B edits beside it start at
    // y 486, 514 and 542, 28 apart.
    onLighting(page.add(lighting, "RECT_COLOR", box(318, 486, 80, 80), Look::Swatch));
    onLighting(page.add(lighting, "RECT_TXR", box(412, 486, 20, 24), Look::Label));
    onLighting(page.add(lighting, "EDIT_R", box(436, 486, 60, 24), Look::WhiteEdit));
    onLighting(page.add(lighting, "RECT_TXG", box(412, 514, 20, 24), Look::Label));
    onLighting(page.add(lighting, "EDIT_G", box(436, 514, 60, 24), Look::WhiteEdit));
    onLighting(page.add(lighting, "RECT_TXB", box(412, 542, 20, 24), Look::Label));
    onLighting(page.add(lighting, "EDIT_B", box(436, 542, 60, 24), Look::WhiteEdit));
    // This label spans x 625 to 856, the same columns as kPaletteRect. That rect fills y 478 to
    // 509, between this label and the radio rows at 526.
    onLighting(page.add(lighting, "RECT_TXPALETTE", box(625, 458, 232, 18), Look::Label));
    onLighting(page.add(lighting, "BUTTON_CUS_ALLKEY", box(625, 526, 22, 22), Look::Radio,
                        "Colour every key alike"));
    onLighting(page.add(lighting, "RECT_CUSBG", box(653, 526, 140, 22), Look::Label));
    onLighting(page.add(lighting, "BUTTON_ALLKEYRECT", box(805, 526, 52, 22), Look::Swatch));
    onLighting(page.add(lighting, "BUTTON_CUS_SINGLEKEY", box(625, 556, 22, 22), Look::Radio,
                        "Colour keys one by one"));
    onLighting(page.add(lighting, "RECT_CUSKEY", box(653, 556, 140, 22), Look::Label));
    onLighting(page.add(lighting, "BUTTON_SINGLERECT", box(805, 556, 52, 22), Look::Swatch));
    onLighting(page.add(lighting, "RECT_TXCOLORSET", box(882, 458, 270, 18), Look::Label));
    // Five 52-wide segments on a 54 step. The fifth starts at 882 + 4 × 54 = 1098 and ends at
    // 1149.
    for (int set = 0; set < 5; ++set)
        onLighting(page.add(lighting, QStringLiteral("BUTTON_COLORSET_%1").arg(set + 1),
                            box(882 + set * 54, 480, 52, 30), Look::Segment));
    // Two 133-wide segments: 882 to 1014 and 1019 to 1151, the same right edge as the profile
    // buttons and the keyboard plate.
    onLighting(page.add(lighting, "BUTTON_CUS_ASSIGN", box(882, 526, 133, 32), Look::Segment,
                        "A click paints the key"));
    onLighting(page.add(lighting, "BUTTON_CUS_DELETE", box(1019, 526, 133, 32), Look::Segment,
                        "A click clears the key"));
    // Same rects as the main page's Apply and Cancel, but separate descriptors in the LIGHTING
    // section, so each window gets its own.
    onLighting(page.add(lighting, "BUTTON_APPLY", box(934, 668, 106, 36), Look::Primary));
    onLighting(page.add(lighting, "BUTTON_CANCEL", box(1048, 668, 104, 36), Look::Push));
    // Two buttons that the macro editor places by this window's descriptors;
    // this skin does not show them.
    const Control* macroStatic = page.add(lighting, "BUTTON_STATIC", QRect(), Look::Push);
    // Both stay in the LIGHTING section with empty rects. They are listed only in the macro
    // window's controls, not in the lighting window's.
    const Control* macroCycle = page.add(lighting, "BUTTON_CYCLE", QRect(), Look::Push);

    // The macro editor.
    const QString macro = QStringLiteral("MACRO");
    // The two hidden lighting buttons lead the macro window's list, ahead of every MACRO control.
    std::vector<const Control*> macroControls{macroStatic, macroCycle};
    auto onMacro = [&](const Control* control) { macroControls.push_back(control); };
    // The macro window is kMacroSize (1040 wide), so the close button at 996 to 1025 sits 14
    // pixels from its right edge.
    onMacro(page.add(macro, "BUTTON_EXIT", box(996, 14, 30, 30), Look::CloseIcon, "Close",
                     Glyph::Close));
    onMacro(page.add(macro, "BUTTON_TXMACRO", box(24, 64, 120, 30), Look::Label));
    onMacro(page.add(macro, "EDIT_MACRONAME", box(150, 64, 300, 30), Look::Edit));
    onMacro(page.add(macro, "BUTTON_RECORD", box(24, 106, 36, 36), Look::Icon, "Record",
                     Glyph::Record));
    onMacro(page.add(macro, "BUTTON_TXSTART", box(66, 112, 90, 24), Look::Label));
    onMacro(page.add(macro, "BUTTON_STOP", box(164, 106, 36, 36), Look::Icon, "Stop", Glyph::Stop));
    onMacro(page.add(macro, "BUTTON_TXSTOP", box(206, 112, 90, 24), Look::Label));
    // Only a frame: the list itself is placed by the window inside this 500 × 334 area.
    onMacro(page.add(macro, "MACRO_DISPLAY", box(24, 150, 500, 334), Look::List));
    onMacro(page.add(macro, "BUTTON_TOP", box(532, 150, 40, 40), Look::Icon,
                     "Move the selected events up", Glyph::Up));
    onMacro(page.add(macro, "BUTTON_BOTTOM", box(532, 196, 40, 40), Look::Icon,
                     "Move the selected events down", Glyph::Down));
    onMacro(page.add(macro, "BUTTON_SELECTALL", box(24, 494, 160, 32), Look::Push));
    onMacro(page.add(macro, "BUTTON_SELECTNONE", box(194, 494, 160, 32), Look::Push));
    onMacro(page.add(macro, "BUTTON_DELETE", box(364, 494, 160, 32), Look::Push));
    onMacro(page.add(macro, "BUTTON_COPY", box(24, 534, 160, 32), Look::Push));
    onMacro(page.add(macro, "BUTTON_INSERTCOPY", box(194, 534, 160, 32), Look::Push));
    onMacro(page.add(macro, "BUTTON_INSERTSINGLEKEY", box(364, 534, 160, 32), Look::Push));
    // The delay group; its texts are painted by the editor beside these.
    onMacro(page.add(macro, "BUTTON_RECORDDELAY", box(612, 212, 18, 18), Look::Radio));
    // The delay radios sit 24 to 25 pixels apart. The edit for the default delay lines up with the
    // second one.
    onMacro(page.add(macro, "BUTTON_DEFAULTDELAY", box(612, 237, 18, 18), Look::Radio));
    onMacro(page.add(macro, "EDIT_DEFAULTDELAY", box(702, 235, 56, 22), Look::Edit));
    onMacro(page.add(macro, "BUTTON_NODELAY", box(612, 261, 18, 18), Look::Radio));
    onMacro(page.add(macro, "BUTTON_DELAYSET", box(612, 292, 96, 30), Look::Push,
                     "Give the selected events this delay"));
    for (const char* label :
         {"BUTTON_TXDELAY", "BUTTON_TXDELAYMS", "BUTTON_TXIGNDELAY", "BUTTON_TXDELAY25MS"})
        onMacro(page.add(macro, label, QRect(), Look::Label));
    // The insert-event group.
    onMacro(page.add(macro, "BUTTON_KEYSTROKE", box(838, 170, 18, 18), Look::Radio));
    // The keystroke and mouse-select fields line up with the first two insert radios, 2 pixels
    // higher and 22 tall.
    onMacro(page.add(macro, "BUTTON_KEYCAP", box(970, 168, 50, 22), Look::Field));
    onMacro(page.add(macro, "BUTTON_INSERTMOUSE", box(838, 194, 18, 18), Look::Radio));
    onMacro(page.add(macro, "BUTTON_MOUSESELECT", box(970, 192, 50, 22), Look::Dropdown));
    onMacro(page.add(macro, "BUTTON_DELAYTIME", box(838, 218, 18, 18), Look::Radio));
    onMacro(page.add(macro, "BUTTON_MOUSEMOVE", box(838, 241, 18, 18), Look::Radio));
    onMacro(page.add(macro, "BUTTON_INSERT", box(838, 292, 96, 30), Look::Push));
    // Repeat.
    onMacro(page.add(macro, "BUTTON_TXREPEAT", box(612, 352, 240, 22), Look::Label));
    // Three repeat choices, 30 apart (384, 414, 444). Each label starts 24 pixels to the right at
    // x 636.
    onMacro(page.add(macro, "BUTTON_REPEAT", box(612, 384, 18, 18), Look::Radio));
    onMacro(page.add(macro, "BUTTON_TXREPEAT1", box(636, 381, 120, 24), Look::Label));
    onMacro(page.add(macro, "EDIT_REPEAT", box(760, 381, 64, 24), Look::Edit));
    onMacro(page.add(macro, "BUTTON_REPEAT2", box(612, 414, 18, 18), Look::Radio));
    onMacro(page.add(macro, "BUTTON_TXREPEAT2", box(636, 411, 380, 24), Look::Label));
    onMacro(page.add(macro, "BUTTON_REPEAT3", box(612, 444, 18, 18), Look::Radio));
    onMacro(page.add(macro, "BUTTON_TXREPEAT3", box(636, 441, 380, 24), Look::Label));
    // OK and Cancel end at x 1020, 20 pixels inside the 1040-wide macro window.
    onMacro(page.add(macro, "BUTTON_OK", box(812, 546, 100, 34), Look::Primary));
    onMacro(page.add(macro, "BUTTON_CANCEL", box(920, 546, 100, 34), Look::Push));

    // The single-key dialog.
    const QString keyAssignment = QStringLiteral("KEY_ASSIGNMENT");
    std::vector<const Control*> keyDialogControls;
    auto onKeyDialog = [&](const Control* control) { keyDialogControls.push_back(control); };
    // The title spans 24 to 375, the same margins as the rows below inside the 400-wide
    // kDialogSize.
    onKeyDialog(page.add(keyAssignment, "BUTTON_TITLE", box(24, 18, 352, 30), Look::Label));
    onKeyDialog(page.add(keyAssignment, "BUTTON_TXCKEY", box(24, 72, 150, 32), Look::Label));
    onKeyDialog(page.add(keyAssignment, "BUTTON_CKEY", box(184, 72, 192, 32), Look::WhiteField));
    onKeyDialog(page.add(keyAssignment, "BUTTON_TXSINGLEKEY", box(24, 120, 150, 32), Look::Label));
    onKeyDialog(page.add(keyAssignment, "BUTTON_KEY", box(184, 120, 192, 32), Look::WhiteField));
    // OK and Cancel end at x 375, 24 pixels from the dialog's right edge, mirroring the left
    // margin.
    onKeyDialog(page.add(keyAssignment, "BUTTON_OK", box(164, 226, 100, 34), Look::Primary));
    onKeyDialog(page.add(keyAssignment, "BUTTON_CANCEL", box(276, 226, 100, 34), Look::Push));

    // The linked-programs dialog.
    const QString syncDialog = QStringLiteral("SYNC_DLG");
    // These controls use the SYNC_DLG section, but the window built from them is named SYNC.
    std::vector<const Control*> syncControls;
    auto onSync = [&](const Control* control) { syncControls.push_back(control); };
    // Five rows on a 30 step: the last one (link 4) starts at 74 + 4 × 30 = 194 and ends at 219,
    // above the button row at 228.
    for (int link = 0; link < 5; ++link) {
        const int top = 74 + link * 30;
        onSync(page.add(syncDialog, QStringLiteral("BUTTON_SYNC_%1").arg(link + 1),
                        box(24, top, 28, 26), Look::Icon, "Choose a program", Glyph::Folder));
        onSync(page.add(syncDialog, QStringLiteral("TEXT_SYNC_%1").arg(link + 1),
                        box(58, top, 318, 26), Look::Field));
    }
    // The button row at y 228 runs 24 to 375: Reset, Pick, OK and Cancel.
    onSync(page.add(syncDialog, "BUTTON_RESET", box(24, 228, 32, 32), Look::Icon,
                    "Remove every link", Glyph::Trash));
    onSync(page.add(syncDialog, "BUTTON_PICK", box(62, 228, 98, 32), Look::Push,
                    "Link a program by its window"));
    onSync(page.add(syncDialog, "BUTTON_OK", box(168, 228, 100, 32), Look::Primary));
    onSync(page.add(syncDialog, "BUTTON_CANCEL", box(276, 228, 100, 32), Look::Push));

    // The warning dialog of the pages.
    const QString warn = QStringLiteral("WARN_DLG");
    // Three OK-style descriptors for the page warnings. OK_3 takes the Cancel button's rect
    // because WARN_1 shows it alone, in that place.
    const Control* warnYes = page.add(warn, "BUTTON_OK", box(326, 198, 130, 40), Look::Primary);
    const Control* warnNo = page.add(warn, "BUTTON_CANCEL", box(470, 198, 130, 40), Look::Push);
    const Control* warnOk = page.add(warn, "BUTTON_OK_3", box(470, 198, 130, 40), Look::Primary);
    // Shared by WARN_0 and WARN_1.
    const Control* warnExit =
        page.add(warn, "BUTTON_EXIT", box(598, 12, 30, 30), Look::CloseIcon, "Close", Glyph::Close);
    // The bubble's buttons sit at y 500 to 533, x 966 to 1149, inside kBubbleRect (620 to 1161,
    // 480 to 553).
    const QString disable = QStringLiteral("DISABLE_DLG");
    // The bubble's Yes button, listed only in the WARN_2 window below.
    const Control* bubbleYes = page.add(disable, "BUTTON_OK", box(966, 500, 88, 34), Look::Primary);
    const Control* bubbleNo =
        page.add(disable, "BUTTON_CANCEL", box(1062, 500, 88, 34), Look::Push);

    // Images: pages in Skins/, warnings in Skins/Warn/.
    auto images = [](const QString& stem,
                     std::initializer_list<std::pair<const char*, State>> roles) {
        // Works only for roles that start with a five-character prefix such as MAIN_. The two
        // CUSTOMIZE images of the lighting window are therefore written out in full.
        std::vector<WindowImage> list;
        for (const auto& [role, state] : roles) {
            QString suffix = QString::fromLatin1(role).mid(5); // after "MAIN_"
            // Keeps the first letter and lowers the rest: stem "Main" with MAIN_DISABLE gives
            // Main_Disable.png.
            suffix = suffix.left(1) + suffix.mid(1).toLower();
            // Fills role, file and state. keysForTint keeps its default of false.
            list.push_back({QString::fromLatin1(role), stem + "_" + suffix + ".png", state});
        }
        return list;
    };

    // Fields in declaration order: section, size, backdrop, mask file, images, controls,
    // hasKeyboard and translated, both set here.
    SkinWindow mainWindow{main,
                          kPageSize,
                          Backdrop::Page,
                          "Main_Mask.bmp",
                          images("Main", {{"MAIN_NORMAL", State::Normal},
                                          {"MAIN_OVER", State::Over},
                                          {"MAIN_DOWN", State::Down},
                                          {"MAIN_DISABLE", State::Disable},
                                          {"MAIN_SET", State::Set}}),
                          mainControls,
                          true,
                          true};
    // Pushed by value. The window's control pointers still point into skin.pageButtons, which no
    // longer grows after this point.
    skin.pageWindows.push_back(mainWindow);

    // Unlike the main window, the lighting images start with a Base image and have no Set state.
    SkinWindow lightingWindow{lighting,
                              kPageSize,
                              Backdrop::Lighting,
                              "Lighting_Mask.bmp",
                              images("Lighting", {{"MAIN_BASE", State::Base},
                                                  {"MAIN_NORMAL", State::Normal},
                                                  {"MAIN_OVER", State::Over},
                                                  {"MAIN_DOWN", State::Down},
                                                  {"MAIN_DISABLE", State::Disable}}),
                              lightingControls,
                              true,
                              true};
    // keysForTint true: these two images draw the keys with white legends so that tinting colours
    // them. The file names do not follow the helper's MAIN_ pattern.
    lightingWindow.images.push_back(
        {"CUSTOMIZE_NORMAL", "Lighting_Customize_Normal.png", State::Normal, true});
    lightingWindow.images.push_back(
        {"CUSTOMIZE_OVER", "Lighting_Customize_Over.png", State::Over, true});
    // Added after the lighting controls, so the keys come last in this window too.
    for (const Control* control : keyControls)
        lightingWindow.controls.push_back(control);
    skin.pageWindows.push_back(lightingWindow);

    // An empty mask file means a rectangular window. hasKeyboard and translated are left out, so
    // both stay false.
    skin.pageWindows.push_back({macro,
                                kMacroSize,
                                Backdrop::Macro,
                                {},
                                images("Macro", {{"MAIN_NORMAL", State::Normal},
                                                 {"MAIN_OVER", State::Over},
                                                 {"MAIN_DOWN", State::Down},
                                                 {"MAIN_DISABLE", State::Disable}}),
                                macroControls});
    // The only window with an Insert-state image. It has a mask, unlike the other small panel.
    skin.pageWindows.push_back({keyAssignment, kDialogSize, Backdrop::SmallPanel,
                                "KeyAssign_Mask.bmp",
                                images("KeyAssign", {{"MAIN_NORMAL", State::Normal},
                                                     {"MAIN_INSERT", State::Insert},
                                                     {"MAIN_OVER", State::Over},
                                                     {"MAIN_DOWN", State::Down}}),
                                keyDialogControls});
    // Shares KeyAssign's size and backdrop but has no mask and only three states.
    skin.pageWindows.push_back({QStringLiteral("SYNC"),
                                kDialogSize,
                                Backdrop::SmallPanel,
                                {},
                                images("Sync", {{"MAIN_NORMAL", State::Normal},
                                                {"MAIN_OVER", State::Over},
                                                {"MAIN_DOWN", State::Down}}),
                                syncControls});
    // The Yes/No warning, with its close button.
    skin.pageWindows.push_back({QStringLiteral("WARN_0"),
                                kWarningSize,
                                Backdrop::Warning,
                                {},
                                images("Warn0", {{"MAIN_NORMAL", State::Normal},
                                                 {"MAIN_OVER", State::Over},
                                                 {"MAIN_DOWN", State::Down}}),
                                {warnYes, warnNo, warnExit}});
    // The single-button warning: OK_3 in Cancel's place, plus the same close button as WARN_0.
    skin.pageWindows.push_back({QStringLiteral("WARN_1"),
                                kWarningSize,
                                Backdrop::Warning,
                                {},
                                images("Warn1", {{"MAIN_NORMAL", State::Normal},
                                                 {"MAIN_OVER", State::Over},
                                                 {"MAIN_DOWN", State::Down}}),
                                {warnOk, warnExit}});
    // Page-sized with its own mask, because the bubble is a shaped window over the page. Its
    // controls are the two DISABLE_DLG buttons.
    skin.pageWindows.push_back({QStringLiteral("WARN_2"),
                                kPageSize,
                                Backdrop::Bubble,
                                "Warn2_Mask.bmp",
                                images("Warn2", {{"MAIN_NORMAL", State::Normal},
                                                 {"MAIN_OVER", State::Over},
                                                 {"MAIN_DOWN", State::Down}}),
                                {bubbleYes, bubbleNo}});

    // The main frame without a page, while the service sets the keyboard up:
    // one line in the middle of the page's place.
    frame.add("FRAME", "TEXT_CONNECTING", box(340, 336, 500, 48), Look::Label);

    // The main frame's own warning (no keyboard found): FrameButtons.xml.
    const Control* frameOk = frame.add(warn, "BUTTON_OK_3", box(470, 198, 130, 40), Look::Primary);
    // The frame window below lists only this title and OK_3. The four buttons added next go into
    // FrameButtons.xml but are drawn in none of its images.
    const Control* frameTitle = frame.add(warn, "TEXT_TITLE", box(130, 46, 440, 50), Look::Label);
    // Same rects as the page warning's Yes/No buttons, described again here for the frame's own
    // buttons file.
    frame.add(warn, "BUTTON_OK", box(326, 198, 130, 40), Look::Primary);
    frame.add(warn, "BUTTON_CANCEL", box(470, 198, 130, 40), Look::Push);
    frame.add(warn, "BUTTON_OK_2", box(326, 198, 130, 40), Look::Primary);
    frame.add(warn, "BUTTON_CANCEL_2", box(470, 198, 130, 40), Look::Push);
    // Uses the stem Warn0, the same file names as the page's WARN_0, but with the FrameWarning
    // backdrop and its own controls.
    skin.frameWindows.push_back({QStringLiteral("WARN_0"),
                                 kWarningSize,
                                 Backdrop::FrameWarning,
                                 {},
                                 images("Warn0", {{"MAIN_NORMAL", State::Normal},
                                                  {"MAIN_OVER", State::Over},
                                                  {"MAIN_DOWN", State::Down}}),
                                 {frameOk, frameTitle}});
    // Returned by value. The pointers in the windows stay valid only while the buttons vectors
    // keep their element storage.
    return skin;
}

} // namespace skingen
