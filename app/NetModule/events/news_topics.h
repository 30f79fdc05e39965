#pragma once

// The news flash's and the chart news' notices, beside the window's topic table: only the news
// stores and screens include them.

#include <string>

#include "app/NetModule/events/topics.h"

namespace quillon {

struct NewsTypeModel;

// A notice whose name ends in a channel tab's id. It holds its name, so keep it as long as the
// topic made from it is observed.
template <class T>
struct KeyedTopic {
    std::string name;
    Topic<T> topic() const { return Topic<T>{name}; }
};

// The chart news store's answer: the instrument asked for (its "code.market" key), whether it
// was an older page, and whether the page held any item.
struct ChartNewsAnswer {
    std::string codeMarket;
    bool bRequestBack = false;
    bool hasMore = false;
};

namespace topics {
// The channel list was read.
inline constexpr Topic<void> kNewsNaBar{"newsNaBarNotifi"};
// A reconnect reloaded a tab: its list starts afresh.
inline constexpr Topic<void> kNwsResetShow{"NwsResetShow"};
// The news settings changed: every tab's list is made anew.
inline constexpr Topic<void> kChangeNewsSetting{"changeNewsSetting"};
inline constexpr Topic<ChartNewsAnswer> kChartNews{"chartNews"};

// A history page of the tab was applied ({name, count}).
inline KeyedTopic<NewsTypeModel> historyNews(int tabId) {
    return {"historyNewsKeyNotifi" + std::to_string(tabId)};
}
// A live item changed the tab ({name, 0, model, index}).
inline KeyedTopic<NewsTypeModel> addNews(int tabId) {
    return {"addNewsNotifi" + std::to_string(tabId)};
}
}  // namespace topics

}  // namespace quillon
