/*
 * Turns one stored JSON entry into a ChartInfo without refusing the entry as a whole. fromJson
 * asks Reader for each member with a fallback and a type test; whatever cannot be used is replaced
 * by a default and described in the caller's problems list. Zoom values and overlays get further
 * checks of their content after the type test. The problems are only collected here, so telling
 * anyone about them is up to the caller.
 */
#include "app/DataBase/kline/chart_info.h"

#include <fmt/format.h>

#include <utility>

#include "app/DataBase/kline/kline.h"

namespace quillon {
namespace {

using Json = ChartInfo::Json;

constexpr int kKLineTypeCount = 5;
// Entries without a slot sort after every chart that has one.
constexpr int kNoLayout = 999;

// Holds references to the entry and the problems list, so it must not outlive either; fromJson
// keeps it on the stack.
class Reader {
  public:
    Reader(const Json& entry, std::vector<std::string>& problems)
        : entry_(entry), problems_(problems) {}

    // A member the writer always writes: absent or null is a problem too.
    template <class T>
    T required(const char* key, T fallback, bool (Json::*isType)() const) {
        const auto it = entry_.find(key);
        if (it == entry_.end() || it->is_null()) {
            problems_.push_back(fmt::format("\"{}\" missing", key));
            return fallback;
        }
        return typed(key, *it, fallback, isType);
    }
    // A member older lists lack: absent or null reads as the fallback quietly.
    template <class T>
    T optional(const char* key, T fallback, bool (Json::*isType)() const) {
        const auto it = entry_.find(key);
        if (it == entry_.end() || it->is_null()) return fallback;
        return typed(key, *it, fallback, isType);
    }
    int index(const char* key, int fallback, int count) {
        // Read as 64 bits so that the range test comes before narrowing: 4294967297 would
        // otherwise turn into 1. With count 5, the values 0 to 4 pass, and 5 is reported and
        // replaced by the fallback.
        const auto value = required<std::int64_t>(key, fallback, &Json::is_number_integer);
        if (value >= 0 && value < count) return static_cast<int>(value);
        problems_.push_back(fmt::format("\"{}\" {} out of range", key, value));
        return fallback;
    }

  private:
    template <class T>
    T typed(const char* key, const Json& value, T fallback, bool (Json::*isType)() const) {
        // The type is tested first because get<T>() throws on a value it cannot convert.
        if ((value.*isType)()) return value.get<T>();
        problems_.push_back(fmt::format("\"{}\" is {}", key, value.type_name()));
        return fallback;
    }

    const Json& entry_;
    std::vector<std::string>& problems_;
};

}  // namespace

ChartInfo ChartInfo::fromJson(const Json& entry, std::vector<std::string>& problems) {
    ChartInfo info;
    // Returns the struct's own defaults, such as height 0 and layout 0, not the fallbacks used for
    // an object below.
    if (!entry.is_object()) {
        problems.push_back(fmt::format("not an object but {}", entry.type_name()));
        return info;
    }
    Reader r(entry, problems);
    info.strCodeMarket = r.required<std::string>("code", {}, &Json::is_string);
    info.klineType = r.index("klineType", 0, kKLineTypeCount);
    info.timeType = r.index("timeType", 0, quoteTypeIndex(QuoteType::QuoteType_MAX));
    // A whole number is still a zoom value.
    info.scaleX = r.required<double>("scaleX", 3.0, &Json::is_number);
    info.candleScaleX = r.optional<double>("candleScaleX", 3.0, &Json::is_number);
    using Zoom = std::pair<const char*, double*>;
    // Catches numbers of the right type that cannot serve as a zoom: a stored 0 or -2 is reported
    // and becomes 3.0. The pairs hold pointers, so the loop writes straight into info.
    for (auto [key, value] :
         {Zoom{"scaleX", &info.scaleX}, Zoom{"candleScaleX", &info.candleScaleX}}) {
        if (*value > 0) continue;
        problems.push_back(fmt::format("\"{}\" {} is not positive", key, *value));
        *value = 3.0;
    }
    info.bUsing = r.required<bool>("using", false, &Json::is_boolean);
    info.indicatorEx = r.optional<Json>("indicatorEx", Json::array(), &Json::is_array);
    info.max = r.optional<bool>("max", false, &Json::is_boolean);
    info.height = r.optional<double>("height", 1.0, &Json::is_number);
    info.layout =
        static_cast<int>(r.optional<std::int64_t>("layout", kNoLayout, &Json::is_number_integer));
    info.visibleAll = r.optional<bool>("visibleAll", true, &Json::is_boolean);
    info.lockAll = r.optional<bool>("lockAll", false, &Json::is_boolean);
    const Json overlays = r.optional<Json>("overlay", Json::array(), &Json::is_array);
    // Each overlay is judged alone, so one bad entry does not cost the others.
    for (std::size_t i = 0; i < overlays.size(); ++i) {
        const Json& o = overlays[i];
        // The order matters: contains has to succeed before the const subscript, and the string
        // test before get. An empty code or a type other than the two constants makes the entry
        // unreadable.
        const bool readable =
            o.is_object() && o.contains("code") && o["code"].is_string() &&
            !o["code"].get<std::string>().empty() && o.contains("type") &&
            o["type"].is_number_integer() &&
            (o["type"] == StoredOverlay::kByPrice || o["type"] == StoredOverlay::kByTrend);
        if (!readable) {
            problems.push_back(fmt::format("\"overlay\" {} is {}; left out", i, o.dump()));
            continue;
        }
        info.overlays.push_back({o["code"].get<std::string>(), o["type"].get<int>()});
    }
    return info;
}

}  // namespace quillon
