/*
 * Asks the search service for an instrument's news page by page and turns the JSON replies into
 * the entries of vtNewsItem. requestData notes the instrument and takes a rising request number;
 * takeReply compares both with the current state before it touches the list, so late or overtaken
 * answers change no entries. A fresh request replaces the list, an older page extends it from the
 * last entry's offset. An accepted reply is announced on topics::kChartNews once the list is up to
 * date.
 */
#include "app/DataBase/news/chart_news_data.h"

#include <QDateTime>
#include <QUrl>

#include <fmt/printf.h>
#include <nlohmann/json.hpp>

#include "app/DataBase/account/account_scope.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/news/news_records.h"
#include "app/NetModule/events/news_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/log_utils.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

bool isDomesticFutures(const std::string& market) {
    for (const char* m : {"CF", "CZC", "DCE", "INE", "SHF", "GFEX"})
        if (market == m) return true;
    return false;
}

// A number comes back as its JSON text, so an id sent as 123 or as "123" reads the same. A missing
// key, null or other kind gives an empty text.
QString textOf(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return {};
    if (it->is_string()) return QString::fromStdString(it->get<std::string>());
    if (it->is_number()) return QString::fromStdString(it->dump());
    return {};
}

// A relative address has no scheme and fails here, as does an address without a host.
bool webAddress(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

}  // namespace

// An element that is no object yields the default item, before the fallback to the current time
// below.
ChartNewsItem ChartNewsItem::fromJson(const Json& e) {
    ChartNewsItem item;
    if (!e.is_object()) return item;
    const QString kind = textOf(e, "type");
    item.type = kind == "futures_flash"  ? ChartNewsType::FutuFlash
                : kind == "futures_news" ? ChartNewsType::FutuNews
                                         : ChartNewsType::Flash;
    const auto remark = e.find("remark");
    // A futures flash that carries remarks counts as futures news; an empty remark array leaves it
    // a flash.
    if (item.type == ChartNewsType::FutuFlash && remark != e.end() && remark->is_array() &&
        !remark->empty())
        item.type = ChartNewsType::FutuNews;
    item.time = readCalendarTime(textOf(e, "display_datetime"));
    if (!item.time.isValid()) item.time = QDateTime::currentDateTime();
    // Left at 0 when absent. The last entry's offset becomes the cursor of the next older page.
    if (const auto offset = e.find("offset"); offset != e.end() && offset->is_number_integer())
        item.offset = offset->get<std::int64_t>();
    QString title = textOf(e, "title");
    // The bold tags go before the entities are decoded, so an escaped "&lt;b&gt;" survives as
    // visible text.
    title.remove("<b>").remove("</b>");
    item.title = decodeHtmlEntities(title);
    item.id = textOf(e, "id");
    // Joined with '&', which presumes a query in detail_url. When detail_url is missing, the
    // suffix alone has no scheme and openUrl returns an empty text.
    item.link = textOf(e, "detail_url") + "&platform=quillon_desktop";
    // Runs last because source type 2 overrides the type chosen above, and the link inside "data"
    // replaces the one with the suffix.
    if (const auto source = e.find("source_type");
        source != e.end() && source->is_number_integer() && source->get<int>() == 2) {
        item.type = ChartNewsType::News;
        if (const auto data = e.find("data");
            data != e.end() && data->is_object() && data->contains("link"))
            item.link = textOf(*data, "link");
    }
    return item;
}

QString ChartNewsItem::strTime() const {
    return calendarDisplayTime(time.toSecsSinceEpoch()).toString("MM-dd HH:mm:ss");
}

// The configured text is a printf pattern, filled with the "code.market" key and then the cursor
// as an int.
std::string ChartNewsData::requestUrl(const StockInfo& stock, std::int64_t cursor) {
    const char* key = isDomesticFutures(stock.strMarket) ? "futuNews" : "corvelNews";
    std::string url = fmt::sprintf(Config::GetInstance().getString(key), stock.strCodeMarket,
                                   static_cast<int>(cursor));
    // A raw '+' in a query is commonly read as a space. The search resumes three characters on,
    // past the inserted "%2B": in "a+b" the plus at 1 is replaced and the search goes on at 4, the
    // 'b'.
    for (std::size_t at = url.find('+'); at != std::string::npos; at = url.find('+', at + 3))
        url.replace(at, 1, "%2B");
    return url;
}

std::string ChartNewsData::openUrl(const ChartNewsItem& item) {
    QString address = item.link;
    if (item.type == ChartNewsType::Flash) {
        // The id goes into the address as one path segment, whatever it holds.
        const QString id = QString::fromUtf8(QUrl::toPercentEncoding(item.id));
        address = QString::fromStdString(
            fmt::sprintf(Config::GetInstance().getString("corvelNewsDetail"), id.toStdString()));
    }
    // The address built from the configured pattern passes the same check as a received link.
    return webAddress(address) ? address.toStdString() : std::string();
}

// nextRequest_ keeps its value: restarting it could give a new request the number of one still
// out, whose reply would then be accepted.
void ChartNewsData::clear() {
    vtNewsItem.clear();
    bNoMore = false;
    curStock.clear();
    freshRequest_ = backPending_ = 0;
}

void ChartNewsData::requestData(const StockInfo& stock, bool bRequestBack) {
    // One older page at a time: the list it extends must not move under it.
    if (bRequestBack && backPending_ != 0 && curStock == stock.strCodeMarket) return;
    bNoMore = false;
    // With an empty list there is no entry to continue from, so an older page starts at cursor 0
    // like a fresh one.
    const std::int64_t cursor = bRequestBack && !vtNewsItem.empty() ? vtNewsItem.back().offset : 0;
    curStock = stock.strCodeMarket;
    // Numbers start at 1, which leaves 0 free to mean that no request is awaited.
    const std::uint64_t request = ++nextRequest_;
    if (bRequestBack) {
        backPending_ = request;
    } else {
        // An older page still out is given up here. If it was request 4 and this is 5, takeReply
        // drops it because 4 is below freshRequest_.
        freshRequest_ = request;
        backPending_ = 0;
    }
    HttpTransport* http = engine::PortRegistry::current().find<HttpTransport>();
    if (!http) {
        LogUtils::e("chart news: no HTTP client to ask the search service with");
        return;
    }
    // The callback holds its own copies of the key and number, as the members may describe a later
    // request when the answer arrives.
    http->request(
            {.url = requestUrl(stock, cursor),
             .headers = {{"Content-Type", "application/json; charset=utf-8"},
                         {"x-version", "1.0.1"},
                         {"x-app-id", Config::GetInstance().getString("AppId", "Rw7tPq2mZk9vBd4s")},
                         {"x-token", UserData::GetInstance().getToken()}}})
        .then(forAccount([key = stock.strCodeMarket, bRequestBack,
                          request](const engine::Result<HttpTransport::Answer>& reply) {
            ChartNewsData& data = ChartNewsData::GetInstance();
            if (!reply.ok() || reply->status != 200) {
                // Only the page still awaited frees the slot; a late failure of an abandoned one
                // must not release its successor.
                if (data.backPending_ == request) data.backPending_ = 0;
                return;
            }
            data.takeReply(key, bRequestBack, request, reply->body);
        }));
}

bool ChartNewsData::takeReply(const std::string& codeMarket, bool bRequestBack,
                              std::uint64_t request, std::span<const std::uint8_t> body) {
    // Freed before the checks below, so a dropped or unreadable page does not block the next one.
    if (bRequestBack && backPending_ == request) backPending_ = 0;
    // A reply for an instrument no longer shown, or overtaken by a fresh request, is dropped.
    if (codeMarket != curStock) return false;
    // A first page must answer the latest fresh request exactly, while an older page need only be
    // asked after it. With freshRequest_ at 5, fresh reply 3 and older page 4 are dropped, and
    // older page 6 is taken.
    if (bRequestBack ? request < freshRequest_ : request != freshRequest_) return false;
    // The last argument turns exceptions off: broken JSON becomes a value that is no object and
    // ends in the status error below.
    const Json reply = Json::parse(body.begin(), body.end(), nullptr, false);
    const auto status = reply.is_object() ? reply.find("status") : reply.end();
    if (status == reply.end() || !status->is_number_integer() || status->get<int>() != 200) {
        LogUtils::e("ChartNewsData requestData error: " +
                    (status == reply.end() ? std::string("none") : status->dump()));
        return false;
    }
    // A good status without a list counts as an empty page, which sets bNoMore and is still
    // announced.
    Json page = Json::array();
    if (const auto data = reply.find("data"); data != reply.end() && data->is_object())
        if (const auto list = data->find("list"); list != data->end() && list->is_array())
            page = *list;
    if (!bRequestBack) vtNewsItem.clear();
    for (const Json& element : page)
        vtNewsItem.push_back(ChartNewsItem::fromJson(element));
    // A short page does not end the paging; an empty one does.
    bNoMore = page.empty();
    LogUtils::i("chart news: " + codeMarket + " took " + std::to_string(page.size()) + " items");
    post(topics::kChartNews,
         ChartNewsAnswer{
             .codeMarket = codeMarket, .bRequestBack = bRequestBack, .hasMore = !bNoMore});
    return true;
}

}  // namespace quillon
