#include "app/DataBase/trading/futures_manager.h"

namespace quillon {

void FuturesManager::addBrokerData(const std::string& brokerId, const std::string& address,
                                   int port, const std::string& token) {
    if (brokerId.empty() || address.empty() || port == 0) return;
    _brokers.try_emplace(brokerId);
    _fronts[brokerId] = Front{address, port, token};
}

std::optional<FuturesManager::Front> FuturesManager::brokerFront(
    const std::string& brokerId) const {
    const auto it = _fronts.find(brokerId);
    if (it == _fronts.end()) return std::nullopt;
    return it->second;
}

}  // namespace quillon
