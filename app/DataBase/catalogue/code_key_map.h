#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillon {

// A map from code key ("rb2605.SHF") to a value for the per-quote look-ups: the entries lie side
// by side in the order they were added, and a small open-addressed index of 8-byte slots finds
// them, so a look-up reads one slot (mostly in cache) and one entry instead of a bucket, a node
// and its key. Nothing is ever removed. Adding an entry may move the others: references and
// pointers into the map hold until the next addition.
template <class Value, class Hash = std::hash<std::string_view>>
class CodeKeyMap {
  public:
    using Entry = std::pair<std::string, Value>;

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    // In the order of addition.
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

    void reserve(std::size_t count) {
        entries_.reserve(count);
        if (2 * count > slots_.size()) rebuildIndex(count);
    }
    Value* find(std::string_view key) {
        const Probe probe = locate(key, Hash{}(key));
        return probe.found ? &entries_[probe.entry].second : nullptr;
    }
    const Value* find(std::string_view key) const {
        const Probe probe = locate(key, Hash{}(key));
        return probe.found ? &entries_[probe.entry].second : nullptr;
    }
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // The held value and false when the key is known; else the added one and true.
    std::pair<Value*, bool> emplace(std::string_view key, Value value) {
        const std::size_t hash = Hash{}(key);
        Probe probe = locate(key, hash);
        if (probe.found) return {&entries_[probe.entry].second, false};
        if (2 * (entries_.size() + 1) > slots_.size()) {
            rebuildIndex(entries_.size() + 1);
            probe = locate(key, hash);
        }
        entries_.emplace_back(std::string(key), std::move(value));
        slots_[probe.slot] = {tagOf(hash), static_cast<std::uint32_t>(entries_.size())};
        return {&entries_.back().second, true};
    }
    // The key's value, value-initialised when the key is new.
    Value& operator[](std::string_view key) { return *emplace(key, Value{}).first; }

  private:
    struct Slot {
        // The hash's high bits, to pass most other keys without reading their entry.
        std::uint32_t tag = 0;
        // 1 + the entry's index; 0 for an empty slot.
        std::uint32_t entry = 0;
    };
    struct Probe {
        bool found = false;
        std::size_t entry = 0;
        // Where the key is, or the empty slot where it would go.
        std::size_t slot = 0;
    };

    static std::uint32_t tagOf(std::size_t hash) {
        return static_cast<std::uint32_t>(static_cast<std::uint64_t>(hash) >> 32);
    }

    Probe locate(std::string_view key, std::size_t hash) const {
        if (slots_.empty()) return {};
        const std::size_t mask = slots_.size() - 1;
        const std::uint32_t tag = tagOf(hash);
        for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
            const Slot slot = slots_[at];
            if (slot.entry == 0) return {false, 0, at};
            if (slot.tag == tag && entries_[slot.entry - 1].first == key)
                return {true, slot.entry - 1, at};
        }
    }

    // At least twice as many slots as `count`, a power of two: probes stay short and always
    // reach an empty slot.
    void rebuildIndex(std::size_t count) {
        std::size_t size = 16;
        while (size < 2 * count)
            size *= 2;
        slots_.assign(size, Slot{});
        const std::size_t mask = size - 1;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const std::size_t hash = Hash{}(entries_[i].first);
            std::size_t at = hash & mask;
            while (slots_[at].entry != 0)
                at = (at + 1) & mask;
            slots_[at] = {tagOf(hash), static_cast<std::uint32_t>(i + 1)};
        }
    }

    std::vector<Entry> entries_;
    std::vector<Slot> slots_;
};

}  // namespace quillon
