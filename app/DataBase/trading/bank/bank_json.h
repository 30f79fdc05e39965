#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace quillon::bank_json {

using Json = nlohmann::ordered_json;

// A reply value of the wrong kind, or a value missing where a text or number is made from it:
// the reply's handling ends there and what was stored before stays.
struct BadReply : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A key's value; none when absent or null.
inline const Json* find(const Json& o, const char* key) {
    if (!o.is_object()) throw BadReply(std::string("not an object around \"") + key + "\"");
    const auto it = o.find(key);
    if (it == o.end() || it->is_null()) return nullptr;
    return &*it;
}

inline std::optional<std::int64_t> optInt(const Json& o, const char* key) {
    const Json* v = find(o, key);
    if (!v) return std::nullopt;
    if (!v->is_number_integer()) throw BadReply(std::string("\"") + key + "\" is not an integer");
    return v->get<std::int64_t>();
}
inline std::int64_t intOr0(const Json& o, const char* key) {
    return optInt(o, key).value_or(0);
}
inline std::int64_t reqInt(const Json& o, const char* key) {
    if (auto v = optInt(o, key)) return *v;
    throw BadReply(std::string("\"") + key + "\" is missing");
}

inline std::optional<double> optNumber(const Json& o, const char* key) {
    const Json* v = find(o, key);
    if (!v) return std::nullopt;
    if (!v->is_number()) throw BadReply(std::string("\"") + key + "\" is not a number");
    return v->get<double>();
}
inline double reqNumber(const Json& o, const char* key) {
    if (auto v = optNumber(o, key)) return *v;
    throw BadReply(std::string("\"") + key + "\" is missing");
}

inline std::optional<std::string> optText(const Json& o, const char* key) {
    const Json* v = find(o, key);
    if (!v) return std::nullopt;
    if (!v->is_string()) throw BadReply(std::string("\"") + key + "\" is not a text");
    return v->get<std::string>();
}
inline std::string textOrEmpty(const Json& o, const char* key) {
    return optText(o, key).value_or("");
}
inline std::string reqText(const Json& o, const char* key) {
    if (auto v = optText(o, key)) return *v;
    throw BadReply(std::string("\"") + key + "\" is missing");
}

// A list value; none when absent.
inline const Json* optList(const Json& o, const char* key) {
    const Json* v = find(o, key);
    if (v && !v->is_array()) throw BadReply(std::string("\"") + key + "\" is not a list");
    return v;
}

// A decimal text that must be an integer.
inline std::int64_t decimalText(const std::string& text, const char* what) {
    std::size_t used = 0;
    std::int64_t value = 0;
    try {
        value = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (text.empty() || used != text.size())
        throw BadReply(std::string("\"") + what + "\" is not a decimal integer");
    return value;
}

// The last four characters, the rest as "*": card and trade numbers in log lines.
inline std::string masked(const std::string& text) {
    if (text.size() <= 4) return text;
    return std::string(text.size() - 4, '*') + text.substr(text.size() - 4);
}

}  // namespace quillon::bank_json
