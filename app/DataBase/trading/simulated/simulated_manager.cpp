#include "app/DataBase/trading/simulated/simulated_manager.h"

#include "app/DataBase/trading/trading_enums.h"

#include <fmt/format.h>
#include <QDateTime>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/price_decimals.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/kline/kline_order_records.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/futures/transaction_def.h"
#include "app/DataBase/trading/simulated/simulated_cache.h"
#include "app/DataBase/trading/simulated/simulated_order_points.h"
#include "app/DataBase/trading/simulated_records.h"
#include "app/DataBase/trading/transaction_manager.h"
#include "app/NetModule/events/kline_order_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/trade_log.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "engine/core/bound.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

constexpr int kChinaOffset = 8 * 3600;
constexpr double kEps = SimulatedManager::kEpsilon;

struct AccountKind {
    StockAccountType type;
    const char* suffix;
};
// The five practice accounts in the order an account text is matched.
constexpr AccountKind kAccountKinds[] = {
    {StockAccountType::StockAccountType_AccountTD, ".TD"},
    {StockAccountType::StockAccountType_SHSZ, ".SHSZ"},
    {StockAccountType::StockAccountType_CnFut, ".CnFut"},
    {StockAccountType::StockAccountType_FnFut, ".FnFut"},
    {StockAccountType::StockAccountType_FXSpot, ".FXSpot"},
};

// Status characters '0'..'7' and the text key each shows.
constexpr const char* kStatusKeys[] = {
    "OrderStatus_New",      "OrderStatus_Max",      "OrderStatus_Filled", "OrderStatus_Max",
    "OrderStatus_Canceled", "OrderStatus_Rejected", "OrderStatus_Closed", "OrderStatus_Max",
};

int statusChar(OrderStatus s) {
    return '0' + static_cast<int>(s);
}

SimulatedRequests* requests() {
    return engine::PortRegistry::current().find<SimulatedRequests>();
}

double roundTo2(double value) {
    return std::stod(fmt::format("{:.2f}", value));
}

bool isShSz(const StockInfo* stock) {
    return stock && stock->eAccountType == StockAccountType::StockAccountType_SHSZ;
}

std::string sideKey(int side, const StockInfo* stock) {
    if (side == 'B') return isShSz(stock) ? "stockTickBuy" : "long";
    return isShSz(stock) ? "stockTickSel" : "short";
}

// A moment in the display time zone, as the tables write it.
std::string tableTime(std::int64_t ms) {
    const std::int64_t seconds = ms >= 0 ? ms / 1000 : -((999 - ms) / 1000);
    return calendarDisplayTime(seconds).toString("yyyy/MM/dd HH:mm:ss").toStdString();
}

// History times: none reads zeros, a time before 1990 dashes.
std::string historyTime(std::int64_t ms) {
    if (ms < 1) return "0000/00/00 00:00:00";
    const QDateTime floor(QDate(1990, 1, 1), QTime(0, 0), QTimeZone(kChinaOffset));
    if (ms <= floor.toMSecsSinceEpoch()) return "-----";
    return tableTime(ms);
}

// The instrument of a report: the catalogue's; before the user data is complete a stand-in
// with the code and market.
StockInfo* reportStock(const std::string& key, const std::string& code, const std::string& market,
                       std::unique_ptr<StockInfo>& standIn) {
    if (StockInfo* stock = StockData::GetInstance().getStock(key)) return stock;
    if (UserData::GetInstance().dataFinish()) return nullptr;
    standIn = std::make_unique<StockInfo>(code, market);
    standIn->eAccountType = StockData::judgeAccounype(*standIn);
    return standIn.get();
}

}  // namespace

namespace simulated_text {

std::string timeText(std::int64_t ms) {
    return tableTime(ms);
}

std::string handsText(double hands) {
    if (hands != std::floor(hands)) return TransactionDef::getDoubleString2(hands, true);
    return fmt::format("{}", static_cast<std::int64_t>(hands));
}

std::string profitText(double profit, const char* format, std::int64_t decimals) {
    const double size = std::fabs(profit);
    if (size > kEps && size < 0.01)
        return TransactionDef::getDoubleString4(profit, format, decimals, true);
    return TransactionDef::getDoubleString2(profit, true);
}

}  // namespace simulated_text

SimulatedManager::SimulatedManager() {
    resetOrderLists();
    arrHands2Future["ICBCM"] = {{"Au(T+D)", 1000}, {"mAu(T+D)", 100}};
}

SimulatedManager::~SimulatedManager() = default;

void SimulatedManager::resetOrderLists() {
    arrOrderList.clear();
    for (int i = 0; i <= static_cast<int>(StockAccountType::StockAccountType_End); ++i)
        arrOrderList[static_cast<StockAccountType>(i)] = {};
}

// ---- Accounts and funds ----

void SimulatedManager::clearData() {
    refreshTimer.reset();
    resetOrderLists();
    arrPositionData.clear();
    positionOrder.clear();
    setCloseID.clear();
    arrOrderData.clear();
    orderOrder.clear();
    arrStockAccount.clear();
    arrHistoryOrderPoint.clear();
    historyOrderPointAt.clear();
    // Another user's history and settlement must not show after a change of user.
    arrHistoryData.clear();
    arrTDSettleData.clear();
    strHistoryAccount.clear();
    SimulatedCache::GetInstance().clearCache();
    pendingOrders.clear();
    pendingCancels.clear();
    TransactionManager::clearPositionCodeByType(DealType::Demo);
}

std::optional<std::string> SimulatedManager::getAccountStrByTag(StockAccountType type) {
    for (const AccountKind& kind : kAccountKinds)
        if (kind.type == type) return UserData::GetInstance().getStrUserID() + kind.suffix;
    return std::nullopt;
}

StockAccountType SimulatedManager::getAccountTypeByStr(const std::string& account) {
    const std::string user = UserData::GetInstance().getStrUserID();
    for (const AccountKind& kind : kAccountKinds)
        if (account == user + kind.suffix) return kind.type;
    return StockAccountType::StockAccountType_None;
}

void SimulatedManager::initStockAccount(const std::vector<std::string>& accounts) {
    for (const std::string& account : accounts) {
        const StockAccountType type = getAccountTypeByStr(account);
        if (type != StockAccountType::StockAccountType_None) arrStockAccount[type] = account;
    }
    if (!arrStockAccount.empty()) SimulatedCache::GetInstance().initCache();
}

void SimulatedManager::updateStockAccount(const SimApplyAccount& reply) {
    TradeLog::showMsg(fmt::format("模拟开户回报 {} {}", reply.iResult, reply.strAccount));
    if (reply.iResult != 0) {
        GlobalDialogs::ShowError(S().loginMsg401().toStdString());
        return;
    }
    if (reply.type < 0 || reply.type > static_cast<int>(StockAccountType::StockAccountType_End))
        return;
    const auto type = static_cast<StockAccountType>(reply.type);
    if (arrStockAccount.contains(type) || reply.strAccount.empty()) return;
    arrStockAccount[type] = reply.strAccount;
    GlobalDialogs::ShowInfo(Own().simAccountOpened().toStdString());
    post(topics::kUpdateTransaction);
}

void SimulatedManager::openAccount(StockAccountType type) {
    if (SimulatedRequests* r = requests())
        r->sendApplyAccount(static_cast<int>(type), UserData::GetInstance().getStrUserID());
}

std::string SimulatedManager::getSimDefaultCodeByType(StockAccountType type) {
    const auto firstOpen = [](const char* exchange) -> std::string {
        if (const MarketInfo* market = StockData::GetInstance().getMarketInfoByCode(exchange))
            for (const StockInfo* stock : market->vtStock)
                if (stock->isTradable && stock->eTradeState == TradeState::eTradeState_open)
                    return stock->strCodeMarket;
        return "USDCNH.NY$";
    };
    switch (type) {
        case StockAccountType::StockAccountType_AccountTD:
            return "Ag(T+D).ICBCM";
        case StockAccountType::StockAccountType_SHSZ:
            return "600519.SH";
        case StockAccountType::StockAccountType_CnFut:
            return firstOpen("SHF");
        case StockAccountType::StockAccountType_FnFut:
            return firstOpen("CMX");
        default:
            return "USDCNH.NY$";
    }
}

void SimulatedManager::updateTransactionData(const DataCallback& funds) {
    const StockAccountType type = getAccountTypeByStr(funds.strAccount);
    if (type != StockAccountType::StockAccountType_None)
        arrSimulateData[type] = {funds.fBalance, funds.fAvailable, funds.iLeverage, funds.fMargin,
                                 0};
    updateAllProfitLoss();
    // The cards show the new funds at once, before any quote.
    updateTradeData();
}

SimulatedUserData SimulatedManager::getSimulateData(StockAccountType type) const {
    const auto it = arrSimulateData.find(type);
    return it == arrSimulateData.end() ? SimulatedUserData{} : it->second;
}

std::string SimulatedManager::getShowTotalData(int index, StockAccountType type) const {
    if (SettingData::GetInstance().showTradeData.get()) return "* * * *";
    if (!judgeStockAccount(type)) return index == 4 ? "0" : "0.00";
    const SimulatedUserData data = getSimulateData(type);
    switch (index) {
        case 0:
            return (data.fFloatProfit > 0 ? "+" : "") + fmt::format("{:.2f}", data.fFloatProfit);
        case 2:
            return fmt::format("{:.2f}", data.fAvailable);
        case 3:
            return fmt::format("{:.2f}", data.fMargin);
        case 4:
            return fmt::format("{:.2f}", static_cast<double>(data.iLeverage));
        default:
            return "--";
    }
}

bool SimulatedManager::isRequestMoney(StockAccountType type) const {
    if (UserData::GetInstance().isVisitor()) return false;
    const double balance = getSimulateData(type).fBalance;
    switch (type) {
        case StockAccountType::StockAccountType_AccountTD:
        case StockAccountType::StockAccountType_SHSZ:
        case StockAccountType::StockAccountType_CnFut:
            return balance < 10000;
        case StockAccountType::StockAccountType_FnFut:
        case StockAccountType::StockAccountType_FXSpot:
            return balance < 1000;
        default:
            return false;
    }
}

bool SimulatedManager::checkOrderStatus(int status, OrderStatus value) {
    return status == statusChar(value);
}

void SimulatedManager::orderSent(const std::string& clientOrderId, const std::string& account) {
    if (!clientOrderId.empty()) pendingOrders.push_back({clientOrderId, account});
}

void SimulatedManager::cancelSent(const std::string& orderId) {
    if (!orderId.empty()) pendingCancels.insert(orderId);
}

std::vector<SimulatedManager::PendingPlacement>::iterator SimulatedManager::placementOf(
    const OrderCallback& order) {
    const auto own = std::find_if(pendingOrders.begin(), pendingOrders.end(), [&](const auto& p) {
        return !order.strClientOrderID.empty() && p.clientOrderId == order.strClientOrderID;
    });
    if (own != pendingOrders.end()) return own;
    // An order already known here is no answer to a placement still waiting.
    if (!order.strOrderID.empty() && findOrder(order.strOrderID)) return pendingOrders.end();
    std::string account = order.strAccount;
    if (account.empty())
        if (const StockInfo* stock =
                StockData::GetInstance().getStock(order.strCode + "." + order.strMarket))
            account = getAccountStrByTag(stock->eAccountType).value_or("");
    if (account.empty()) return pendingOrders.end();
    return std::find_if(pendingOrders.begin(), pendingOrders.end(),
                        [&](const auto& p) { return p.account == account; });
}

void SimulatedManager::settle(const OrderCallback& order) {
    if (const auto placed = placementOf(order); placed != pendingOrders.end())
        pendingOrders.erase(placed);
    pendingCancels.erase(order.strOrderID);
}

std::string SimulatedManager::judgeOrderStatus(const OrderCallback& order, bool placedHere) {
    const int status = order.iStatus;
    const std::string& orderId = order.strOrderID;
    if (status < '0' || status > '7') return "OrderStatus_Max";
    if (checkOrderStatus(status, OrderStatus::OrderStatus_New) && placedHere) {
        GlobalDialogs::ShowInfo(S().orderSuccess().toStdString());
    } else if (checkOrderStatus(status, OrderStatus::OrderStatus_Canceled) &&
               pendingCancels.erase(orderId)) {
        GlobalDialogs::ShowInfo(S().cancelSuccess().toStdString());
        KLineOrderUpdate gone;
        gone.tag = KLineOrderType::Demo;
        gone.isDel = true;
        gone.id = orderId;
        post(topics::kUpdateKlineOrder, gone);
    } else if (checkOrderStatus(status, OrderStatus::OrderStatus_Closed) &&
               setCloseID.contains(orderId)) {
        setCloseID.erase(orderId);
        GlobalDialogs::ShowInfo(S().orderClosed().toStdString());
    }
    return kStatusKeys[status - '0'];
}

std::string SimulatedManager::errorTip(int code) {
    // The codes the server names read from the text table; any other says its number.
    if (code >= 1 && !orderErrText(code).empty())
        return S().messageByName("orderError_" + std::to_string(code)).toStdString();
    return intl::formatText(Own().simUnknownError(), {code}).toStdString();
}

void SimulatedManager::updateRecordPosition() {
    post(topics::kUpdateOrder, 0);
}

void SimulatedManager::updateRecordOrder() {
    post(topics::kUpdateOrder, 2);
}

void SimulatedManager::updateTradeData() {
    post(topics::kUpdateOrderTotalData);
}

void SimulatedManager::updateSimulatedShow(bool seen) {
    if (!seen) {
        updateAllProfitLoss();
        updateTradeData();
    }
    updateRecordOrder();
}

nlohmann::ordered_json SimulatedManager::backupTradeData() const {
    nlohmann::ordered_json accounts = nlohmann::ordered_json::object();
    for (const auto& [type, account] : arrStockAccount)
        accounts[std::to_string(static_cast<int>(type))] = account;
    nlohmann::ordered_json hands = nlohmann::ordered_json::object();
    for (const auto& [market, codes] : arrHands2Future)
        for (const auto& [code, units] : codes)
            hands[market][code] = units;
    return {{"arrStockAccount", accounts}, {"arrHands2Future", hands}};
}

void SimulatedManager::initFloatData(const nlohmann::ordered_json& data) {
    if (!data.is_object()) return;
    if (const auto it = data.find("arrStockAccount"); it != data.end() && it->is_object()) {
        arrStockAccount.clear();
        for (const auto& [key, value] : it->items()) {
            int index = -1;
            try {
                index = std::stoi(key);
            } catch (...) {
            }
            if (index < 0 || index > static_cast<int>(StockAccountType::StockAccountType_End) ||
                !value.is_string() || value.get<std::string>().empty())
                continue;
            arrStockAccount[static_cast<StockAccountType>(index)] = value.get<std::string>();
        }
    }
    if (const auto it = data.find("arrHands2Future"); it != data.end() && it->is_object()) {
        for (const auto& [market, codes] : it->items()) {
            if (!codes.is_object()) continue;
            auto& table = arrHands2Future[market];
            table.clear();
            for (const auto& [code, units] : codes.items())
                if (units.is_number_integer()) table[code] = units.get<int>();
        }
    }
    TradeLog::showMsg(fmt::format("模拟账户交接 {}", arrStockAccount.size()));
    LogUtils::i(fmt::format("simulated accounts handed over: {}", arrStockAccount.size()));
    if (SimulatedRequests* r = requests()) r->sendReacquireOrder();
}

// ---- Orders ----

ItemOrderData* SimulatedManager::findOrder(const std::string& id) const {
    const auto it = arrOrderData.find(id);
    return it == arrOrderData.end() ? nullptr : it->second.get();
}

void SimulatedManager::restartRefresh() {
    refreshTimer = std::make_unique<engine::Timer>();
    refreshTimer->setSingleShot(true);
    QObject::connect(refreshTimer.get(), &QTimer::timeout, [this] {
        // The timer goes after this turn; its slot must not delete it under itself.
        refreshTimer.release()->deleteLater();
        post(topics::kRefreshKlineOrder);
        updateRecordOrder();
    });
    refreshTimer->start(kRefreshMs);
}

void SimulatedManager::dealWithHistoryOrder(const OrderCallback& order) {
    TradeLog::showMsg(fmt::format("模拟订单回报 {} {} {}.{} {}", order.strOrderID,
                                  static_cast<char>(order.iStatus), order.strCode, order.strMarket,
                                  order.iErrorCode));
    const bool done = checkOrderStatus(order.iStatus, OrderStatus::OrderStatus_Closed) ||
                      checkOrderStatus(order.iStatus, OrderStatus::OrderStatus_Canceled);
    if (order.isBroken()) {
        settle(order);
        GlobalDialogs::ShowError(S().loginMsg22().toStdString());
        return;
    }
    if (order.iErrorCode != 0) {
        settle(order);
        GlobalDialogs::ShowError(errorTip(order.iErrorCode));
        return;
    }
    const std::string key = order.strCode + "." + order.strMarket;
    std::unique_ptr<StockInfo> standIn;
    StockInfo* stock = reportStock(key, order.strCode, order.strMarket, standIn);
    if (!stock) {
        if (!done) settle(order);
        return;
    }
    if (stock->eAccountType == StockAccountType::StockAccountType_CnFut) return;
    if (!order.hasValidStatus()) {
        settle(order);
        setCloseID.erase(order.strOrderID);
        return;
    }
    if (order.strOrderID.empty()) {
        settle(order);
        return;
    }
    const auto placed = placementOf(order);
    const bool placedHere = placed != pendingOrders.end();
    const bool announce = placedHere && !done;
    // The first report of a placement answers it, whatever its status.
    if (placedHere) pendingOrders.erase(placed);
    const std::string statusKey = judgeOrderStatus(order, placedHere);

    ItemOrderData* item = findOrder(order.strOrderID);
    bool seen = false;
    bool changed = false;
    if (item) {
        const bool wasDone =
            checkOrderStatus(item->Data.iStatus, OrderStatus::OrderStatus_Closed) ||
            checkOrderStatus(item->Data.iStatus, OrderStatus::OrderStatus_Canceled);
        seen = wasDone == done;
        changed = !seen;
    } else {
        auto made = std::make_unique<ItemOrderData>();
        made->strID = order.strOrderID;
        item = made.get();
        arrOrderData.emplace(order.strOrderID, std::move(made));
        orderOrder.push_back(order.strOrderID);
    }
    OrderRecordData& r = item->Data;
    const char* format = stock->getDecimalType();
    const std::int64_t decimals = stock->getDecimalTypeNuber();
    const double profit = std::fabs(order.fProfit) < kEps ? r.fProfitLoss : order.fProfit;
    const std::string hands =
        simulated_text::handsText(handsOf(order.strMarket, order.strCode, order.iQuantity));
    const double available = handsOf(order.strMarket, order.strCode, order.iAvailable);
    r.stockCode = key;
    r.iVolume = order.iAvailable;
    r.fOpenPrice = order.fTradePrice;
    r.fStopLoss = order.fStopLoss;
    r.fTakeProfit = order.fTakeProfit;
    r.fMultiplier = order.fMultiplier;
    r.iOrderTime = order.iOrderTime;
    r.strVolume = hands;
    r.iStatus = order.iStatus;
    r.iCloseTime = order.iCloseTime;
    r.strOrderID = order.strOrderID;
    r.arrShowData = {
        order.strOrderID,
        stock->strMarket,
        stock->strName,
        order.strCode,
        simulated_text::timeText(order.iOrderTime),
        hands,
        TransactionDef::getDoubleString4(order.fPrice, format, decimals, true),
        TransactionDef::getDoubleString4(order.fTradePrice, format, decimals, true),
        simulated_text::timeText(order.iCloseTime),
        TransactionDef::getDoubleString4(order.fClosePrice, format, decimals, true),
        simulated_text::profitText(profit, format, decimals),
        TransactionDef::getDoubleString4(order.fStopLoss, format, decimals, false),
        TransactionDef::getDoubleString4(order.fTakeProfit, format, decimals, false),
        statusKey,
        sideKey(order.iDirection, stock),
        order.oderType == '0' ? "transactionMarketPrice" : "transactionLimitPrice",
        available != std::floor(available)
            ? TransactionDef::getDoubleString(available)
            : fmt::format("{}", static_cast<std::int64_t>(available)),
    };
    r.bLoss = !(profit > 0);
    r.strDecimalType = format;
    r.iDecimalNum = decimals;
    r.bPending = checkOrderStatus(order.iStatus, OrderStatus::OrderStatus_New);
    r.bLong = order.iDirection == 'B';

    OrderList& list = arrOrderList[stock->eAccountType];
    if (done) {
        if (changed) {
            const auto at = std::find_if(list.begin(), list.end(), [&](const OrderEntry& e) {
                return e.first == order.strOrderID;
            });
            if (at != list.end()) {
                list.erase(at);
                updateAllProfitLoss();
                updateTradeData();
            }
            updateRecordOrder();
        }
        return;
    }
    const double stopSize = std::max(std::fabs(order.fStopLoss), std::fabs(order.fTakeProfit));
    if (checkOrderStatus(order.iStatus, OrderStatus::OrderStatus_Filled) && !seen &&
        stopSize >= kEps)
        setCloseID.insert(order.strOrderID);
    if (!seen) {
        // A report after a close of the same id (never the case on the wire) would list it twice.
        if (std::none_of(list.begin(), list.end(),
                         [&](const OrderEntry& e) { return e.first == order.strOrderID; }))
            list.emplace_back(order.strOrderID, item);
        std::stable_sort(list.begin(), list.end(), compHistoryData);
    }
    if (announce) {
        // The dock shows the account the order went to, wherever it was placed from.
        SimulatedCache::GetInstance().showAccountTab(stock->eAccountType);
        updateSimulatedShow(seen);
        // The order placed from this window shows on its charts at once, also when the
        // gateway's first report of it is already its fill.
        if (checkOrderStatus(order.iStatus, OrderStatus::OrderStatus_New) ||
            checkOrderStatus(order.iStatus, OrderStatus::OrderStatus_Filled)) {
            KLineOrderUpdate update;
            update.tag = KLineOrderType::Demo;
            update.data.push_back(simulatedOrderRecord(*item));
            post(topics::kUpdateKlineOrder, update);
        }
    } else {
        restartRefresh();
    }
}

bool SimulatedManager::compHistoryData(const OrderEntry& a, const OrderEntry& b) {
    return a.second->Data.iOrderTime > b.second->Data.iOrderTime;
}

void SimulatedManager::requestHistory(std::int64_t start, std::int64_t end, StockAccountType type) {
    const auto account = getAccountStrByTag(type);
    if (!account) return;
    strHistoryAccount = *account;
    if (SimulatedRequests* r = requests()) r->sendHistoryOrder(start, end, *account);
}

void SimulatedManager::requestTDSettle(std::int64_t start, std::int64_t end) {
    const auto account = getAccountStrByTag(StockAccountType::StockAccountType_AccountTD);
    if (SimulatedRequests* r = requests(); account && r) r->sendTDSettle(*account, start, end);
}

void SimulatedManager::setHistoryData(const HistoryOrder& page, bool isPoint) {
    // A reply for an account other than the one asked last arrived late: the table has moved on.
    if (!isPoint && !strHistoryAccount.empty() && page.strAccount != strHistoryAccount) return;
    if (!isPoint) arrHistoryData.clear();
    KLineOrderUpdate taken;
    taken.tag = KLineOrderType::Demo;
    for (const MultiorderData& row : page.list) {
        const std::string key = row.strCode + "." + row.strMarket;
        const StockInfo* stock = StockData::GetInstance().getStock(key);
        // An instrument the catalogue lacks is passed over; the rest of the page still counts.
        if (!stock) continue;
        auto item = std::make_shared<ItemOrderData>();
        item->strID = row.strOrderID;
        item->strCodeKey = key;
        OrderRecordData& r = item->Data;
        const char* format = stock->getDecimalType();
        const std::int64_t decimals = stock->getDecimalTypeNuber();
        std::int64_t orderTime = row.iOrderTime;
        if (orderTime <= 0) orderTime = UserData::GetInstance().getServerTime() * 1000;
        const double available = handsOf(row.strMarket, row.strCode, row.iAvailable);
        const bool expired = stock->strMarket.empty();
        r.stockCode = key;
        r.iVolume = row.iAvailable;
        r.fOpenPrice = row.fTradePrice;
        r.fStopLoss = row.fStopLoss;
        r.fTakeProfit = row.fTakeProfit;
        r.iOrderTime = orderTime;
        r.strVolume = std::to_string(row.iQuantity);
        r.iStatus = row.iStatus;
        r.iCloseTime = row.iCloseTime;
        r.strOrderID = row.strOrderID;
        r.bLoss = !(row.fProfit > 0);
        r.bLong = row.iDirection == 'B';
        r.strDecimalType = format;
        r.iDecimalNum = decimals;
        r.arrShowData = {
            row.strOrderID,
            expired ? Own().simContractExpired().toStdString() : stock->strTypeName,
            expired ? Own().simContractExpired().toStdString() : stock->strName,
            row.strCode,
            historyTime(orderTime),
            simulated_text::handsText(handsOf(row.strMarket, row.strCode, row.iQuantity)),
            TransactionDef::getDoubleString4(row.fPrice, format, decimals, true),
            TransactionDef::getDoubleString4(row.fTradePrice, format, decimals, true),
            historyTime(row.iCloseTime),
            TransactionDef::getDoubleString4(row.fClosePrice, format, decimals, true),
            simulated_text::profitText(row.fProfit, format, decimals),
            TransactionDef::getDoubleString4(row.fStopLoss, format, decimals, false),
            TransactionDef::getDoubleString4(row.fTakeProfit, format, decimals, false),
            sideKey(row.iDirection, stock),
            row.oderType == '0' ? "transactionMarketPrice" : "transactionLimitPrice",
            available != std::floor(available)
                ? TransactionDef::getDoubleString(available)
                : fmt::format("{}", static_cast<std::int64_t>(available)),
        };
        if (!isPoint) arrHistoryData.emplace_back(row.strOrderID, item);
        const auto [at, added] =
            historyOrderPointAt.try_emplace(row.strOrderID, arrHistoryOrderPoint.size());
        if (added)
            arrHistoryOrderPoint.emplace_back(row.strOrderID, item);
        else
            arrHistoryOrderPoint[at->second].second = item;
        taken.data.push_back(simulatedOrderRecord(*item));
    }
    if (!isPoint)
        std::stable_sort(arrHistoryData.begin(), arrHistoryData.end(),
                         [](const auto& a, const auto& b) {
                             return a.second->Data.iOrderTime > b.second->Data.iOrderTime;
                         });
    if (!taken.data.empty()) post(topics::kUpdateKlineOrder, taken);
    if (isPoint) return;
    TradeLog::showMsg(fmt::format("模拟历史回报 {} {}", page.strAccount, arrHistoryData.size()));
    post(topics::kUpdateOrder, 1);
}

void SimulatedManager::dealPosition(const PositionCallback& position) {
    TradeLog::showMsg(fmt::format("模拟持仓回报 {}.{} {} {}", position.strCode, position.strMarket,
                                  static_cast<char>(position.iDirection), position.iQuantity));
    const std::string key = position.strCode + "." + position.strMarket;
    const StockInfo* stock = StockData::GetInstance().getStock(key);
    if (!stock && UserData::GetInstance().dataFinish()) return;
    const std::string positionKey = key + "." + static_cast<char>(position.iDirection);
    if (position.iQuantity == 0) {
        removePositionData(positionKey);
        return;
    }
    if (!stock || stock->eAccountType == StockAccountType::StockAccountType_CnFut) return;
    const double profit = std::fabs(position.fProfit) < kEps ? 0 : position.fProfit;
    double hands = handsOf(position.strMarket, position.strCode, position.iQuantity);
    if (const int td = getTDHandsNumberByCode(position.strCode); td != 1)
        hands = std::floor(static_cast<double>(position.iQuantity) / td);
    PositionData data;
    data.stockCode = key;
    data.strMarket = position.strMarket;
    data.strCode = position.strCode;
    data.iVolume = position.iQuantity;
    data.bLong = position.iDirection != 'S';
    data.eAccountType = getAccountTypeByStr(position.strAccount);
    data.bLoss = !(profit > 0);
    data.arrShowData = {
        stock->strTypeName,
        stock->strName,
        position.strCode,
        sideKey(data.bLong ? 'B' : 'S', stock),
        TransactionDef::getDoubleString2(hands, true),
        TransactionDef::getDoubleString3(profit, stock->getDecimalType()),
        TransactionDef::getDoubleString3(position.fAvgPrice, stock->getDecimalType()),
        TransactionDef::getDoubleString(position.fMargin),
    };
    addPositionData(positionKey, std::move(data));
}

void SimulatedManager::addPositionData(const std::string& key, PositionData data) {
    const auto it = arrPositionData.find(key);
    if (it == arrPositionData.end()) {
        auto item = std::make_unique<ItemPositionData>();
        item->strPositionKey = key;
        item->Data = std::move(data);
        arrPositionData.emplace(key, std::move(item));
        positionOrder.push_back(key);
        updateRecordPosition();
    } else if (it->second->Data.iVolume != data.iVolume) {
        const std::string code = data.stockCode;
        it->second->Data = std::move(data);
        updateProfit(code, false, nullptr);
    }
    TransactionManager::sendPositionUpdateEvent(DealType::Demo);
}

void SimulatedManager::removePositionData(const std::string& key) {
    const auto it = arrPositionData.find(key);
    if (it == arrPositionData.end()) return;
    arrPositionData.erase(it);
    std::erase(positionOrder, key);
    updateRecordPosition();
    // Told once the position is gone, so a reader of the held codes no longer finds it.
    TransactionManager::sendPositionUpdateEvent(DealType::Demo);
}

void SimulatedManager::updateItemPositionData(const std::string& key, double profit) {
    if (std::fabs(profit) < kEps) profit = 0;
    const auto it = arrPositionData.find(key);
    if (it == arrPositionData.end()) return;
    it->second->Data.arrShowData[5] = TransactionDef::getDoubleString2(profit, true);
    it->second->Data.bLoss = !(profit > 0);
}

void SimulatedManager::updateSimTDSettleData(const SimTDSettle& settle) {
    arrTDSettleData.clear();
    for (const SimTDData& row : settle.list) {
        SimTDSettleData data;
        data.arrShowData.push_back(QDateTime::fromSecsSinceEpoch(row.iDate, QTimeZone(kChinaOffset))
                                       .toString("yyyy/MM/dd")
                                       .toStdString());
        for (const double v : {row.fEquity, row.fAvailable, row.fPositionMargin, row.fCloseProfit,
                               row.fProfit, row.fFee, row.fDeferredFee})
            data.arrShowData.push_back(TransactionDef::getDoubleString2(v, false));
        const std::string day = data.arrShowData.front();
        arrTDSettleData.emplace_back(day, std::move(data));
    }
}

int SimulatedManager::getStockOrder(const std::string& key,
                                    std::vector<ItemOrderData*>& list) const {
    list.clear();
    const auto dealt = [](const OrderRecordData& r) {
        return checkOrderStatus(r.iStatus, OrderStatus::OrderStatus_Filled) ||
               checkOrderStatus(r.iStatus, OrderStatus::OrderStatus_Closed);
    };
    for (const std::string& id : orderOrder) {
        ItemOrderData* item = findOrder(id);
        if (item && item->Data.stockCode == key && dealt(item->Data)) list.push_back(item);
    }
    for (const auto& [id, item] : arrHistoryOrderPoint)
        if ((item->Data.stockCode == key || item->strCodeKey == key) && dealt(item->Data))
            list.push_back(item.get());
    return static_cast<int>(list.size());
}

SimulatedManager::OrderList* SimulatedManager::getList2Type(StockAccountType type) {
    const auto it = arrOrderList.find(type);
    return it == arrOrderList.end() ? nullptr : &it->second;
}

std::vector<std::pair<std::string, ItemPositionData*>> SimulatedManager::getPosiList2Type(
    StockAccountType type) const {
    std::vector<std::pair<std::string, ItemPositionData*>> out;
    for (const std::string& key : positionOrder) {
        const auto it = arrPositionData.find(key);
        if (it != arrPositionData.end() && it->second->Data.eAccountType == type)
            out.emplace_back(key, it->second.get());
    }
    return out;
}

std::set<std::string> SimulatedManager::getPositionCode() const {
    std::set<std::string> codes;
    for (const auto& [key, item] : arrPositionData)
        codes.insert(item->Data.stockCode);
    return codes;
}

void SimulatedManager::sendSimlatedOrder(std::int64_t quantity, const StockInfo& stock,
                                         double price, double takeProfit, double stopLoss,
                                         const std::string& side, const std::string& type) {
    SimulatedOrderData order;
    order.strAccount = getAccountStrByTag(stock.eAccountType).value_or("");
    order.strMarket = stock.strMarket;
    order.strCode = stock.strCode;
    order.strDirection = side;
    order.type = type;
    // Prices go out as the instrument writes them, not as the scaled quote reads back.
    order.fPrice = inDecimals(stock, price);
    order.fStopLoss = inDecimals(stock, stopLoss);
    order.fTakeProfit = inDecimals(stock, takeProfit);
    order.iQuantity = quantity;
    if (SimulatedRequests* r = requests()) r->sendPlaceOrder(order);
}

// ---- Formulas ----

TransactionType SimulatedManager::getTransactionType(const std::string& market,
                                                     const std::string& code) {
    if (market == "FXCM")
        return code == "XAUUSD" || code == "XAGUSD" ? TransactionType::IsOneNumber
                                                    : TransactionType::IsOneHundredThousand;
    if (market == "SH" || market == "SZ") return TransactionType::IsHundredNumber;
    if (market == "NY$" || market == "RCT" || market == "FX$" || market == "NYF")
        return TransactionType::IsOneHundredThousand;
    return TransactionType::IsOneNumber;
}

void SimulatedManager::updateHands2Future(const std::string& market, const std::string& code,
                                          int units) {
    if (market.empty() || code.empty() || units == 0) return;
    arrHands2Future[market][code] = units;
}

int SimulatedManager::getHands2CodeMarket(const std::string& market,
                                          const std::string& code) const {
    const auto m = arrHands2Future.find(market);
    if (m == arrHands2Future.end()) return 1;
    if (const auto c = m->second.find(code); c != m->second.end()) return c->second;
    if (code.size() >= 2)
        if (const auto c = m->second.find(code.substr(0, 2)); c != m->second.end())
            return c->second;
    return 1;
}

int SimulatedManager::getTDHandsNumberByCode(const std::string& code) {
    if (code == "Au(T+D)") return 1000;
    if (code == "mAu(T+D)") return 100;
    return 1;
}

double SimulatedManager::handsOf(const std::string& market, const std::string& code,
                                 std::int64_t units) const {
    const int n = getHands2CodeMarket(market, code);
    if (n != 1 && n != 0) return std::floor(static_cast<double>(units) / n);
    if (getTransactionType(market, code) == TransactionType::IsOneHundredThousand)
        return static_cast<double>(units) * 0.00001;
    return static_cast<double>(units);
}

double SimulatedManager::getMinUnit(const StockInfo& stock) const {
    const int n = getHands2CodeMarket(stock.strMarket, stock.strCode);
    if (n != 1) return n;
    switch (getTransactionType(stock.strMarket, stock.strCode)) {
        case TransactionType::IsOneHundredThousand:
            return 0.01;
        case TransactionType::IsHundredNumber:
            return 100;
        default:
            return 1;
    }
}

double SimulatedManager::getLotsNumber(const StockInfo& stock) const {
    if (stock.iQuoteTime == 0) return 0;
    const SimulatedUserData funds = getSimulateData(stock.eAccountType);
    const double last = stock.tAdvQuote ? stock.tAdvQuote->fPrice : 0;
    // No price, or no rate to turn it into dollars, allows nothing.
    if (last <= kEps) return 0;
    if (getTransactionType(stock.strMarket, stock.strCode) ==
        TransactionType::IsOneHundredThousand) {
        const double rate = GetCurrentRate(*stock.tAdvQuote, stock.strCodeMarket, true);
        if (rate <= kEps) return 0;
        return roundTo2(funds.fAvailable / (last / rate) / 1000);
    }
    const double per = funds.fAvailable / last;
    const double unit = getMinUnit(stock);
    if (unit <= 0) return 0;
    const double lots = per / unit * funds.iLeverage;
    if (unit < 1) return roundTo2(lots);
    const double whole = std::floor(lots);
    return stock.eAccountType == StockAccountType::StockAccountType_SHSZ ? whole * 100 : whole;
}

double SimulatedManager::GetCurrentRate(const AdvancedQuote& quote, const std::string& key,
                                        bool buy) {
    StockData& data = StockData::GetInstance();
    const StockInfo* stock = data.getStock(key);
    const std::string currency = stock ? stock->strCurrency : std::string();
    if (currency == "USD") return 1;
    if (stock && stock->eAccountType != StockAccountType::StockAccountType_None &&
        stock->eAccountType != StockAccountType::StockAccountType_FXSpot)
        return 1;
    if (key.find("NY$") != std::string::npos || key.find("FXCM") != std::string::npos) {
        const double side = buy ? quote.fAsk : quote.fBid;
        return side > kEps ? side : 1;
    }
    const auto pair = data.getIndirectCur(currency);
    if (!pair) return 1;
    const StockInfo* pairStock = data.getStock(pair->first);
    if (!pairStock || !pairStock->tAdvQuote) return 0;
    const double bid = pairStock->tAdvQuote->fBid;
    const double ask = pairStock->tAdvQuote->fAsk;
    if (bid <= kEps || ask <= kEps) return 0;
    if (buy) return pair->second ? ask : 1 / bid;
    return pair->second ? bid : 1 / ask;
}

double SimulatedManager::getOrderIncome(const AdvancedQuote& quote, OrderRecordData& order) {
    const double rate = GetCurrentRate(quote, order.stockCode, order.bLong);
    const double close = order.bLong ? quote.fBid : quote.fAsk;
    const double sign = order.bLong ? 1 : -1;
    const double diff = close - order.fOpenPrice;
    double profit = 0;
    if (rate > kEps && close > kEps && order.fOpenPrice > kEps && std::fabs(diff) > kEps)
        profit = diff / rate * static_cast<double>(order.iVolume) * sign * order.fMultiplier;
    if (std::fabs(profit) < kEps) profit = 0;
    order.fProfitLoss = profit;
    order.bLoss = !(profit > 0);
    if (order.arrShowData.size() > 10)
        order.arrShowData[10] =
            simulated_text::profitText(profit, order.strDecimalType.c_str(), order.iDecimalNum);
    return profit;
}

bool SimulatedManager::updateProfit(const std::string& key, bool recompute,
                                    const AdvancedQuote* quote) {
    const StockInfo* stock = StockData::GetInstance().getStock(key);
    if (!stock || stock->eAccountType == StockAccountType::StockAccountType_None) return false;
    const auto list = arrOrderList.find(stock->eAccountType);
    if (list == arrOrderList.end()) return false;
    double longSum = 0;
    double shortSum = 0;
    bool matched = false;
    for (const OrderEntry& entry : list->second) {
        OrderRecordData& order = entry.second->Data;
        if (order.stockCode != key) continue;
        matched = true;
        if (recompute && quote) getOrderIncome(*quote, order);
        (order.bLong ? longSum : shortSum) += order.fProfitLoss;
    }
    if (!matched) return false;
    updateItemPositionData(key + ".B", longSum);
    updateItemPositionData(key + ".S", shortSum);
    updateRecordPosition();
    return true;
}

void SimulatedManager::updateAllProfitLoss() {
    for (const auto& [type, list] : arrOrderList) {
        double sum = 0;
        for (const OrderEntry& entry : list)
            sum += entry.second->Data.fProfitLoss;
        if (const auto funds = arrSimulateData.find(type); funds != arrSimulateData.end())
            funds->second.fFloatProfit = sum;
    }
}

void SimulatedManager::onAdvQuote(const StockInfo& stock) {
    updateProfit(stock.strCodeMarket, true, stock.tAdvQuote.get());
    updateAllProfitLoss();
    updateTradeData();
}

}  // namespace quillon
