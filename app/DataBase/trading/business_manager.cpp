/*
 * Turns the bank channel's replies into account state, holdings and profit figures, and sends the
 * follow-up queries. A login reply sets the login state, account state and trade number, and the
 * holdings queries carry that number as their client id. Position, storage and contract replies
 * then fill maps keyed by contract, and positions and contracts together with live quotes give the
 * floating profit. That total and the last balance reply feed the risk test. A null reply mostly
 * means nothing to do, but the login and order callbacks give it a meaning of their own. clearData
 * returns the shared state to its starting point.
 */
#include "app/DataBase/trading/business_manager.h"

#include <fmt/format.h>
#include <QDate>
#include <QDateTime>
#include <cmath>

#include "app/DataBase/account/account_scope.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/bank/bank_json.h"
#include "app/DataBase/trading/bank/bank_ports.h"
#include "app/DataBase/trading/bank/bank_support.h"
#include "app/DataBase/trading/bank/business_cache.h"
#include "app/DataBase/trading/bank/business_commission_manager.h"
#include "app/DataBase/trading/bank/business_history.h"
#include "app/DataBase/trading/bank_records.h"
#include "app/DataBase/trading/futures/transaction_def.h"
#include "app/NetModule/events/bank_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/trade_log.h"
#include "app/PCData/user_default.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/bound.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

using namespace bank_json;
using namespace bank_support;

std::string name(std::int64_t value, const TradePrameName::Table& table) {
    return TradePrameName::showParameName(value, table);
}

// Index "status" into the login states; another value ends the reply.
BusinessLoginStatus loginStatusAt(std::int64_t status) {
    if (status < 0 || status > 2)
        throw BadReply(fmt::format("\"status\" {} is not a state", status));
    return static_cast<BusinessLoginStatus>(status);
}

std::string key(const char* prefix, const std::string& user) {
    return prefix + user;
}

// "%.2f" trimmed; "--" strictly inside (-0.01, 0.01).
std::string priceText(double value) {
    if (value > -0.01 && value < 0.01) return "--";
    return TransactionDef::changeDoubleString(fmt::format("{:.2f}", value));
}
// Six decimals, with anything strictly within a millionth of zero shown as "0", so 0.0000005 does
// not print as a row of zeros.
std::string storageText(double value) {
    if (value > -0.000001 && value < 0.000001) return "0";
    return TransactionDef::changeDoubleString(fmt::format("{:.6f}", value));
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
std::int64_t roundHalfAway(double x) {
    return static_cast<std::int64_t>(std::llround(x));
}

// Quotes are looked up under the contract id plus this suffix, while the maps in this class use
// the bare id.
std::string instrumentKey(const std::string& contract) {
    return contract + ".ICBCM";
}

// Null for a kind without a name; kindText then prints the number itself, so kind 3 reads "值:3".
const char* kindName(int kind) {
    return kind == 1 ? "现货" : kind == 2 ? "递延" : nullptr;
}
std::string kindText(int kind) {
    const char* n = kindName(kind);
    return n ? std::string(n) : fmt::format("值:{}", kind);
}

}  // namespace

// A vector of pairs keeps the rows in the order written, which a map would not. The table is built
// on the first call and lives on, so the returned reference stays valid.
const std::vector<std::pair<std::string, std::string>>& BusinessManager::titleDailyState() {
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"last_position_margin", "上日持仓基础保证金"},
        {"current_position_margin", "当日持仓基础保证金"},
        {"settlement_margin", "结算保证金差额"},
        {"debt", "欠款"},
        {"deposit", "已付保证金"},
        {"today_profit", "当日盈亏"},
        {"current_incomings", "当期入金"},
        {"current_withdrawal", "当期出金"},
        {"capital_adequacy_ratio", "资金充足率"},
        {"day_end_time", "日结时间"},
        {"customer_rights", "客户权益"},
        {"available", "可用资金"},
        {"position_margin", "持仓保证金"},
        {"closing_profit_and_loss", "平仓盈亏"},
        {"profit_and_loss", "浮动盈亏(元)"},
        {"fee", "手续费"},
        {"deferred_fee", "递延费"},
    };
    return table;
}

// ---- Login state and account replies ---------------------------------------------------

void BusinessManager::initBusiness() {
    // The user id is part of both keys, so each user has a separate login period.
    const std::string user = UserData::GetInstance().getStrUserID();
    iExpireDateTag =
        static_cast<int>(UserDefault::GetIntForKey(key("businessExpireDateTag", user)));
    iExpireDateTime = UserDefault::GetIntForKey(key("businessExpireDateTime", user));
    // Two zeros are taken as nothing stored, and the period of tag 0, a full day, starts now. A
    // tag outside the table is stored with a zero time but a nonzero tag, so it does not come
    // through here.
    if (iExpireDateTag == 0 && iExpireDateTime == 0) setExpireDateTag(0);
}

// The expiry is in microseconds since the epoch: the clock's milliseconds are multiplied by 1000
// and the periods are in the same unit. Tag 1 adds 120 * 60,000,000 = 7,200,000,000. A tag outside
// 0 to 5 must not index the table and gets expiry 0.
void BusinessManager::setExpireDateTag(int tag) {
    static constexpr std::int64_t kMinute = 60LL * 1000 * 1000;
    static constexpr std::int64_t kPeriods[] = {24 * 60 * kMinute, 120 * kMinute, 60 * kMinute,
                                                30 * kMinute,      10 * kMinute,  5 * kMinute};
    iExpireDateTag = tag;
    iExpireDateTime =
        tag >= 0 && tag < 6 ? QDateTime::currentMSecsSinceEpoch() * 1000 + kPeriods[tag] : 0;
    const std::string user = UserData::GetInstance().getStrUserID();
    UserDefault::SetIntForKey(key("businessExpireDateTag", user), iExpireDateTag);
    UserDefault::SetIntForKey(key("businessExpireDateTime", user), iExpireDateTime);
}

// Each good reply updates the account, but the start-up work below runs once, until bLoginActive
// is lowered again. An account that is not active leaves the flag down, so a later reply can still
// start it.
void BusinessManager::businessLoginDealWith(const BankReply& reply) {
    if (!reply) return;
    if (!guarded("businessLoginDealWith", [&] { updateIcbcUserInfo(*reply); })) return;
    if (bLoginActive) return;
    requests().sendGetNotify();
    if (isActiveAccount()) {
        bLoginActive = true;
        updateBusinessData();
        // Completes a login whose confirmation came before this account reply; loginTradeCall left
        // bPendingLogin set for it.
        businessLoginCallback();
        post(topics::kBusinessLoginSuccess, true);
    } else if (bShowBindLogin) {
        showBindLogin();
        // Lowered after the first prompt so that repeated account replies do not bring it up
        // again; clearData raises it.
        bShowBindLogin = false;
    }
}

void BusinessManager::updateIcbcUserInfo(const Json& reply) {
    if (reply.empty()) return;
    const std::int64_t opened = intOr0(reply, "open_account_flag");
    const std::int64_t customer = intOr0(reply, "customer_status");
    const std::int64_t tradeNo = intOr0(reply, "trade_no");
    const std::optional<std::int64_t> status = optInt(reply, "status");
    intOr0(reply, "card_tag");
    intOr0(reply, "loss_and_profit_flag");
    for (const char* text : {"last_4_digits", "trade_date", "open_date", "card_no", "mobile"})
        textOrEmpty(reply, text);
    const std::string medium = textOrEmpty(reply, "medium_id");
    // Trade and card numbers go to the log masked.
    TradeLog::showMsg(fmt::format(
        "工商用户信息更新 交易编码:{}, 电子卡:{}, 交易日期：{}, {}, {}, {}",
        masked(std::to_string(tradeNo)), masked(medium), textOrEmpty(reply, "trade_date"),
        status ? name(*status, TradePrameName::bankLoginState())
               : name(0, TradePrameName::bankLoginState()),
        name(opened, TradePrameName::bankAccountOpened()),
        name(customer, TradePrameName::bankAccountStatus())));
    post(topics::kUpdateBusinessCustomerStatus);
    // A missing status counts as no account. One outside 0 to 2 throws here, so the account state,
    // trade number and lists below keep their former values.
    eLoginStatus = status ? loginStatusAt(*status) : BusinessLoginStatus::NoAccountOpening;
    // State 0 is no account, 1 is an account that cannot trade now, 2 can trade. An opened account
    // with customer status 0 or 8 gets 2 unless the login state is AccountNLogIn; any other
    // customer status gets 1.
    if (opened == 0) {
        iAccountState = 0;
    } else if (customer == 0 || customer == 8) {
        iAccountState = eLoginStatus == BusinessLoginStatus::AccountNLogIn ? 1 : 2;
        if (iAccountState == 2) requests().requestSetUserIcbcmTradeFlag();
    } else {
        iAccountState = 1;
    }
    // Stored before the early return below, so an account that is not logged in still has its
    // number.
    iTradeNo = tradeNo;
    post(topics::kResetTransaction, 1);
    if (eLoginStatus == BusinessLoginStatus::AccountNLogIn) return;
    // Emptied first, so a reply without the list leaves no old media behind. The margin rates
    // below are merged instead: a contract missing from the reply keeps its earlier rates.
    arrBindMedium.clear();
    if (const Json* list = optList(reply, "bindMediumIdList"))
        for (const Json& item : *list)
            arrBindMedium.push_back(textOrEmpty(item, "bind_medium"));
    if (const Json* list = optList(reply, "customer_detail")) {
        for (const Json& item : *list) {
            const std::string contract = textOrEmpty(item, "contract_id");
            if (contract.empty()) continue;
            mapCustomerMargin[contract] = {contract, intOr0(item, "icbc_long_margin_rate"),
                                           intOr0(item, "ex_long_margin_rate"),
                                           intOr0(item, "icbc_short_margin_rate"),
                                           intOr0(item, "ex_short_margin_rate")};
        }
    }
    bCanTrade = iAccountState == 2;
    if (opened == 0)
        post(topics::kUpdateBusinessStatus);
    else
        tradeCall();
}

void BusinessManager::tradeCall() {
    // The balance is asked for on every call while trading is allowed, the contract list just on
    // the change from not allowed to allowed. bLastCanTrade must therefore be updated after the
    // test, not before.
    if (bCanTrade) getBalanceInfo();
    if (bCanTrade != bLastCanTrade && bCanTrade) requests().sendAllContract();
    bLastCanTrade = bCanTrade;
    post(topics::kUpdateBusinessStatus);
}

void BusinessManager::showBindLogin() {
    // An empty optional equals none of the numbers, so an unknown state ends in the last branch
    // and opens the login, as does any state other than 0, 1 and 2. State 2 stays silent.
    const std::optional<int> state = requests().connectionState();
    if (state == 0) {
        GlobalDialogs::ShowInfo(S().businessNotConnected().toStdString());
    } else if (state == 1) {
        GlobalDialogs::ShowWarning(S().loginMsg23().toStdString());
    } else if (state == 2) {
        return;
    } else {
        post(topics::kHideTransactionInfo);
        post(topics::kShowBusinessLogin);
    }
}

void BusinessManager::businessLoginCallback() {
    if (!bPendingLogin) return;
    getPositionData();
    bPendingLogin = false;
}

void BusinessManager::updateBusinessData() {
    if (!isActiveAccount()) return;
    getPositionData();
    getStorageData();
    // GetSInstance goes with spot orders (kind 1) and GetInstance with deferred ones (kind 2), as
    // spotDeferredCall pairs them.
    BusinessCommissionManager::GetSInstance().refreshCommission();
    BusinessCommissionManager::GetInstance().refreshCommission();
    getBalanceInfo();
}

bool BusinessManager::getPositionData() {
    // A trade number of 0 means none is known yet, and a query without it would name no client.
    // True says the query was handed over, not that a reply has come.
    if (iTradeNo == 0) return false;
    IcbcMetalPosition query;
    query.iClientID = iTradeNo;
    requests().sendPosition(query);
    return true;
}

bool BusinessManager::getStorageData() {
    if (iTradeNo == 0) return false;
    IcbcMetalStorage query;
    query.iClientID = iTradeNo;
    requests().sendStorage(query);
    return true;
}

void BusinessManager::getBalanceInfo() {
    if (!isActiveAccount()) return;
    IcbcMetalInfo query;
    query.iClientID = iTradeNo;
    requests().sendBalance(query);
}

void BusinessManager::getBalanceInfoB() {
    // Same record and guard as getBalanceInfo, sent through the second balance request; the order
    // callbacks use this one.
    if (!isActiveAccount()) return;
    IcbcMetalInfo query;
    query.iClientID = iTradeNo;
    requests().sendBalanceB(query);
}

void BusinessManager::loginTradeCall(const BankReply& reply) {
    // Here a null reply is a failed login and is reported as such, where most callbacks ignore it.
    if (!reply) {
        post(topics::kBusinessLoginSuccess, false);
        return;
    }
    TradeLog::showMsg("TD登录回调");
    // Setting the same tag again restarts its period from now.
    setExpireDateTag(iExpireDateTag);
    post(topics::kBusinessLoginSuccess, true);
    post(topics::kHideBusinessLogin);
    // The login confirmation and the account reply can come in either order. If the account is
    // already active the view switches at once; otherwise the flag makes businessLoginDealWith ask
    // for positions once it is.
    if (bLoginActive)
        post(topics::kSwitchBusiness);
    else
        bPendingLogin = true;
}

void BusinessManager::expireDateLogin(const BankReply& reply) {
    if (!reply) {
        post(topics::kBusinessLoginSuccess, false);
        return;
    }
    expireDateLoginSuccessCall();
}

void BusinessManager::expireDateLoginSuccessCall() {
    // Restarts the period as loginTradeCall does, but posts the switch without looking at
    // bLoginActive and leaves no pending login.
    setExpireDateTag(iExpireDateTag);
    post(topics::kBusinessLoginSuccess, true);
    post(topics::kHideBusinessLogin);
    post(topics::kSwitchBusiness);
}

void BusinessManager::getBusinessOpenStatus(const BankReply& reply) {
    if (!reply) return;
    guarded("getBusinessOpenStatus", [&] {
        // Ends the reply when the count is present and zero. A missing count compares unequal to
        // 0, so the list is still read; the other list replies use the same test.
        if (optInt(*reply, "actual_row") == 0) return;
        const Json* list = optList(*reply, "account__detail");
        if (!list) return;
        // Stays empty when the list has no rows or the message is blank; the event is posted in
        // both cases and carries that absence.
        std::optional<std::string> exchange;
        if (!list->empty()) {
            const Json& first = list->front();
            // The client id comes as text here and becomes the trade number that later queries
            // send.
            iTradeNo = decimalText(textOrEmpty(first, "client_id"), "client_id");
            decimalText(textOrEmpty(first, "status"), "status");
            const std::string text = textOrEmpty(first, "exchange_msg");
            if (!text.empty()) exchange = text;
        }
        post(topics::kUpdateBusinessOpenStatus, exchange);
    });
}

void BusinessManager::businessLogOut(const BankReply& reply) {
    if (!reply) return;
    guarded("businessLogOut", [&] {
        const std::optional<std::int64_t> customer = optInt(*reply, "customer_status");
        // The status is required, while the customer status is optional and used for the log
        // alone.
        const std::int64_t status = reqInt(*reply, "status");
        TradeLog::showMsg(fmt::format(
            "工商登出 回调 {}, {}",
            customer ? name(*customer, TradePrameName::bankAccountStatus()) : std::string("值:"),
            name(status, TradePrameName::bankLoginState())));
        post(topics::kUpdateBusinessCustomerStatus);
        eLoginStatus = loginStatusAt(status);
        // Any other status updates the login state and leaves the holdings and the right to trade
        // alone.
        if (eLoginStatus != BusinessLoginStatus::AccountNLogIn) return;
        // The books, the analyses and the chart's bank markers go through the bank's end.
        endAccount(topics::AccountEnd::Bank);
        // Written after endAccount, so these values stand whatever that call changes. State 1 is
        // also what updateIcbcUserInfo gives an opened account that is not logged in.
        arrBindMedium.clear();
        bCanTrade = false;
        iAccountState = 1;
        post(topics::kBusinessLogout);
        post(topics::kUpdateBusinessStatus);
    });
}

void BusinessManager::balanceInfoCall(const BankReply& reply) {
    if (!reply) return;
    guarded("balanceInfoCall", [&] {
        const Json& r = *reply;
        for (const char* unused :
             {"cur_account_balance", "balance", "extractable_balance", "owing_amount"})
            intOr0(r, unused);
        const double trans = static_cast<double>(intOr0(r, "transaction_balance"));
        const double freeze = static_cast<double>(intOr0(r, "freeze_balance"));
        const double floatPL = static_cast<double>(intOr0(r, "float_profit"));
        const double margin = optNumber(r, "position_margin").value_or(0);
        // Filled by position, so the order transaction balance, floating profit, margin, frozen
        // must match the struct. A missing margin is 0, which makes judgeLeveRisk skip its ratio.
        businessBalance = {trans, floatPL, margin, freeze};
        post(topics::kUpdateProfitAndLoss);
        judgeLeveRisk();
    });
}

void BusinessManager::judgeLeveRisk() {
    // The risk event goes out on every test, the tip only once per clearing.
    if (!bRiskTipShown && businessBalance.fPosMargin != 0) {
        const BusinessBalance& b = businessBalance;
        // The balance and margin are in hundredths of the profit's unit, hence the factor 100. A
        // profit is left out; a loss is deducted. With balance 50,000, margin 100,000 and loss
        // -600 the ratio is (50,000 - 60,000 + 100,000) / 100,000 = 0.9, which shows the tip.
        const double ratio =
            fTotalFloatPL >= 0
                ? (b.fTransBalance + b.fPosMargin) / b.fPosMargin
                : (b.fTransBalance + fTotalFloatPL * 100 + b.fPosMargin) / b.fPosMargin;
        // NaN compares false with 1, so it needs its own test to count as a risk.
        if (ratio < 1 || std::isnan(ratio)) {
            bRiskTipShown = true;
            post(topics::kShowLeveRiskTips);
        }
    }
    EventDispatch::GetInstance().dispatch(events::kChangeTDRisk);
}

bool BusinessManager::isBusinessTrade(const StockInfo& stock) const {
    return stock.isIcbcTrade() && isActiveAccount();
}

// With keepTradeNo the number survives and the histories get the lighter clearing; without it the
// number goes too and the histories are cleared in full. Everything else is reset in both cases.
void BusinessManager::clearData(bool keepTradeNo) {
    crashFlowInfo = {};
    arrCrashFlow.clear();
    dailyStatement = {};
    mapDailyStateShow.clear();
    mapDiscrepancy.clear();
    arrDiscrepancy.clear();
    mapBPosition.clear();
    mapBStorage.clear();
    arrBPositionShow.clear();
    arrBStorageShow.clear();
    // Must fall together with mapBContract: tradeCall asks for the contract list on a change to
    // tradable, so a flag left true would keep the emptied map from being filled again.
    bLastCanTrade = false;
    mapCustomerMargin.clear();
    mapBContract.clear();
    arrBindMedium.clear();
    bLoginActive = false;
    bShowBindLogin = true;
    bRiskTipShown = false;
    bPendingLogin = false;
    bCanTrade = false;
    iAccountState = 0;
    fTotalFloatPL = 0;
    eLoginStatus = BusinessLoginStatus::NoAccountOpening;
    // Resets the values in memory but not the stored ones, which initBusiness can read back for
    // the user.
    iExpireDateTime = 0;
    iExpireDateTag = 0;
    BusinessCache::GetInstance().clearSelCode();
    for (BusinessCommissionManager* store :
         {&BusinessCommissionManager::GetInstance(), &BusinessCommissionManager::GetSInstance(),
          &BusinessCommissionManager::GetHInstance(), &BusinessCommissionManager::GetHSInstance()})
        store->clearCommissionData();
    if (keepTradeNo) {
        BusinessHistory::GetInstance().clearHistoryDataV();
        BusinessHistory::GetDInstance().clearHistoryDataV();
    } else {
        iTradeNo = 0;
        BusinessHistory::GetInstance().clearHistoryAllData();
        BusinessHistory::GetDInstance().clearHistoryAllData();
    }
}

// ---- Holdings, contracts and orders ----------------------------------------------------

void BusinessManager::positionRows(const Json& row) {
    // One reply row describes both directions of a contract and becomes up to two map rows, the
    // contract plus "_0" for long and "_1" for short.
    const std::string contract = textOrEmpty(row, "contract_id");
    if (contract.empty()) return;
    std::int64_t stops[2][2] = {};  // [long, short][loss, profit]
    if (const Json* list = optList(row, "stop_loss_and_profits")) {
        for (const Json& stop : *list) {
            // Direction 2 belongs to the long side and anything else to the short. If a side has
            // several entries, the last one wins.
            const int side = intOr0(stop, "tradeDirection") == 2 ? 0 : 1;
            intOr0(stop, "id");
            intOr0(stop, "entrustNumber");
            stops[side][0] = intOr0(stop, "stopLossPrice");
            stops[side][1] = intOr0(stop, "stopProfitPrice");
        }
    }
    const double f = getCodePriceTag(contract);
    struct Side {
        const char* position;
        const char* frozen;
        const char* average;
        const char* suffix;
        bool isLong;
    };
    const Side sides[] = {
        {"long_position", "offset_long_frozen", "long_position_average", "_0", true},
        {"short_position", "offset_short_frozen", "short_position_average", "_1", false}};
    std::int64_t values[2][3];
    for (int s = 0; s < 2; ++s) {
        values[s][0] = intOr0(row, sides[s].position);
        values[s][1] = intOr0(row, sides[s].frozen);
        values[s][2] = intOr0(row, sides[s].average);
    }
    // A side counts as empty when quantity, frozen amount and average are all zero.
    const auto empty = [&](int s) {
        return values[s][0] == 0 && values[s][1] == 0 && values[s][2] == 0;
    };
    // Quotes are kept per contract, not per side, so the code stays while either side still has
    // something.
    if (!empty(0) || !empty(1))
        BusinessCache::GetInstance().addQuoteCode(contract);
    else
        BusinessCache::GetInstance().removeQuoteCode(contract);
    bool changed = false;
    for (int s = 0; s < 2; ++s) {
        const std::string rowKey = contract + sides[s].suffix;
        if (empty(s)) {
            // The erase stands to the left of || so that it runs even when changed is already
            // true; the other way round, a second empty side would stay in the map.
            changed = mapBPosition.erase(rowKey) > 0 || changed;
            continue;
        }
        const std::int64_t quantity = values[s][0];
        // With 10 held and 3 frozen, 7 are available and the row shows "7/10".
        const std::int64_t available = quantity - values[s][1];
        BPositionData data;
        data.strContract = contract;
        data.iPosition = quantity;
        data.iPositionAverage = values[s][2];
        data.bIsLong = sides[s].isLong;
        // Column 2 (last price) and column 6 (floating profit) start as "--" until
        // updatePositionDataByData fills them; 4 is take-profit and 5 stop-loss, which
        // spotDeferredCall resets by index. Prices are scaled by 0.01 and the contract's factor:
        // 78,050,000 * 0.01 * 0.001 = 780.50.
        data.arrText = {contract,
                        fmt::format("{}/{}", available, quantity),
                        "--",
                        priceText(static_cast<double>(values[s][2]) * 0.01 * f),
                        priceText(static_cast<double>(stops[s][1]) * 0.01 * f),
                        priceText(static_cast<double>(stops[s][0]) * 0.01 * f),
                        "--",
                        std::to_string(available),
                        std::to_string(quantity)};
        mapBPosition[rowKey] = std::move(data);
        changed = true;
    }
    if (changed) arrBPositionShow.clear();
}

void BusinessManager::addPositionData(const BankReply& reply) {
    if (!reply) return;
    guarded("addPositionData", [&] {
        if (optInt(*reply, "actual_row") == 0) return;
        const Json* list = optList(*reply, "position_detail");
        if (!list) return;
        // Rows are merged into the map. A contract missing from the reply keeps its rows, and a
        // side is removed when it arrives with all zeros.
        for (const Json& row : *list)
            positionRows(row);
        // Runs after all rows are in, since new rows have neither price nor profit text and the
        // total covers the whole map.
        updateProfitAndLoss();
        postList(topics::kUpdateBOrder, 0);
    });
}

void BusinessManager::addStorage(const BankReply& reply) {
    if (!reply) return;
    guarded("addStorage", [&] {
        if (optInt(*reply, "actual_row") == 0) return;
        const Json* list = optList(*reply, "storage_detail");
        if (!list) return;
        bool changed = false;
        for (const Json& row : *list) {
            const std::string contract = textOrEmpty(row, "contract_id");
            if (contract.empty()) continue;
            textOrEmpty(row, "variety_id");
            textOrEmpty(row, "variety_name");
            intOr0(row, "extractable_storage");
            BStorageData data;
            data.strContract = contract;
            // The frozen amount is the sum of three separate holds; a missing one counts as 0.
            data.iFrozenStorage = intOr0(row, "transfer_frozen_storage") +
                                  intOr0(row, "offset_storage") + intOr0(row, "manual_storage");
            const std::int64_t available = intOr0(row, "available_storage");
            const std::int64_t total = intOr0(row, "total_storage");
            const std::int64_t value = intOr0(row, "gold_market_value");
            if (available != 0 || total != 0 || value != 0) {
                BusinessCache::GetInstance().addQuoteCode(contract);
                // Amounts are scaled by 1e-9 and the market value by 0.01: a total of
                // 2,500,000,000 shows as 2.5 and a value of 123,456 as 1,234.56 before formatting.
                data.arrText = {contract, contract, storageText(available * 1e-9),
                                storageText(total * 1e-9),
                                TransactionDef::getDoubleString2(value * 0.01, true)};
                mapBStorage[contract] = std::move(data);
            } else if (mapBStorage.erase(contract) > 0) {
                // Reached when the contract had a storage row; a zero row for one never held
                // leaves the quote list alone.
                BusinessCache::GetInstance().removeQuoteCode(contract);
                changed = true;
            }
        }
        if (changed) arrBStorageShow.clear();
        postList(topics::kUpdateBOrder, 1);
    });
}

void BusinessManager::addContract(const BankReply& reply) {
    if (!reply) return;
    guarded("addContract", [&] {
        if (optInt(*reply, "actual_row") == 0) return;
        const Json* list = optList(*reply, "contract_detail");
        if (!list) return;
        for (const Json& row : *list) {
            const std::string contract = textOrEmpty(row, "contract_id");
            if (contract.empty()) continue;
            mapBContract[contract] = {contract, intOr0(row, "unit_hand"),
                                      intOr0(row, "price_unit")};
        }
        // Positions may have arrived before their contracts, and such rows count as 0 in the
        // total, so the profit is worked out again now.
        updateProfitAndLoss();
        postList(topics::kUpdateBOrder, 0);
        post(topics::kUpdateContract);
    });
}

double BusinessManager::updateProfitAndLoss() {
    double total = 0;
    for (auto& [rowKey, row] : mapBPosition)
        total += updatePositionDataByData(row);
    // Must be stored before judgeLeveRisk, which reads the member and not the local sum.
    fTotalFloatPL = total;
    post(topics::kUpdateProfitAndLoss);
    judgeLeveRisk();
    return total;
}

double BusinessManager::updatePositionDataByData(BPositionData& row) {
    const StockInfo* stock = StockData::GetInstance().getStock(instrumentKey(row.strContract));
    const auto contract = mapBContract.find(row.strContract);
    // Without the instrument or the contract's units no profit can be worked out. The row adds 0
    // and its texts stay as they were, as also happens below when the price rounds to zero.
    if (!stock || contract == mapBContract.end()) return 0;
    const double last = stock->tAdvQuote ? stock->tAdvQuote->fPrice : 0;
    std::int64_t p = 0;
    std::int64_t u = 0;
    // The price is brought to the scale of the stored average, rounded first to a whole number or
    // to two decimals. For price unit 0, last 780.52 gives p = 78,052,000, and iUnitHand
    // 1,000,000,000 gives u = 1000. The integer division drops any remainder.
    if (contract->second.iPriceUnit != 0) {
        p = roundHalfAway(last) * 100;
        u = contract->second.iUnitHand / 1'000'000'000;
    } else {
        p = roundHalfAway(last * 100) * 1000;
        u = contract->second.iUnitHand / 1'000'000;
    }
    if (p == 0) return 0;
    // A long gains when the price rises, a short when it falls. Continuing the figures above, 2
    // long at average 78,050,000 give 2 * 1000 * 2000 = 4,000,000, which the next line scales by
    // 0.01 and 0.001 to 40.
    const std::int64_t v = row.bIsLong ? row.iPosition * u * (p - row.iPositionAverage)
                                       : row.iPosition * u * (row.iPositionAverage - p);
    double r = static_cast<double>(v) * 0.01 * getCodePriceTag(row.strContract);
    // For these contracts the profit is rounded away from zero to a whole number: 12.3 becomes 13
    // and -12.3 becomes -13.
    if (ISAgCode(row.strContract)) r = r > 0 ? std::ceil(r) : std::floor(r);
    // Shows the quote's own price text, not the rounded price used for the profit.
    row.arrText[2] = stock->strPrice;
    row.arrText[6] = (r > 0 ? "+" : "") + TransactionDef::getDoubleString2(r, true);
    return r;
}

void BusinessManager::spotDeferredCall(const BankReply& reply, const std::string& code, int kind,
                                       int side, int stopFlag) {
    // A null reply is treated as a changed order, not as a failure. With stop flag 1 and a code,
    // the row's stop prices are blanked at once and a position query is sent for the current ones.
    if (!reply) {
        TradeLog::showMsg(
            fmt::format("修改订单回调, {}, {}, {}, {}", code, kindText(kind), side, stopFlag));
        if (stopFlag != 1 || code.empty()) return;
        TradeLog::showMsg(fmt::format("修改订单回调 确定, {} ", code));
        // The key must be built as positionRows builds it: side 2 is the long row "_0", any other
        // the short row "_1".
        const auto row = mapBPosition.find(code + (side == 2 ? "_0" : "_1"));
        if (row == mapBPosition.end()) return;
        row->second.arrText[4] = row->second.arrText[5] = "--";
        IcbcMetalPosition query;
        query.iClientID = iTradeNo;
        requests().sendPositionB(query);
        postList(topics::kRefreshOrder, 0, kind);
        return;
    }
    TradeLog::showMsg(
        fmt::format("下单订单回调, {}, {}, {}, {}", code, kindText(kind), side, stopFlag));
    if (code.empty()) return;
    guarded("spotDeferredCall", [&] {
        for (const char* unused : {"entrust_balance", "entrust_number", "exchange_fee", "icbc_fee"})
            optNumber(*reply, unused);
        textOrEmpty(*reply, "declare_time");
        const std::string orderNo = std::to_string(intOr0(*reply, "icbc_order_no"));
        if (stopFlag == 1) {
            GlobalDialogs::ShowInfo(Own().bankStopTriggered().toStdString());
            TradeLog::showMsg(masked(orderNo) + " 止盈止损触发");
            const auto row = mapBPosition.find(code + (side == 1 ? "_1" : "_0"));
            // Leaves the lambda, so without a matching row the refreshes, the balance query and
            // the list event below are skipped.
            if (row == mapBPosition.end()) return;
            row->second.arrText[4] = row->second.arrText[5] = "--";
        } else {
            TradeLog::showMsg(masked(orderNo) + " 下单成功");
            GlobalDialogs::ShowInfo(S().orderSuccess().toStdString());
        }
        // A spot order changes storage, a deferred one changes positions, so each kind refreshes
        // its own orders and holdings. Another kind refreshes neither, but the balance query and
        // the list event still follow.
        if (kind == 1) {
            BusinessCommissionManager::GetSInstance().refreshCommission();
            getStorageData();
            BusinessCache::GetInstance().addPositioned(BusinessPositionedTag::CommissionSTag);
        } else if (kind == 2) {
            BusinessCommissionManager::GetInstance().refreshCommission();
            getPositionData();
            BusinessCache::GetInstance().addPositioned(BusinessPositionedTag::CommissionDTag);
        }
        getBalanceInfoB();
        postList(topics::kRefreshOrder, 0, kind);
    });
}

void BusinessManager::orderRevocationCall(const BankReply& reply) {
    // Any reply that is not null counts as a successful cancel, and its content is not read. The
    // kind of order is therefore unknown here, and both order stores are refreshed.
    if (!reply) return;
    BusinessCommissionManager::GetSInstance().refreshCommission();
    BusinessCommissionManager::GetInstance().refreshCommission();
    getPositionData();
    getBalanceInfoB();
    GlobalDialogs::ShowInfo(S().cancelSuccess().toStdString());
    TradeLog::showMsg("撤单成功");
}

std::int64_t BusinessManager::getCodePriceUnit(const std::string& contract) const {
    // Until the contract list has arrived the unit is guessed from the code: 2 when it contains
    // AG, otherwise 0. getCodePriceTag tests it for nonzero alone.
    if (const auto it = mapBContract.find(contract); it != mapBContract.end())
        return it->second.iPriceUnit;
    return ISAgCode(contract) ? 2 : 0;
}

double BusinessManager::getCodePriceTag(const std::string& contract) const {
    // A nonzero unit means prices in hundredths, so the factor is 1; unit 0 means they carry three
    // more digits, which 0.001 removes.
    return getCodePriceUnit(contract) != 0 ? 1 : 0.001;
}

bool BusinessManager::ISAgCode(const std::string& contract) {
    // Matches the letters anywhere in the code and in either case, so "mAg" counts.
    return QString::fromStdString(contract).toUpper().contains("AG");
}

std::string BusinessManager::getCurDay() {
    // Local date, zero-padded to the "yyyy-MM-dd" form that the order queries use.
    const QDate d = QDate::currentDate();
    return fmt::format("{:04d}-{:02d}-{:02d}", d.year(), d.month(), d.day());
}

}  // namespace quillon
