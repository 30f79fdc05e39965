#include "sandbox/services/quotelist/order_book_service.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <map>

namespace quillon::sandbox {
namespace {

// A repeatable amount per pair and band, so that a band keeps its orders between requests.
double amountOf(const std::string& pair, std::int64_t band, int side) {
    std::uint64_t h = 1469598103934665603ull;
    for (const char c : pair)
        h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    h ^=
        static_cast<std::uint64_t>(band) * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(side);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return static_cast<double>(h % 9000) / 100.0 + 1.0;
}

}  // namespace

OrderBookService::OrderBookService(QuoteSource quotes)
    : OrderBookService(std::move(quotes), Settings{}) {}

OrderBookService::OrderBookService(QuoteSource quotes, Settings settings)
    : quotes_(std::move(quotes)), settings_(std::move(settings)) {}

std::optional<std::string> OrderBookService::instrumentOf(const std::string& pair) {
    static const std::map<std::string, std::string> table = {
        {"XAUUSD", "XAUUSD.FX"}, {"EURUSD", "EURUSD.FX"}, {"GBPUSD", "GBPUSD.FX"},
        {"USDCAD", "USDCAD.FX"}, {"USDJPY", "USDJPY.FX"}, {"AUDUSD", "AUDUSD.FX"},
        {"USDCHF", "USDCHF.FX"}, {"NZDUSD", "NZDUSD.FX"},
    };
    const auto it = table.find(pair);
    if (it == table.end()) return std::nullopt;
    return it->second;
}

double OrderBookService::stepOf(const std::string& pair) {
    if (pair == "XAUUSD") return 0.5;
    if (pair == "USDJPY") return 0.05;
    return 0.0005;
}

std::string OrderBookService::document(const std::string& pair, std::int64_t now) const {
    const auto code = instrumentOf(pair);
    const auto quote = code && quotes_ ? quotes_(*code) : std::nullopt;
    if (!quote) return R"({"code":0,"data":null})";
    const double last = static_cast<double>(quote->last) / static_cast<double>(kPriceUnit);
    const double step = stepOf(pair);
    const auto centre = static_cast<std::int64_t>(std::floor(last / step));
    nlohmann::ordered_json levels = nlohmann::ordered_json::array();
    for (std::int64_t band = centre - settings_.bandsEachSide;
         band <= centre + settings_.bandsEachSide; ++band) {
        // Buyers wait below the price, sellers above it.
        const double distance = static_cast<double>(std::abs(band - centre)) + 1;
        const double longs = amountOf(pair, band, 0) * (band <= centre ? 2.0 : 0.5) / distance;
        const double shorts = amountOf(pair, band, 1) * (band >= centre ? 2.0 : 0.5) / distance;
        levels.push_back({{"price", std::round(static_cast<double>(band) * step * 1e6) / 1e6},
                          {"ol", std::round(longs * 100) / 100},
                          {"os", std::round(shorts * 100) / 100}});
    }
    nlohmann::ordered_json body = {{"code", 0},
                                   {"data", {{"levels", levels}, {"step", step}, {"time", now}}}};
    return body.dump();
}

void OrderBookService::mount(httplib::Server& server) {
    server.Get(
        settings_.path, [this](const httplib::Request& request, httplib::Response& response) {
            const std::string pair = request.get_param_value("pair");
            {
                std::lock_guard lock(mutex_);
                seen_.push_back({pair, request.get_header_value("x-token")});
            }
            response.set_content(document(pair, static_cast<std::int64_t>(std::time(nullptr))),
                                 "application/json");
        });
}

nlohmann::ordered_json OrderBookService::configOverride(const std::string& baseUrl) const {
    return {{"OrderBookURL", baseUrl + settings_.path}};
}

std::vector<OrderBookService::Seen> OrderBookService::requests() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

}  // namespace quillon::sandbox
