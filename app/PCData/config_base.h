#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace quillon {

// An insertion-ordered map from key to a JSON value (text, number, boolean, list or object).
// Replacing a value keeps the key where it was; new keys go last.
class ConfigBase {
  public:
    using Value = nlohmann::ordered_json;

    ConfigBase();
    virtual ~ConfigBase() = default;
    ConfigBase(const ConfigBase&) = default;
    ConfigBase& operator=(const ConfigBase&) = default;

    // The value, or null when the key is absent.
    const Value& operator[](std::string_view key) const;
    void set(const std::string& key, Value value);
    void remove(std::string_view key);
    bool contains(std::string_view key) const;
    std::vector<std::string> keys() const;

    // Every entry of the object, in its order, sets its key to its value. Anything but an
    // object is logged and changes nothing.
    void merge(const Value& object);

    // Typed reads: an absent key, or a value of another type, gives the default (the latter is
    // logged), so a downloaded file with a wrong type never stops a reader.
    std::string getString(std::string_view key, const std::string& fallback = {}) const;
    std::int64_t getInt(std::string_view key, std::int64_t fallback = 0) const;
    double getDouble(std::string_view key, double fallback = 0.0) const;
    bool getBool(std::string_view key, bool fallback = false) const;
    std::vector<std::string> getStringList(std::string_view key) const;

  private:
    Value _map;
};

}  // namespace quillon
