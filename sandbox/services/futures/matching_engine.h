#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quillon::sandbox {

// A small futures exchange for one investor: limit orders rest until the price crosses them,
// market orders fill at the current price, fills may be partial when a tick's volume is
// limited; positions by contract, direction and date; funds recomputed on every fill and tick.
// Codes are those of the futures records ('0' buy, '1' sell; '0' open, else close; order status
// '0' all traded, '1' partly traded, '3' queueing, '5' cancelled).
class MatchingEngine {
  public:
    struct Settings {
        double balance = 1'000'000;
        int multiplier = 10;
        double marginRate = 0.1;
        double commissionPerHand = 2;
        // Hands that one tick fills at most, per order; 0: all.
        int volumePerTick = 0;
    };

    struct Order {
        std::string orderId;
        std::string sysId;
        std::string instrument;
        std::string exchange;
        char direction = '0';
        char offset = '0';
        char priceType = '2';  // '1' market
        double limitPrice = 0;
        int volume = 0;
        int traded = 0;
        char status = '3';
        char submitStatus = '3';
        std::int64_t insertTime = 0;
        std::int32_t isConditionLine = 0;
        // What the order return tells of a condition, stop-loss or take-profit order the
        // gateway holds; an ordinary order keeps "1", no trigger price and validity "3".
        char contingent = '1';
        double stopPrice = 0;
        char timeCondition = '3';
        // No price was known when it came in: the first price fills it as a taker.
        bool unpriced = false;
    };

    struct Trade {
        std::string tradeId;
        std::string orderSysId;
        std::string instrument;
        std::string exchange;
        char direction = '0';
        char offset = '0';
        double price = 0;
        int volume = 0;
        double closeProfit = 0;
        std::int64_t time = 0;
    };

    struct Position {
        std::string instrument;
        std::string exchange;
        char posiDirection = '2';  // '2' long, '3' short
        int volume = 0;
        int today = 0;
        double openCost = 0;
        double margin = 0;
        double profit = 0;
    };

    struct Funds {
        double preBalance = 0;
        double available = 0;
        double margin = 0;
        double commission = 0;
        double closeProfit = 0;
        double positionProfit = 0;
    };

    // What an action changed: the orders to report, the trades made.
    struct Events {
        std::vector<Order> orders;
        std::vector<Trade> trades;
    };

    explicit MatchingEngine(Settings settings);

    // The last price of a contract; orders need one before they can fill.
    Events setPrice(const std::string& instrument, double price);
    std::optional<double> price(const std::string& instrument) const;

    Events place(Order order, std::int64_t now);
    // A close may not ask for more than the position holds beyond the closes already waiting.
    bool closesTooMuch(const Order& order) const;
    // Nothing when the order is unknown or no longer open.
    std::optional<Order> cancel(const std::string& orderId);

    // Money in (positive) or out of the account.
    void transfer(double amount) { settings_.balance += amount; }

    std::vector<Order> orders() const;
    std::vector<Trade> trades() const { return trades_; }
    std::vector<Position> positions() const;
    Funds funds() const;
    int multiplier() const { return settings_.multiplier; }

  private:
    void fill(Order& order, double price, Events& events);
    void book(const Order& order, int volume, double price, Trade& trade);

    Settings settings_;
    std::map<std::string, double> prices_;
    std::vector<Order> orders_;
    std::vector<Trade> trades_;
    // Key: instrument + "_0" long / "_1" short.
    std::map<std::string, Position> positions_;
    double commission_ = 0;
    double closeProfit_ = 0;
    int nextSys_ = 1;
    int nextTrade_ = 1;
    std::int64_t now_ = 0;
};

}  // namespace quillon::sandbox
