#include "FocusReport.h"

#include <QMetaType>
#include <QString>

#include <cmath>

namespace vornik {

namespace {

std::optional<qint64> wholeNumber(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULongLong: {
        const qulonglong number = value.toULongLong();
        if (number > static_cast<qulonglong>(kLargestPid))
            return kLargestPid + 1; // out of range either way
        return static_cast<qint64>(number);
    }
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (!std::isfinite(number) || std::trunc(number) != number ||
            std::fabs(number) > static_cast<double>(kLargestPid) + 1)
            return std::nullopt;
        return static_cast<qint64>(number);
    }
    default:
        return std::nullopt;
    }
}

std::optional<std::string> text(const QVariant& value, qsizetype longest) {
    if (value.metaType().id() != QMetaType::QString)
        return std::nullopt;
    const QString string = value.toString();
    if (string.size() > longest)
        return std::nullopt;
    return string.toStdString();
}

} // namespace

std::optional<FocusReport> ReadFocusReport(const QVariantList& arguments) {
    if (arguments.size() != 4)
        return std::nullopt;
    const auto pid = wholeNumber(arguments[0]);
    const auto appId = text(arguments[1], kLongestName);
    const auto title = text(arguments[2], kLongestTitle);
    const auto windowClass = text(arguments[3], kLongestName);
    if (!pid || *pid < 0 || *pid > kLargestPid || !appId || !title || !windowClass)
        return std::nullopt;
    if (*pid == 0 && appId->empty() && title->empty() && windowClass->empty())
        return FocusReport{};
    return FocusReport{ForegroundWindow{static_cast<pid_t>(*pid), *appId, *title, *windowClass}};
}

} // namespace vornik
