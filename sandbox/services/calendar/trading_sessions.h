#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace tickwire {
class KLineUtils;
}

namespace quillon::sandbox {

// Whether an instrument trades at a moment, by the futures session table the calendar serves,
// read the way the terminal reads it for its bars: an instrument whose bars carry their period's
// end (domestic futures, Shanghai and Shenzhen stocks) trades in the minutes its sessions hold;
// any other instrument, and one the table does not know, trades at every moment.
class TradingSessions {
  public:
    explicit TradingSessions(std::string_view futuresSessions);
    ~TradingSessions();
    TradingSessions(const TradingSessions&) = delete;
    TradingSessions& operator=(const TradingSessions&) = delete;

    // The instrument's hours, none for one that trades at every moment.
    std::function<bool(std::int64_t time)> hoursOf(std::string_view codeMarket) const;

  private:
    using Minutes = std::bitset<24 * 60>;

    std::unique_ptr<tickwire::KLineUtils> tables_;
    // The traded minutes of a China day per market and product, worked out once each.
    mutable std::mutex mutex_;
    mutable std::map<std::string, std::shared_ptr<const Minutes>, std::less<>> minutes_;
};

}  // namespace quillon::sandbox
