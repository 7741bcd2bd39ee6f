/*
 * Reads what Hyprland sends: event lines cut out of a byte stream, hex window addresses, and the
 * JSON reply that describes the focused window. HyprlandEventReader keeps one buffer and three
 * offsets. append adds the bytes, first dropping lines next already handed out. next returns
 * complete lines one at a time, passing over those that do not parse. Once broken, both give
 * nothing.
 */
#include "HyprlandEvents.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <charconv>
#include <climits>

namespace vornik {

namespace {

constexpr std::string_view kSeparator = ">>";

// Only lowercase letters and digits: "activewindowv2" passes, while "" or "Active" fail.
bool isEventName(std::string_view name) {
    return !name.empty() && std::ranges::all_of(name, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    });
}

std::string text(const QJsonValue& value) {
    return value.isString() ? value.toString().toStdString() : std::string();
}

} // namespace

std::optional<HyprlandEvent> ParseHyprlandEvent(std::string_view line) {
    const std::size_t separator = line.find(kSeparator);
    if (separator == std::string_view::npos || !isEventName(line.substr(0, separator)))
        return std::nullopt;
    return HyprlandEvent{std::string(line.substr(0, separator)),
                         std::string(line.substr(separator + kSeparator.size()))};
}

void HyprlandEventReader::append(std::string_view bytes) {
    if (broken_)
        return;
    // A NUL byte is never part of a line Hyprland writes, so the stream is given up.
    if (bytes.find('\0') != std::string_view::npos) {
        broken_ = true;
        return;
    }
    // Drop the lines already read, so the buffer holds what one read brought.
    buffer_.erase(0, start_);
    lineStart_ -= start_;
    start_ = 0;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        // The length takes in the '\n', so the buffer keeps each line break. For example,
        // "a>>b\nc" is handled as a piece of 5 bytes and then a piece of 1.
        const std::size_t length = end == std::string_view::npos ? bytes.size() : end + 1;
        if (skipped_ > 0) {
            // Inside an over-long line: throw bytes away up to its end.
            skipped_ = end == std::string_view::npos ? skipped_ + length : 0;
        } else {
            buffer_.append(bytes.substr(0, length));
            const std::size_t lineLength = buffer_.size() - lineStart_;
            // The too-long line is cut back out of the buffer. If its break has not come yet,
            // skipped_ drops the rest of it up to that break.
            if (lineLength > hyprland_ipc::kMaxLine) {
                buffer_.resize(lineStart_);
                if (end == std::string_view::npos)
                    skipped_ = lineLength;
            } else if (end != std::string_view::npos) {
                lineStart_ = buffer_.size();
            }
        }
        bytes.remove_prefix(length);
    }
    // For example, more than a megabyte of skipped bytes without a '\n' breaks the stream.
    broken_ = skipped_ > hyprland_ipc::kMaxUnbrokenRun;
}

std::optional<HyprlandEvent> HyprlandEventReader::next() {
    while (!broken_) {
        const std::size_t end = buffer_.find('\n', start_);
        if (end == std::string::npos)
            return std::nullopt;
        const std::string_view line(buffer_.data() + start_, end - start_);
        // start_ moves past the line before it is parsed, so a line that does not parse is skipped
        // for good.
        start_ = end + 1;
        if (auto event = ParseHyprlandEvent(line))
            return event;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> ParseHyprlandAddress(std::string_view text) {
    if (text.starts_with("0x"))
        text.remove_prefix(2);
    std::uint64_t address = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), address, 16);
    // from_chars accepts "" as no digits, so it is refused here. Trailing characters and values
    // too large for 64 bits also give nothing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return address;
}

std::optional<HyprlandWindow> ParseHyprlandActiveWindow(std::string_view json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(json.data(), static_cast<qsizetype>(json.size())), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    const auto address = ParseHyprlandAddress(text(root.value(QLatin1String("address"))));
    if (!address)
        return std::nullopt; // "{}": nothing has the focus
    HyprlandWindow found;
    found.address = *address;
    const QJsonValue pid = root.value(QLatin1String("pid"));
    // A JSON number is only taken as a pid in 1..INT_MAX, which keeps the cast in range; otherwise
    // pid stays 0.
    if (pid.isDouble() && pid.toDouble() >= 1 && pid.toDouble() <= INT_MAX)
        found.window.pid = static_cast<pid_t>(pid.toDouble());
    found.window.appId = text(root.value(QLatin1String("class")));
    found.window.windowClass = found.window.appId;
    found.window.title = text(root.value(QLatin1String("title")));
    return found;
}

} // namespace vornik
