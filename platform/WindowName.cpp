/*
 * Maps window titles to session-bus names: each UTF-8 byte other than an ASCII letter or digit
 * becomes '_' plus two hex digits, unescaping reverses this, and WindowAddress derives its bus
 * name and object path from it.
 */
#include "WindowName.h"

namespace vornik {

namespace {

bool isKept(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

int hexValue(QChar c) {
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    // Upper-case digits are refused; escapeWindowTitle writes only lower-case ones.
    return -1;
}

} // namespace

QString escapeWindowTitle(const QString& title) {
    static constexpr char kHex[] = "0123456789abcdef";
    const QByteArray utf8 = title.toUtf8();
    QString out;
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        if (isKept(c)) {
            out.append(QChar::fromLatin1(c));
        } else {
            const auto byte = static_cast<unsigned char>(c);
            out.append(u'_');
            out.append(QChar::fromLatin1(kHex[byte >> 4]));
            out.append(QChar::fromLatin1(kHex[byte & 0xF]));
        }
    }
    return out;
}

std::optional<QString> unescapeWindowTitle(const QString& escaped) {
    QByteArray utf8;
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const QChar c = escaped[i];
        if (c == u'_') {
            // A '_' needs two characters after it: in "ab_1" (size 4) at i 2, i + 2 is 4, so the
            // text is refused.
            if (i + 2 >= escaped.size())
                return std::nullopt;
            const int high = hexValue(escaped[i + 1]);
            const int low = hexValue(escaped[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            // "_5f" gives 5 * 16 + 15 = 95; i then skips both digits.
            utf8.append(static_cast<char>(high * 16 + low));
            i += 2;
        } else if (c.unicode() < 0x80 && isKept(static_cast<char>(c.unicode()))) {
            utf8.append(static_cast<char>(c.unicode()));
        } else {
            return std::nullopt;
        }
    }
    return QString::fromUtf8(utf8);
}

QString windowBusName(const QString& title) {
    return QString::fromLatin1(kWindowBusPrefix) + escapeWindowTitle(title);
}

QString childObjectPath(const QString& childTitle) {
    return u'/' + escapeWindowTitle(childTitle);
}

WindowAddress WindowAddress::parse(const QString& text) {
    // Only the first '/' splits: "a/b/c" gives title "a" and child "b/c".
    const qsizetype slash = text.indexOf(u'/');
    if (slash < 0)
        return {text, {}};
    return {text.left(slash), text.mid(slash + 1)};
}

QString WindowAddress::objectPath() const {
    // A top-level window is the root object.
    return child.isEmpty() ? QStringLiteral("/") : childObjectPath(child);
}

QString WindowAddress::toString() const {
    return child.isEmpty() ? title : title + u'/' + child;
}

} // namespace vornik
