#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/kline/kline_order_records.h"
#include "app/DataBase/trading/futures/transaction_def.h"
#include "app/DataBase/trading/futures_records.h"
#include "engine/core/singleton.h"

namespace quillon {

namespace engine {
class Timer;
}

struct HisTradeAmount;
struct QryHisOrderInsert;
struct QryHisTradeAmount;
struct QryRiskAnalysis;
struct QryTradePreference;
struct RiskAnalysis;
struct TradePreference;

// The order-point and account-statistics queries on the futures channel (3057, 3061 to 3063).
// The window's composition root installs it.
class FuturesStatisticsRequests {
  public:
    static constexpr const char* kPortName = "FuturesStatisticsRequests";
    virtual ~FuturesStatisticsRequests() = default;
    virtual void send(const QryHisOrderInsert& r) = 0;
    virtual void send(const QryTradePreference& r) = 0;
    virtual void send(const QryRiskAnalysis& r) = 0;
    virtual void send(const QryHisTradeAmount& r) = 0;
};

// One futures order point: the gateway's record, kept under its order id, and the same as the
// chart markers read it.
struct FOrderPointData {
    std::string key;
    RspOrderInsert data;

    bool isLong() const { return data.Direction == '0'; }
    std::string getOrderTypeShow() const;
    // "yyyy-MM-dd HH:mm:ss" in the display time zone, whatever the machine's zone.
    std::string getTimeShow() const;
    std::string getTradeTimeShow() const;
    KLineOrderRecordPtr toRecord() const;
};

// A span of seconds offered to a list of pending spans: merged into the spans it overlaps or
// touches, so that no two spans of the list overlap or touch afterwards.
void addTimerInterval(std::vector<TimerInterval>& list, std::int64_t start, std::int64_t end);

// The futures account's order points for the charts, and the queue of their requests: each
// chart asks for the span of its bars; spans of one instrument merge, and one request leaves
// per 2-second tick.
class FuturesOrderPoints : public engine::Singleton<FuturesOrderPoints> {
  public:
    static constexpr int kTickMs = 2000;

    FuturesOrderPoints();
    ~FuturesOrderPoints();

    // 3057: a page of points. Announces the page's points.
    void onQryHisOrderInsert(const RspHisOrderInsert& page);
    // 3517: a new point. Announces that point alone.
    void onQryHisOrderInsert2(const RspOrderInsert& point);
    // The points of one instrument, in order-id order.
    std::vector<std::shared_ptr<const FOrderPointData>> getStockOrder(
        const std::string& instrumentId) const;
    const std::map<std::string, std::shared_ptr<const FOrderPointData>>& points() const {
        return orderPointMap;
    }

    // The request queue. Nothing unless the setting "showTradePoint" is on.
    void addOrderPointMsg(const std::string& instrumentId, std::int64_t start, std::int64_t end);
    // One tick: sends the first pending span of the first instrument; waits while the account
    // is not logged in.
    void refreshOrderPointMsg();
    void hideOrderPointMsgByCode(const std::string& instrumentId);
    const std::vector<std::pair<std::string, std::vector<TimerInterval>>>& orderPointMsgs() const {
        return orderPointMsgs_;
    }
    bool timerRunning() const;

    void sendQryHisOrderInsert(const std::string& instrumentId, std::int64_t start,
                               std::int64_t end);
    void sendQryTradePreference();
    void sendQryRiskAnalysis();
    // Kind 0 day, 1 week, 2 month: asks up to today's local midnight.
    void sendQryHisTradeAmount(int kind);
    static std::int64_t getHisTradeAmountNum(int kind);

    // The session's clearing.
    void clear();

  private:
    std::map<std::string, std::shared_ptr<const FOrderPointData>> orderPointMap;
    // Instruments in the order they first asked.
    std::vector<std::pair<std::string, std::vector<TimerInterval>>> orderPointMsgs_;
    std::unique_ptr<engine::Timer> orderPointTimer_;

    std::shared_ptr<const FOrderPointData> store(const RspOrderInsert& row);
    void announce(std::vector<std::shared_ptr<const FOrderPointData>> changed);
};

// The futures channel's feed of chart markers: instruments of the domestic futures exchanges.
class FuturesOrderPointFeed final : public KLineOrderFeed {
  public:
    bool trades(const StockInfo& stock) const override;
    std::vector<KLineOrderRecordPtr> getStockOrder(const StockInfo& stock) const override;
    KLineOrderRecordPtr current(const std::string& orderId) const override;
    void addOrderPointMsg(const StockInfo& stock, std::int64_t begin, std::int64_t end) override;
    void hideOrderPointMsgByCode(const std::string& strCode) override;
};

}  // namespace quillon
