/*
 * Reads sway's IPC JSON with Qt's JSON classes. parseObject accepts only a JSON object.
 * FocusedWindowInTree searches the tree depth-first for the node marked focused and keeps it only
 * if it is a window. ParseSwayWindowEvent reads the change and the container of a window event.
 * windowOf maps a node's fields and leaves missing or mistyped ones at their defaults.
 */
#include "SwayFocus.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <climits>

namespace vornik {

namespace {

// sway nests outputs, workspaces and split containers; real trees are a
// dozen levels deep. Deeper is not a tree we walk.
constexpr int kMaxDepth = 64;

std::optional<QJsonObject> parseObject(std::string_view json) {
    QJsonParseError error{};
    // The bytes are wrapped, not copied; the document is built before this returns.
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray::fromRawData(json.data(), static_cast<qsizetype>(json.size())), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

std::string text(const QJsonValue& value) {
    return value.isString() ? value.toString().toStdString() : std::string();
}

bool isWindow(const QJsonObject& node) {
    const QString type = node.value(QLatin1String("type")).toString();
    return type == QLatin1String("con") || type == QLatin1String("floating_con");
}

SwayWindow windowOf(const QJsonObject& node) {
    SwayWindow found;
    const QJsonValue id = node.value(QLatin1String("id"));
    // JSON numbers arrive as doubles; a missing or non-number id gives 0.
    found.id = id.isDouble() ? static_cast<std::int64_t>(id.toDouble()) : 0;
    const QJsonValue pid = node.value(QLatin1String("pid"));
    // A pid outside 1..INT_MAX stays 0, so the cast cannot overflow.
    if (pid.isDouble() && pid.toDouble() >= 1 && pid.toDouble() <= INT_MAX)
        found.window.pid = static_cast<pid_t>(pid.toDouble());
    found.window.appId = text(node.value(QLatin1String("app_id")));
    found.window.title = text(node.value(QLatin1String("name")));
    // Without window_properties, the empty object gives an empty class.
    found.window.windowClass = text(
        node.value(QLatin1String("window_properties")).toObject().value(QLatin1String("class")));
    return found;
}

// Depth-first through tiled and floating children.
std::optional<QJsonObject> focusedNode(const QJsonObject& node, int depth) {
    // Checked before the depth limit, so a focused node at the limit is still found.
    if (node.value(QLatin1String("focused")).toBool())
        return node;
    if (depth >= kMaxDepth)
        return std::nullopt;
    // Tiled children are searched before floating ones.
    for (const char* children : {"nodes", "floating_nodes"}) {
        for (const QJsonValue& child : node.value(QLatin1String(children)).toArray()) {
            if (!child.isObject())
                continue;
            if (auto found = focusedNode(child.toObject(), depth + 1))
                return found;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<SwayWindow> FocusedWindowInTree(std::string_view json) {
    const auto root = parseObject(json);
    if (!root)
        return std::nullopt;
    const auto node = focusedNode(*root, 0);
    // Focus on a workspace or an output is not a window.
    if (!node || !isWindow(*node))
        return std::nullopt;
    SwayWindow found = windowOf(*node);
    if (found.window.pid == 0 && found.window.appId.empty() && found.window.windowClass.empty())
        return std::nullopt; // a split container, not a window
    return found;
}

std::optional<SwayWindowEvent> ParseSwayWindowEvent(std::string_view json) {
    const auto root = parseObject(json);
    if (!root)
        return std::nullopt;
    const QJsonValue change = root->value(QLatin1String("change"));
    const QJsonValue container = root->value(QLatin1String("container"));
    if (!change.isString() || !container.isObject())
        return std::nullopt;
    SwayWindowEvent event;
    event.change = change.toString().toStdString();
    // A missing "focused" reads as false.
    event.focused = container.toObject().value(QLatin1String("focused")).toBool();
    event.container = windowOf(container.toObject());
    return event;
}

} // namespace vornik
