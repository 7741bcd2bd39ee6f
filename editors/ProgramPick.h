#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QDBusPendingCallWatcher;

namespace vornik {

class X11WindowPicker;

// Finds the program to link by its window. On X11 the user clicks the
// window; on Wayland, where a program cannot take other windows' clicks, the
// user switches to the program and the service names the next one its
// foreground source reports. Ends with the link's path, or nothing when the
// user cancelled, no program could be named or the time ran out.
class ProgramPick {
public:
    enum class Way { ClickWindow, SwitchProgram };
    using Done = std::function<void(std::optional<QString> program)>;

    explicit ProgramPick(Done done);
    ~ProgramPick();

    // How this session picks: Wayland's when the session has a Wayland display.
    [[nodiscard]] static Way sessionWay();

    // False when picking cannot start: no X display, or another program
    // holds the pointer or the keyboard.
    bool start();
    void cancel();
    [[nodiscard]] bool picking() const;
    [[nodiscard]] Way way() const { return way_; }

private:
    void finish(std::optional<QString> program);

    Done done_;
    Way way_;
    std::unique_ptr<X11WindowPicker> picker_;
    std::unique_ptr<QDBusPendingCallWatcher> answer_;
};

} // namespace vornik
