// skingen: draws the default skin from its one layout and writes the
// description files that place it:
//   skingen <skin sources> <program folder> <device folder> <icon folder>
// The program folder receives what the service and the main frame read
// beside themselves, the device folder what the settings pages read, the
// icon folder the program's icon theme entries (hicolor/<size>/apps/).
#include "DescriptorWriter.h"
#include "LoadingWindow.h"
#include "Painting.h"
#include "SkinLayout.h"
#include "Strips.h"
#include "controls/SkinFonts.h"
#include "markup/DescriptionFiles.h"
#include "markup/LookupText.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

using namespace skingen;

class SkinWriter {
public:
    SkinWriter(const QDir& sources, const QDir& program, const QDir& device, const QDir& icons)
        : sources_(sources)
        , program_(program)
        , device_(device)
        , icons_(icons) {}

    // The order of the steps matters. copySources makes the program and device folders and puts
    // program/Strings.xml in place, which writeFrame reads later. writePageWindows creates
    // Skins/Warn and Skins/Languages/UK, where the UK keyboard file and writeStrips write.
    // writeFrame creates program/skins, where writeLoadingWindow saves. The && chain stops at the
    // first failing step, so no later file is written.
    bool run() {
        // The US layout drives everything. The UK layout is used only for the translated page
        // images and the UK keyboard file.
        const SkinLayout us = skinLayout(KeyLayout::Us);
        const SkinLayout uk = skinLayout(KeyLayout::Uk);
        return copySources() && writePageWindows(us, uk) && writeButtons(us) &&
               writeKeyboard(us, device_.filePath("KeyboardButtons.xml")) &&
               writeKeyboard(uk, device_.filePath("Skins/Languages/UK/KeyboardButtons.xml")) &&
               writeStrips() && writeFrame(us) && writeLoadingWindow() && writeIcons();
    }

    const QString& error() const { return error_; }

private:
    // Keeps the reason for error() and returns false, so a step can fail in one line with return
    // fail(...).
    bool fail(const QString& reason) {
        error_ = reason;
        return false;
    }

    // mkpath also creates missing parents and succeeds when the folder already exists, so "." only
    // makes sure base itself exists.
    bool makeFolder(const QDir& base, const QString& relative) {
        if (!base.mkpath(relative))
            return fail(QStringLiteral("cannot create %1").arg(base.filePath(relative)));
        return true;
    }

    // A null format lets Qt pick the format from the file's suffix. JPEG files are written at
    // quality 95, everything else with Qt's default quality of -1.
    bool save(const QImage& image, const QString& path, const char* format = nullptr) {
        if (!image.save(path, format, format && qstrcmp(format, "JPEG") == 0 ? 95 : -1))
            return fail(QStringLiteral("cannot write %1").arg(path));
        return true;
    }

    // QFile::copy will not overwrite an existing target, so the old file is removed first. A
    // failed removal, such as when there is no old file, is ignored.
    bool copy(const QString& from, const QString& to) {
        QFile::remove(to);
        if (!QFile::copy(from, to))
            return fail(QStringLiteral("cannot copy %1 to %2").arg(from, to));
        return true;
    }

    // The sizes desktops ask an icon theme for.
    bool writeIcons() {
        // Each size gets its own folder, e.g. 48 gives hicolor/48x48/apps, and the icon is drawn
        // afresh at that size.
        for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
            const QString folder = QStringLiteral("hicolor/%1x%1/apps").arg(size);
            if (!makeFolder(icons_, folder) ||
                !save(drawProgramIcon(size), icons_.filePath(folder + "/vornik.png")))
                return false;
        }
        return true;
    }

    // The texts are hand-written; they travel unchanged, with their
    // translations in a folder per language beside them.
    bool copySources() {
        // The "." calls create the two base folders themselves. The three hand-written files must
        // exist in the sources, or the run stops here.
        return makeFolder(program_, ".") && makeFolder(device_, ".") &&
               copy(sources_.filePath("program/Strings.xml"), program_.filePath("Strings.xml")) &&
               copy(sources_.filePath("device/Strings.xml"), device_.filePath("Strings.xml")) &&
               copy(sources_.filePath("device/table.xml"), device_.filePath("table.xml")) &&
               copyTranslations("program", program_) && copyTranslations("device", device_);
    }

    // Each subfolder of sources/<owner> that holds a Strings.xml counts as a language and is
    // copied to <target>/<language>/Strings.xml. Subfolders without that file are skipped, not
    // treated as errors.
    bool copyTranslations(const QString& owner, const QDir& target) {
        const QDir folder(sources_.filePath(owner));
        for (const QString& language : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const QString file = language + QStringLiteral("/Strings.xml");
            if (!folder.exists(file))
                continue;
            if (!makeFolder(target, language) ||
                !copy(folder.filePath(file), target.filePath(file)))
                return false;
        }
        return true;
    }

    // Windows whose section begins with WARN_ keep their images in Skins/Warn/, all others in
    // Skins/.
    static QString imageFolder(const SkinWindow& window) {
        return window.section.startsWith("WARN_") ? QStringLiteral("Skins/Warn/")
                                                  : QStringLiteral("Skins/");
    }

    // The UK layout's window at the same index w is taken as the UK version of the US window, so
    // both layouts must list their page windows in the same order. Only windows marked translated
    // get a UK copy, saved flat in Skins/Languages/UK/ whatever their section.
    bool writePageWindows(const SkinLayout& us, const SkinLayout& uk) {
        // Making Skins/Warn also makes Skins, which writeStrips relies on.
        if (!makeFolder(device_, "Skins/Warn") || !makeFolder(device_, "Skins/Languages/UK"))
            return false;
        const auto usCaps = keyCaps(KeyLayout::Us);
        const auto ukCaps = keyCaps(KeyLayout::Uk);
        DescriptionWriter skins("SKINS", "Images of the settings pages and their dialogs.");
        for (std::size_t w = 0; w < us.pageWindows.size(); ++w) {
            const SkinWindow& window = us.pageWindows[w];
            const QString folder = imageFolder(window);
            // A window with an empty maskFile gets neither a MAIN_MASK entry nor a mask image.
            if (!window.maskFile.isEmpty()) {
                skins.add(window.section, "MAIN_MASK", window.maskFile);
                if (!save(drawMask(window), device_.filePath(folder + window.maskFile), "BMP"))
                    return false;
            }
            for (const WindowImage& image : window.images) {
                skins.add(window.section, image.role, image.file);
                if (!save(drawWindowImage(window, image, usCaps),
                          device_.filePath(folder + image.file)))
                    return false;
                if (window.translated &&
                    !save(drawWindowImage(uk.pageWindows[w], image, ukCaps),
                          device_.filePath("Skins/Languages/UK/" + image.file)))
                    return false;
            }
        }
        // These entries name files that writeStrips draws later, so the names here and there must
        // match. The scroll arrows and Enter masks are drawn there but are not listed here.
        skins.add("LIGHTING", "SLIDER_BACK", "Slider_Back.png");
        skins.add("LIGHTING", "SLIDER_FILL", "Slider_Fill.png");
        skins.add("LIGHTING", "SLIDER_THUMB", "Slider_Thumb.png");
        skins.add("LIGHTING", "SLIDER_THUMB_OVER", "Slider_Thumb_Over.png");
        skins.add("LIGHTING", "SLIDER_THUMB_DISABLE", "Slider_Thumb_Disable.png");
        skins.add("LIGHTING", "MENU_NORMAL", "Menu_Effect_normal.jpg");
        skins.add("LIGHTING", "MENU_OVER", "Menu_Effect_over.jpg");
        skins.add("SCROLLBAR", "MAIN_NORMAL", "ScrollBar.bmp");
        skins.add("DRAG", "MAIN_NORMAL", "Drag_Key.png");
        QString error;
        if (!skins.save(device_.filePath("Skins.xml"), error))
            return fail(error);
        return true;
    }

    // Buttons.xml gets every page control that is not a key, while writeKeyboard takes exactly the
    // keys, so the two files split pageButtons between them.
    bool writeButtons(const SkinLayout& layout) {
        DescriptionWriter buttons("BUTTONS", "Buttons of the settings pages and their dialogs: "
                                             "tag,left,top,width,height,tooltip,toggle.");
        for (const Control& control : layout.pageButtons)
            if (control.look != Look::Key)
                buttons.addButton(control);
        QString error;
        if (!buttons.save(device_.filePath("Buttons.xml"), error))
            return fail(error);
        return true;
    }

    // Written once per layout, each time from that layout's own key controls, followed by the
    // legend colours shared by both.
    bool writeKeyboard(const SkinLayout& layout, const QString& path) {
        DescriptionWriter keyboard("KEYBOARDBUTTONS",
                                   "The keyboard picture: one button per key index, BUTTON_1 "
                                   "being key index 0. Keys this layout lacks have no place.");
        for (const Control& control : layout.pageButtons)
            if (control.look == Look::Key)
                keyboard.addButton(control);
        // The caps of letters, digits and punctuation are blank; the windows
        // print the user's layout on them in these colours.
        const auto colour = [](State state) { return keyLegendColour(state).name(); };
        keyboard.add("LEGEND", "COLOR_NORMAL", colour(State::Normal));
        keyboard.add("LEGEND", "COLOR_OVER", colour(State::Over));
        keyboard.add("LEGEND", "COLOR_DOWN", colour(State::Down));
        keyboard.add("LEGEND", "COLOR_DISABLE", colour(State::Disable));
        keyboard.add("LEGEND", "COLOR_SET", colour(State::Set));
        QString error;
        if (!keyboard.save(path, error))
            return fail(error);
        return true;
    }

    bool writeStrips() {
        // The cap at index 70 of each layout is what drawEnterMask receives, giving one mask per
        // layout.
        const auto usCaps = keyCaps(KeyLayout::Us);
        const auto ukCaps = keyCaps(KeyLayout::Uk);
        return save(drawMenuRows(false), device_.filePath("Skins/Menu_Effect_normal.jpg"),
                    "JPEG") &&
               save(drawMenuRows(true), device_.filePath("Skins/Menu_Effect_over.jpg"), "JPEG") &&
               save(drawSliderPart(SliderPart::Back), device_.filePath("Skins/Slider_Back.png")) &&
               save(drawSliderPart(SliderPart::Fill), device_.filePath("Skins/Slider_Fill.png")) &&
               save(drawSliderPart(SliderPart::Thumb),
                    device_.filePath("Skins/Slider_Thumb.png")) &&
               save(drawSliderPart(SliderPart::ThumbOver),
                    device_.filePath("Skins/Slider_Thumb_Over.png")) &&
               save(drawSliderPart(SliderPart::ThumbDisabled),
                    device_.filePath("Skins/Slider_Thumb_Disable.png")) &&
               save(drawScrollBarSkin(), device_.filePath("Skins/ScrollBar.bmp"), "BMP") &&
               save(drawScrollArrow(false), device_.filePath("Skins/arrow_normal2.png")) &&
               save(drawScrollArrow(true), device_.filePath("Skins/arrow_down2.png")) &&
               save(drawDragImage(), device_.filePath("Skins/Drag_Key.png")) &&
               save(drawEnterMask(usCaps[70]), device_.filePath("Skins/EnterMask.bmp"), "BMP") &&
               save(drawEnterMask(ukCaps[70]), device_.filePath("Skins/Languages/UK/EnterMask.bmp"),
                    "BMP");
    }

    // The frame: its outline (the page's), its face while it has no page, and
    // its own warning, whose message is part of the picture because that
    // dialog draws no text of its own.
    bool writeFrame(const SkinLayout& layout) {
        // The frame's own images live under the program folder: skins/ holds the outline and the
        // empty face, and FrameSkins/Warn holds the warning pictures.
        if (!makeFolder(program_, "skins") || !makeFolder(program_, "FrameSkins/Warn"))
            return false;
        DescriptionWriter frameSkins(
            "FRAMESKINS", "The main frame's outline, its face without a page and its warning.");
        frameSkins.add("BASE", "BK_MASK", "Frame_Mask.bmp");
        frameSkins.add("BASE", "BK_EMPTY", "Frame_Empty.png");
        // DEBUG is written switched off, with an empty name.
        frameSkins.add("DEBUG", "DEBUG", "0");
        frameSkins.add("DEBUG", "DEBUG_NAME", QString());
        // Both the outline and the empty face are drawn from the first page window, so pageWindows
        // must not be empty.
        if (!save(drawMask(layout.pageWindows.front()), program_.filePath("skins/Frame_Mask.bmp"),
                  "BMP") ||
            !save(drawEmptyFrame(layout.pageWindows.front()),
                  program_.filePath("skins/Frame_Empty.png")))
            return false;

        // Each frame image is listed once by its plain file name. The pictures themselves are
        // written into the English folder and each language folder below.
        for (const SkinWindow& window : layout.frameWindows)
            for (const WindowImage& image : window.images)
                frameSkins.add(window.section, image.role, image.file);
        // The message in English, and in each language that translates it
        // in a folder of its own, which the frame picks by the user's locale.
        if (!writeFrameWarning(layout, program_.filePath("Strings.xml"), "FrameSkins/Warn"))
            return false;
        // Languages are taken from the sources, not from the copies in the program folder. A
        // language whose file lacks the message gets no folder.
        const QDir translations(sources_.filePath("program"));
        for (const QString& language : translations.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (!writeFrameWarning(layout,
                                   translations.filePath(language + QStringLiteral("/Strings.xml")),
                                   QStringLiteral("FrameSkins/Warn/") + language))
                return false;
        DescriptionWriter frameButtons("FRAMEBUTTONS", "Buttons of the main frame's own dialogs.");
        for (const Control& control : layout.frameButtons)
            frameButtons.addButton(control);
        QString error;
        // Both files share one error string. The second save is tried only when the first
        // succeeds.
        if (!frameSkins.save(program_.filePath("FrameSkins.xml"), error) ||
            !frameButtons.save(program_.filePath("FrameButtons.xml"), error))
            return fail(error);
        return true;
    }

    // The frame's warning pictures with the no-device message of one texts
    // file; a file without that message gives none.
    bool writeFrameWarning(const SkinLayout& layout, const QString& stringsFile,
                           const QString& folder) {
        // A texts file that cannot be loaded counts as having no message: nothing is written and
        // the run goes on.
        vornik::MarkupDoc strings;
        if (!vornik::loadDescription(strings, stringsFile.toStdString()))
            return true;
        const QString message =
            QString::fromStdU16String(vornik::LookupText(strings, u"WARN_DLG", u"NO_DEVICE"));
        if (message.isEmpty())
            return true;
        if (!makeFolder(program_, folder))
            return false;
        // The warning is drawn with the US caps for every language.
        const auto caps = keyCaps(KeyLayout::Us);
        for (const SkinWindow& window : layout.frameWindows)
            for (const WindowImage& image : window.images)
                if (!save(drawWindowImage(window, image, caps, message),
                          program_.filePath(folder + QStringLiteral("/") + image.file)))
                    return false;
        return true;
    }

    // Saves into program/skins, which writeFrame created earlier in run.
    bool writeLoadingWindow() {
        return save(drawLoadingMask(), program_.filePath("skins/updatebar_Mask.bmp"), "BMP") &&
               save(drawLoadingBar(false), program_.filePath("skins/updatebar_n.jpg"), "JPEG") &&
               save(drawLoadingBar(true), program_.filePath("skins/updatebar_o.jpg"), "JPEG");
    }

    // The four folders named on the command line. error_ keeps the reason for the first failure.
    QDir sources_;
    QDir program_;
    QDir device_;
    QDir icons_;
    QString error_;
};

} // namespace

// Exits with 2 on wrong usage, with 1 when a step fails (printing its reason on stderr), and with
// 0 otherwise.
int main(int argc, char* argv[]) {
    // Drawing text needs a GUI application, never a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // arguments() includes the program's own name, so four folders give five entries.
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: skingen <skin sources> <program folder> <device folder> "
                             "<icon folder>\n");
        return 2;
    }
    // The fonts are registered before run draws anything that uses them.
    vornik::AddSkinFonts();
    SkinWriter writer(QDir(args.at(1)), QDir(args.at(2)), QDir(args.at(3)), QDir(args.at(4)));
    if (!writer.run()) {
        std::fprintf(stderr, "skingen: %s\n", qPrintable(writer.error()));
        return 1;
    }
    return 0;
}
