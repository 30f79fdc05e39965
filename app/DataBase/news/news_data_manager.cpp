/*
 * Loads the channel tabs and their history pages from the news-flash service, merges live items
 * into them and announces the changes by topic. The tabs must come first: takeNavBarReply fills
 * navBarList once, applies the saved order and asks for the first tab's page, and page requests
 * for an unknown tab are ignored. Requests and timers carry a tab id and look the tab up again
 * when they finish. Pages skip ids already listed, while a live item replaces or removes its
 * earlier version. Releases met in live additions and in pages loaded at the top also go to the
 * calendar.
 */
#include "app/DataBase/news/news_data_manager.h"

#include <QUrl>
#include <algorithm>

#include <nlohmann/json.hpp>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/economic_calendar/calendar_data_manager.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/news_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/log_utils.h"
#include "engine/core/bound.h"
#include "engine/core/engine.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// 60 days are 5184000 seconds, used for tabs without a limit of their own.
constexpr std::int64_t kDefaultLimit = 60 * NewsDataManager::kDay;

// The reply's "data" when its status is 200; a bad status is logged and shown.
std::optional<Json> replyData(std::span<const std::uint8_t> body) {
    // Parsing without exceptions: a broken body is no object, so it takes the path of a missing
    // status.
    Json reply = Json::parse(body.begin(), body.end(), nullptr, false);
    const auto status = reply.is_object() ? reply.find("status") : reply.end();
    // This case is only logged; the user sees a dialog just for a status the service itself
    // reported.
    if (status == reply.end() || !status->is_number_integer()) {
        LogUtils::e("news: a reply without a status");
        return std::nullopt;
    }
    if (status->get<int>() != 200) {
        LogUtils::e("iStatus: " + std::to_string(status->get<int>()));
        const auto message = reply.find("message");
        GlobalDialogs::ShowError(message != reply.end() && message->is_string()
                                     ? message->get<std::string>()
                                     : std::string("未知错误"));
        return std::nullopt;
    }
    auto data = reply.find("data");
    // A good reply without "data" counts as an empty list and not as a failure, so takePageReply
    // still announces a count of 0.
    if (data == reply.end()) return Json::array();
    return std::move(*data);
}

// A transport error or another HTTP status ends here without calling take, so no topic is posted
// and the lists stay as they are.
void get(const std::string& path, std::function<void(std::span<const std::uint8_t>)> take) {
    HttpTransport* http = engine::PortRegistry::current().find<HttpTransport>();
    if (!http) {
        LogUtils::e("news: no HTTP client to ask the news-flash service with");
        return;
    }
    // The path is appended as it is, so a configured base address must end with a slash, as the
    // built-in one does.
    const std::string url = Config::GetInstance().getString(NewsDataManager::kServiceKey,
                                                            NewsDataManager::kDefaultService) +
                            path;
    http->request({.url = url, .jsonHeaders = true})
        .then([take = std::move(take)](const engine::Result<HttpTransport::Answer>& reply) {
            if (!reply.ok() || reply->status != 200) return;
            take(reply->body);
        });
}

void handToCalendar(const NewsModel& item) {
    if (const auto value = item.calendarValue())
        CalendarDataManager::GetInstance().updateRiliDate(*value);
}

bool sameId(const NewsModelPtr& item, const QString& id) {
    return item->id == id;
}

}  // namespace

// The settings may be loaded before or after this object is built: the call reads what is there
// now, and the subscription reads them again once loading completes.
NewsDataManager::NewsDataManager() {
    settingsLoaded_ = observe(topics::kLoadDataComplete, [this] { updateLocalSetting(); });
    updateLocalSetting();
}

// The font size is set in any case, but an unreadable or empty saved order leaves titleOrder as it
// was. The tabs themselves do not move until resetTitle runs.
void NewsDataManager::updateLocalSetting() {
    fontSize = Font::DEFAULT_FONT_SIZE();
    const Json saved =
        Json::parse(std::string(SettingData::GetInstance().newsTitle), nullptr, false);
    if (!saved.is_array() || saved.empty()) return;
    std::vector<int> order;
    // Entries that are not integers are skipped, so [3, "x", 1] gives the order 3, 1.
    for (const Json& id : saved)
        if (id.is_number_integer()) order.push_back(id.get<int>());
    if (!order.empty()) titleOrder = std::move(order);
}

// The pointer leads into navBarList and holds only until that vector is filled or reordered. Null
// for an unknown id.
NewsNavBarModel* NewsDataManager::tabById(int id) {
    const int index = indexOfTab(id);
    return index < 0 ? nullptr : &navBarList[static_cast<std::size_t>(index)];
}

int NewsDataManager::indexOfTab(int id) const {
    for (std::size_t i = 0; i < navBarList.size(); ++i)
        if (navBarList[i].id == id) return static_cast<int>(i);
    return -1;
}

// With a server clock of 1000000 and a limit of three days (259200 seconds), the oldest moment is
// 740800. The server clock is used, so a wrong local clock does not shift the limit.
QDateTime NewsDataManager::limitOf(int tabId) const {
    const auto it = limitDurations.find(tabId);
    const std::int64_t back = it == limitDurations.end() ? kDefaultLimit : it->second;
    return QDateTime::fromSecsSinceEpoch(UserData::GetInstance().getServerTime() - back,
                                         calendarServiceZone());
}

void NewsDataManager::requestNewsNavBar() {
    if (!navBarList.empty()) return;
    get("get_channel_list",
        [](std::span<const std::uint8_t> body) { GetInstance().takeNavBarReply(body); });
}

bool NewsDataManager::takeNavBarReply(std::span<const std::uint8_t> body) {
    // Several requests may be out before the first reply arrives; without this second check a
    // later one would append the tabs again.
    if (!navBarList.empty()) return false;
    const auto data = replyData(body);
    if (!data || !data->is_array()) return false;
    for (const Json& element : *data) {
        if (!element.is_object()) continue;
        const auto id = element.find("id");
        // A tab with id -1 and no real_channels would get the channel list {-1} below, which
        // mbIsAdd takes as "show everything".
        if (id == element.end() || !id->is_number_integer() || id->get<int>() == -1) continue;
        NewsNavBarModel tab;
        tab.id = id->get<int>();
        if (const auto name = element.find("name"); name != element.end() && name->is_string())
            tab.name = QString::fromStdString(name->get<std::string>());
        if (const auto real = element.find("real_channels");
            real != element.end() && real->is_array())
            for (const Json& channel : *real)
                if (channel.is_number_integer()) tab.channels.push_back(channel.get<int>());
        // mbIsAdd needs at least one channel to match, so a tab without real channels filters by
        // its own id.
        if (tab.channels.empty()) tab.channels.push_back(tab.id);
        navBarList.push_back(std::move(tab));
    }
    // Must run before front() is read below, so that the first page is loaded for the tab that
    // ends up first.
    resetTitle();
    setLimtTime();
    post(topics::kNewsNaBar);
    // Starting from now with atTop false fills the empty list downwards from the newest item.
    if (!navBarList.empty())
        requestNewData(QDateTime::currentDateTime(), navBarList.front().id, false);
    return true;
}

// Moves each saved id to its index, in order. Tabs 1, 2, 3 with the order 3, 1 become 3, 1, 2: the
// tab not named slides behind the others.
void NewsDataManager::resetTitle() {
    if (!titleOrder) return;
    for (std::size_t i = 0; i < titleOrder->size(); ++i) {
        const auto it =
            std::find_if(navBarList.begin(), navBarList.end(),
                         [&](const NewsNavBarModel& t) { return t.id == (*titleOrder)[i]; });
        if (it == navBarList.end()) continue;
        // Moved out before the erase destroys it. The erase in turn comes before the size is read,
        // so the position is clamped to the shortened list.
        NewsNavBarModel tab = std::move(*it);
        navBarList.erase(it);
        // A saved id without a tab still takes its place, but nothing lands past the end.
        const std::size_t at = std::min(i, navBarList.size());
        navBarList.insert(navBarList.begin() + static_cast<std::ptrdiff_t>(at), std::move(tab));
    }
}

// try_emplace keeps an existing entry, so tab 2 stays at the three days set in the header.
void NewsDataManager::setLimtTime() {
    for (const NewsNavBarModel& tab : navBarList)
        limitDurations.try_emplace(tab.id, kDefaultLimit);
}

// The moment is written in the service's time zone, whatever zone maxTime has. Colons stay
// readable and the space is encoded: "2024-01-02 03:04:05.006" becomes
// "2024-01-02%2003:04:05.006".
std::string NewsDataManager::pagePath(const QDateTime& maxTime, int tabId) {
    const QDateTime china = maxTime.toTimeZone(calendarServiceZone());
    const QString text = china.toString("yyyy-MM-dd HH:mm:ss.zzz");
    return "get_flash_list?max_time=" + QUrl::toPercentEncoding(text, ":").toStdString() +
           "&channel=" + std::to_string(tabId);
}

void NewsDataManager::requestNewData(const QDateTime& maxTime, int tabId, bool atTop,
                                     bool isReconnect) {
    if (!tabById(tabId)) return;
    // Past the limit nothing is sent and no topic is posted.
    if (maxTime < limitOf(tabId)) return;
    get(pagePath(maxTime, tabId), [tabId, atTop, isReconnect](std::span<const std::uint8_t> body) {
        GetInstance().takePageReply(tabId, atTop, isReconnect, body);
    });
}

bool NewsDataManager::takePageReply(int tabId, bool atTop, bool isReconnect,
                                    std::span<const std::uint8_t> body) {
    const auto data = replyData(body);
    if (!data || !data->is_array()) return false;
    NewsNavBarModel* tab = tabById(tabId);
    // The tab is looked up only now, by id, because the request outlives any pointer into
    // navBarList.
    if (!tab) return false;
    const QDateTime limit = limitOf(tabId);
    // Cleared only once a good reply is in hand, so a failed reload keeps the old items. It must
    // precede the duplicate check, or the reloaded items would count as known and be skipped.
    if (isReconnect) tab->newsList.clear();
    int count = 0;
    // Items for the top are gathered first and inserted in one go; inserting C, B, A one by one at
    // the front would turn them into A, B, C.
    std::vector<NewsModelPtr> held;
    for (const Json& element : *data) {
        auto item = std::make_shared<NewsModel>(NewsModel::fromJson(element));
        // Stops instead of skipping: the page is taken to run from newest to oldest, so what
        // follows is older still.
        if (item->time < limit) break;
        if (!mbIsAdd(element, tab->channels)) continue;
        // An item may already be listed, for example because it arrived live, or may occur twice
        // within the page.
        const bool known =
            std::any_of(tab->newsList.begin(), tab->newsList.end(),
                        [&](const NewsModelPtr& m) { return sameId(m, item->id); }) ||
            std::any_of(held.begin(), held.end(),
                        [&](const NewsModelPtr& m) { return sameId(m, item->id); });
        if (known) continue;
        if (atTop) {
            held.push_back(std::move(item));
        } else {
            // Moves down with each appended item and so ends at the oldest one added.
            tab->lastTime = item->time;
            tab->newsList.push_back(std::move(item));
            ++count;
        }
    }
    if (atTop) {
        // The next older page of a reloaded tab follows its own oldest item.
        if (isReconnect && !held.empty()) tab->lastTime = held.back()->time;
        tab->newsList.insert(tab->newsList.begin(), held.begin(), held.end());
        // Items appended by older pages are not handed to the calendar.
        for (const NewsModelPtr& item : held)
            handToCalendar(*item);
        count += static_cast<int>(held.size());
    }
    LogUtils::i("news: tab " + std::to_string(tabId) + " took " + std::to_string(count) + " items");
    const QString name = tab->name;
    const auto topic = topics::historyNews(tabId);
    // Posted with a count of 0 too, which tells listeners that the page arrived but brought
    // nothing new.
    post(topic.topic(), NewsTypeModel{.name = name, .count = count, .atTop = atTop});
    if (isReconnect) post(topics::kNwsResetShow);
    return true;
}

// Works on the raw JSON. The single channel -1 accepts anything, even without a channel list.
// Otherwise one shared channel is enough: a tab of {2, 5} shows an item of [5, 9]. A vip_level
// other than null then hides it, and 0 is not null.
bool NewsDataManager::mbIsAdd(const Json& item, const std::vector<int>& channels) {
    if (channels.size() == 1 && channels.front() == -1) return true;
    if (!item.is_object()) return false;
    const auto channel = item.find("channel");
    if (channel == item.end() || !channel->is_array()) return false;
    const bool shared = std::any_of(channel->begin(), channel->end(), [&](const Json& c) {
        return c.is_number_integer() &&
               std::find(channels.begin(), channels.end(), c.get<int>()) != channels.end();
    });
    if (!shared) return false;
    const auto data = item.find("data");
    if (data != item.end() && data->is_object()) {
        const auto vip = data->find("vip_level");
        if (vip != data->end() && !vip->is_null()) return false;
    }
    return true;
}

void NewsDataManager::receiveMsg(const std::string& text) {
    const Json object = Json::parse(text, nullptr, false);
    if (!object.is_object()) {
        LogUtils::e("news: a live item that is not a JSON object");
        return;
    }
    // One record is shared by the tabs it reaches, so a change to it shows in each of them.
    const auto item = std::make_shared<NewsModel>(NewsModel::fromJson(object));
    int reached = 0;
    for (NewsNavBarModel& tab : navBarList) {
        // An empty list means the tab is not loaded yet, as in onReconnect; a lone live item would
        // make it look loaded.
        if (tab.newsList.empty() || !mbIsAdd(object, tab.channels)) continue;
        auto& list = tab.newsList;
        const auto known = std::find_if(list.begin(), list.end(),
                                        [&](const NewsModelPtr& m) { return sameId(m, item->id); });
        int index = 0;
        // 1 adds, 2 replaces a known item and 3 removes it. Another action leaves the list alone,
        // but the tab is still counted and notified.
        switch (item->action) {
            case 1:
                // A known id takes its item's place instead of showing twice.
                if (known != list.end()) {
                    index = static_cast<int>(known - list.begin());
                    *known = item;
                } else {
                    list.insert(list.begin(), item);
                }
                handToCalendar(*item);
                break;
            case 2:
                if (known != list.end()) *known = item;
                break;
            case 3:
                // This continues the tab loop, not the switch: a tab that does not hold the item
                // is neither counted nor notified.
                if (known == list.end()) continue;
                // Computed before the erase, which invalidates the iterator; listeners get the
                // position the item had.
                index = static_cast<int>(known - list.begin());
                list.erase(known);
                break;
            default:
                break;
        }
        ++reached;
        const auto topic = topics::addNews(tab.id);
        post(topic.topic(),
             NewsTypeModel{
                 .name = tab.name, .count = 0, .atTop = true, .model = item, .index = index});
    }
    LogUtils::i("news: live item " + item->id.toStdString() + " reached " +
                std::to_string(reached) + " tab(s)");
}

void NewsDataManager::onReconnect() {
    engine::Engine* window = engine::Engine::current();
    if (!window) return;
    // Counts loaded tabs only, so empty ones leave no gap: three loaded tabs ask after 100, 1100
    // and 2100 ms.
    int k = 0;
    for (const NewsNavBarModel& tab : navBarList) {
        if (tab.newsList.empty()) continue;
        // The timer keeps the id and not the reference, since navBarList may change before it
        // fires; requestNewData ignores an id that is gone.
        const int id = tab.id;
        engine::singleShot(std::chrono::milliseconds(100 + k * 1000), window, [id] {
            GetInstance().requestNewData(QDateTime::currentDateTime(), id, true, true);
        });
        ++k;
    }
}

void NewsDataManager::reChangeTiemZone() {
    // Taken once, so the items agree on which day is today even if midnight passes during the
    // loop.
    const QDateTime now = QDateTime::currentDateTime();
    for (NewsNavBarModel& tab : navBarList)
        for (const NewsModelPtr& item : tab.newsList)
            item->updateShowTime(now);
}

}  // namespace quillon
