#pragma once

#include "foreground/Foreground.h"
#include "service/ForegroundPick.h"

#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>

namespace vornik {

// The foreground as the bus asks about it, on the service window's bus name
// as the object /Foreground: the source in use and the program it sees now
// for `vornikctl status`, and the next program that comes to the front for
// a configurator linking a program where it cannot pick windows itself.
class ForegroundStatus : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vornik.Foreground")

public:
    static constexpr const char* kObjectPath = "/Foreground";

    explicit ForegroundStatus(ForegroundSource& source, QObject* parent = nullptr)
        : QObject(parent)
        , source_(source)
        , pick_(source) {}

    // The source's name, then the foreground program (its file where the
    // desktop gives a pid, else its app id) with the window's title; the
    // second is what keeps the source from seeing it, or empty, when the
    // foreground is unknown.
    [[nodiscard]] static QStringList describe(ForegroundSource& source);

    // The source told of a new foreground window.
    void foregroundChanged() { pick_.foregroundChanged(); }

public Q_SLOTS:
    Q_SCRIPTABLE QStringList Describe() { return describe(source_); }
    // Answers, within ten seconds, with the link for the next program other
    // than the caller that comes to the front; with an empty text when none
    // did, or the wait was cancelled or replaced by another.
    Q_SCRIPTABLE QString PickProgram();
    Q_SCRIPTABLE void CancelPick() { pick_.cancel(); }

private:
    ForegroundSource& source_;
    ForegroundPick pick_;
};

} // namespace vornik
