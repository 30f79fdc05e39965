#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace quillon::engine {

class EncodableValue;
using EncodableList = std::vector<EncodableValue>;

// A map that keeps its entries in insertion order, so that a decoded message encodes back to the
// same bytes. Lookups are linear: channel maps hold a handful of entries.
class EncodableMap {
  public:
    using Entry = std::pair<EncodableValue, EncodableValue>;

    EncodableMap() = default;
    EncodableMap(std::initializer_list<Entry> entries);

    // Defined below, once EncodableValue is complete: not every compiler defers the bodies.
    using const_iterator = std::vector<Entry>::const_iterator;

    std::size_t size() const;
    bool empty() const;
    const_iterator begin() const;
    const_iterator end() const;

    const EncodableValue* find(const EncodableValue& key) const;
    const EncodableValue* find(std::string_view key) const;
    // Replaces the value of an existing key in place, or appends the entry.
    void set(EncodableValue key, EncodableValue value);

    bool operator==(const EncodableMap& other) const;

  private:
    std::vector<Entry> entries_;
};

using EncodableVariant =
    std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string,
                 std::vector<std::uint8_t>, std::vector<std::int32_t>, std::vector<std::int64_t>,
                 std::vector<double>, EncodableList, EncodableMap>;

// One value of the standard message codec.
class EncodableValue : public EncodableVariant {
  public:
    using EncodableVariant::EncodableVariant;
    using EncodableVariant::operator=;

    EncodableValue() = default;
    EncodableValue(const char* text) : EncodableVariant(std::string(text)) {}       // NOLINT
    EncodableValue(std::string_view text) : EncodableVariant(std::string(text)) {}  // NOLINT

    bool isNull() const { return std::holds_alternative<std::monostate>(*this); }

    template <class T>
    const T* as() const {
        return std::get_if<T>(static_cast<const EncodableVariant*>(this));
    }

    // Either integer width, widened; absent for any other kind.
    std::optional<std::int64_t> asInteger() const;
    // A map member by text key; absent when this is not a map or has no such key.
    const EncodableValue* member(std::string_view key) const;

    bool operator==(const EncodableValue& other) const {
        return static_cast<const EncodableVariant&>(*this) ==
               static_cast<const EncodableVariant&>(other);
    }
};

inline EncodableMap::EncodableMap(std::initializer_list<Entry> entries) : entries_(entries) {}
inline std::size_t EncodableMap::size() const {
    return entries_.size();
}
inline bool EncodableMap::empty() const {
    return entries_.empty();
}
inline EncodableMap::const_iterator EncodableMap::begin() const {
    return entries_.begin();
}
inline EncodableMap::const_iterator EncodableMap::end() const {
    return entries_.end();
}

inline const EncodableValue* EncodableMap::find(const EncodableValue& key) const {
    for (const auto& [k, v] : entries_)
        if (k == key) return &v;
    return nullptr;
}

inline const EncodableValue* EncodableMap::find(std::string_view key) const {
    for (const auto& [k, v] : entries_)
        if (auto* s = k.as<std::string>(); s && *s == key) return &v;
    return nullptr;
}

inline void EncodableMap::set(EncodableValue key, EncodableValue value) {
    for (auto& [k, v] : entries_) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
}

inline bool EncodableMap::operator==(const EncodableMap& other) const {
    return entries_ == other.entries_;
}

inline std::optional<std::int64_t> EncodableValue::asInteger() const {
    if (auto* i = as<std::int32_t>()) return *i;
    if (auto* l = as<std::int64_t>()) return *l;
    return std::nullopt;
}

inline const EncodableValue* EncodableValue::member(std::string_view key) const {
    auto* m = as<EncodableMap>();
    return m ? m->find(key) : nullptr;
}

}  // namespace quillon::engine
