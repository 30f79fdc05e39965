#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

class StockInfo;
namespace topics {
enum class AccountEnd : std::uint8_t;
}

// The channel a chart order marker comes from: simulated orders, bank precious-metal trades,
// futures order points.
enum class KLineOrderType { Demo, Icbc, Futu };

// "KLineOrderType." and the value's name.
std::string_view toString(KLineOrderType type);
// Whether an account's end takes a channel's orders: the futures end the futures ones, the
// simulated end the simulated ones, the user's end every one (the bank account goes with the
// user).
bool endedWith(KLineOrderType type, topics::AccountEnd end);

// One row of a marker's detail card: a label on the left, the value on the right.
struct KLineOrderCardRow {
    enum class Tone { Normal, Rise, Fall };
    std::string label;
    std::string value;
    Tone tone = Tone::Normal;
    bool operator==(const KLineOrderCardRow&) const = default;
};

// One order or trade as a chart marker shows it. Each channel's store builds these from its own
// records and keeps them; the markers hold them, never copies. `code` is what the chart's
// instrument is matched against: the plain code for the bank and futures channels, the code
// key ("code.market") for the simulated channel.
struct KLineOrderRecord {
    KLineOrderType type = KLineOrderType::Futu;
    // Unique within its channel: order id, match number.
    std::string id;
    std::string code;
    // When the order was placed, in seconds since 1970.
    std::int64_t time = 0;
    bool buy = true;
    // A closed simulated order has the taller card.
    bool closed = false;
    std::vector<KLineOrderCardRow> card;
};

using KLineOrderRecordPtr = std::shared_ptr<const KLineOrderRecord>;

// What "onUpdateKlineOrder" carries: records a channel added (or changed), or with `isDel` the
// simulated order `id` to take off the charts.
struct KLineOrderUpdate {
    KLineOrderType tag = KLineOrderType::Futu;
    bool isDel = false;
    std::string id;
    std::vector<KLineOrderRecordPtr> data;
};

// What "onShowOrderPointPanel" carries: the order list of one marker group, taken when it was
// picked, where the pointer was (window coordinates) and what closing the list does.
struct KLineOrderPanelRequest {
    KLineOrderType drawingType = KLineOrderType::Demo;
    bool bDemo = true;
    int iNumber = 0;
    std::int64_t iOrderTimeValue = 0;
    std::vector<KLineOrderRecordPtr> orderList;
    // The cards' heights and their dividers.
    double fContentHeight = 0;
    double posX = 0;
    double posY = 0;
    // The chart's view is a cell of the horizontal layout.
    bool horizonal = false;
    // Clears the markers' selection; safe after the chart went.
    std::function<void()> onClosed;
};

// A card's height: a closed simulated order 164, an open one 124, a bank or futures one 144.
inline double cardHeight(const KLineOrderRecord& record) {
    if (record.type == KLineOrderType::Demo) return record.closed ? 164 : 124;
    return 144;
}

// The cards of a list and their dividers.
inline double orderListHeight(const std::vector<KLineOrderRecordPtr>& records) {
    double height = 0;
    for (const KLineOrderRecordPtr& record : records)
        height += cardHeight(*record) + 1;
    return height;
}

// One channel's store as the charts ask it: the records of an instrument. The channels register
// theirs with the window's KLineOrderFeeds.
class KLineOrderFeed {
  public:
    virtual ~KLineOrderFeed() = default;
    // Whether this channel trades the instrument at all.
    virtual bool trades(const StockInfo& stock) const = 0;
    virtual std::vector<KLineOrderRecordPtr> getStockOrder(const StockInfo& stock) const = 0;
    // The record of that id as the store holds it now (a simulated order fills, closes and
    // moves in profit after its marker was added); null when the store holds it no more.
    virtual KLineOrderRecordPtr current(const std::string& id) const = 0;
    // Asks the channel's server for the records of the instrument in the span (seconds).
    virtual void addOrderPointMsg(const StockInfo& /*stock*/, std::int64_t /*begin*/,
                                  std::int64_t /*end*/) {}
    // The instrument's charts went: its pending requests are dropped.
    virtual void hideOrderPointMsgByCode(const std::string& /*strCode*/) {}
};

}  // namespace quillon
