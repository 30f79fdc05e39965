#include "sandbox/services/alerts/alert_rules.h"

#include <httplib.h>

#include "sandbox/services/market/market_service.h"

namespace quillon::sandbox {

std::optional<int> AlertRules::judge(const SimAlert& alert) {
    if (dropNext_.exchange(false)) return std::nullopt;
    if (refuseNext_.exchange(false)) return kRefused;
    const bool priceAlert = alert.type == 0 || alert.type == 1;
    if (priceAlert && alert.value <= 0) return kRefused;
    return 1;
}

void AlertRules::attach(MarketService& market, httplib::Server& server) {
    market.setAlertJudge([this](const SimAlert& alert) { return judge(alert); });
    server.Post(kRefusePath, [this](const httplib::Request&, httplib::Response& response) {
        refuseNext();
        response.set_content("{}", "application/json");
    });
    server.Post(kDropPath, [this](const httplib::Request&, httplib::Response& response) {
        dropNext();
        response.set_content("{}", "application/json");
    });
}

}  // namespace quillon::sandbox
