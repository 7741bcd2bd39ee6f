#pragma once

#include "config/ProfileData.h"
#include "controls/CBitmapBtn.h"
#include "controls/CBtnMenu.h"
#include "controls/CClrEdit.h"
#include "controls/CPngHSliderBar.h"
#include "controls/ControlTimers.h"
#include "controls/KeyLegendPrint.h"
#include "controls/MessageWindow.h"
#include "editors/ColourSwatch.h"
#include "editors/EditorContext.h"
#include "editors/LightingEditing.h"
#include "markup/MarkupDoc.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace vornik {

// The lighting editor "VORNIK_Lighting_Dlg": the keyboard's lighting effect,
// the colour of the one-colour effect and, for the custom effect, a colour
// for every key, painted by clicking the keys of the keyboard picture. It
// lies over the whole page and edits the lighting of the page's profile
// record in place; Apply posts 0x668 to the page, which saves the lighting
// and has the service send it.
class CLightingDlg : public QWidget, public MessageReceiver {
public:
    CLightingDlg(EditorContext context, QWidget& page, TimerFactory& timers = eventLoopTimers());
    ~CLightingDlg() override;

    // The page's profile record, kept by reference until the next Attach.
    void Attach(PROFILE_DATA& profile);
    // Shows the record's effect, colour set, brightness and high-brightness flag.
    void Refresh();
    void SetEffect(int effect);
    void SetColourSet(int set);
    // The keyboard's brightness, 1 to 5, as it reported it.
    void SetBrightness(int brightness);
    // Closes the effect menu when it is open.
    void CloseMenu();
    // Prints the legends of the user's layout as it is now.
    void RefreshLegends();

    [[nodiscard]] const LightingEditing& editing() const { return editing_; }
    [[nodiscard]] CBtnMenu* effectMenu() const { return menu_.get(); }
    [[nodiscard]] const CPngHSliderBar& brightnessSlider() const { return *slider_; }

    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Looks {
        QImage base;
        QImage normal;
        QImage over;
        QImage down;
        QImage disable;
        QImage customizeNormal;
        QImage customizeOver;
        std::filesystem::path keyboardButtons;
        std::filesystem::path enterMask;
    };

    [[nodiscard]] Looks LoadLooks() const;
    void Build();
    void BuildBackground(const Looks& looks);
    void BuildControls(const Looks& looks);
    void BuildKeys(const Looks& looks);
    void BuildSlider();
    CBitmapBtn& AddButton(int id, std::u16string_view element, const Looks& looks);
    CBitmapBtn& AddLabel(int id, std::u16string_view element, const QString& text,
                         const Looks& looks);
    std::unique_ptr<ColourSwatch> AddSwatch(std::u16string_view element, const Looks& looks);
    std::unique_ptr<CClrEdit> AddColourBox(std::u16string_view element);

    // The key of the picture Tab stops on; the arrow keys move it.
    void SetKeysTabStop(std::size_t keyIndex);
    // False when no key of the picture has the focus.
    bool MoveKeyFocus(int arrowKey);
    // The effect `step` places after (before, when negative) the chosen one.
    void StepEffect(int step);
    void OnCommand(int id);
    void OpenMenu();
    void ReadColourBoxes();
    void PickFromPalette(QPoint at);

    // Brings every control in line with the editing state.
    void Show();
    void ShowKeys();
    void ShowColourBoxes();
    void ShowColourSets();
    void ShowKeyColour(std::size_t key, std::uint32_t colour);

    CBitmapBtn& control(int id) { return *controls_.at(id); }

    EditorContext context_;
    QPointer<QWidget> page_;
    LightingEditing editing_;
    QImage background_;
    QImage customizeNormal_;
    QImage customizeOver_;
    QImage keyNormal_;
    QImage keyOver_;
    QImage keyDown_;
    QImage keyDisable_;
    MarkupDoc keyboardButtons_;
    // The colours the layout's legends are printed in; none for a skin that
    // prints its own.
    std::optional<KeyLegendColours> legendColours_;
    std::map<int, std::unique_ptr<CBitmapBtn>> controls_;
    std::array<std::unique_ptr<CBitmapBtn>, kKeyCount> keys_;
    // The colour each key shows; empty: none drawn yet.
    std::array<std::optional<std::uint32_t>, kKeyCount> shownKeyColours_;
    std::unique_ptr<ColourSwatch> colourField_;
    std::unique_ptr<ColourSwatch> allKeySwatch_;
    std::unique_ptr<ColourSwatch> singleKeySwatch_;
    std::array<std::unique_ptr<CClrEdit>, 3> colourBoxes_; // red, green, blue
    std::unique_ptr<CPngHSliderBar> slider_;
    std::unique_ptr<CBtnMenu> menu_;
    std::unique_ptr<ControlTimer> typingTimer_; // reads the boxes once typing pauses
};

} // namespace vornik
