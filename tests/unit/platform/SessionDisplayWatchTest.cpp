/*
 * Checks which environment entries displayEntries keeps. These are a non-empty DISPLAY or
 * WAYLAND_DISPLAY, plus XAUTHORITY only when one of them is present, always in the order DISPLAY,
 * WAYLAND_DISPLAY, XAUTHORITY whatever the input order.
 */
#include "platform/SessionDisplayWatch.h"

#include <gtest/gtest.h>

using vornik::SessionDisplayWatch;

TEST(SessionDisplayWatch, ADisplayNamedInTheManagersEnvironmentComesWithWhatReachesIt) {
    struct Case {
        QStringList environment;
        QStringList entries;
    };
    const QString home = QStringLiteral("HOME=/home/someone");
    const QString x = QStringLiteral("DISPLAY=:1");
    const QString wayland = QStringLiteral("WAYLAND_DISPLAY=wayland-0");
    const QString authority = QStringLiteral("XAUTHORITY=/run/user/1000/auth");
    // XDISPLAY shows that keys are matched whole and not by their end.
    const Case cases[] = {
        {{}, {}},
        {{home}, {}},
        {{home, QStringLiteral("DISPLAY=")}, {}}, // set, but to nothing
        {{authority}, {}},                        // no display to go with it
        {{QStringLiteral("XDISPLAY=:1")}, {}},
        {{home, x}, {x}},
        {{authority, home, x}, {x, authority}},
        {{wayland}, {wayland}},
        {{wayland, x, authority}, {x, wayland, authority}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SessionDisplayWatch::displayEntries(c.environment), c.entries)
            << c.environment.join(u' ').toStdString();
}
