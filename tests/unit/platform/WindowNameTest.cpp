/*
 * Checks the escaping that turns window titles into bus names and back, and how a WindowAddress
 * text splits into a title and a child.
 */
#include "platform/WindowName.h"

#include <gtest/gtest.h>

using namespace vornik;

TEST(WindowName, EscapesEveryByteButLettersAndDigits) {
    struct Case {
        QString title;
        QString escaped;
    };
    // Every byte other than an ASCII letter or digit becomes _ followed by two lowercase hex
    // digits, so _ itself becomes _5f and é is escaped one UTF-8 byte at a time.
    const Case cases[] = {
        {QStringLiteral("VORNIK_Hid"), QStringLiteral("VORNIK_5fHid")},
        {QStringLiteral("VORNIK OSD"), QStringLiteral("VORNIK_20OSD")},
        {QStringLiteral("VORNIK"), QStringLiteral("VORNIK")},
        {QStringLiteral("a/b.c"), QStringLiteral("a_2fb_2ec")},
        {QString::fromUtf8("\xC3\xA9"), QStringLiteral("_c3_a9")}, // é as two UTF-8 bytes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(escapeWindowTitle(c.title), c.escaped) << c.title.toStdString();
        EXPECT_EQ(unescapeWindowTitle(c.escaped), c.title);
    }
    EXPECT_EQ(windowBusName(QStringLiteral("VORNIK_Hid")),
              QStringLiteral("org.vornik.Window.VORNIK_5fHid"));
}

TEST(WindowName, RejectsTextThatIsNoEscapedTitle) {
    // Rejected cases are a _ with no digit or only one digit after it, digits that are not hex, an
    // unescaped -, and uppercase hex.
    for (const char* text : {"abc_", "abc_4", "_zz", "_4G", "a-b", "a_5F"})
        EXPECT_FALSE(unescapeWindowTitle(QString::fromLatin1(text))) << text;
}

TEST(WindowName, AddressesSplitAtTheFirstSlash) {
    const auto page = WindowAddress::parse(QStringLiteral("VORNIK/VORNIK"));
    EXPECT_EQ(page.title, QStringLiteral("VORNIK"));
    EXPECT_EQ(page.child, QStringLiteral("VORNIK"));
    EXPECT_EQ(page.objectPath(), QStringLiteral("/VORNIK"));
    const auto service = WindowAddress::parse(QStringLiteral("VORNIK_Hid"));
    EXPECT_TRUE(service.child.isEmpty());
    EXPECT_EQ(service.objectPath(), QStringLiteral("/"));
    // Only the first slash splits, so the child keeps any later slashes, and objectPath is /
    // followed by the child.
    EXPECT_EQ(WindowAddress::parse(QStringLiteral("A/B/C")).child, QStringLiteral("B/C"));
}
