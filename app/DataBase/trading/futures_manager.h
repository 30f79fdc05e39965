#pragma once

#include <map>
#include <optional>
#include <string>

#include "engine/core/singleton.h"

namespace quillon {

// The futures account data of this window. For now it holds the broker table with each
// broker's futures gateway front as the login reply names them, and the announcement filters;
// the futures trading data adds the session and the books.
class FuturesManager : public engine::Singleton<FuturesManager> {
  public:
    struct Front {
        std::string address;
        int port = 0;
        std::string token;
    };

    // Ignored without a broker id, an address or a port; otherwise gives the broker an entry
    // (an empty text when new) and replaces its front.
    void addBrokerData(const std::string& brokerId, const std::string& address, int port,
                       const std::string& token);
    std::optional<Front> brokerFront(const std::string& brokerId) const;
    // Broker id to the broker's text.
    const std::map<std::string, std::string>& brokers() const { return _brokers; }

    // Announcement filters: text to integer.
    const std::map<std::string, int>& getFutuAnnouncement() const { return _announcements; }

    // Whether a new account login may start.
    bool allowLogin = true;
    // The futures connection is closed.
    bool tradeClose = true;
    // The product id of the instrument of the last order sent; the outcome of that order takes
    // it (see HandleFuturesMetalMsg's reply gate).
    std::optional<std::string> sendOrderProductId;

  private:
    std::map<std::string, std::string> _brokers;
    std::map<std::string, Front> _fronts;
    std::map<std::string, int> _announcements;
};

}  // namespace quillon
