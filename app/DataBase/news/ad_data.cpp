/*
 * Asks the advert service for the advert of a display place, keeps the latest accepted answer per
 * place and tells listeners when one appears or ends. A request's reply goes through takeReply,
 * which stores an item and posts kGetAd only for a complete advert. A repeating timer runs
 * checkExpiry, which hides adverts past their end time, while clear() drops them all; both post
 * kExpireAd for the places that were showing.
 */
#include "app/DataBase/news/ad_data.h"

#include <array>

#include <nlohmann/json.hpp>

#include "app/DataBase/account/account_scope.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/platform_data.h"
#include "engine/core/bound.h"
#include "engine/core/ports.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// Read in both directions, and the names also end the request URLs, so changing one changes what
// the service is asked. A place without a row here becomes "unknow".
constexpr std::array<std::pair<DisplayType, std::string_view>, 4> kPlaceNames = {{
    {DisplayType::ql_home_tr, "ql_home_tr"},
    {DisplayType::ql_banner, "ql_banner"},
    {DisplayType::opening, "opening"},
    {DisplayType::alert, "alert"},
}};

std::string_view nameOf(DisplayType type) {
    for (const auto& [place, name] : kPlaceNames)
        if (place == type) return name;
    return "unknow";
}

HttpTransport* transport() {
    HttpTransport* http = engine::PortRegistry::current().find<HttpTransport>();
    if (!http) LogUtils::e("adverts: no HTTP client to ask the advert service with");
    return http;
}

}  // namespace

std::string toString(DisplayType type) {
    return "DisplayType." + std::string(nameOf(type));
}

AdData::AdData() : expiry_(std::make_unique<engine::Timer>()) {
    // The slot looks the singleton up on each tick instead of capturing this.
    QObject::connect(expiry_.get(), &QTimer::timeout, [] { AdData::GetInstance().checkExpiry(); });
    expiry_->start(kExpiryCheckMs);
}

AdData::~AdData() = default;

DisplayType AdData::getDisplayTypeByString(std::string_view name) {
    for (const auto& [place, placeName] : kPlaceNames)
        if (placeName == name) return place;
    return DisplayType::unknow;
}

// Built anew for each request, so the token is the one held at that moment.
std::vector<std::pair<std::string, std::string>> AdData::getHeader() {
    return {
        {"Content-Type", "application/json; charset=utf-8"},
        {"x-version", "1.0.0"},
        {"x-app-id", Config::GetInstance().getString("AppId", "Rw7tPq2mZk9vBd4s")},
        {"x-udid", PlatformData::strUUID()},
        {"x-app-ver", Config::GetInstance().getString("AppVersion")},
        {"x-token", UserData::GetInstance().getToken()},
    };
}

std::string AdData::requestUrl(DisplayType place) {
    const Config& config = Config::GetInstance();
    // The opening place has an address of its own; the other places share a prefix that the place
    // name is appended to.
    if (place == DisplayType::opening) return config.getString("openingAd");
    return config.getString("singleAdUnread") + std::string(nameOf(place));
}

void AdData::getSingleAdUnread(DisplayType place) {
    if (place == DisplayType::unknow) return;
    // Counted before the client is looked up, so asks that could not be sent are included.
    ++requests_[place];
    HttpTransport* http = transport();
    if (!http) return;
    http->request({.url = requestUrl(place), .headers = getHeader(), .showTip = false})
        .then(forAccount([place](const engine::Result<HttpTransport::Answer>& reply) {
            // After a transport failure the stored advert of the place stays as it was.
            if (reply.ok()) AdData::GetInstance().takeReply(place, reply->status, reply->body);
        }));
}

// Returns true when the reply replaced the stored item, including a reply saying there is no
// advert. On false the earlier item is left untouched.
bool AdData::takeReply(DisplayType place, int httpStatus, std::span<const std::uint8_t> body) {
    if (httpStatus != 200 || body.empty()) return false;
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // ends in the missing status branch.
    const Json reply = Json::parse(body.begin(), body.end(), nullptr, false);
    const auto status = reply.is_object() ? reply.find("status") : reply.end();
    if (status == reply.end() || !status->is_number_integer()) {
        LogUtils::e("isHaveAd error: the reply has no status");
        return false;
    }
    // This is the status inside the JSON body, separate from the HTTP status: an HTTP 200 reply
    // can still carry an error here.
    if (status->get<int>() != 200) {
        const auto message = reply.find("message");
        LogUtils::e("isHaveAd error: status:" + std::to_string(status->get<int>()) + ", message: " +
                    (message != reply.end() && message->is_string() ? message->get<std::string>()
                                                                    : std::string()));
        return false;
    }
    const auto data = reply.find("data");
    AdItem item;
    item.place = place;
    if (data == reply.end() || data->is_null()) {
        // Stores an item with only its place set, so getAdItem then returns an item rather than
        // null.
        adverts_[place] = item;
        return true;
    }
    // Only a whole advert is kept and shown: a half-read one would show a broken picture.
    const auto text = [&](const char* key) -> std::optional<std::string> {
        // The is_object test lets data of another kind, such as an array, count as an incomplete
        // advert.
        const auto it = data->is_object() ? data->find(key) : data->end();
        if (it == data->end() || !it->is_string()) return std::nullopt;
        return it->get<std::string>();
    };
    const auto image = text("image");
    const auto url = text("url");
    const auto id = data->is_object() ? data->find("id") : data->end();
    if (!image || !url || id == data->end() || !id->is_number_integer()) {
        LogUtils::e("isHaveAd error: an incomplete advert for " + toString(place));
        return false;
    }
    item.bShow = true;
    item.image = *image;
    item.url = *url;
    item.id = id->get<std::int64_t>();
    const QDateTime end = readCalendarTime(QString::fromStdString(text("end_time").value_or("")));
    // An end time that does not read as valid is replaced by midnight on 1 January 2030, local
    // time.
    item.endTime = end.isValid() ? end : QDateTime(QDate(2030, 1, 1), QTime(0, 0));
    adverts_[place] = item;
    post(topics::kGetAd, item);
    return true;
}

void AdData::clear() {
    // The places are gathered and the map emptied before anything is posted, so a listener that
    // looks an advert up finds none, and one that stores an advert cannot disturb the loop.
    std::vector<DisplayType> shown;
    for (const auto& [place, item] : adverts_)
        if (item.bShow) shown.push_back(place);
    adverts_.clear();
    for (DisplayType place : shown)
        post(topics::kExpireAd, place);
}

// The pointer leads into adverts_, so it must not be kept across clear(). Null means no answer is
// stored for the place.
const AdItem* AdData::getAdItem(DisplayType place) const {
    const auto it = adverts_.find(place);
    return it == adverts_.end() ? nullptr : &it->second;
}

void AdData::clickAd(DisplayType place) {
    // Counts the click even when no advert is stored or no client is available.
    ++clicks_[place];
    const AdItem* item = getAdItem(place);
    if (!item) return;
    HttpTransport* http = transport();
    if (!http) return;
    engine::leaveUnawaited(http->request({.method = HttpTransport::Request::Method::post,
                                          .url = Config::GetInstance().getString("clickAd"),
                                          .body = Json{{"ad_id", item->id}}.dump(),
                                          .headers = getHeader(),
                                          .showTip = false}),
                           "clickAd");
}

void AdData::checkExpiry(const QDateTime& now) {
    std::vector<DisplayType> ended;
    for (auto& [place, item] : adverts_) {
        // The comparison is strict: an advert ending at 12:00:00 survives a check at exactly that
        // time and goes at the next one. Clearing bShow keeps later checks from announcing the
        // same end again, while the item itself stays stored.
        if (item.bShow && item.endTime < now) {
            item.bShow = false;
            ended.push_back(place);
        }
    }
    for (DisplayType place : ended)
        post(topics::kExpireAd, place);
}

}  // namespace quillon
