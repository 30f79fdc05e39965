/*
 * Holds the calendar's filter choices, which are the publication state, the countries and up to
 * two classes, and keeps them in the settings. The constructor reads them back, and
 * CalendarDataManager applies state and countries when it lists releases. That listing also
 * records the choices it used, which getbIsUpdteState compares with the current ones to detect and
 * save a change. Class choices take a separate path: changeType checks, toggles and saves them at
 * once.
 */
#include "app/DataBase/economic_calendar/calendar_filter_manager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/calendar_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/log_utils.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// Splits the class codes: 1 to 100 are A, 101 and up are B. Index 2 becomes 3 in A and 103 in B.
constexpr int kBCodeBase = 101;
constexpr std::size_t kMaxClasses = 2;

QStringList utf8List(std::initializer_list<const char*> names) {
    QStringList list;
    for (const char* name : names)
        list << QString::fromUtf8(name);
    return list;
}

// A broken setting yields an empty list, so the constructor's loops simply add nothing.
Json parseSetting(const std::string& text, const char* key) {
    Json value = Json::parse(text, nullptr, false);
    if (!value.is_array()) {
        LogUtils::e(std::string("calendar filter: setting ") + key + " is not a JSON list");
        return Json::array();
    }
    return value;
}

bool isACode(int code) {
    return code >= 1 && code < kBCodeBase;
}

// Pairs the Chinese name used as the key in filters and settings with the getter for its shown
// text. The getter is called at each lookup, so no text is fixed in the table.
struct MainName {
    const char* name;
    QString (S::*shown)() const;
};
constexpr MainName kMainNames[] = {
    {"全部", &S::quoteWallName_10},  {"未公布", &S::riliLUnPub},
    {"重要", &S::riliSelect3},       {"欧洲", &S::riliAreaOuZhou},
    {"北美", &S::riliAreaBeiMei},    {"亚洲", &S::riliAreaYaZhou},
    {"澳洲", &S::riliAreaAoZhou},    {"欧元区", &S::riliSelect101},
    {"德国", &S::riliSelect102},     {"英国", &S::riliSelect103},
    {"法国", &S::riliSelect104},     {"瑞士", &S::riliSelect105},
    {"意大利", &S::riliSelect106},   {"西班牙", &S::riliSelect107},
    {"美国", &S::riliSelect201},     {"加拿大", &S::riliSelect202},
    {"中国", &S::riliSelect301},     {"日本", &S::riliSelect302},
    {"韩国", &S::riliSelect303},     {"印度", &S::riliSelect304},
    {"中国香港", &S::riliSelect305}, {"新加坡", &S::riliSelect306},
    {"澳大利亚", &S::riliSelect401}, {"新西兰", &S::riliSelect402},
    {"金银", &S::riliJinYin},        {"原油", &S::riliYuanYou},
    {"欧元", &S::rili_status_a_3},   {"铂钯", &S::rili_status_a_4},
    {"铜", &S::rili_status_a_5},     {"英镑", &S::rili_status_a_6},
    {"日元", &S::rili_status_a_7},   {"瑞郎", &S::rili_status_a_8},
    {"澳元", &S::rili_status_a_9},   {"美元", &S::rili_status_b_1},
    {"加元", &S::rili_status_b_2},
};

}  // namespace

// Callers use these by position, so the order is part of the contract, and the texts themselves
// are what the state setting stores.
const QStringList& CalendarFilterManager::stateOptions() {
    static const QStringList options = utf8List({"全部", "未公布", "重要"});
    return options;
}

// The numbers are the first index and the count within ltCountry: Asia's 9 and 7 cover indexes 9
// to 15. Reordering or extending ltCountry means adjusting this table too.
const std::vector<CalendarFilterManager::Region>& CalendarFilterManager::regions() {
    static const std::vector<Region> table = {
        {"欧洲", 0, 7}, {"北美", 7, 2}, {"亚洲", 9, 7}, {"澳洲", 16, 2}};
    return table;
}

// A name without an entry is returned unchanged.
QString CalendarFilterManager::shownName(const QString& name) {
    if (name == QString::fromUtf8("中国台湾")) return Own().calendarChinaTaiwan();
    for (const MainName& main : kMainNames)
        if (name == QString::fromUtf8(main.name)) return (S().*main.shown)();
    return name;
}

CalendarFilterManager::CalendarFilterManager()
    : ltCountry(utf8List({"欧元区", "德国", "英国", "法国", "瑞士", "意大利", "西班牙", "美国",
                          "加拿大", "中国", "日本", "韩国", "印度", "中国香港", "中国台湾",
                          "新加坡", "澳大利亚", "新西兰"})),
      tATitleList(utf8List({"金银", "原油", "欧元", "铂钯", "铜", "英镑", "日元", "瑞郎", "澳元"})),
      tBTitleList(utf8List({"美元", "加元"})) {
    SettingData& settings = SettingData::GetInstance();
    for (const Json& name : parseSetting(settings.calenderFilterCountry, "calenderFilterCountry"))
        if (name.is_string()) ltSelCountry << QString::fromStdString(name.get<std::string>());
    // An empty selection stands for every country, as in the release filter.
    bIsSelectAll = ltSelCountry.isEmpty();
    strState = QString::fromStdString(settings.calenderFilterState);
    // Starts at the first option, not at the stored state, so a stored "重要" counts as changed
    // until a release list has been built.
    strLastState = stateOptions().front();
    for (const Json& code : parseSetting(settings.calenderTypeABList, "calenderTypeABList"))
        if (code.is_number_integer()) ltTypeAB.push_back(code.get<int>());
    // At least one class is selected after loading; code 1 is index 0 of A.
    if (ltTypeAB.empty()) ltTypeAB.push_back(1);
    judgmentAOrBType();
}

void CalendarFilterManager::judgmentAOrBType() {
    bIsAType = std::any_of(ltTypeAB.begin(), ltTypeAB.end(), isACode);
}

// Toggles one class. A and B cannot be combined, so with code 3 selected any B choice is refused
// with a notice; an empty selection accepts either group. Refused choices return before anything
// is saved.
void CalendarFilterManager::changeType(bool isA, int index) {
    judgmentAOrBType();
    if (!ltTypeAB.empty() && bIsAType != isA) {
        post(topics::kTipsCalendarSelLiDuoKon, Own().calendarClassesNotMixed().toStdString());
        return;
    }
    const int code = isA ? index + 1 : index + kBCodeBase;
    // Looking for the code before checking the limit lets a selected class be switched off even
    // when two are chosen.
    if (const auto it = std::find(ltTypeAB.begin(), ltTypeAB.end(), code); it != ltTypeAB.end()) {
        ltTypeAB.erase(it);
    } else if (ltTypeAB.size() >= kMaxClasses) {
        post(topics::kTipsCalendarSelLiDuoKon, Own().calendarClassesAtMostTwo().toStdString());
        return;
    } else {
        ltTypeAB.push_back(code);
    }
    // The list may have become empty or changed group, so the flag is worked out again before
    // saving.
    judgmentAOrBType();
    SettingData::GetInstance().calenderTypeABList.setValue(Json(ltTypeAB).dump());
}

// Replaces the selection in memory only; the setting is written by saveFilterCountry.
void CalendarFilterManager::addCountry(const QStringList& list) {
    ltSelCountry = list;
}

void CalendarFilterManager::clearLtSelectState() {
    ltSelCountry.clear();
}

void CalendarFilterManager::addCacheCountry() {
    ltCacheSelCountry = ltSelCountry;
}

void CalendarFilterManager::saveFilterCountry() {
    Json names = Json::array();
    for (const QString& name : ltSelCountry)
        names.push_back(name.toStdString());
    SettingData& settings = SettingData::GetInstance();
    settings.calenderFilterState.setValue(strState.toStdString());
    settings.calenderFilterCountry.setValue(names.dump());
}

// Sorted copies are compared, so the order and repeats of countries do not matter: 中国, 日本 equals
// 日本, 中国, but 中国, 美国 is a change. The remembered choices are not updated here, so a change is
// reported and saved again on each call until the next release list is built.
bool CalendarFilterManager::getbIsUpdteState() {
    // The sets, not their sizes: swapping one country for another is a change too.
    auto chosen = ltSelCountry;
    auto cached = ltCacheSelCountry;
    chosen.sort();
    chosen.removeDuplicates();
    cached.sort();
    cached.removeDuplicates();
    const bool changed = strState != strLastState || chosen != cached;
    if (changed) saveFilterCountry();
    return changed;
}

}  // namespace quillon
