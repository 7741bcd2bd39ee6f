#pragma once

#include "foreground/Foreground.h"

#include <QObject>
#include <QString>
#include <QStringList>

namespace vornik {

// What `vornikctl status` asks the service about the foreground: the source
// in use and the program it sees now. Offered on the service window's bus
// name as the object /Foreground.
class ForegroundStatus : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.vornik.Foreground")

public:
    static constexpr const char* kObjectPath = "/Foreground";

    explicit ForegroundStatus(ForegroundSource& source, QObject* parent = nullptr)
        : QObject(parent)
        , source_(source) {}

    // The source's name, then the foreground program (its file where the
    // desktop gives a pid, else its app id) with the window's title; the
    // second is what keeps the source from seeing it, or empty, when the
    // foreground is unknown.
    [[nodiscard]] static QStringList describe(ForegroundSource& source);

public Q_SLOTS:
    Q_SCRIPTABLE QStringList Describe() { return describe(source_); }

private:
    ForegroundSource& source_;
};

} // namespace vornik
