#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/EventLoop.h"

#include <QStandardPaths>

#include <memory>

namespace vornik::test {

// An X server of the test's own (Xvfb on a free display), ended with the object.
class VirtualDisplay {
public:
    [[nodiscard]] static bool available() {
        return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty();
    }

    VirtualDisplay() {
        // Xvfb names its display on standard output when it is ready.
        server_ = std::make_unique<ChildProcess>(
            QStringLiteral("Xvfb"),
            QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-noreset")});
        processEventsUntil([&] {
            for (const QString& line : server_->lines())
                if (!line.isEmpty() && line.front().isDigit()) {
                    name_ = u':' + line.trimmed();
                    return true;
                }
            return false;
        });
    }

    // ":N", or empty when the server did not start.
    [[nodiscard]] const QString& name() const { return name_; }

private:
    std::unique_ptr<ChildProcess> server_;
    QString name_;
};

} // namespace vornik::test
