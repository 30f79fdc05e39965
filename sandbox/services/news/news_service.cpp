#include "sandbox/services/news/news_service.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>

#include "sandbox/services/body.h"

namespace quillon::sandbox {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr std::uint16_t kNewsFlash = 1000;
constexpr std::uint16_t kAdvertPush = 23001;
constexpr std::int64_t kChinaOffset = 8 * 3600;
constexpr std::int64_t kStep = 20 * 60;
// Stands for the host of the picture addresses until a reply names it.
constexpr const char* kHostMark = "{picture-host}/pictures/news/";

// China time as the service writes it.
std::string chinaText(std::int64_t unix) {
    const std::time_t t = unix + kChinaOffset;
    std::tm tm{};
    gmtime_r(&t, &tm);
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", tm.tm_year + 1900, tm.tm_mon + 1,
                       tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// "yyyy-MM-dd HH:mm:ss[.zzz]" China time in milliseconds; -1 when unreadable.
std::int64_t readChinaMs(const std::string& text) {
    std::tm tm{};
    if (text.size() < 19 || !strptime(text.substr(0, 19).c_str(), "%Y-%m-%d %H:%M:%S", &tm))
        return -1;
    std::int64_t ms = 0;
    if (text.size() >= 23 && text[19] == '.') ms = std::atoi(text.substr(20, 3).c_str());
    return (static_cast<std::int64_t>(timegm(&tm)) - kChinaOffset) * 1000 + ms;
}

const char* const kHeadlines[] = {
    "央行开展逆回购操作，市场流动性保持合理充裕",
    "国际油价震荡走高，布伦特原油站上关键位置",
    "现货黄金短线拉升，日内涨幅扩大",
    "欧元区制造业景气指数好于预期",
    "上期所铜库存连续第三周下降",
    "美元指数回落，非美货币普遍走强",
};

struct ChannelRow {
    int id;
    const char* name;
    std::vector<int> real;
    bool listReal;
};
const ChannelRow kChannels[] = {
    {-1, "内部", {}, false}, {1, "全部", {-1}, true}, {2, "A股", {2, 5}, true},
    {3, "商品", {}, false},  {4, "外汇", {}, true},
};

}  // namespace

NewsService::NewsService() : NewsService(Settings{}) {}

NewsService::NewsService(Settings settings)
    : settings_(std::move(settings)), startedAt_(settings_.now()) {
    const int count = settings_.historyDays * 24 * 3600 / static_cast<int>(kStep);
    for (int k = 0; k < count; ++k) {
        const std::int64_t at = startedAt_ - 60 - k * kStep;
        Json item = itemAt(k, at);
        addPictures(item, k);
        history_.push_back({at, std::move(item)});
    }
    adverts_ = {{"ql_home_tr", true}, {"ql_banner", false}, {"opening", true}, {"alert", false}};
}

NewsService::~NewsService() {
    stop();
}

void NewsService::addPictures(Json& item, int k) {
    const auto picture = [](int n) { return fmt::format("http://{}{}.png", kHostMark, n); };
    Json& data = item["data"];
    switch (k % 9) {
        case 2:
            data["content"] = fmt::format(R"(<a href="https://news.quillon.example/p/{}"><img )"
                                          R"(src="{}" /></a>)",
                                          // A picture item's address leaves out the scheme.
                                          k, picture(k).substr(5));
            break;
        case 5:
            data["pic"] = picture(k);
            break;
        case 7:
            data["title"] = fmt::format("{}（专题{}）", kHeadlines[k % 6], k);
            data["content"] = "机构观点汇总：短期波动加大，关注关键价位的得失。......";
            data["link"] = fmt::format("https://news.quillon.example/a/{}", k);
            data["pic"] = picture(k);
            break;
        default:
            break;
    }
    if (item.contains("remark") && k % 10 == 0) item["remark"][0]["pic"] = picture(100000 + k);
}

std::vector<int> NewsService::channelsOf(int tab) {
    for (const ChannelRow& row : kChannels)
        if (row.id == tab) return row.real.empty() ? std::vector<int>{tab} : row.real;
    return {tab};
}

Json NewsService::itemAt(int k, std::int64_t at) const {
    // Channels 2, 3, 4 and 5 in turn; every seventh item is important, every fifth has a note.
    const int channel = 2 + k % 4;
    Json item = {{"id", fmt::format("h{}", k)},
                 {"time", chinaText(at)},
                 {"type", 0},
                 {"important", k % 7 == 0 ? 1 : 0},
                 {"channel", {channel}},
                 {"data",
                  {{"content", fmt::format("【{}】{}（第{}条）", channel == 3 ? "商品" : "市场",
                                           kHeadlines[k % 6], k)}}}};
    if (k % 5 == 0)
        item["remark"] = Json::array({{{"id", k},
                                       {"type", "content"},
                                       {"title", "柯维注"},
                                       {"content", "编者按：关注后续走势。"}}});
    return item;
}

void NewsService::mount(httplib::Server& server) {
    server.Get(settings_.flashPrefix + "get_channel_list",
               [this](const httplib::Request&, httplib::Response& response) {
                   response.set_content(channelReply(), kJson);
               });
    server.Get(settings_.flashPrefix + "get_flash_list",
               [this](const httplib::Request& request, httplib::Response& response) {
                   ++pageRequests_;
                   int channel = 0;
                   try {
                       channel = std::stoi(request.get_param_value("channel"));
                   } catch (const std::exception&) {
                       response.status = 400;
                       return;
                   }
                   response.set_content(pageReply(request.get_param_value("max_time"), channel,
                                                  request.get_header_value("Host")),
                                        kJson);
               });
    server.Get(settings_.searchPrefix + "market", [this](const httplib::Request& request,
                                                         httplib::Response& response) {
        std::int64_t offset = 0;
        try {
            offset = std::stoll(request.get_param_value("offset"));
        } catch (const std::exception&) {
        }
        response.set_content(searchReply(request.get_param_value("symbol"), offset), kJson);
    });
    const auto advert = [this](const httplib::Request& request, httplib::Response& response) {
        response.set_content(adReply(request.get_param_value("display"),
                                     "http://" + request.get_header_value("Host")),
                             kJson);
    };
    server.Get(settings_.adPrefix + "ad2/single_unread", advert);
    server.Get(settings_.adPrefix + "ad2/opening", advert);
    server.Post(settings_.adPrefix + "ad/ad_click_stat3",
                [this](const httplib::Request&, httplib::Response& response) {
                    ++adClicks_;
                    response.set_content(Json{{"status", 200}, {"message", "ok"}}.dump(), kJson);
                });
    server.Get(settings_.adPrefix + "img/opening.bmp",
               [](const httplib::Request&, httplib::Response& response) {
                   response.set_content(openingPicture(), "image/bmp");
               });
    // A test or a road changes an advert; the terminals hear of it through the gateway.
    server.Post(settings_.adPrefix + "hooks/update", [this](const httplib::Request& request,
                                                            httplib::Response& response) {
        updateAdvert(request.get_param_value("display"), request.get_param_value("present") != "0");
        response.set_content("{}", kJson);
    });
    server.Post(settings_.flashPrefix + "hooks/live",
                [this](const httplib::Request&, httplib::Response& response) {
                    response.set_content(Json{{"id", publishLive()}}.dump(), kJson);
                });
}

Json NewsService::configOverride(const std::string& base) const {
    const std::string search = base + settings_.searchPrefix;
    const std::string ad = base + settings_.adPrefix;
    return Json{
        {"NewsFlashService", base + settings_.flashPrefix},
        {"corvelNews", search + "market?vip=0&type=flash&symbol=%s&offset=%d"},
        {"futuNews", search + "market?vip=0&type=futures_reference&symbol=%s&offset=%d"},
        {"corvelNewsDetail", base + settings_.flashPrefix + "detail/%s?platform=quillon_desktop"},
        {"singleAdUnread", ad + "ad2/single_unread?app=ZephyraPC&page=main&display="},
        {"openingAd",
         ad + "ad2/opening?app=ZephyraPC&page=main&display=opening&fit_type=opening_image"},
        {"clickAd", ad + "ad/ad_click_stat3"},
    };
}

std::string NewsService::channelReply() const {
    Json data = Json::array();
    for (const ChannelRow& row : kChannels) {
        Json element = {{"id", row.id}, {"name", row.name}};
        if (row.listReal) element["real_channels"] = row.real;
        data.push_back(std::move(element));
    }
    return Json{{"status", 200}, {"message", "ok"}, {"data", std::move(data)}}.dump();
}

std::string NewsService::pageReply(const std::string& maxTime, int channel,
                                   const std::string& host) const {
    const std::int64_t before = readChinaMs(maxTime);
    if (before < 0)
        return Json{{"status", 400}, {"message", "max_time 格式错误"}, {"data", nullptr}}.dump();
    const std::vector<int> wanted = channelsOf(channel);
    const bool every = wanted.size() == 1 && wanted.front() == -1;
    Json data = Json::array();
    std::lock_guard lock(mutex_);
    for (const Item& item : history_) {
        if (data.size() >= settings_.pageSize) break;
        if (item.at * 1000 >= before) continue;
        const bool shown = every || std::any_of(item.json["channel"].begin(),
                                                item.json["channel"].end(), [&](const Json& c) {
                                                    return std::find(wanted.begin(), wanted.end(),
                                                                     c.get<int>()) != wanted.end();
                                                });
        if (shown) data.push_back(item.json);
    }
    std::string reply = Json{{"status", 200}, {"message", "ok"}, {"data", std::move(data)}}.dump();
    const std::string mark = "{picture-host}";
    for (std::size_t at = reply.find(mark); at != std::string::npos; at = reply.find(mark, at))
        reply.replace(at, mark.size(), host);
    return reply;
}

std::string NewsService::publishLive() {
    Json item;
    {
        std::lock_guard lock(mutex_);
        const int n = liveCount_++;
        const std::int64_t at = std::max(settings_.now(), history_.front().at + 1);
        item = itemAt(n, at);
        item["id"] = fmt::format("live{}", n);
        item["data"]["content"] = fmt::format("【快讯】{}（实时{}）", kHeadlines[(n + 3) % 6], n);
        history_.insert(history_.begin(), {at, item});
    }
    item["action"] = 1;
    if (deliver_) deliver_(newsBody(item));
    return item["id"].get<std::string>();
}

std::string NewsService::searchReply(const std::string& symbol, std::int64_t offset) const {
    ++searchRequests_;
    Json list = Json::array();
    const std::int64_t newest = startedAt_ - 300;
    for (std::int64_t k = std::max<std::int64_t>(offset, 0);
         k < settings_.searchEntries && list.size() < settings_.searchPageSize; ++k) {
        static const char* const kTypes[] = {"flash", "futures_flash", "futures_news", "news"};
        const char* type = kTypes[k % 4];
        Json entry = {
            {"id", fmt::format("{}-{}", symbol, k)},
            {"type", type},
            {"offset", k + 1},
            {"title", fmt::format("<b>{}</b> &amp; {}（{}）", symbol, kHeadlines[k % 6], k)},
            {"display_datetime", chinaText(newest - k * 3600)},
            {"detail_url", fmt::format("https://news.quillon.example/a?id={}", k)}};
        if (k % 4 == 3) {
            entry["source_type"] = 2;
            entry["data"] = {{"link", fmt::format("https://news.quillon.example/ext/{}", k)}};
        }
        list.push_back(std::move(entry));
    }
    return Json{{"status", 200}, {"message", "ok"}, {"data", {{"list", std::move(list)}}}}.dump();
}

std::string NewsService::adReply(const std::string& place, const std::string& origin) const {
    std::lock_guard lock(mutex_);
    const auto it = adverts_.find(place);
    if (it == adverts_.end())
        return Json{{"status", 404}, {"message", "无此广告位"}, {"data", nullptr}}.dump();
    if (!it->second) return Json{{"status", 200}, {"message", "ok"}, {"data", nullptr}}.dump();
    const int id = static_cast<int>(std::distance(adverts_.begin(), it)) + 100;
    return Json{{"status", 200},
                {"message", "ok"},
                {"data",
                 {{"image", origin + settings_.adPrefix + "img/opening.bmp"},
                  {"url", "https://www.quillon.example/promo/" + place},
                  {"id", id},
                  {"start_time", chinaText(startedAt_ - 3600)},
                  {"end_time", chinaText(startedAt_ + 30 * 24 * 3600)}}}}
        .dump();
}

void NewsService::updateAdvert(const std::string& place, bool present) {
    {
        std::lock_guard lock(mutex_);
        adverts_[place] = present;
    }
    if (deliver_) deliver_(advertBody(place));
}

std::vector<std::uint8_t> NewsService::newsBody(const Json& item) {
    return BodyWriter(kNewsFlash).str(item.dump()).take();
}

std::vector<std::uint8_t> NewsService::advertBody(const std::string& place) {
    const Json push = {{"event", "qad-update"},
                       {"data", {{"app", "ZephyraPC"}, {"display", place}}}};
    return BodyWriter(kAdvertPush).str(push.dump()).take();
}

std::string NewsService::openingPicture() {
    constexpr int w = 480, h = 270;
    const std::uint32_t row = w * 3;
    const std::uint32_t size = 54 + row * h;
    std::string bmp(size, '\0');
    const auto put = [&](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            bmp[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put(2, size, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, w, 4);
    put(22, h, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, row * h, 4);
    // An orange field with a dark band across its middle.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::size_t at = 54 + static_cast<std::size_t>(y) * row + x * 3;
            const bool band = y > h / 3 && y < 2 * h / 3;
            bmp[at] = static_cast<char>(band ? 0x40 : 0x41);
            bmp[at + 1] = static_cast<char>(band ? 0x30 : 0x72 + x % 40);
            bmp[at + 2] = static_cast<char>(band ? 0x30 : 0xFE);
        }
    }
    return bmp;
}

void NewsService::start(Deliver deliver, std::chrono::milliseconds interval) {
    deliver_ = std::move(deliver);
    if (interval.count() <= 0) return;
    runner_ = std::thread([this, interval] {
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, interval, [this] { return stopping_; })) {
            lock.unlock();
            publishLive();
            lock.lock();
        }
    });
}

void NewsService::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (runner_.joinable()) runner_.join();
    deliver_ = nullptr;
}

}  // namespace quillon::sandbox
