/*
 * Keeps the futures account's order points by order id and turns them into chart markers, while a
 * timed queue fetches the spans the charts ask for. A chart's request comes in through the feed,
 * is merged with the spans waiting for the same instrument, and leaves on a later timer tick
 * through the requests port. Replies and pushed points go the other way: they are stored first,
 * then posted as marker records. The statistics queries share the port and the account ids but
 * bypass the queue and its login check. Clearing drops points, queue and timer together.
 */
#include "app/DataBase/trading/futures/futures_order_points.h"

#include <fmt/format.h>
#include <QDateTime>
#include <algorithm>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/trade_card.h"
#include "app/NetModule/events/kline_order_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/log_utils.h"
#include "app/generated/l10n.h"
#include "engine/core/bound.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

std::string displayTime(std::uint64_t seconds) {
    return calendarDisplayTime(static_cast<std::int64_t>(seconds))
        .toString("yyyy-MM-dd HH:mm:ss")
        .toStdString();
}

// Whole values keep ".0"; others their shortest exact form.
std::string amountText(double amount) {
    // The search covers exponents and the letter n as well as the point, so 1200 becomes "1200.0",
    // while 0.5, 1e+20, inf and nan stay as they are.
    std::string text = fmt::format("{}", amount);
    if (text.find_first_of(".eEn") == std::string::npos) text += ".0";
    return text;
}

// Looked up for each send rather than kept; the senders test the result for null and then send
// nothing.
FuturesStatisticsRequests* requests() {
    return engine::PortRegistry::current().require<FuturesStatisticsRequests>();
}

bool loggedIn() {
    return FuturesManager::GetInstance().futuresLoginStatus == FuturesLoginStatus::FAccountOLogIn;
}

}  // namespace

// Only offset flag '0' counts as opening; every other flag value takes the second text of its
// direction.
std::string FOrderPointData::getOrderTypeShow() const {
    const bool open = data.OffsetFlag == '0';
    const S s;
    if (isLong()) return (open ? s.bType_1_0() : s.bType_1_1()).toStdString();
    return (open ? s.bType_2_0() : s.bType_2_1()).toStdString();
}

std::string FOrderPointData::getTimeShow() const {
    return displayTime(data.InsertTime);
}

std::string FOrderPointData::getTradeTimeShow() const {
    return displayTime(data.TradeTime);
}

// Builds a new record on each call, so a marker reflects the point as it was at that moment. The
// marker sits at the insert time, while its card shows the trade time as well. The id is the map
// key, which lets the feed find the point again from a marker.
KLineOrderRecordPtr FOrderPointData::toRecord() const {
    auto record = std::make_shared<KLineOrderRecord>();
    record->type = KLineOrderType::Futu;
    record->id = key;
    record->code = data.InstrumentID;
    record->time = static_cast<std::int64_t>(data.InsertTime);
    record->buy = isLong();
    record->card =
        tradeCard({data.InstrumentID, getOrderTypeShow(), std::to_string(data.TradeVolume),
                   amountText(data.TradeAmount), getTradeTimeShow(), getTimeShow()},
                  isLong());
    return record;
}

// Reversed bounds are swapped first. With 0-10 and 20-30 waiting, adding 8-22 widens them to 0-22
// and 8-30, and the folding loop then leaves the single span 0-30.
void addTimerInterval(std::vector<TimerInterval>& list, std::int64_t start, std::int64_t end) {
    if (end < start) std::swap(start, end);
    bool taken = false;
    // No early exit here: the new span may bridge several windows, and each of them has to grow
    // for the folding below to join them.
    for (TimerInterval& window : list)
        if (window.resetTimerInterval(start, end)) taken = true;
    if (!taken) list.push_back({start, end});
    // Windows that grew may now overlap or touch each other: fold them together.
    for (std::size_t i = 0; i < list.size();) {
        bool absorbed = false;
        for (std::size_t j = 0; j < list.size(); ++j) {
            if (j == i || !list[j].resetTimerInterval(list[i].iStart, list[i].iEnd)) continue;
            // Window j now covers window i, so i goes. The index stays put because the next window
            // has moved into its place, and the inner scan must stop since its positions have
            // shifted.
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            absorbed = true;
            break;
        }
        if (!absorbed) ++i;
    }
}

FuturesOrderPoints::FuturesOrderPoints() = default;
FuturesOrderPoints::~FuturesOrderPoints() = default;

// A repeated order id replaces the earlier point with a new object instead of editing it, so
// anyone still holding the old pointer keeps an unchanged point.
std::shared_ptr<const FOrderPointData> FuturesOrderPoints::store(const RspOrderInsert& row) {
    auto point = std::make_shared<FOrderPointData>();
    point->key = row.OrderID;
    point->data = row;
    orderPointMap[row.OrderID] = point;
    return point;
}

void FuturesOrderPoints::announce(std::vector<std::shared_ptr<const FOrderPointData>> changed) {
    KLineOrderUpdate update;
    update.tag = KLineOrderType::Futu;
    for (const auto& point : changed)
        update.data.push_back(point->toRecord());
    post(topics::kUpdateKlineOrder, update);
}

void FuturesOrderPoints::onQryHisOrderInsert(const RspHisOrderInsert& page) {
    if (page.rows.empty()) return;
    std::vector<std::shared_ptr<const FOrderPointData>> changed;
    // The order id is the map key, so a row without one is left out of both the store and the
    // announcement.
    for (const RspOrderInsert& row : page.rows)
        if (!row.OrderID.empty()) changed.push_back(store(row));
    announce(std::move(changed));
}

void FuturesOrderPoints::onQryHisOrderInsert2(const RspOrderInsert& point) {
    if (point.OrderID.empty()) return;
    // Only the pushed point: the charts already hold the earlier ones.
    announce({store(point)});
}

// Scans the whole map, so the cost grows with all stored points and not just this instrument's.
// Ids sort as text: "10" comes before "9".
std::vector<std::shared_ptr<const FOrderPointData>> FuturesOrderPoints::getStockOrder(
    const std::string& instrumentId) const {
    std::vector<std::shared_ptr<const FOrderPointData>> list;
    for (const auto& [id, point] : orderPointMap)
        if (point->data.InstrumentID == instrumentId) list.push_back(point);
    return list;
}

void FuturesOrderPoints::addOrderPointMsg(const std::string& instrumentId, std::int64_t start,
                                          std::int64_t end) {
    if (!SettingData::GetInstance().showTradePoint.get()) return;
    // The timer starts with the first accepted request and keeps ticking on an empty queue until
    // the session is cleared. This object owns it, so the captured pointer does not outlive its
    // target.
    if (!orderPointTimer_) {
        orderPointTimer_ = std::make_unique<engine::Timer>();
        QObject::connect(orderPointTimer_.get(), &QTimer::timeout,
                         [this] { refreshOrderPointMsg(); });
        orderPointTimer_->start(kTickMs);
    }
    auto it = std::find_if(orderPointMsgs_.begin(), orderPointMsgs_.end(),
                           [&](const auto& entry) { return entry.first == instrumentId; });
    if (it == orderPointMsgs_.end()) {
        orderPointMsgs_.push_back({instrumentId, {{start, end}}});
        return;
    }
    addTimerInterval(it->second, start, end);
}

void FuturesOrderPoints::refreshOrderPointMsg() {
    // A request before the login would be answered with nothing: the spans wait.
    if (orderPointMsgs_.empty() || !loggedIn()) return;
    auto& [code, windows] = orderPointMsgs_.front();
    // The span and the code are copied before the erasures, because both references point into the
    // queue and would dangle afterwards.
    const TimerInterval window = windows.front();
    const std::string instrument = code;
    windows.erase(windows.begin());
    // An instrument leaves with its last span, so a queued entry always has a front span to read.
    // Two spans of one instrument followed by one of another take three ticks, about six seconds.
    if (windows.empty()) orderPointMsgs_.erase(orderPointMsgs_.begin());
    sendQryHisOrderInsert(instrument, window.iStart, window.iEnd);
}

// Withdraws only spans still waiting; points already stored stay, and a request already sent is
// not recalled.
void FuturesOrderPoints::hideOrderPointMsgByCode(const std::string& instrumentId) {
    std::erase_if(orderPointMsgs_, [&](const auto& entry) { return entry.first == instrumentId; });
}

bool FuturesOrderPoints::timerRunning() const {
    return orderPointTimer_ && orderPointTimer_->isActive();
}

void FuturesOrderPoints::sendQryHisOrderInsert(const std::string& instrumentId, std::int64_t start,
                                               std::int64_t end) {
    QryHisOrderInsert r;
    r.BrokerID = FuturesManager::GetInstance().brokerID;
    r.InvestorID = FuturesManager::GetInstance().investorID;
    r.InstrumentID = instrumentId;
    r.StartTime = start;
    r.EndTime = end;
    if (auto* out = requests()) out->send(r);
}

void FuturesOrderPoints::sendQryTradePreference() {
    QryTradePreference r;
    r.BrokerID = FuturesManager::GetInstance().brokerID;
    r.InvestorID = FuturesManager::GetInstance().investorID;
    if (auto* out = requests()) out->send(r);
}

void FuturesOrderPoints::sendQryRiskAnalysis() {
    QryRiskAnalysis r;
    r.BrokerID = FuturesManager::GetInstance().brokerID;
    r.InvestorID = FuturesManager::GetInstance().investorID;
    if (auto* out = requests()) out->send(r);
}

// The spans in seconds are 2,678,400 for 31 days, 6,048,000 for ten weeks and 33,696,000 for
// thirteen 30-day months. Any kind other than 0 and 1 gets the longest.
std::int64_t FuturesOrderPoints::getHisTradeAmountNum(int kind) {
    if (kind == 0) return 31 * 86400;
    if (kind == 1) return 10 * 7 * 86400;
    return 13 * 30 * 86400;
}

void FuturesOrderPoints::sendQryHisTradeAmount(int kind) {
    QryHisTradeAmount r;
    r.BrokerID = FuturesManager::GetInstance().brokerID;
    r.InvestorID = FuturesManager::GetInstance().investorID;
    // The kind travels as one digit character, 2 as '2'; the clamp keeps the result between '0'
    // and '9'.
    r.PeriodKind = static_cast<char>('0' + std::clamp(kind, 0, 9));
    const std::int64_t end = FuturesContracts::getUtcTimeByYMD();
    r.EndTime = static_cast<std::uint64_t>(end);
    r.StartTime = static_cast<std::uint64_t>(end - getHisTradeAmountNum(kind));
    if (auto* out = requests()) out->send(r);
}

// Destroying the timer stops the ticks, and the next accepted request creates a new one. Nothing
// is posted to the charts from here.
void FuturesOrderPoints::clear() {
    orderPointMap.clear();
    orderPointMsgs_.clear();
    orderPointTimer_.reset();
}

bool FuturesOrderPointFeed::trades(const StockInfo& stock) const {
    return stock.isCnFuture;
}

std::vector<KLineOrderRecordPtr> FuturesOrderPointFeed::getStockOrder(
    const StockInfo& stock) const {
    std::vector<KLineOrderRecordPtr> records;
    for (const auto& point : FuturesOrderPoints::GetInstance().getStockOrder(stock.strCode))
        records.push_back(point->toRecord());
    return records;
}

// Gives null for an id that is not stored, which includes every id after a clear.
KLineOrderRecordPtr FuturesOrderPointFeed::current(const std::string& orderId) const {
    const auto& points = FuturesOrderPoints::GetInstance().points();
    const auto it = points.find(orderId);
    return it == points.end() ? nullptr : it->second->toRecord();
}

void FuturesOrderPointFeed::addOrderPointMsg(const StockInfo& stock, std::int64_t begin,
                                             std::int64_t end) {
    FuturesOrderPoints::GetInstance().addOrderPointMsg(stock.strCode, begin, end);
}

void FuturesOrderPointFeed::hideOrderPointMsgByCode(const std::string& strCode) {
    FuturesOrderPoints::GetInstance().hideOrderPointMsgByCode(strCode);
}

}  // namespace quillon
