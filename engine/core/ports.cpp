#include "engine/core/ports.h"

#include <QtGlobal>
#include <algorithm>

#include "engine/core/engine.h"

namespace quillon::engine {

PortRegistry& PortRegistry::current() {
    return Engine::requireCurrent().singleton<PortRegistry>();
}

void PortRegistry::put(std::type_index type, const char* name, std::shared_ptr<void> port) {
    Entry& entry = entries_[type];
    entry.name = name;
    entry.port = std::move(port);
}

void PortRegistry::expectName(std::type_index type, const char* name) {
    Entry& entry = entries_[type];
    entry.name = name;
    entry.expected = true;
}

void* PortRegistry::lookup(std::type_index type) const {
    auto it = entries_.find(type);
    return it == entries_.end() ? nullptr : it->second.port.get();
}

std::shared_ptr<void> PortRegistry::lookupShared(std::type_index type) const {
    auto it = entries_.find(type);
    return it == entries_.end() ? nullptr : it->second.port;
}

void PortRegistry::reportMissing(std::type_index type, const char* name) {
    Entry& entry = entries_[type];
    entry.name = name;
    if (!entry.reported) {
        entry.reported = true;
        qCritical("ports: %s is used but not installed in this window", name);
    }
    Q_ASSERT_X(false, "PortRegistry::require", name);
}

void PortRegistry::reportUnowned(std::type_index type, const char* name) {
#ifndef NDEBUG
    Entry& entry = entries_[type];
    entry.name = name;
    if (!entry.reported) {
        entry.reported = true;
        qWarning("ports: %s has no owner in this window yet; skipped", name);
    }
#else
    (void)type;
    (void)name;
#endif
}

std::vector<std::string> PortRegistry::missing() const {
    std::vector<std::string> names;
    for (const auto& [type, entry] : entries_)
        if (entry.expected && !entry.port) names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> PortRegistry::installedNames() const {
    std::vector<std::string> names;
    for (const auto& [type, entry] : entries_)
        if (entry.port) names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace quillon::engine
