#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "sandbox/services/quotelist/quote_sort_service.h"

namespace quillon::sandbox {

// The outside order-book service: for a currency pair or gold, the long and short pending
// orders per price band around the market's live price, as JSON {"data": {"levels": [{"price",
// "ol", "os"}], "step", "time"}}. Pairs it does not cover answer {"data": null}.
class OrderBookService {
  public:
    struct Settings {
        std::string path = "/order-book";
        // Bands below and above the band of the live price.
        int bandsEachSide = 20;
    };
    struct Seen {
        std::string pair;
        std::string token;
    };

    explicit OrderBookService(QuoteSource quotes);
    OrderBookService(QuoteSource quotes, Settings settings);

    void mount(httplib::Server& server);
    // "OrderBookURL" for the terminal.
    nlohmann::ordered_json configOverride(const std::string& baseUrl) const;

    // The pairs covered and the instruments behind them.
    static std::optional<std::string> instrumentOf(const std::string& pair);
    // The band height of a pair's prices.
    static double stepOf(const std::string& pair);
    // The reply body for a pair at a moment.
    std::string document(const std::string& pair, std::int64_t now) const;

    std::vector<Seen> requests() const;

  private:
    QuoteSource quotes_;
    Settings settings_;
    mutable std::mutex mutex_;
    std::vector<Seen> seen_;
};

}  // namespace quillon::sandbox
