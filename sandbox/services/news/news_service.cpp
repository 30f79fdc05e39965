#include "sandbox/services/news/news_service.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <utility>
#include <vector>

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

// A small software painter for the advert picture the service hands out: the accent's warm
// field with the skin's soft circles, a faint grid and a rising candle chart with its average,
// so the login page and the top bar show a finished picture, not a test pattern.
class AdvertCanvas {
  public:
    struct Rgb {
        double r, g, b;
    };

    AdvertCanvas(int w, int h) : w_(w), h_(h), px_(static_cast<std::size_t>(w) * h) {}

    void paintAdvert() {
        const Rgb from{0xFE, 0x72, 0x41}, to{0xFE, 0x92, 0x4C};
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const double t = (static_cast<double>(x) / w_ + static_cast<double>(y) / h_) / 2;
                at(x, y) = {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
                            from.b + (to.b - from.b) * t};
            }
        const Rgb white{255, 255, 255}, navy{0x1C, 0x25, 0x38};
        disc(w_ * 0.85, h_ * 0.2, h_ * 0.45, white, 0.12);
        disc(w_ * 0.1, h_ * 0.95, h_ * 0.35, white, 0.10);
        for (int y = h_ / 6; y < h_; y += h_ / 6)
            box(0, y, w_, y + 1, white, 0.14);
        // Twelve candles climbing across the middle, where a narrow cut of the picture looks.
        constexpr double kClose[] = {0.70, 0.64, 0.66, 0.58, 0.60, 0.52,
                                     0.55, 0.46, 0.42, 0.45, 0.36, 0.30};
        constexpr int kCount = std::size(kClose);
        const double left = w_ * 0.18, step = w_ * 0.64 / kCount, body = step * 0.55;
        double open = 0.74;
        std::vector<std::pair<double, double>> average;
        for (int i = 0; i < kCount; ++i) {
            const double close = kClose[i];
            const bool rise = close < open;
            const double cx = left + step * (i + 0.5);
            const double top = std::min(open, close) * h_, bottom = std::max(open, close) * h_;
            const Rgb& colour = rise ? white : navy;
            box(cx - 1, top - h_ * 0.04, cx + 1, bottom + h_ * 0.04, colour, 0.85);
            box(cx - body / 2, top, cx + body / 2, std::max(bottom, top + 2), colour, 0.92);
            average.emplace_back(cx, (open + close) / 2 * h_ + h_ * 0.05);
            open = close;
        }
        for (std::size_t i = 1; i < average.size(); ++i)
            segment(average[i - 1], average[i], 1.6, white, 0.9);
    }

    std::string bmp() const {
        const std::uint32_t row = static_cast<std::uint32_t>(w_) * 3;
        const std::uint32_t size = 54 + row * static_cast<std::uint32_t>(h_);
        std::string out(size, '\0');
        const auto put = [&](std::size_t at, std::uint32_t v, int n) {
            for (int i = 0; i < n; ++i)
                out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        };
        out[0] = 'B';
        out[1] = 'M';
        put(2, size, 4);
        put(10, 54, 4);
        put(14, 40, 4);
        put(18, static_cast<std::uint32_t>(w_), 4);
        put(22, static_cast<std::uint32_t>(h_), 4);
        put(26, 1, 2);
        put(28, 24, 2);
        put(34, row * static_cast<std::uint32_t>(h_), 4);
        // Rows bottom up, each pixel blue, green, red.
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                const Rgb& c = px_[static_cast<std::size_t>(h_ - 1 - y) * w_ + x];
                const std::size_t o = 54 + static_cast<std::size_t>(y) * row + x * 3;
                out[o] = channel(c.b);
                out[o + 1] = channel(c.g);
                out[o + 2] = channel(c.r);
            }
        return out;
    }

  private:
    static char channel(double v) {
        return static_cast<char>(static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))));
    }

    Rgb& at(int x, int y) { return px_[static_cast<std::size_t>(y) * w_ + x]; }

    void blend(int x, int y, const Rgb& c, double a) {
        if (x < 0 || y < 0 || x >= w_ || y >= h_ || a <= 0) return;
        Rgb& p = at(x, y);
        p = {p.r + (c.r - p.r) * a, p.g + (c.g - p.g) * a, p.b + (c.b - p.b) * a};
    }

    // Coverage of a pixel by a shape whose signed distance is d (negative inside).
    static double cover(double d) { return std::clamp(0.5 - d, 0.0, 1.0); }

    void disc(double cx, double cy, double r, const Rgb& c, double a) {
        for (int y = std::max(0, static_cast<int>(cy - r - 1));
             y < std::min(h_, static_cast<int>(cy + r + 2)); ++y)
            for (int x = std::max(0, static_cast<int>(cx - r - 1));
                 x < std::min(w_, static_cast<int>(cx + r + 2)); ++x)
                blend(x, y, c, a * cover(std::hypot(x + 0.5 - cx, y + 0.5 - cy) - r));
    }

    void box(double x0, double y0, double x1, double y1, const Rgb& c, double a) {
        for (int y = std::max(0, static_cast<int>(y0)); y < std::min(h_, static_cast<int>(y1) + 1);
             ++y)
            for (int x = std::max(0, static_cast<int>(x0));
                 x < std::min(w_, static_cast<int>(x1) + 1); ++x) {
                const double cx =
                    std::clamp(std::min(x + 1.0, x1) - std::max(x + 0.0, x0), 0.0, 1.0);
                const double cy =
                    std::clamp(std::min(y + 1.0, y1) - std::max(y + 0.0, y0), 0.0, 1.0);
                blend(x, y, c, a * cx * cy);
            }
    }

    void segment(std::pair<double, double> p, std::pair<double, double> q, double half,
                 const Rgb& c, double a) {
        const auto [px, py] = p;
        const auto [qx, qy] = q;
        const double dx = qx - px, dy = qy - py, len2 = dx * dx + dy * dy;
        for (int y = static_cast<int>(std::min(py, qy) - half - 1);
             y <= static_cast<int>(std::max(py, qy) + half + 1); ++y)
            for (int x = static_cast<int>(std::min(px, qx) - half - 1);
                 x <= static_cast<int>(std::max(px, qx) + half + 1); ++x) {
                const double t =
                    std::clamp(((x + 0.5 - px) * dx + (y + 0.5 - py) * dy) / len2, 0.0, 1.0);
                const double d = std::hypot(x + 0.5 - (px + t * dx), y + 0.5 - (py + t * dy));
                blend(x, y, c, a * cover(d - half));
            }
    }

    int w_, h_;
    std::vector<Rgb> px_;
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
    AdvertCanvas canvas(w, h);
    canvas.paintAdvert();
    return canvas.bmp();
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
