#pragma once

#include "platform/KeyboardPresence.h"

#include <QObject>
#include <QString>

#include <atomic>

namespace vornik {

// What the service tells of the keyboard on the bus (the object /Keyboard
// on its window's name): whether it is there, or on its way while the plug
// procedure waits on it. The plug procedure sets it on the service thread;
// the object lives on another thread, which answers while that one waits,
// so that a frame opened meanwhile learns at once that the keyboard comes.
class KeyboardStatus : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vornik.Keyboard")

public:
    using QObject::QObject;

    // From any thread.
    void set(KeyboardPresence presence);
    // A plug procedure begins: arriving, unless the keyboard is there already.
    void arrive();
    [[nodiscard]] KeyboardPresence presence() const;

public Q_SLOTS:
    Q_SCRIPTABLE QString State() const;

private:
    std::atomic<KeyboardPresence> presence_{KeyboardPresence::None};
};

} // namespace vornik
