#pragma once

#include <atomic>
#include <optional>

#include "sandbox/services/market/alert_book.h"

namespace httplib {
class Server;
}

namespace quillon::sandbox {

class MarketService;

// What the alert service accepts: a price alert at a price of zero or below is refused (result
// 0), as the real service does. Tests and roads can also have the next add or change refused
// ("POST /sandbox/alerts/refuse-next") or left without an answer ("POST
// /sandbox/alerts/drop-next").
class AlertRules {
  public:
    static constexpr const char* kRefusePath = "/sandbox/alerts/refuse-next";
    static constexpr const char* kDropPath = "/sandbox/alerts/drop-next";
    static constexpr int kRefused = 0;

    // The result code for an alert, or none to drop the request.
    std::optional<int> judge(const SimAlert& alert);
    void refuseNext() { refuseNext_ = true; }
    void dropNext() { dropNext_ = true; }

    // Judges the market's alerts and serves the two switches.
    void attach(MarketService& market, httplib::Server& server);

  private:
    std::atomic<bool> refuseNext_{false};
    std::atomic<bool> dropNext_{false};
};

}  // namespace quillon::sandbox
