#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/DataBase/trading/futures/transaction_def.h"
#include "engine/core/singleton.h"

namespace quillon {

namespace engine {
class Timer;
}

enum class BusinessPositionedTag { CommissionDTag, CommissionSTag };

// The bank channel's small window cache: the quote codes of the contracts held, the order
// stores announced as having new entries, and the chart's order-point request windows, sent
// from a 2-second tick.
class BusinessCache : public engine::Singleton<BusinessCache> {
  public:
    static constexpr int kTickMs = 2000;

    BusinessCache();
    ~BusinessCache();

    std::set<std::string> setQuoteCode;
    // Codes and their windows, in insertion order.
    std::vector<std::pair<std::string, std::vector<TimerInterval>>> mapOrderPointMsg;
    std::set<BusinessPositionedTag> setPositioned;

    bool hasTimer() const { return orderPointTimer_ != nullptr; }

    void addQuoteCode(const std::string& contract);
    void removeQuoteCode(const std::string& contract);
    // The span, in seconds, widened to whole local days and merged into the code's queue.
    void addOrderPointMsg(const std::string& code, std::int64_t first, std::int64_t last);
    void refreshOrderPointMsg();
    void hideOrderPointMsgByCode(const std::string& code);
    void clearSelCode();
    void addPositioned(BusinessPositionedTag tag);

  private:
    std::vector<TimerInterval>* queueOf(const std::string& code);
    static void send(const std::string& code, const TimerInterval& window);

    std::unique_ptr<engine::Timer> orderPointTimer_;
};

}  // namespace quillon
