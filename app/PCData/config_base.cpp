/*
 * Holds the settings in one ordered JSON object and reads them by key. The typed getters look the
 * key up through operator[], which answers an absent key with a shared null, then check the type
 * before converting, so a conversion is never tried on the wrong kind of value.
 */
#include "app/PCData/config_base.h"

#include <QLoggingCategory>
#include <algorithm>

namespace quillon {
namespace {

Q_LOGGING_CATEGORY(lcConfig, "quillon.config")

const ConfigBase::Value& nullValue() {
    // operator[] returns a reference, so the null for an absent key has to outlive the call.
    static const ConfigBase::Value value;
    return value;
}

// A string_view need not end in a zero byte, hence the explicit length for %.*s.
void logWrongType(std::string_view key, const char* wanted, const ConfigBase::Value& value) {
    qCWarning(lcConfig, "config: \"%.*s\" is %s, not %s; the default is used",
              static_cast<int>(key.size()), key.data(), value.type_name(), wanted);
}

}  // namespace

ConfigBase::ConfigBase() : _map(Value::object()) {}

const ConfigBase::Value& ConfigBase::operator[](std::string_view key) const {
    const auto it = _map.find(key);
    return it == _map.end() ? nullValue() : *it;
}

void ConfigBase::set(const std::string& key, Value value) {
    _map[key] = std::move(value);
}

void ConfigBase::remove(std::string_view key) {
    const auto it = _map.find(key);
    if (it != _map.end()) _map.erase(it);
}

bool ConfigBase::contains(std::string_view key) const {
    return _map.find(key) != _map.end();
}

std::vector<std::string> ConfigBase::keys() const {
    std::vector<std::string> result;
    result.reserve(_map.size());
    for (const auto& [key, value] : _map.items())
        result.push_back(key);
    return result;
}

void ConfigBase::merge(const Value& object) {
    if (!object.is_object()) {
        qCWarning(lcConfig, "config: a %s cannot be merged, only an object", object.type_name());
        return;
    }
    // Not a deep merge: a nested object replaces the old one whole. A null is stored as well, so
    // contains() is true for it while the getters give their fallback.
    for (const auto& [key, value] : object.items())
        _map[key] = value;
}

std::string ConfigBase::getString(std::string_view key, const std::string& fallback) const {
    const Value& v = (*this)[key];
    if (v.is_null()) return fallback;
    if (!v.is_string()) {
        logWrongType(key, "a text", v);
        return fallback;
    }
    return v.get<std::string>();
}

std::int64_t ConfigBase::getInt(std::string_view key, std::int64_t fallback) const {
    const Value& v = (*this)[key];
    if (v.is_null()) return fallback;
    // Texts are not converted: UpdateVersion reads as 3033, but CanOpenICBC is the text "0" and
    // gives the fallback.
    if (!v.is_number_integer()) {
        logWrongType(key, "an integer", v);
        return fallback;
    }
    return v.get<std::int64_t>();
}

double ConfigBase::getDouble(std::string_view key, double fallback) const {
    const Value& v = (*this)[key];
    if (v.is_null()) return fallback;
    // Integers pass too: 30 reads as 30.0.
    if (!v.is_number()) {
        logWrongType(key, "a number", v);
        return fallback;
    }
    return v.get<double>();
}

bool ConfigBase::getBool(std::string_view key, bool fallback) const {
    const Value& v = (*this)[key];
    if (v.is_null()) return fallback;
    if (!v.is_boolean()) {
        logWrongType(key, "a boolean", v);
        return fallback;
    }
    return v.get<bool>();
}

std::vector<std::string> ConfigBase::getStringList(std::string_view key) const {
    const Value& v = (*this)[key];
    if (v.is_null()) return {};
    // One element that is not a text rejects the whole list; an empty list passes.
    const bool allTexts = v.is_array() && std::all_of(v.begin(), v.end(),
                                                      [](const Value& e) { return e.is_string(); });
    if (!allTexts) {
        logWrongType(key, "a list of texts", v);
        return {};
    }
    return v.get<std::vector<std::string>>();
}

}  // namespace quillon
