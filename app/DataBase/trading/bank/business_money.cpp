// The bank account's money records and the replies to its card, transfer, code, binding and
// password operations.
#include <fmt/format.h>

#include "app/DataBase/trading/bank/bank_json.h"
#include "app/DataBase/trading/bank/bank_support.h"
#include "app/DataBase/trading/business_manager.h"
#include "app/DataBase/trading/futures/transaction_def.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/trade_log.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

using namespace bank_json;
using namespace bank_support;

using FeeKind = BusinessManager::FeeKind;
// Reply key, then the name shown for it. addCrashFlow reads every key from each fund-flow row, and
// the order here is the order of the lines made from one row. feeKinds() hands out this same array
// as a span, which stays valid because the array is static.
constexpr FeeKind kFeeKinds[] = {
    {"open_account_fee", "开户手续费"},
    {"bank_trading_fee", "银行交易手续费"},
    {"exchange_trading_fee", "金交所交易手续费"},
    {"delivery_fee", "交割手续费"},
    {"storage_fee", "仓储费"},
    {"transport_fee", "运保费"},
    {"expiration_fee", "超期费"},
    {"pledge_fee", "质押登记费"},
    {"rent_fee", "租借登记费"},
    {"penalty", "违约金"},
    {"defer_fee", "递延费"},
    {"today_profit", "当日盈亏"},
    {"diff", "溢短差"},
    {"variety_premium", "品种升贴水"},
    {"slice_premium", "条块升贴水"},
    {"sum_premium", "升贴水合计"},
    {"platinum_freeze_amount", "铂金冻结当日发生额"},
    {"etf_fee", "认申赎费"},
    {"etf_amount", "现金差额"},
    {"asking_fee", "询价手续费"},
    {"ex_delivery_penalty", "交易所收取交割违约金"},
    {"offset_penalty", "会员收到/支付的平仓违约金"},
    {"late_fee", "滞纳金"},
    {"borrow_interest", "租借拆借利息"},
    {"match_fee", "充抵手续费"},
    {"transfer_fee", "过户费"},
    {"io_fee", "出入库费"},
    {"carry_fee", "实物搬运费"},
    {"keep_fee", "保管库保管费"},
    {"derate_fee", "手续费减免"},
    {"tn_fee", "TN递延费"},
    {"out_fee", "出金手续费"},
    {"swap_fee", "库存互换费"},
    {"depot_interest", "询价豁免库存利息"},
};

// Each string is both the key looked up in the reply and the key the amount is stored under in
// DailyStatement::amounts, so a changed spelling changes both the lookup and what readers of the
// map must ask for.
constexpr const char* kStatementAmounts[] = {
    "trading_amount",
    "current_draw_amonut",
    "next_draw_amount",
    "last_position_margin",
    "current_position_margin",
    "settlement_margin",
    "debt",
    "deposit",
    "today_profit",
    "spot_delivery_amount",
    "defer_delivery_amount",
    "forward_delivery_amount",
    "last_platinum_freeze",
    "today_platinum_freeze",
    "platinum_freeze_margin",
    "today_package_margin",
    "package_amount",
    "trading_fee",
    "storage_fee",
    "expiration_fee",
    "defer_fee",
    "delivery_fee",
    "transport_fee",
    "penalty",
    "diff",
    "pledge_fee",
    "rent_fee",
    "variety_premium",
    "slice_premium",
    "etf_fee",
    "etf_amount",
    "message_fee",
    "total_amount",
    "liquidation_amount",
    "last_trading_balance",
    "current_balance",
    "current_incomings",
    "current_withdrawal",
    "capital_adequacy_ratio",
    "icbc_trade_fee",
    "ex_trade_fee",
    "fine",
};
// How many entries of titleDailyState() become shown lines; that table must hold at least this
// many, as it is indexed up to this count.
constexpr std::size_t kStatementLines = 9;

// Hundredths of a yuan as the channel's amount text: "0" below a cent.
std::string amountText(double hundredths) {
    return TransactionDef::getDoubleString2(hundredths * 0.01, true);
}

// Takes a plain function pointer, so a caller's lambda can capture nothing. It fetches the manager
// on each run, and no captured object has to outlive the one-second wait.
void twiceOneSecondApart(void (*call)()) {
    call();
    engine::singleShot(1000, nullptr, [call] { call(); });
}

}  // namespace

std::span<const BusinessManager::FeeKind> BusinessManager::feeKinds() {
    return kFeeKinds;
}

// ---- Fund flow and daily statement ----------------------------------------------------

void BusinessManager::addCrashFlow(const BankReply& reply) {
    // Comes before the null check, so a reply the gate refused also ends the loading display.
    // Several handlers below keep the same order.
    GlobalDialogs::HideLoading();
    if (!reply) return;
    GlobalDialogs::ShowInfo(Own().bankFlowQueried().toStdString());
    guarded("addCrashFlow", [&] {
        const std::optional<std::int64_t> rows = optInt(*reply, "actual_row");
        // An absent actual_row does not equal 0 and goes on to the list. Zero rows still post the
        // topic, so listeners learn that the query has ended.
        if (rows == 0) {
            post(topics::kUpdateBusinessCrashFlow);
            return;
        }
        const Json* list = optList(*reply, "fee_detail");
        if (!list) return;
        // One row more reported than delivered means a further page: 21 against a list of 20 sets
        // bMore, while 20 against 20 or an absent actual_row clears it.
        crashFlowInfo.bMore = rows && *rows == static_cast<std::int64_t>(list->size()) + 1;
        for (const Json& row : *list) {
            const std::string day = textOrEmpty(row, "trade_date");
            for (const FeeKind& kind : kFeeKinds) {
                const double value = reqNumber(row, kind.first);
                if (value == 0) continue;
                // A row gives one line per fee kind that is not zero: a trading fee of 1250 and a
                // storage fee of 300 make two lines, for 12.5 and 3 yuan. Lines are only appended
                // here, so successive pages add up.
                arrCrashFlow.push_back({day, kind.second, amountText(value)});
            }
        }
        if (crashFlowInfo.bMore && !list->empty()) {
            // The last row's day is recorded only when more rows wait; otherwise, or when the day
            // is empty, the earlier value stays.
            const std::string last = textOrEmpty(list->back(), "trade_date");
            if (!last.empty()) crashFlowInfo.strLastTradeDate = last;
        }
        post(topics::kUpdateBusinessCrashFlow);
    });
}

void BusinessManager::icbcMetalDailyStateCall(const BankReply& reply) {
    GlobalDialogs::HideLoading();
    if (!reply) return;
    guarded("icbcMetalDailyStateCall", [&] {
        DailyStatement statement;
        // An amount the reply lacks gets no entry, so readers of the map can tell absent from 0.
        for (const char* amount : kStatementAmounts)
            if (auto v = optInt(*reply, amount)) statement.amounts[amount] = *v;
        if (const Json* list = optList(*reply, "delivery_detail"))
            for (const Json& row : *list)
                statement.delivery_detail.push_back(
                    {textOrEmpty(row, "delivery_id"), textOrEmpty(row, "delivery_name"),
                     intOr0(row, "total_storage"), intOr0(row, "available_storage")});
        if (const Json* list = optList(*reply, "contract_detail"))
            for (const Json& row : *list)
                statement.contract_detail.push_back(
                    {textOrEmpty(row, "contract_id"), textOrEmpty(row, "contract_name"),
                     intOr0(row, "long_position"), intOr0(row, "short_position")});
        // Assigned only after both lists have been read into the local copy, so a throw while
        // reading them leaves the previous statement whole.
        dailyStatement = std::move(statement);
        const auto& titles = titleDailyState();
        // These lines are read from the reply itself, not from the amounts stored above, and
        // overwrite the earlier text under the same title. An amount of 123456 is turned into text
        // as 1234.56 yuan.
        for (std::size_t i = 0; i < kStatementLines; ++i) {
            const auto& [lineKey, title] = titles[i];
            mapDailyStateShow[title] =
                amountText(static_cast<double>(reqInt(*reply, lineKey.c_str())));
        }
        post(topics::kUpdateBusinessDaily);
        GlobalDialogs::ShowInfo(Own().bankDailyQueried().toStdString());
    });
}

// ---- Electronic card --------------------------------------------------------------------

void BusinessManager::sendElectronic() {
    requests().sendElectronic();
}

void BusinessManager::electronicCall(const BankReply& reply) {
    if (!reply) return;
    guarded("electronicCall", [&] {
        if (const auto balance = optText(*reply, "account_balance")) {
            decimalText(*balance, "account_balance");
            post(topics::kUpdateElectronic);
        }
    });
}

// Having passed the gate is itself the success: no field of the reply is read.
void BusinessManager::electronicBindcall(const BankReply& reply) {
    GlobalDialogs::HideLoading();
    if (!reply) return;
    GlobalDialogs::ShowInfo(S().ElectronicSuccess0().toStdString());
    post(topics::kBindElectronic);
}

// Shared end of top-up and withdrawal. Flag 0 means submitted, any other value done, and the flag
// closes the log line: a finished withdrawal with flag 1 logs "工商二类户电子卡提现成功 1".
void BusinessManager::electronicResult(int flag, bool withdraw) {
    GlobalDialogs::HideLoading();
    const bool done = flag != 0;
    // The trading log keeps its own words; the user reads the window's language.
    const char* logged =
        withdraw ? (done ? "工商二类户电子卡提现成功" : "工商二类户电子卡提现申请已提交")
                 : (done ? "工商二类户电子卡充值成功" : "工商二类户电子卡充值申请已提交");
    const Own own;
    const QString shown =
        withdraw ? (done ? own.bankCardWithdrawDone() : own.bankCardWithdrawSubmitted())
                 : (done ? own.bankCardTopUpDone() : own.bankCardTopUpSubmitted());
    const std::string text = shown.toStdString() + "!!";
    if (withdraw) GlobalDialogs::ShowInfo(text);
    TradeLog::showMsg(fmt::format("{} {}", logged, done ? flag : 0));
    if (!withdraw) GlobalDialogs::ShowInfo(text);
    // Runs for submitted operations as well as finished ones, so the card is queried at once and
    // again a second later in both cases.
    twiceOneSecondApart([] { BusinessManager::GetInstance().sendElectronic(); });
}

void BusinessManager::electronicRechargecall(const BankReply& reply, int flag) {
    if (!reply) return;
    electronicResult(flag, false);
}

void BusinessManager::electronicWithdrawcall(const BankReply& reply, int flag) {
    if (!reply) return;
    electronicResult(flag, true);
}

void BusinessManager::getElectronicCardCall(const BankReply& reply) {
    GlobalDialogs::HideLoading();
    if (!reply) return;
    guarded("getElectronicCardCall", [&] {
        for (const char* text : {"medium_id", "id_card", "id_name", "bank_no"})
            textOrEmpty(*reply, text);
        post(topics::kGetElectronicCard);
        GlobalDialogs::ShowInfo(Own().bankCardNumberReceived().toStdString());
    });
}

// ---- Bank transfers ---------------------------------------------------------------------

void BusinessManager::onDiscrepancy(int direction) {
    // Direction 0 is a deposit, any other value a withdrawal. There is no reply to read, so the
    // new balance has to be requested; a medium account also asks for its card data, once.
    GlobalDialogs::HideLoading();
    GlobalDialogs::ShowInfo(
        (direction == 0 ? Own().bankDepositDone() : Own().bankWithdrawDone()).toStdString());
    TradeLog::showMsg(direction == 0 ? "入金完成" : "出金完成");
    twiceOneSecondApart([] { BusinessManager::GetInstance().getBalanceInfoB(); });
    if (IsMediumAccount()) sendElectronic();
    post(topics::kBusinessMoney, direction);
}

void BusinessManager::discrepancyInfoCall(const BankReply& reply) {
    GlobalDialogs::HideLoading();
    if (!reply) return;
    guarded("discrepancyInfoCall", [&] {
        // Zero rows post the topic without touching mapDiscrepancy, so records from earlier
        // replies stay. An absent count falls through to the list.
        if (optInt(*reply, "actual_row") == 0) {
            post(topics::kDiscrepancyInfoCall);
            return;
        }
        const Json* list = optList(*reply, "discrepancy_detail");
        if (!list) return;
        for (const Json& row : *list) {
            // Rows with client id 0 are not taken as transfers and leave no record.
            if (intOr0(row, "client_id") == 0) continue;
            DiscrepancyInfo info{textOrEmpty(row, "icbc_serial_no"), intOr0(row, "transfer_type"),
                                 textOrEmpty(row, "trade_date"),     textOrEmpty(row, "trade_time"),
                                 intOr0(row, "deposit_flag"),        intOr0(row, "amount"),
                                 intOr0(row, "business_type"),       textOrEmpty(row, "summary")};
            // Keyed by serial number, so a transfer reported again replaces its record. Using info
            // for both key and value works because std::move is only a cast: the key is looked up
            // before the assignment moves the strings.
            mapDiscrepancy[info.icbc_serial_no] = std::move(info);
        }
        post(topics::kDiscrepancyInfoCall);
    });
}

void BusinessManager::getDISCREPANCYCall(const BankReply& reply) {
    if (!reply) return;
    guarded("getDISCREPANCYCall", [&] {
        // The notice needs a return_code that is present and 0; another code, or none, ends
        // silently.
        if (optInt(*reply, "return_code") == 0)
            GlobalDialogs::ShowInfo(Own().bankSmsReceived().toStdString());
    });
}

// ---- Codes, binding and passwords -------------------------------------------------------

void BusinessManager::judgeVerificationCall(const BankReply& reply) {
    if (!reply) return;
    guarded("judgeVerificationCall", [&] {
        // The digits themselves are not shown; that they are not empty is what brings the notice.
        if (!textOrEmpty(*reply, "last_4_digits").empty())
            GlobalDialogs::ShowInfo(Own().bankCodeReceived().toStdString());
    });
}

void BusinessManager::bindTradeCall(const BankReply& reply) {
    GlobalDialogs::HideLoading();
    if (!reply) return;
    guarded("bindTradeCall", [&] {
        // Only 1 counts as bound. Any other value, or none, takes the failure branch, which posts
        // no topic and so triggers none of the page changes.
        if (optInt(*reply, "verification_result") == 1) {
            post(topics::kIcbcBindCall);
            post(topics::kHideBusinessLogin);
            post(topics::kSwitchBusiness);
            post(topics::kShowBusinessMoney);
            GlobalDialogs::ShowInfo(Own().bankBound().toStdString());
        } else {
            GlobalDialogs::ShowInfo(Own().bankBindFailed().toStdString());
        }
    });
}

void BusinessManager::modifyPwdBySMS(const BankReply& reply) {
    GlobalDialogs::HideLoading();
    if (reply) GlobalDialogs::ShowSuccess(Own().bankCodeSent().toStdString());
}

void BusinessManager::modifyPwdBySMSVerification(const BankReply& reply) {
    GlobalDialogs::HideLoading();
    if (!reply) return;
    guarded("modifyPwdBySMSVerification", [&] {
        // Only the documented pass value passes; 2, any other value or none is a failure.
        if (optInt(*reply, "verification_result") == kVerificationPassed) {
            GlobalDialogs::ShowSuccess(Own().bankVerified().toStdString());
            // Marks the verification stage as passed; modifyPwdCall posts kBusinessPwdModify1 for
            // the later stage, once the password has changed. A failed check posts nothing.
            post(topics::kBusinessPwdModify0);
        } else {
            GlobalDialogs::ShowError(S().smsError().toStdString());
        }
    });
}

void BusinessManager::modifyPwdCall(const BankReply& reply) {
    GlobalDialogs::HideLoading();
    if (!reply) return;
    post(topics::kBusinessPwdModify1);
    GlobalDialogs::ShowSuccess(Own().tradePasswordChanged().toStdString());
}

// Does not touch the loading display, and a refused reply passes without a message.
void BusinessManager::lossProfitFlagCall(const BankReply& reply) {
    if (reply) GlobalDialogs::ShowInfo(Own().bankConfirmed().toStdString());
}

}  // namespace quillon
