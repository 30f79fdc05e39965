/*
 * Turns simulated orders into the records behind chart markers, each with a card of labelled text
 * rows. SimulatedOrderFeed asks SimulatedManager for the orders of one instrument or for a single
 * order by id, and both routes end in simulatedOrderRecord, so a marker and its looked-up card are
 * built alike. Most card texts are taken by position from the row the order table already shows,
 * while times and profit are formatted by the helpers here.
 */
#include "app/DataBase/trading/simulated/simulated_order_points.h"

#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <memory>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/trading/futures/transaction_def.h"
#include "app/DataBase/trading/simulated/simulated_manager.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

// Half-width of the dead band around zero: 0.0000005 counts as no profit, 0.01 as a gain.
constexpr double kBand = 0.000001;
using Tone = KLineOrderCardRow::Tone;

// A position past the end gives an empty text, so a short table row still yields a full card with
// blank values.
std::string shown(const OrderRecordData& r, std::size_t at) {
    return at < r.arrShowData.size() ? r.arrShowData[at] : std::string();
}

// The tables write times with "/"; the cards with "-".
std::string dashed(std::string text) {
    for (char& c : text)
        if (c == '/') c = '-';
    return text;
}

// A moment of the record in the display time zone; one the table shows as none (zeros or
// dashes) keeps the table's text.
std::string cardTime(std::int64_t ms, const std::string& tableText) {
    // Midnight of 1 January 1990 at UTC+8, 631123200000 ms since the epoch; a moment at or before
    // it counts as no time.
    const QDateTime floor(QDate(1990, 1, 1), QTime(0, 0), QTimeZone(8 * 3600));
    if (ms < 1 || ms <= floor.toMSecsSinceEpoch()) return dashed(tableText);
    return calendarDisplayTime(ms / 1000).toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

// The tone follows the text's first character, so it agrees with the sign shown: "-3.50" falls,
// while "+3.50", "0" and an empty text rise.
Tone profitTone(const std::string& text) {
    return !text.empty() && text.front() == '-' ? Tone::Fall : Tone::Rise;
}

// A closed order keeps the profit text it was reported with.
std::string closedProfitShow(const std::string& text) {
    double profit = 0;
    try {
        // std::stod throws on an empty or non-numeric text, which then shows as "0".
        profit = std::stod(text);
    } catch (...) {
        return "0";
    }
    // "12.5" becomes "+12.5" with its digits untouched, while a loss is formatted again from the
    // parsed number.
    if (profit > kBand) return "+" + text;
    if (profit >= -kBand) return "0";
    return TransactionDef::getDoubleString2(profit, true);
}

}  // namespace

std::string simulatedProfitShow(double profit) {
    // NaN needs its own test, because comparisons with it are false and it would slip past the
    // band into the formatter.
    if (std::isnan(profit) || (profit >= -kBand && profit <= kBand)) return "0";
    const std::string text = TransactionDef::getDoubleString2(profit, true);
    return profit > 0 ? "+" + text : text;
}

KLineOrderRecordPtr simulatedOrderRecord(const ItemOrderData& order) {
    const OrderRecordData& r = order.Data;
    auto record = std::make_shared<KLineOrderRecord>();
    record->type = KLineOrderType::Demo;
    // The two fallbacks run in opposite directions: the order's own id wins over the record's, but
    // the record's code wins over the order's key.
    record->id = order.strID.empty() ? r.strOrderID : order.strID;
    record->code = r.stockCode.empty() ? order.strCodeKey : r.stockCode;
    // Whole seconds, so 1700000000123 ms becomes 1700000000; cardTime below still takes the
    // milliseconds.
    record->time = r.iOrderTime / 1000;
    record->buy = r.bLong;
    record->closed = r.isClosed();
    // A closed order shows the profit it made and its close; an open one what it would make.
    const std::string profit =
        record->closed ? closedProfitShow(shown(r, 10)) : simulatedProfitShow(r.fProfitLoss);
    const S s;
    const auto label = [](const QString& text) { return text.toStdString(); };
    // The numbers given to shown are column positions in arrShowData, so a change to the table's
    // column order must be repeated here. Open and closed orders share these five rows and differ
    // in the label and source of the profit.
    record->card = {
        {label(s.BusinessInfoTitle_1_1()), shown(r, 3), Tone::Normal},
        {label(s.Quantity()), shown(r, 5), Tone::Normal},
        {label(record->closed ? s.recordTitle_1_10() : s.recordTitle_2_3()), profit,
         profitTone(profit)},
        {label(s.recordTitle_1_4()), cardTime(r.iOrderTime, shown(r, 4)), Tone::Normal},
        {label(s.recordTitle_2_9()), shown(r, 6), Tone::Normal},
    };
    // A closed order's card grows from five rows to seven.
    if (record->closed) {
        record->card.push_back(
            {label(s.recordTitle_1_8()), cardTime(r.iCloseTime, shown(r, 8)), Tone::Normal});
        record->card.push_back({label(s.recordTitle_1_9()), shown(r, 9), Tone::Normal});
    }
    return record;
}

std::vector<KLineOrderRecordPtr> simulatedOrderRecords(const std::vector<ItemOrderData*>& orders) {
    std::vector<KLineOrderRecordPtr> records;
    records.reserve(orders.size());
    // Null entries are skipped, so the result can be shorter than the input; the order of the rest
    // is kept.
    for (const ItemOrderData* order : orders)
        if (order) records.push_back(simulatedOrderRecord(*order));
    return records;
}

std::vector<KLineOrderRecordPtr> SimulatedOrderFeed::getStockOrder(const StockInfo& stock) const {
    std::vector<ItemOrderData*> orders;
    SimulatedManager::GetInstance().getStockOrder(stock.strCodeMarket, orders);
    return simulatedOrderRecords(orders);
}

KLineOrderRecordPtr SimulatedOrderFeed::current(const std::string& id) const {
    const SimulatedManager& manager = SimulatedManager::GetInstance();
    // A cancelled or refused order never traded: its marker lists nothing, not a live order.
    const auto listed = [](const ItemOrderData& order) {
        return !SimulatedManager::checkOrderStatus(order.Data.iStatus,
                                                   OrderStatus::OrderStatus_Canceled) &&
               !SimulatedManager::checkOrderStatus(order.Data.iStatus,
                                                   OrderStatus::OrderStatus_Rejected);
    };
    // An order found here settles the answer: if it is cancelled or rejected the result is null
    // and the history is not searched.
    if (const ItemOrderData* order = manager.findOrder(id))
        return listed(*order) ? simulatedOrderRecord(*order) : nullptr;
    const auto at = manager.historyOrderPointAt.find(id);
    if (at == manager.historyOrderPointAt.end()) return nullptr;
    // The map holds positions in arrHistoryOrderPoint, so the two must change together. The entry
    // found can itself be null, hence the test before listed reads it.
    const auto& order = manager.arrHistoryOrderPoint[at->second].second;
    return order && listed(*order) ? simulatedOrderRecord(*order) : nullptr;
}

}  // namespace quillon
