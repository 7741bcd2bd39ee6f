/*
 * Gives each window message name a stable id from one process-wide table guarded by a mutex. The
 * hash maps the case-folded name to its id, and the vector keeps each name as first registered, so
 * lookups work in both directions.
 */
#include "RegisteredMessages.h"

#include <QHash>

#include <mutex>
#include <vector>

namespace vornik {

namespace {

struct Registry {
    std::mutex mutex;
    QHash<QString, std::uint32_t> idsByFoldedName;
    std::vector<QString> names; // index = id - kFirstRegisteredMessage
};

Registry& registry() {
    static Registry instance;
    return instance;
}

} // namespace

std::uint32_t registerWindowMessage(const QString& name) {
    if (name.isEmpty())
        return 0;
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    const QString folded = name.toCaseFolded();
    if (const auto it = r.idsByFoldedName.constFind(folded); it != r.idsByFoldedName.constEnd())
        return *it;
    // Ids are handed out in order of first registration, so the vector's size is the next offset;
    // 0x4000 names fit before an id would pass kLastRegisteredMessage.
    const auto id = kFirstRegisteredMessage + static_cast<std::uint32_t>(r.names.size());
    if (id > kLastRegisteredMessage)
        return 0;
    r.names.push_back(name);
    r.idsByFoldedName.insert(folded, id);
    return id;
}

std::optional<QString> registeredMessageName(std::uint32_t id) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    if (id < kFirstRegisteredMessage || id - kFirstRegisteredMessage >= r.names.size())
        return std::nullopt;
    return r.names[id - kFirstRegisteredMessage];
}

} // namespace vornik
