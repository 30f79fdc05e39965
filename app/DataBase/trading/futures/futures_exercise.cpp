#include "app/DataBase/trading/futures/futures_exercise.h"

#include <algorithm>
#include <array>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_requests.h"
#include "app/DataBase/trading/futures/futures_transfer_requests.h"
#include "app/DataBase/trading/futures/futures_transfers.h"
#include "app/DataBase/trading/futures/transaction_def.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/trade_log.h"
#include "app/generated/l10n.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

template <class R>
R ofAccount() {
    R record;
    const FuturesManager& manager = FuturesManager::GetInstance();
    record.BrokerID = manager.brokerID;
    record.InvestorID = manager.investorID;
    return record;
}

std::string codeKey(const char* kind, char code) {
    std::string key = "TThostFtdc";
    key.append(kind).append("Type_");
    if (code != 0) key.push_back(code);
    return key;
}

std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string submitWords(char status) {
    switch (status) {
        case '0':
            return "已经提交";
        case '1':
            return "撤单已经提交";
        case '2':
            return "修改已经提交";
        case '3':
            return "已经接受";
        case '4':
            return "报单已经被拒绝";
        case '5':
            return "撤单已经被拒绝";
        case '6':
            return "改单已经被拒绝";
        default:
            return std::string(1, status);
    }
}

FExerciseData makeRow(const ExecOrder& o, const StockInfo& stock) {
    FExerciseData row;
    row.data = o;
    row.execOrderId = o.ExecOrderID;
    row.isExercise = o.ActionType == '1';
    row.isOpen = o.ExecResult == 'n' || o.ExecResult == 'a';
    const char reserve = o.ReservePositionFlag == 0
                             ? FuturesExerciseManager::getReservePositionFlag(stock.strMarket)
                             : o.ReservePositionFlag;
    const std::string sysId = trim(o.ExecOrderSysID);
    row.texts = {stock.strName,
                 o.InstrumentID,
                 o.ExchangeID,
                 sysId.empty() ? trim(o.ExecOrderID) : sysId,
                 codeKey("ActionType", o.ActionType),
                 codeKey("OffsetFlag", o.OffsetFlag),
                 codeKey("ExecResult", o.ExecResult),
                 flowStatusText(o.StatusMsg),
                 codeKey("PosiDirection", o.PosiDirection),
                 codeKey("OrderSubmitStatus", o.OrderSubmitStatus),
                 codeKey("ExecOrderCloseFlag", o.CloseFlag),
                 std::to_string(o.Volume),
                 o.TradingDay,
                 o.InsertDate,
                 o.InsertTime,
                 o.CancelTime,
                 codeKey("ExecOrderPositionFlag", reserve),
                 codeKey("HedgeFlag", o.HedgeFlag)};
    return row;
}

FuturesTransferRequests* requests() {
    return futuresTransferRequests();
}

}  // namespace

void FuturesExerciseManager::getExercise() {
    TradeLog::showMsg("查询期权行权");
    if (auto* port = engine::PortRegistry::current().optional<FuturesRequests>())
        port->send(ofAccount<QryExecOrder>());
}

void FuturesExerciseManager::addExerciseData(const std::optional<ExecOrder>& order, bool notify) {
    if (order) {
        const ExecOrder& o = *order;
        TradeLog::showMsg("期权行权订单, 订单号 " + o.ExecOrderID + "，" + o.InstrumentID + ", " +
                          o.TradingDay + " " + o.CancelTime);
        StockInfo* stock = FuturesContracts::getCodeInfo(o.InstrumentID);
        if (!stock) {
            TradeLog::showMsg("期权行权订单, 未找到品种信息");
        } else {
            rows[o.ExecOrderID] = std::make_shared<const FExerciseData>(makeRow(o, *stock));
            listState = -1;
        }
    }
    // The list's end is announced even when its last row was dropped.
    if (notify) post(topics::kUpdateFOrder, topics::CustomEventData{kListTag, -1, ""});
}

void FuturesExerciseManager::futuRtnOrderCall(const ExecOrder& o) {
    TradeLog::showMsg("期权行权更新回调 id: " + o.ExecOrderID + ",执行类型: " +
                      S().messageByName(codeKey("ActionType", o.ActionType)).toStdString() +
                      ", 报单提交状态：" + submitWords(o.OrderSubmitStatus));
    GlobalDialogs::HideLoading();
    // A refused submission warns; an accepted one is the success it reports.
    const bool refused =
        o.OrderSubmitStatus == '4' || o.OrderSubmitStatus == '5' || o.OrderSubmitStatus == '6';
    if (!o.StatusMsg.empty()) {
        if (refused)
            GlobalDialogs::ShowWarning(o.StatusMsg);
        else
            GlobalDialogs::ShowInfo(o.StatusMsg);
    }
    TradeLog::showMsg("行权状态：" + o.StatusMsg + ", " + o.ExecOrderID);
    addExerciseData(o, true);
}

const std::vector<std::pair<std::string, std::shared_ptr<const FExerciseData>>>&
FuturesExerciseManager::getItemTradeMap() {
    if (listState == 1) return sortedRows_;
    listState = 1;
    sortedRows_.assign(rows.begin(), rows.end());
    std::stable_sort(sortedRows_.begin(), sortedRows_.end(), [](const auto& a, const auto& b) {
        if (a.second->isOpen != b.second->isOpen) return a.second->isOpen;
        // Compared as texts, as the gateway's other clients do.
        return std::to_string(a.second->data.InsertTimeEx) >
               std::to_string(b.second->data.InsertTimeEx);
    });
    return sortedRows_;
}

const FExerciseData* FuturesExerciseManager::getExerciseByID(const std::string& id) const {
    const auto it = rows.find(id);
    return it == rows.end() ? nullptr : it->second.get();
}

void FuturesExerciseManager::clearItemTradeData() {
    rows.clear();
    sortedRows_.clear();
    listState = -1;
}

char FuturesExerciseManager::getOffsetFlag(const std::string& positionKey) {
    const FPositionData* row = FuturesPositions::GetInstance().getPositionInfoByID(positionKey);
    if (row && FuturesContracts::IsSHF(row->data.ExchangeID) && row->data.PositionDate == '1')
        return '3';
    return '1';
}

char FuturesExerciseManager::getReservePositionFlag(const std::string& exchangeOrMarket) {
    return FuturesContracts::IsCF(exchangeOrMarket) ? '1' : '0';
}

char FuturesExerciseManager::getCloseFlag(const std::string& exchangeOrMarket) {
    return FuturesContracts::IsCF(exchangeOrMarket) ? '0' : '1';
}

void FuturesExerciseManager::execOrderInsert(char actionType, char closeFlag,
                                             const std::string& exchange, const std::string& code,
                                             int volume, const std::string& positionKey) {
    auto r = ofAccount<ExecOrderInsert>();
    r.InstrumentID = code;
    r.ExchangeID = exchange;
    r.Volume = volume;
    r.OffsetFlag = getOffsetFlag(positionKey);
    r.ActionType = actionType;
    r.ReservePositionFlag = getReservePositionFlag(exchange);
    r.CloseFlag = closeFlag;
    TradeLog::showMsg("期权行权: " + code + ", 手数: " + std::to_string(volume));
    if (auto* port = requests()) port->send(r);
}

bool FuturesExerciseManager::execOrderAction(const std::string& exchange,
                                             const std::string& execOrderId,
                                             const std::string& execOrderSysId,
                                             const std::string& code) {
    if (execOrderId.empty() && execOrderSysId.empty()) {
        GlobalDialogs::ShowWarning(S().messageByName("orderError_11").toStdString());
        return false;
    }
    auto r = ofAccount<ExecOrderAction>();
    r.InstrumentID = code;
    r.ExchangeID = exchange;
    r.ExecOrderID = execOrderId;
    r.ExecOrderSysID = execOrderSysId;
    TradeLog::showMsg("期权行权撤单: " + execOrderId);
    if (auto* port = requests()) port->send(r);
    return true;
}

void FuturesExerciseManager::sendContractInfo(const std::string& code) {
    const auto& options = FuturesContracts::GetInstance().optionContracts;
    const auto it = options.find(code);
    const bool known = it != options.end();
    auto* port = requests();
    if (!port) return;
    if (!known || !it->second.hasMargin) {
        auto q = ofAccount<QryOptionInstrTradeCost>();
        q.InstrumentID = code;
        port->send(q);
    }
    if (!known || !it->second.hasCommission) {
        auto q = ofAccount<QryOptionInstrCommRate>();
        q.InstrumentID = code;
        port->send(q);
    }
}

void FuturesExerciseManager::addTradeCost(const std::optional<OptionInstrTradeCost>& cost,
                                          bool notify) {
    if (!cost || cost->InstrumentID.empty()) return;
    FContractData& row = FuturesContracts::GetInstance().optionContracts[cost->InstrumentID];
    if (row.InstrumentID.empty()) row.InstrumentID = cost->InstrumentID;
    row.tradeCost = *cost;
    row.rateTexts[0] = TransactionDef::getDoubleString(cost->MiniMargin);
    row.rateTexts[1] = TransactionDef::getDoubleString(cost->FixedMargin);
    row.rateTexts[8] = TransactionDef::getDoubleString(cost->Royalty);
    row.hasMargin = true;
    if (notify) post(topics::kUpdateFContract, cost->InstrumentID);
}

void FuturesExerciseManager::addCommRate(const OptionInstrCommRate& rate) {
    if (rate.InstrumentID.empty()) return;
    const std::array<double, 6> values{rate.OpenRatioByMoney,       rate.OpenRatioByVolume,
                                       rate.CloseRatioByMoney,      rate.CloseRatioByVolume,
                                       rate.CloseTodayRatioByMoney, rate.CloseTodayRatioByVolume};
    for (auto& [id, row] : FuturesContracts::GetInstance().optionContracts) {
        if (row.productId != rate.InstrumentID && id != rate.InstrumentID) continue;
        for (std::size_t i = 0; i < values.size(); ++i)
            row.rateTexts[static_cast<int>(i) + 2] =
                i % 2 == 0 ? TransactionDef::getDoubleString(values[i])
                           : TransactionDef::getDoubleString2(values[i]);
        row.hasCommission = true;
        post(topics::kUpdateFContract, id);
    }
}

void WindowFuturesExerciseBook::addTradeCost(const std::optional<OptionInstrTradeCost>& cost,
                                             bool last) {
    FuturesExerciseManager::GetInstance().addTradeCost(cost, last);
}
void WindowFuturesExerciseBook::addCommRate(const OptionInstrCommRate& rate) {
    FuturesExerciseManager::GetInstance().addCommRate(rate);
}
void WindowFuturesExerciseBook::addExerciseData(const std::optional<ExecOrder>& order, bool last) {
    FuturesExerciseManager::GetInstance().addExerciseData(order, last);
}
void WindowFuturesExerciseBook::futuRtnOrderCall(const ExecOrder& order) {
    FuturesExerciseManager::GetInstance().futuRtnOrderCall(order);
}

}  // namespace quillon
