#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quillon::sandbox {

// The bank precious-metal account's orders and trades as the sandbox's trade gateway keeps
// them, and the JSON of the bank replies built from them. A market order (price 0) fills at
// once and leaves a trade; a priced order rests until it is cancelled. Safe from any thread.
class BankDesk {
  public:
    using Json = nlohmann::ordered_json;

    // The bank's clock in seconds since 1970; the machine's when none is given.
    explicit BankDesk(std::function<std::int64_t()> clock = {}) : clock_(std::move(clock)) {}

    struct Order {
        std::int64_t orderNo = 0;
        std::string contract;
        int kind = 2;  // 1 spot, 2 deferred
        int side = 1;  // 1 buy, 2 sell
        std::int64_t quantity = 0;
        std::int64_t price = 0;  // hundredths; 0 market
        int status = 3;          // 3 resting, 5 filled, 6 cancelled
        std::string day;         // "yyyyMMdd"
        std::string time;        // "HH.mm.ss"
    };

    // Places an order; the reply's JSON (the order head goes in front of it).
    Json place(const std::string& contract, int kind, int side, std::int64_t quantity,
               std::int64_t price);
    // Cancels a resting order: the reply, or a refusal for an order that cannot be cancelled.
    Json cancel(std::int64_t orderNo);

    Json dayOrders(int kind) const;      // 4524
    Json historyOrders(int kind) const;  // 4012, 4522
    Json tradePage() const;              // 4056
    Json orderPoints() const;            // 4053
    std::vector<Order> orders() const;

    static Json fundFlow();                              // 4007
    static Json dailyStatement();                        // 4003
    static Json riskAnalysis();                          // 4520
    static Json productAnalysis();                       // 4515
    static Json volumeAnalysis();                        // 4518
    static Json cardNumber();                            // 4047, 4048
    static Json transferRecords(std::int64_t clientId);  // 4016

  private:
    Json orderRows(int kind) const;

    std::function<std::int64_t()> clock_;
    mutable std::mutex mutex_;
    std::vector<Order> orders_;
    std::int64_t nextOrder_ = 8001;
};

}  // namespace quillon::sandbox
