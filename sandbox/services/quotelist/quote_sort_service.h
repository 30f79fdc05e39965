#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "sandbox/services/catalogue/catalogue_generator.h"
#include "sandbox/services/market/market_simulator.h"

namespace quillon::sandbox {

// The live quote of an instrument, none when the market does not trade it.
using QuoteSource = std::function<std::optional<SimQuote>(const std::string& codeMarket)>;

// The quote sort service: the row count of every server-sorted group of the catalogue
// ("sortList"), a page of a group sorted by a key ("sort") and a given list sorted ("sortFav"),
// ordered by the market's live quotes at the moment of the request.
class QuoteSortService {
  public:
    struct Settings {
        std::string prefix = "/quote";
        // The application id the JSON requests must carry.
        std::string appId = "Rw7tPq2mZk9vBd4s";
    };
    // What a request brought.
    struct Seen {
        std::string path;
        std::string body;
        std::string contentType;
        std::string version;
        std::string appId;
    };

    QuoteSortService(const Catalogue& catalogue, QuoteSource quotes);
    QuoteSortService(const Catalogue& catalogue, QuoteSource quotes, Settings settings);
    ~QuoteSortService();

    void mount(httplib::Server& server);
    nlohmann::ordered_json configOverride(const std::string& baseUrl) const;

    // Group name to the code keys of its rows in list order, as the terminal names and fills
    // its lists: category, show-list and sub-class joined by ".", without ".全部".
    const std::map<std::string, std::vector<std::string>>& groups() const { return groups_; }

    // The value a key sorts by (0 price, 1 percent, 2 turnover, 3 change on the settlement,
    // 4 change on the open, 5 volume); none for another key.
    static std::optional<double> sortValue(const SimQuote& quote, int type);
    // The codes by the key, down (largest first) or up; instruments without a quote last.
    std::vector<std::string> sorted(std::vector<std::string> codes, int type, bool up) const;

    std::vector<Seen> requests() const;
    // The next `count` "sort" and "sortFav" requests wait before answering until release().
    void holdReplies(int count);
    void release();
    // Requests being held right now.
    int held() const;

  private:
    void buildGroups(const Catalogue& catalogue);
    void record(const httplib::Request& request);
    void waitIfHeld();
    bool checkApp(const httplib::Request& request, httplib::Response& response) const;
    void serveSortList(httplib::Response& response) const;
    void serveSort(const httplib::Request& request, httplib::Response& response) const;
    void serveSortFav(const httplib::Request& request, httplib::Response& response) const;

    QuoteSource quotes_;
    Settings settings_;
    std::map<std::string, std::vector<std::string>> groups_;
    std::vector<std::string> groupOrder_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Seen> seen_;
    int toHold_ = 0;
    int held_ = 0;
    std::uint64_t releases_ = 0;
    bool closing_ = false;
};

}  // namespace quillon::sandbox
