/*
 * Turns lists of period names into parallel lists of names and chart periods, one pair for each of
 * two layouts. The constructor fills both pairs from the user defaults or the built-in orders;
 * updateTime replaces one pair, stores it and then posts a topic. Both go through assign, which
 * looks names up in the static table, so index i of a name list and of its type list mean the same
 * period.
 */
#include "app/DataBase/kline/chart_time_manager.h"

#include <fmt/format.h>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/user_default.h"

namespace quillon {
namespace {

// The constructor reads under these keys and updateTime writes under them; changing one leaves the
// order a user saved under the old key unread.
constexpr const char* kSingleKey = "SetTime";
constexpr const char* kMultiKey = "SetTimeMG";

}  // namespace

const std::vector<ChartTimeManager::Period>& ChartTimeManager::periods() {
    // Names are matched byte for byte against stored lists, so a renamed row makes assign drop
    // that name from them.
    static const std::vector<Period> table = {
        {"分时", QuoteType::QuoteType_timeShar1min}, {"1分", QuoteType::QuoteType_MINUTE},
        {"2分", QuoteType::QuoteType_2min},          {"3分", QuoteType::QuoteType_3min},
        {"4分", QuoteType::QuoteType_4min},          {"5分", QuoteType::QuoteType_Item5MINUTES},
        {"10分", QuoteType::QuoteType_10min},        {"15分", QuoteType::QuoteType_15min},
        {"20分", QuoteType::QuoteType_20min},        {"30分", QuoteType::QuoteType_Item30MINUTES},
        {"1时", QuoteType::QuoteType_HOUR},          {"2时", QuoteType::QuoteType_2hour},
        {"3时", QuoteType::QuoteType_3hour},         {"4时", QuoteType::QuoteType_4hour},
        {"6时", QuoteType::QuoteType_6hour},         {"8时", QuoteType::QuoteType_8hour},
        {"12时", QuoteType::QuoteType_12hour},       {"日K", QuoteType::QuoteType_DAILY},
        {"周K", QuoteType::QuoteType_WEEKLY},        {"月K", QuoteType::QuoteType_MONTHLY},
        {"季K", QuoteType::QuoteType_QUARTERLY},     {"年K", QuoteType::QuoteType_ANNUAL},
        {"更多", QuoteType::QuoteType_MAX},
    };
    // The table is static, so the reference and the string views into its literals stay valid.
    return table;
}

const std::vector<std::string>& ChartTimeManager::defaultSingleTime() {
    static const std::vector<std::string> names = {
        "分时", "1分", "2分", "3分", "4分", "5分",  "10分", "15分", "20分", "30分", "1时",
        "2时",  "3时", "4时", "6时", "8时", "12时", "日K",  "周K",  "月K",  "季K",  "年K"};
    return names;
}

const std::vector<std::string>& ChartTimeManager::defaultMultiTime() {
    // Holds the same 22 names as the single list, in another order.
    static const std::vector<std::string> names = {
        "分时", "1分",  "5分",  "15分", "1时", "日K", "周K", "季K", "年K", "2分",  "3分",
        "4分",  "10分", "20分", "30分", "2时", "3时", "4时", "6时", "8时", "12时", "月K"};
    return names;
}

std::optional<QuoteType> ChartTimeManager::getQuoteTypeByTitle(std::string_view name) {
    for (const Period& p : periods()) {
        if (p.name == name) return p.type;
    }
    return std::nullopt;
}

ChartTimeManager::ChartTimeManager() {
    const std::vector<std::string> single = UserDefault::GetStringListForKey(kSingleKey);
    const std::vector<std::string> multi = UserDefault::GetStringListForKey(kMultiKey);
    // An empty stored list counts as nothing stored; the defaults are used without being written
    // back.
    assign(single.empty() ? defaultSingleTime() : single, vtSingleTime, vtSingleType);
    assign(multi.empty() ? defaultMultiTime() : multi, vtMultiTime, vtMultiType);
}

void ChartTimeManager::assign(const std::vector<std::string>& names,
                              std::vector<std::string>& outNames,
                              std::vector<QuoteType>& outTypes) {
    // Clearing comes first, so `names` must not be the same vector as `outNames`.
    outNames.clear();
    outTypes.clear();
    for (const std::string& name : names) {
        const auto type = getQuoteTypeByTitle(name);
        if (!type) {
            LogUtils::e(fmt::format("chart periods: \"{}\" is no period; dropped", name));
            // Skipping before either push keeps the lists in step: {"5分", "x", "日K"} gives two
            // names and two types. Duplicates stay.
            continue;
        }
        outNames.push_back(name);
        outTypes.push_back(*type);
    }
}

void ChartTimeManager::updateTime(const std::vector<std::string>& names, bool single) {
    if (single) {
        assign(names, vtSingleTime, vtSingleType);
        // Saves the filtered list, not the argument, so dropped names are not stored.
        UserDefault::SetStringListForKey(kSingleKey, vtSingleTime);
    } else {
        assign(names, vtMultiTime, vtMultiType);
        UserDefault::SetStringListForKey(kMultiKey, vtMultiTime);
    }
    // Posted last, so a handler finds the new order in the lists.
    post(topics::kSortTime);
}

}  // namespace quillon
