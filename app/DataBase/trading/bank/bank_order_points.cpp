/*
 * Turns stored bank trades into chart marker records and passes a chart's requests for more trades
 * on to the order-point queue. A trade from BusinessHistory goes through bankTradeRecord, which
 * fixes its bar time, side and card texts. Charts pull records by contract or match number, while
 * the trade stores push match numbers that are looked up again and posted as one update. No record
 * is kept here, so each call builds its records from what the stores hold at that moment.
 */
#include "app/DataBase/trading/bank/bank_order_points.h"

#include <QDateTime>
#include <QTimeZone>
#include <memory>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/trading/bank/business_cache.h"
#include "app/DataBase/trading/bank/business_history.h"
#include "app/DataBase/trading/business_manager.h"
#include "app/DataBase/trading/futures/transaction_def.h"
#include "app/DataBase/trading/trade_card.h"
#include "app/NetModule/events/kline_order_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

// A fixed offset with no daylight saving, so a bank clock time maps to exactly one instant.
constexpr int kChinaOffsetSeconds = 8 * 3600;

// "14.30.05" becomes "14:30:05", the form that displayed() can parse; other characters stay as
// they are.
std::string withColons(std::string text) {
    for (char& c : text)
        if (c == '.') c = ':';
    return text;
}

// The bank writes China time; the card shows it in the display time zone, the date in the form
// the bank wrote it. A text in no known form shows as it came.
std::string displayed(const std::string& day, const std::string& time) {
    // The fallback for both failures below: if either the day or the clock does not parse, the two
    // texts are joined unconverted.
    const std::string asCame = day + " " + time;
    const QString dayText = QString::fromStdString(day);
    QString form = QStringLiteral("yyyyMMdd");
    QDate date = QDate::fromString(dayText, form);
    // The form that matched is kept, because it also writes the result: a day that came with
    // dashes goes out with dashes.
    if (!date.isValid()) {
        form = QStringLiteral("yyyy-MM-dd");
        date = QDate::fromString(dayText, form);
    }
    const QTime clock = QTime::fromString(QString::fromStdString(time), "HH:mm:ss");
    if (!date.isValid() || !clock.isValid()) return asCame;
    // The date is converted together with the clock, as the zone change can move the day: with a
    // display zone one hour ahead of China, "20240305" and "23:30:00" show as "20240306 00:30:00".
    const QDateTime shown = calendarDisplayTime(
        QDateTime(date, clock, QTimeZone(kChinaOffsetSeconds)).toSecsSinceEpoch());
    return shown.toString(form + " HH:mm:ss").toStdString();
}

}  // namespace

// Direction 1 is a buy and 2 a sell; another direction gives the "other state" text before the
// position flag is looked at. Direction 2 with flag 1 gives bType_2_1, and a flag other than 0, 1
// or 9 also falls back to "other state".
std::string bankTradeTypeShow(const BHistoryData& trade) {
    const bool buy = trade.iDirection == 1;
    const S s;
    const QString text = [&] {
        if (!buy && trade.iDirection != 2) return Own().bankOtherState();
        switch (trade.iPositionFlag) {
            case 0:
                return buy ? s.bType_1_0() : s.bType_2_0();
            case 1:
                return buy ? s.bType_1_1() : s.bType_2_1();
            case 9:
                return buy ? s.bType_1_9() : Own().bankSellStock();
            default:
                return Own().bankOtherState();
        }
    }();
    return text.toStdString();
}

KLineOrderRecordPtr bankTradeRecord(const BHistoryData& trade) {
    auto record = std::make_shared<KLineOrderRecord>();
    record->type = KLineOrderType::Icbc;
    record->id = trade.strMatchNo;
    record->code = trade.contract_id;
    // A trade without an order date stands at its match time.
    const std::int64_t ordered = trade.timeStampByInser / 1000;
    // The stores keep milliseconds and the record takes seconds, so 1700000000123 becomes
    // 1700000000.
    record->time = ordered != 0 ? ordered : trade.timeStamp / 1000;
    record->buy = trade.iDirection == 1;
    const std::string time = withColons(trade.strMatchTime);
    // The card texts are positional, so their order must stay as tradeCard expects it. iAmount
    // counts hundredths: 12345 is passed on as 123.45.
    record->card = tradeCard(
        {trade.contract_id, bankTradeTypeShow(trade), std::to_string(trade.iMatchHand),
         TransactionDef::getDoubleString2(static_cast<double>(trade.iAmount) * 0.01, true),
         displayed(trade.strMatchDate, time), displayed(trade.strOrderDate, time)},
        record->buy);
    return record;
}

bool BankOrderPointFeed::trades(const StockInfo& stock) const {
    return stock.isIcbcTrade();
}

// The records come grouped by store, not sorted by time, and the list is empty when no trade has
// the contract's code.
std::vector<KLineOrderRecordPtr> BankOrderPointFeed::getStockOrder(const StockInfo& stock) const {
    // Both stores: a spot trade of the contract must not hide its deferred ones after a reload.
    std::vector<KLineOrderRecordPtr> records;
    for (const BusinessHistory* store :
         {&BusinessHistory::GetInstance(), &BusinessHistory::GetDInstance()})
        for (const auto& [matchNo, trade] : store->mapAllHistory)
            if (trade.contract_id == stock.strCode) records.push_back(bankTradeRecord(trade));
    return records;
}

// The stores are searched in turn and the first hit wins; a number in neither gives a null record,
// which the caller must expect.
KLineOrderRecordPtr BankOrderPointFeed::current(const std::string& matchNo) const {
    for (const BusinessHistory* store :
         {&BusinessHistory::GetInstance(), &BusinessHistory::GetDInstance()})
        if (const auto it = store->mapAllHistory.find(matchNo); it != store->mapAllHistory.end())
            return bankTradeRecord(it->second);
    return nullptr;
}

// Begin and end are seconds since 1970; BusinessCache widens them to whole China days before
// anything is asked.
void BankOrderPointFeed::addOrderPointMsg(const StockInfo& stock, std::int64_t begin,
                                          std::int64_t end) {
    // Only a usable, logged-in account with a trade number has points to ask for.
    if (!BusinessManager::GetInstance().isBusinessTrade(stock)) return;
    BusinessCache::GetInstance().addOrderPointMsg(stock.strCode, begin, end);
}

// Needs no account check, unlike adding: queued spans can be dropped even after the account
// stopped trading.
void BankOrderPointFeed::hideOrderPointMsgByCode(const std::string& strCode) {
    BusinessCache::GetInstance().hideOrderPointMsgByCode(strCode);
}

// The store must already hold the trades when this runs, since only their numbers arrive. A number
// that findTrade does not know is skipped, and the update is posted even if its list ends up
// empty.
void BankOrderPointFeed::onUpdateKlineOrder(int storeTag, const std::vector<std::string>& matchNos,
                                            bool /*isArr*/) {
    KLineOrderUpdate update;
    update.tag = KLineOrderType::Icbc;
    for (const std::string& matchNo : matchNos)
        if (const BHistoryData* trade = BusinessHistory::findTrade(storeTag, matchNo))
            update.data.push_back(bankTradeRecord(*trade));
    post(topics::kUpdateKlineOrder, update);
}

}  // namespace quillon
