/*
 * Keeps the list of named chart styles in step with one JSON file. loadStyle rebuilds vtStyle from
 * the text, and encode writes it back in the same order; addStyle and the delete methods change
 * the list first and then save it whole. Since each save writes just what is in memory, loadStyle
 * should run before the first change, or the stored styles are overwritten.
 */
#include "app/DataBase/settings/chart_style_data.h"

#include <fmt/format.h>

#include "app/PCData/global_files.h"
#include "app/PCData/log_utils.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kFileName = "chartStyle";

// Falls back when the member is absent or has the wrong type, because get would throw on a
// mismatch. For klineType both "2" and 2.5 give the fallback; scaleX accepts 3 as well as 3.5.
template <class T>
T member(const Json& object, const char* name, T fallback, bool (Json::*isType)() const) {
    const auto it = object.find(name);
    if (it == object.end() || !((*it).*isType)()) return fallback;
    return it->get<T>();
}

}  // namespace

engine::Future<engine::Unit> ChartStyleData::loadStyle() {
    // Cleared first, so each early return below leaves an empty list.
    vtStyle.clear();
    const std::string text = GlobalFiles::GetFileString(kFileName);
    if (text.empty()) return engine::Future<engine::Unit>::ready({});
    const Json list = Json::parse(text, nullptr, false);
    if (!list.is_array()) {
        LogUtils::e(fmt::format("chart styles: \"{}\" is not a JSON array; no styles", kFileName));
        return engine::Future<engine::Unit>::ready({});
    }
    for (const Json& element : list) {
        if (!element.is_object()) {
            LogUtils::e(fmt::format("chart styles: skipped an element that is not an object: {}",
                                    element.dump()));
            continue;
        }
        // What a member lacks comes from the chart record's defaults.
        ChartInfo style;
        style.klineType =
            member<int>(element, "klineType", style.klineType, &Json::is_number_integer);
        style.timeType = member<int>(element, "timeType", style.timeType, &Json::is_number_integer);
        style.scaleX = member<double>(element, "scaleX", style.scaleX, &Json::is_number);
        style.candleScaleX =
            member<double>(element, "candleScaleX", style.candleScaleX, &Json::is_number);
        style.name = member<std::string>(element, "name", "", &Json::is_string);
        const auto indicators = element.find("indicatorEx");
        // Any other type leaves the record's default layout in place.
        if (indicators != element.end() && indicators->is_array()) style.indicatorEx = *indicators;
        vtStyle.push_back(std::move(style));
    }
    return engine::Future<engine::Unit>::ready({});
}

// Names are not compared, so two styles may share one; deleteStyle therefore goes by position.
void ChartStyleData::addStyle(const std::string& name, ChartInfo chart) {
    chart.name = name;
    vtStyle.push_back(std::move(chart));
    saveStyle();
}

bool ChartStyleData::deleteStyle(std::size_t i) {
    if (i >= vtStyle.size()) return false;
    vtStyle.erase(vtStyle.begin() + static_cast<std::ptrdiff_t>(i));
    saveStyle();
    return true;
}

void ChartStyleData::deleteAllStyle() {
    vtStyle.clear();
    saveStyle();
}

std::string ChartStyleData::encode() const {
    Json list = Json::array();
    for (const ChartInfo& style : vtStyle) {
        Json object = Json::object();
        object["klineType"] = style.klineType;
        object["timeType"] = style.timeType;
        object["scaleX"] = style.scaleX;
        // Kept too, so that a style applied from the file brings its candle scale back.
        object["candleScaleX"] = style.candleScaleX;
        // A layout that is not an array is written as an empty one, the only type loadStyle
        // accepts here.
        object["indicatorEx"] = style.indicatorEx.is_array() ? style.indicatorEx : Json::array();
        object["indicator"] = Json::array();
        object["name"] = style.name;
        list.push_back(std::move(object));
    }
    return list.dump();
}

void ChartStyleData::saveStyle() const {
    GlobalFiles::SaveToString(kFileName, encode());
}

}  // namespace quillon
