/*
 * Turns an element of a window's event channel into a DataEvent, and a DataEvent into its log
 * line. Decoding is lenient: a text that is missing or has another type becomes nullopt, so
 * fromMap reports no failure of its own. The log form walks the payload recursively through
 * describe, so nested lists and maps are printed in full.
 */
#include "app/packages/multi_window/data_event.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <cstdint>
#include <vector>

namespace quillon {
namespace {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;

// A missing key and a value of another type give the same nullopt, so an integer under "to" reads
// like no "to" at all.
std::optional<std::string> optionalText(const EncodableValue& element, std::string_view key) {
    const EncodableValue* v = element.member(key);
    const std::string* text = v ? v->as<std::string>() : nullptr;
    return text ? std::optional<std::string>(*text) : std::nullopt;
}

template <class T>
std::string joinItems(const std::vector<T>& items) {
    return fmt::format("[{}]", fmt::join(items, ", "));
}

// Values written as the application's logs show them: texts bare, absent as null.
std::string describe(const EncodableValue& value) {
    if (value.isNull()) return "null";
    if (auto* b = value.as<bool>()) return *b ? "true" : "false";
    if (auto i = value.asInteger()) return std::to_string(*i);
    if (auto* d = value.as<double>()) return fmt::format("{}", *d);
    if (auto* s = value.as<std::string>()) return *s;
    // fmt prints std::uint8_t as a number, so the bytes 1 and 255 appear as [1, 255] and not as
    // characters.
    if (auto* bytes = value.as<std::vector<std::uint8_t>>()) return joinItems(*bytes);
    if (auto* ints = value.as<std::vector<std::int32_t>>()) return joinItems(*ints);
    if (auto* longs = value.as<std::vector<std::int64_t>>()) return joinItems(*longs);
    if (auto* doubles = value.as<std::vector<double>>()) return joinItems(*doubles);
    if (auto* list = value.as<EncodableList>()) {
        std::vector<std::string> parts;
        // Items go through describe again, so a list of 1, null and the text a prints as [1, null,
        // a].
        for (const EncodableValue& item : *list)
            parts.push_back(describe(item));
        return joinItems(parts);
    }
    std::vector<std::string> parts;
    for (const auto& [k, v] : *value.as<EncodableMap>())
        parts.push_back(describe(k) + ": " + describe(v));
    // Doubled braces are fmt's escape for literal ones: a map from a to 1 prints as {a: 1}.
    return fmt::format("{{{}}}", fmt::join(parts, ", "));
}

}  // namespace

DataEvent DataEvent::fromMap(const EncodableValue& element) {
    DataEvent event;
    event.to = optionalText(element, "to");
    event.from = optionalText(element, "from");
    if (const EncodableValue* data = element.member("data")) event.data = *data;
    // An empty optional never equals "user", so an element without a type needs no separate check
    // and becomes system.
    event.type =
        optionalText(element, "type") == "user" ? DataEventType::user : DataEventType::system;
    return event;
}

std::string DataEvent::toString() const {
    return fmt::format("DataEvent {{ to: {}, from: {}, type: DataEventType.{}, data: {} }}",
                       to.value_or("null"), from.value_or("null"),
                       type == DataEventType::user ? "user" : "system", describe(data));
}

}  // namespace quillon
