#include "sandbox/services/quotelist/pivot_feed_service.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <array>
#include <ctime>
#include <utility>

namespace quillon::sandbox {
namespace {

// Digits after the point that the instrument's price step needs.
int decimalsOf(std::int64_t tick) {
    int decimals = 6;
    while (decimals > 0 && tick > 0 && tick % 10 == 0) {
        tick /= 10;
        --decimals;
    }
    return decimals;
}

std::string percentEncodedToken(const std::string& token) {
    std::string out;
    for (const char c : token) {
        if (c == '+')
            out += "%2B";
        else if (c == '/')
            out += "%2F";
        else if (c == '=')
            out += "%3D";
        else
            out += c;
    }
    return out;
}

std::string randomToken() {
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1)
        throw std::runtime_error("no random bytes for the pivot feed's token");
    std::array<unsigned char, 32> text{};
    const int n = EVP_EncodeBlock(text.data(), bytes.data(), static_cast<int>(bytes.size()));
    return std::string(reinterpret_cast<const char*>(text.data()), static_cast<std::size_t>(n));
}

}  // namespace

PivotFeedService::PivotFeedService(QuoteSource quotes)
    : PivotFeedService(std::move(quotes), Settings{}) {}

PivotFeedService::PivotFeedService(QuoteSource quotes, Settings settings)
    : quotes_(std::move(quotes)),
      settings_(std::move(settings)),
      token_(randomToken()),
      encodedToken_(percentEncodedToken(token_)) {}

const std::map<std::string, std::string>& PivotFeedService::products() {
    static const std::map<std::string, std::string> table = {
        {"Gold", "XAUUSD.FX"},         {"Silver", "XAGUSD.FX"},
        {"EUR/USD", "EURUSD.FX"},      {"GBP/USD", "GBPUSD.FX"},
        {"USD/JPY", "USDJPY.FX"},      {"AUD/USD", "AUDUSD.FX"},
        {"NZD/USD", "NZDUSD.FX"},      {"USD/CAD", "USDCAD.FX"},
        {"USD/CHF", "USDCHF.FX"},      {"Dollar Index (ICE)", "USDX.IDX"},
        {"Crude Oil (WTI)", "CL.NYM"}, {"Gold Futures", "GC.CMX"},
    };
    return table;
}

nlohmann::ordered_json PivotFeedService::productTable() {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& [product, codeMarket] : products()) {
        const std::string code = codeMarket.substr(0, codeMarket.find('.'));
        list.push_back({{"code", code}, {"product", code == "USDX" ? code : product}});
    }
    return {{"products", list}};
}

std::optional<std::string> PivotFeedService::document(const std::string& product) const {
    const auto code = products().find(product);
    if (code == products().end() || !quotes_) return std::nullopt;
    const auto quote = quotes_(code->second);
    if (!quote) return std::nullopt;
    // Classic floor-trader pivots from the session's high, low and last price.
    const double unit = static_cast<double>(kPriceUnit);
    const double high = static_cast<double>(quote->high) / unit;
    const double low = static_cast<double>(quote->low) / unit;
    const double last = static_cast<double>(quote->last) / unit;
    const double pivot = (high + low + last) / 3;
    const int d = decimalsOf(quote->tick);
    const std::pair<const char*, double> levels[] = {
        {"resistance3", high + 2 * (pivot - low)},
        {"resistance2", pivot + (high - low)},
        {"resistance1", 2 * pivot - low},
        {"last", last},
        {"pivot", pivot},
        {"support1", 2 * pivot - high},
        {"support2", pivot - (high - low)},
        {"support3", low - 2 * (high - pivot)},
    };
    std::string chart;
    for (const auto& [name, value] : levels)
        chart += fmt::format("          <{0}>{1:.{2}f}</{0}>\n", name, value, d);
    const bool above = last >= pivot;
    return fmt::format(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<feed>\n"
        "  <article>\n"
        "    <header>\n"
        "      <date>{0}</date>\n"
        "      <product>{1}</product>\n"
        "      <option>\n"
        "        <chartlevels>\n"
        "{2}"
        "        </chartlevels>\n"
        "      </option>\n"
        "    </header>\n"
        "    <story>\n"
        "      <paragraph>{3}</paragraph>\n"
        "      <paragraph></paragraph>\n"
        "      <paragraph>{4}</paragraph>\n"
        "    </story>\n"
        "  </article>\n"
        "</feed>\n",
        fmt::format("{:%Y-%m-%dT%H:%M:%S}", fmt::gmtime(std::time(nullptr))), product, chart,
        above ? "价格位于枢轴点之上，偏多看待。" : "价格位于枢轴点之下，偏空看待。",
        fmt::format("枢轴点 {:.{}f}，上方阻力 {:.{}f}，下方支撑 {:.{}f}。", pivot, d,
                    2 * pivot - low, d, 2 * pivot - high, d));
}

void PivotFeedService::mount(httplib::Server& server) {
    server.Get(settings_.tablePath, [](const httplib::Request&, httplib::Response& response) {
        response.set_content(productTable().dump(), "application/json; charset=utf-8");
    });
    server.Get(settings_.path,
               [this](const httplib::Request& request, httplib::Response& response) {
                   const std::string product = request.get_param_value("product");
                   const bool accepted = request.get_param_value("token") == token_;
                   {
                       std::lock_guard lock(mutex_);
                       seen_.push_back({product, accepted});
                   }
                   if (!accepted) {
                       response.status = 403;
                       response.set_content("invalid token", "text/plain");
                       return;
                   }
                   const auto body = document(product);
                   if (!body) {
                       response.status = 404;
                       response.set_content("unknown product", "text/plain");
                       return;
                   }
                   response.set_content(*body, "text/xml; charset=utf-8");
               });
}

nlohmann::ordered_json PivotFeedService::configOverride(const std::string& baseUrl) const {
    const std::string query =
        "?culture=zh-CN&type_product=null&product={}&term=null&days=1&last_ta=true&partner=" +
        settings_.partner + "&token=%s";
    const std::string url = baseUrl + settings_.path + query;
    return {{"TcPointURL1", fmt::format(fmt::runtime(url), "%s")},
            {"TcPointURL2", fmt::format(fmt::runtime(url), "Dollar%20Index%20(ICE)")},
            {"TcPointToken", encodedToken_},
            {"strTcPointConfig", baseUrl + settings_.tablePath}};
}

std::vector<PivotFeedService::Seen> PivotFeedService::requests() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

}  // namespace quillon::sandbox
