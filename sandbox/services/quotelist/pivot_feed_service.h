#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "sandbox/services/quotelist/quote_sort_service.h"

namespace quillon::sandbox {

// The outside pivot-level feed: per product an XML document with three resistance levels, the
// pivot, three supports, the last price and a short commentary, worked out from the market's
// live quote of the instrument behind the product. Requests must carry the feed's access token.
class PivotFeedService {
  public:
    struct Settings {
        std::string path = "/ws_ta.asmx/GetFeed";
        // The terminal's table of instrument codes and feed products ("strTcPointConfig").
        std::string tablePath = "/quillon/config/tcpoint_config.json";
        std::string partner = "sandbox";
    };
    // What a request asked for.
    struct Seen {
        std::string product;
        bool tokenAccepted = false;
    };

    explicit PivotFeedService(QuoteSource quotes);
    PivotFeedService(QuoteSource quotes, Settings settings);

    void mount(httplib::Server& server);
    // "TcPointURL1", "TcPointURL2", "TcPointToken" and "strTcPointConfig" for the terminal.
    nlohmann::ordered_json configOverride(const std::string& baseUrl) const;

    // The access token as configured: Base64 of 16 random bytes, "+", "/" and "=" percent-encoded.
    const std::string& token() const { return encodedToken_; }
    // The feed's product names and the instruments behind them.
    static const std::map<std::string, std::string>& products();
    // The product table the terminal reads: every instrument behind a product, by its code,
    // with the name the terminal asks for it by (the dollar index has an address of its own).
    static nlohmann::ordered_json productTable();
    // The document for a product, none when the feed does not know it or the market has no
    // quote for it.
    std::optional<std::string> document(const std::string& product) const;

    std::vector<Seen> requests() const;

  private:
    QuoteSource quotes_;
    Settings settings_;
    std::string token_;
    std::string encodedToken_;
    mutable std::mutex mutex_;
    std::vector<Seen> seen_;
};

}  // namespace quillon::sandbox
