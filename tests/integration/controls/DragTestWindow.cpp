// Two skinned buttons, a drag source and a drop target, each in a parent window that notes what it
// hears, driven by real pointer input on an X server: the pointer is pressed
// on the source, moved onto the target in steps and released there (or the
// drag is ended with Escape, or released beside the target instead). Prints the drag image's size,
// every message each parent got and how the drag ended, then "done", and quits.
//
//   drag-test-window --value N --accept LOWEST HIGHEST --target-value N
//                    [--image PATH] [--cancel] [--beside]
#include "controls/CBitmapBtn.h"
#include "controls/ControlMessages.h"
#include "controls/MessageWindow.h"
#include "controls/SkinDocuments.h"

#include <QApplication>
#include <QDrag>
#include <QPoint>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

using namespace vornik;

constexpr std::uint32_t kEscapeKeysym = 0xFF1B;
constexpr int kMoveSteps = 12;
constexpr int kStepMs = 40;
constexpr int kGiveUpMs = 20000;

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// A parent window that prints every message; the window that sent it is
// named rather than given as an address.
class Listener : public QWidget, public MessageReceiver {
public:
    Listener(QWidget* parent, std::string name)
        : QWidget(parent)
        , name_(std::move(name)) {}
    std::int64_t windowMessage(std::uint32_t message, std::int64_t wParam,
                               std::int64_t lParam) override {
        QString from = QString::number(lParam);
        for (const QWidget* child : findChildren<QWidget*>())
            if (lParam != 0 && windowParam(child) == lParam)
                from = child->objectName();
        say(name_ + " heard " + QString::number(message, 16).toStdString() + " " +
            std::to_string(wParam) + " " + from.toStdString());
        if (message == msg::kButtonDownDone)
            buttonDone = lParam;
        return 0;
    }
    // How the last press on a child ended: the dropped button, or 0.
    std::optional<std::int64_t> buttonDone;

private:
    std::string name_;
};

// Pointer and keyboard input as if from the devices, through the X test
// extension on a connection of its own.
class FakeInput {
public:
    FakeInput()
        : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_))
            return;
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        root_ = xcb_setup_roots_iterator(setup).data->root;
        escape_ = keycodeOf(setup, kEscapeKeysym);
    }
    ~FakeInput() { xcb_disconnect(connection_); }
    FakeInput(const FakeInput&) = delete;
    FakeInput& operator=(const FakeInput&) = delete;

    [[nodiscard]] bool ok() const { return root_ != 0 && escape_ != 0; }

    void moveTo(QPoint global) { send(XCB_MOTION_NOTIFY, 0, global); }
    void button(bool down) { send(down ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, 1, {}); }
    void escape() {
        send(XCB_KEY_PRESS, escape_, {});
        send(XCB_KEY_RELEASE, escape_, {});
    }

private:
    xcb_keycode_t keycodeOf(const xcb_setup_t* setup, std::uint32_t keysym) {
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
            connection_,
            xcb_get_keyboard_mapping(connection_, setup->min_keycode,
                                     static_cast<std::uint8_t>(count)),
            nullptr);
        if (!mapping)
            return 0;
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
        xcb_keycode_t found = 0;
        for (int code = 0; code < count && found == 0; ++code)
            for (int column = 0; column < mapping->keysyms_per_keycode; ++column)
                if (keysyms[code * mapping->keysyms_per_keycode + column] == keysym)
                    found = static_cast<xcb_keycode_t>(setup->min_keycode + code);
        std::free(mapping);
        return found;
    }

    void send(std::uint8_t type, std::uint8_t detail, QPoint at) {
        xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME, root_,
                            static_cast<std::int16_t>(at.x()), static_cast<std::int16_t>(at.y()),
                            XCB_NONE);
        xcb_flush(connection_);
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = 0;
    xcb_keycode_t escape_ = 0;
};

struct Options {
    int value = 0;
    int lowest = 0;
    int highest = 0;
    int targetValue = 0;
    QString image;
    bool cancel = false;
    bool beside = false;
};

std::optional<Options> parse(const QStringList& arguments) {
    Options options;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& name = arguments[i];
        const auto next = [&] { return ++i < arguments.size() ? arguments[i] : QString(); };
        if (name == QLatin1String("--value"))
            options.value = next().toInt();
        else if (name == QLatin1String("--accept")) {
            options.lowest = next().toInt();
            options.highest = next().toInt();
        } else if (name == QLatin1String("--target-value"))
            options.targetValue = next().toInt();
        else if (name == QLatin1String("--image"))
            options.image = next();
        else if (name == QLatin1String("--cancel"))
            options.cancel = true;
        else if (name == QLatin1String("--beside"))
            options.beside = true;
        else
            return std::nullopt;
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const std::optional<Options> options = parse(QApplication::arguments());
    if (!options) {
        say("usage: drag-test-window --value N --accept LOWEST HIGHEST --target-value N "
            "[--image PATH] [--cancel] [--beside]");
        return 2;
    }
    FakeInput input;
    if (!input.ok()) {
        say("no X test extension on this display");
        return 1;
    }

    SkinDocuments documents;
    QWidget window;
    window.setGeometry(0, 0, 400, 200);
    auto* sourceParent = new Listener(&window, "source parent");
    sourceParent->setGeometry(0, 0, 200, 200);
    auto* targetParent = new Listener(&window, "target parent");
    targetParent->setGeometry(200, 0, 200, 200);
    // Two skinned buttons, one dragging its value, one taking values in a range.
    auto* source = new CBitmapBtn(documents, sourceParent);
    source->setObjectName(QStringLiteral("source"));
    source->setDragSource(true);
    source->setValue(options->value);
    if (!options->image.isEmpty())
        source->setDragImage(options->image.toStdString());
    source->setGeometry(40, 80, 60, 40);
    auto* target = new CBitmapBtn(documents, targetParent);
    target->setObjectName(QStringLiteral("target"));
    target->setValue(options->targetValue);
    target->EnableDrop(options->lowest, options->highest);
    target->setGeometry(100, 80, 60, 40);
    window.show();

    const QPoint from = source->mapToGlobal(source->rect().center());
    // Beside: below the target, on its parent, which takes no drags.
    const QPoint to = target->mapToGlobal(target->rect().center()) +
                      QPoint(0, options->beside ? target->height() + 20 : 0);

    // One step of input per tick, each waiting for what it needs.
    std::vector<std::function<bool()>> steps;
    steps.push_back([&] { return window.windowHandle() && window.windowHandle()->isExposed(); });
    steps.push_back([&] {
        input.moveTo(from);
        return true;
    });
    steps.push_back([&] {
        input.button(true);
        return true;
    });
    steps.push_back([&] {
        const QDrag* drag = source->findChild<QDrag*>();
        if (!drag)
            return false;
        const QSize size = drag->pixmap().size();
        say(drag->pixmap().isNull() ? std::string("drag image none")
                                    : "drag image " + std::to_string(size.width()) + "x" +
                                          std::to_string(size.height()));
        return true;
    });
    for (int i = 1; i <= kMoveSteps; ++i)
        steps.push_back([&, i] {
            input.moveTo(from + (to - from) * i / kMoveSteps);
            return true;
        });
    steps.push_back([&] {
        if (options->cancel)
            input.escape();
        else
            input.button(false);
        return true;
    });
    steps.push_back([&] { return sourceParent->buttonDone.has_value(); });
    steps.push_back([&] {
        if (options->cancel)
            input.button(false);
        say(*sourceParent->buttonDone != 0 ? "drag dropped" : "drag not dropped");
        return true;
    });
    // Posted messages have arrived by the tick after.
    steps.push_back([] { return true; });
    steps.push_back([&] {
        say("done");
        QApplication::quit();
        return true;
    });

    std::size_t next = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        if (next < steps.size() && steps[next]())
            ++next;
    });
    ticks.start(kStepMs);
    QTimer::singleShot(kGiveUpMs, [&] {
        say("gave up at step " + std::to_string(next));
        QApplication::exit(1);
    });
    return QApplication::exec();
}
