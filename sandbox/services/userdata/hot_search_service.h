#pragma once

#include <mutex>
#include <string>
#include <vector>

#include <httplib.h>

namespace quillon::sandbox {

// The market service's hot searches: a GET answering {"status": 200, "data": [{"exchange", "name",
// "code"}]} with the instruments it currently promotes.
class HotSearchService {
  public:
    struct Hot {
        std::string exchange;
        std::string code;
        std::string name;  // UTF-8; empty is sent as null
    };
    struct Settings {
        std::string path = "/market/gethots";
        // Instruments of the sandbox catalogue.
        std::vector<Hot> hots = {{"SHF", "au888", "沪金主连"},    {"SHF", "ag888", "沪银主连"},
                                 {"INE", "sc888", "原油主连"},    {"FX", "XAUUSD", "现货黄金"},
                                 {"ICBCM", "Au(T+D)", "黄金T+D"}, {"FX", "USDJPY", "美元日元"}};
    };

    HotSearchService();
    explicit HotSearchService(Settings settings);

    void mount(httplib::Server& server);
    void setHots(std::vector<Hot> hots);
    // The reply body.
    std::string reply() const;
    // How many queries arrived.
    int queries() const;

  private:
    Settings settings_;
    mutable std::mutex mutex_;
    int queries_ = 0;
};

}  // namespace quillon::sandbox
