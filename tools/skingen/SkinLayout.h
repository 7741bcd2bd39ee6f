#pragma once

#include "KeyGeometry.h"

#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

namespace skingen {

// How a control is drawn in the window images.
enum class Look {
    Push,      // a plain button; its caption is drawn by the window
    Primary,   // the button that confirms
    Tab,       // a profile tab: the pressed look is the selected profile
    Icon,      // a square button showing only a glyph
    CloseIcon, // an icon button that turns red under the pointer
    Feature,   // a large button with a glyph on its left and a caption
    Field,     // a dark inset field showing a text (labels with a frame, link slots)
    WhiteField,
    Label,    // text only: nothing of its own in the images
    Radio,    // one of an exclusive choice
    Check,    // a toggle with a caption: a box on the left
    Segment,  // one part of a row of exclusive buttons
    Dropdown, // a field with a chevron that opens a menu
    Swatch,   // a colour box; the colour is drawn by the window
    Edit,     // the frame behind a text box the window places there
    WhiteEdit,
    List,   // the frame behind a list
    Slider, // the slider draws itself from its own strips
    Key,    // a key cap of the keyboard picture
};

// The glyph on icon and feature buttons.
enum class Glyph {
    None,
    Minimise,
    Close,
    Globe,
    Plus,
    Minus,
    Up,
    Down,
    Left,
    Right,
    Record,
    Stop,
    Folder,
    Trash,
    Keyboard,
    Macro,
    Launch,
    Block,
    Restore,
    Undo,
    Redo,
    Bulb,
    Link,
};

// One button descriptor of a buttons file.
struct Control {
    QString section; // the buttons file's section (usually the window's name)
    QString key;     // BUTTON_... element
    QRect rect;      // empty: the control is not shown by this skin
    Look look = Look::Push;
    Glyph glyph = Glyph::None;
    QString tooltip;
    bool toggle = false;
    int keyIndex = -1; // key caps: which key
};

// The picture states every window image set is drawn in.
enum class State { Normal, Over, Down, Disable, Set, Insert, Base };

// The background a window draws under its controls.
enum class Backdrop {
    Page,       // the main page: header, keyboard plate, panels
    Lighting,   // the lighting editor over the whole page
    Macro,      // the macro editor
    SmallPanel, // single-key and linked-programs dialogs
    Warning,    // the rectangular warning box
    Bubble,     // the shaped warning over the page (disable / default a key)
    FrameWarning,
};

// One image of a window: its role in the skins file and its file name.
struct WindowImage {
    QString role; // MAIN_NORMAL, ...
    QString file;
    State state = State::Normal;
    bool keysForTint = false; // key caps drawn grey so that tinting colours them
};

// A window of the skin: its size, outline and the controls drawn in its images.
struct SkinWindow {
    QString section; // the skins file's section
    QSize size;
    Backdrop backdrop = Backdrop::Page;
    QString maskFile; // empty: rectangular
    std::vector<WindowImage> images;
    std::vector<const Control*> controls;
    bool hasKeyboard = false;
    bool translated = false; // also drawn into the UK language folder
};

struct SkinLayout {
    std::vector<Control> pageButtons;  // Buttons.xml
    std::vector<Control> frameButtons; // FrameButtons.xml
    std::vector<SkinWindow> pageWindows;
    std::vector<SkinWindow> frameWindows;
};

// The whole default skin for one keyboard layout (the key caps differ).
[[nodiscard]] SkinLayout skinLayout(KeyLayout layout);

// Window sizes that other pieces rely on.
inline constexpr QSize kPageSize{1180, 720};
inline constexpr QSize kDialogSize{400, 280};
inline constexpr QSize kWarningSize{640, 260};
inline constexpr QSize kMacroSize{1040, 600};

// Rectangles fixed by the windows that draw into them.
inline constexpr QRect kPaletteRect{QPoint(625, 478), QPoint(856, 509)};
inline constexpr QRect kBubbleRect{QPoint(620, 480), QPoint(1161, 553)};
inline constexpr QRect kKeyboardPlate{QPoint(28, 118), QPoint(1151, 443)};

// The effect menu's rows: three bands (top cap, middle, bottom cap).
inline constexpr int kMenuRowHeight = 28;
inline constexpr int kMenuWidth = 260;

// The brightness slider and its thumb.
inline constexpr QSize kSliderSize{150, 24};
inline constexpr QSize kSliderThumb{16, 24};

// The scroll bar skin: nine cells of this size per state row.
inline constexpr int kScrollCell = 14;

} // namespace skingen
