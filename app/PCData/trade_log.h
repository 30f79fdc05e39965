#pragma once

#include <QDateTime>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/async/future.h"

namespace quillon {

// The fields of a futures order request (or parked order) that the trading log writes; named
// as in the request records, so those records pass through futuOrder as they are.
// The texts of an order's coded fields (direction, time condition, volume condition, offset,
// contingent condition), as the trade log writes them and the trading screens show them.
struct OrderFieldWords {
    using Table = std::vector<std::pair<std::string_view, std::string_view>>;
    static const Table& direction();
    static const Table& timeCondition();
    static const Table& volumeCondition();
    static const Table& offset();
    static const Table& contingentCondition();
};

struct TradeLogOrder {
    std::string InvestorID;
    std::string InstrumentID;
    std::string ExchangeID;
    std::string Direction;
    std::string OffsetFlag;
    double LimitPrice = 0.0;
    std::int64_t Volume = 0;
    std::string TimeCondition;
    std::string VolumeCondition;
    std::string ContingentCondition;
    double StopPrice = 0.0;
};

// Who the previous trading log is filed under at the collector: the signed-in user, whom the
// account records above this library know. Without it the log goes without a user id.
class TradeLogUser {
  public:
    static constexpr const char* kPortName = "TradeLogUser";
    virtual ~TradeLogUser() = default;
    virtual std::string strUserID() = 0;
};

// The trading log of this run: "trade/<platform>_tradeLog_<yyyy-MM-dd_HH-mm-ss>.txt" below the
// writable directory, one line per call, opened by the first login of the window that logs in
// (the main window). At that moment the previous run's log is zipped and uploaded; "lastLog"
// moves on to this run's log only once the previous one has been delivered. The upload goes
// through the window's HTTP port, else through libcurl.
class TradeLog {
  public:
    static void Init();

    // Dropped until Init has opened the file.
    static void write(std::string_view text);
    static void showMsg(std::string_view text);
    static void showErr(std::string_view text);

    template <class Order>
    static void futuOrder(const Order& order) {
        write(orderLine("期货下单: ", toTradeLogOrder(order)));
    }
    template <class Order>
    static void futuParkedOrder(const Order& order) {
        write(orderLine("期货预埋下单: ", toTradeLogOrder(order)));
    }

    static std::string orderLine(std::string_view prefix, const TradeLogOrder& order);
    // "<platform word>_tradeLog_<yyyy-MM-dd_HH-mm-ss>.txt".
    static std::string fileName(const QDateTime& at);
    // A zip archive holding one entry of that name with the text; empty when it cannot be made.
    static std::vector<std::uint8_t> zipLog(const std::string& entryName, const std::string& text);

    // This run's file name; empty before Init.
    static std::string path();
    // The full path of this run's file; empty before Init.
    static std::string logFilePath();

    static void setClockForTesting(std::function<QDateTime()> clock);

  private:
    static std::string codeText(char code) { return code ? std::string(1, code) : std::string(); }
    static std::string codeText(const std::string& code) { return code; }

    template <class Order>
    static TradeLogOrder toTradeLogOrder(const Order& o) {
        if constexpr (std::is_same_v<Order, TradeLogOrder>) {
            return o;
        } else {
            return {o.InvestorID,
                    o.InstrumentID,
                    o.ExchangeID,
                    codeText(o.Direction),
                    codeText(o.OffsetFlag),
                    static_cast<double>(o.LimitPrice),
                    static_cast<std::int64_t>(o.Volume),
                    codeText(o.TimeCondition),
                    codeText(o.VolumeCondition),
                    codeText(o.ContingentCondition),
                    static_cast<double>(o.StopPrice)};
        }
    }
};

}  // namespace quillon
