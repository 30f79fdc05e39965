/*
 * Keeps the account's bank registrations, checks and sends transfers, and gathers the transfer
 * history page by page. The registration query refills the map in which sendFutuMoney must find
 * the bank account, unless the account is simulated. History replies become display records in a
 * map keyed per transfer, while flowStartTime and flowNextEnd bound the next page to ask for.
 * Changes to that map reset transferDirty, which makes getItemTrasferFlowMap rebuild its sorted
 * list on the next read. Requests go out through optional ports and are skipped when the port is
 * not installed.
 */
#include "app/DataBase/trading/futures/futures_transfers.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <algorithm>
#include <cmath>

#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures/futures_display_time.h"
#include "app/DataBase/trading/futures/futures_requests.h"
#include "app/DataBase/trading/futures/futures_transfer_requests.h"
#include "app/DataBase/trading/futures/transaction_def.h"
#include "app/DataBase/trading/futures_books.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/transfer_topics.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/trade_log.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/bound.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

// Above this the cents no longer fit a double exactly.
constexpr double kMaxAmount = 1e13;

template <class R>
R ofAccount() {
    R record;
    const FuturesManager& manager = FuturesManager::GetInstance();
    record.BrokerID = manager.brokerID;
    record.InvestorID = manager.investorID;
    return record;
}

// Tries the compact form first, then the dashed one: "20240305" and "2024-03-05" both give
// "2024-03-05". A text that is neither comes back unchanged.
std::string flowDate(const std::string& day) {
    QDate date = QDate::fromString(QString::fromStdString(day), "yyyyMMdd");
    if (!date.isValid()) date = QDate::fromString(QString::fromStdString(day), "yyyy-MM-dd");
    return date.isValid() ? date.toString("yyyy-MM-dd").toStdString() : day;
}

// Joins date and time into a text whose alphabetical order is time order: "20240305" and
// "09:15:00" give "20240305091500".
std::string sortText(const FTransferFlowData& row) {
    std::string text = row.data.TradeDate + row.data.TradeTime;
    std::erase(text, ':');
    return text;
}

}  // namespace

FuturesTransferRequests* futuresTransferRequests() {
    return engine::PortRegistry::current().optional<FuturesTransferRequests>();
}

std::optional<std::int64_t> transferCents(double amount) {
    // NaN needs the finiteness test: both comparisons are false for it, so it would go on to the
    // integer cast.
    if (!std::isfinite(amount) || amount <= 0 || amount > kMaxAmount) return std::nullopt;
    const double cents = std::round(amount * 100);
    // A third decimal is refused, not rounded away.
    if (std::fabs(cents - amount * 100) > 1e-6 * std::max(1.0, cents)) return std::nullopt;
    // A tiny amount such as 0.000000001 rounds to 0 cents within the tolerance above, so it is
    // turned away here.
    if (cents < 1) return std::nullopt;
    return static_cast<std::int64_t>(cents);
}

std::optional<double> parseTransferAmount(std::string_view text) {
    const auto point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view part = point == std::string_view::npos ? "" : text.substr(point + 1);
    auto digits = [](std::string_view s) {
        return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.empty() && part.empty()) return std::nullopt;
    // An empty side passes the digit test, so "12" and ".5" are accepted. Signs, spaces, exponents
    // and a second point, which lands in the part after the first, are refused.
    if (!digits(whole) || !digits(part) || part.size() > 2) return std::nullopt;
    if (point != std::string_view::npos && part.empty()) return std::nullopt;
    // Thirteen digits, leading zeros included, keep the whole part below kMaxAmount.
    if (whole.size() > 13) return std::nullopt;
    const double value = std::stod("0" + std::string(text));
    if (!transferCents(value)) return std::nullopt;
    return value;
}

std::string maskBankAccount(const std::string& account) {
    if (account.size() <= 6) return account;
    return account.substr(0, 4) + " **** **** " + account.substr(account.size() - 4);
}

std::string flowStatusText(const std::string& message) {
    const auto colon = message.rfind(':');
    return colon == std::string::npos ? message : message.substr(colon + 1);
}

FTransferFlowData FTransferFlowData::make(const RspTransferFlow& row) {
    FTransferFlowData out;
    out.data = row;
    out.isWithdrawal = row.TransferType != '0';
    out.succeeded = row.ErrorID == 0;
    // The gateway's China date and time show in the display time zone.
    const QDateTime at = futuresDisplayMoment(row.TradeDate, row.TradeTime);
    // The entries fill the columns by position. When the converted moment is not valid, the date
    // falls back to flowDate and the time to the text received.
    out.texts = {out.isWithdrawal ? "Withdrawal" : "Deposit",
                 TransactionDef::getDoubleString2(row.TradeAmount),
                 std::to_string(row.ErrorID),
                 at.isValid() ? at.toString("yyyy-MM-dd").toStdString() : flowDate(row.TradeDate),
                 at.isValid() ? at.toString("HH:mm:ss").toStdString() : row.TradeTime,
                 row.BankSerial,
                 maskBankAccount(row.BankAccount),
                 std::to_string(row.FutureSerial),
                 row.CurrencyID,
                 flowStatusText(row.ErrorMsg)};
    return out;
}

// Identifies a transfer across pages: a row received twice gets the same key and replaces its
// earlier entry in transferFlowMap instead of showing twice.
std::string FTransferFlowData::makeKey(const RspTransferFlow& row) {
    return row.KeyPart1 + row.KeyPart2 + std::to_string(row.FutureSerial) + row.BankSerial +
           row.TradeDate + row.TransferType;
}

FuturesTransfers::FuturesTransfers() = default;
FuturesTransfers::~FuturesTransfers() = default;

// ---- Registrations ----

void FuturesTransfers::sendFutuQryHisTradeAmount() {
    // The old registrations go before the query, so until replies arrive a transfer from a real
    // account finds no bank account.
    bankRegistrations.clear();
    bankAccounts.clear();
    if (auto* port = engine::PortRegistry::current().optional<FuturesRequests>())
        port->send(ofAccount<QryAccountregister>());
}

void FuturesTransfers::futuQryHisTradeAmountCall(const std::optional<Accountregister>& row, bool) {
    if (!row || row->BankID.empty()) return;
    // The test must precede the assignment below, which would make the account look known and
    // leave it out of bankAccounts. A repeated account updates its registration but keeps its
    // place, and the first one is sendFutuMoney's default.
    if (!bankRegistrations.contains(row->BankAccount)) bankAccounts.push_back(row->BankAccount);
    bankRegistrations[row->BankAccount] = *row;
}

void FuturesTransfers::futuAutoConfirmCall(const ContractBank& bank) {
    if (!bank.BankText.empty()) contractBanks[bank.BankID] = bank;
}

bool FuturesTransfers::bank2NoPsw(const std::string& bankAccount) const {
    const auto it = bankRegistrations.find(bankAccount);
    if (it == bankRegistrations.end()) return false;
    return FuturesCache::GetInstance().arrBankId2NoPsw.contains(it->second.BankID);
}

bool FuturesTransfers::registerRetryPending() const {
    return registerRetryTimer_ && registerRetryTimer_->isActive();
}

// ---- Transfers ----

bool FuturesTransfers::sendFutuMoney(bool isWithdraw, double amount,
                                     const std::string& bankPassword,
                                     const std::string& fundPassword, std::string bankAccount) {
    const auto cents = transferCents(amount);
    if (!cents) {
        GlobalDialogs::ShowWarning(S().inputMoneyErr().toStdString());
        return false;
    }
    if (bankAccount.empty() && !bankAccounts.empty()) bankAccount = bankAccounts.front();
    const FuturesManager& manager = FuturesManager::GetInstance();
    const auto registration = bankRegistrations.find(bankAccount);
    const bool registered = registration != bankRegistrations.end();
    if (!manager.isSimulated && !registered) {
        GlobalDialogs::ShowWarning(S().futures_tips_117().toStdString());
        TradeLog::showMsg("未找到银行账号，请检查是否完成银期签约");
        // Replacing the timer drops a pending one, so repeated failures restart the delay and
        // leave a single query waiting. The timer is also the connection's context, so destroying
        // it removes the callback.
        registerRetryTimer_ = std::make_unique<engine::Timer>();
        registerRetryTimer_->setSingleShot(true);
        QObject::connect(registerRetryTimer_.get(), &QTimer::timeout, registerRetryTimer_.get(),
                         [] { FuturesTransfers::GetInstance().sendFutuQryHisTradeAmount(); });
        registerRetryTimer_->start(registerRetryDelay);
        return false;
    }
    GlobalDialogs::ShowLoadingTime(
        (isWithdraw ? Own().futuresWithdrawing() : Own().futuresDepositing()).toStdString(), 5);
    ReqTransfer request = ofAccount<ReqTransfer>();
    // A simulated account may come this far without a registration; the iterator is then end() and
    // must not be read.
    if (registered) {
        request.BankID = registration->second.BankID;
        request.BankAccount = registration->second.BankAccount;
    }
    request.BankPassword = bankPassword;
    request.Password = fundPassword;
    // The request carries cents in a double: 12.34 is sent as 1234.
    request.TradeAmount = static_cast<double>(*cents);
    // The passwords stay out of the log.
    TradeLog::showMsg(std::string(isWithdraw ? "出金 " : "入金 ") + manager.investorID +
                      ", 金额: " + std::to_string(*cents));
    if (auto* port = futuresTransferRequests()) port->send(request, isWithdraw);
    return true;
}

void FuturesTransfers::rspTransferCall(const RspTransfer& rsp) {
    // Hidden before the outcome is judged, so that a refused transfer ends the loading display
    // too.
    GlobalDialogs::HideLoading();
    if (rsp.ErrorID != 0) {
        GlobalDialogs::ShowWarning(rsp.ErrorMsg);
        return;
    }
    GlobalDialogs::ShowInfo(rsp.ErrorMsg);
    post(topics::kFutuMoneyCall);
    if (auto* session = engine::PortRegistry::current().optional<FuturesSessionBook>())
        session->getTotalData();
}

void FuturesTransfers::tradingAccountPWDCall() {
    GlobalDialogs::ShowInfo(Own().tradePasswordChanged().toStdString());
    post(topics::kFutuTradingAccountPasswordUpdate);
}

// ---- History ----

void FuturesTransfers::getFirstTrasferFlowData(std::int64_t start, std::int64_t end) {
    // A bound of 0 counts as missing; equal bounds are allowed.
    if (start == 0 || end == 0 || end < start) {
        GlobalDialogs::ShowWarning(Own().futuresTimeError().toStdString());
        return;
    }
    transferFlowMap.clear();
    flowList_.clear();
    transferDirty = -1;
    // With 0 here getMoreTrasferFlowData does nothing until a reply reports more rows.
    flowNextEnd = 0;
    sendQryHisTransferFlow(start, end);
}

void FuturesTransfers::getMoreTrasferFlowData() {
    if (flowStartTime == 0 || flowNextEnd == 0) return;
    sendQryHisTransferFlow(flowStartTime, flowNextEnd);
}

void FuturesTransfers::sendQryHisTransferFlow(std::int64_t start, std::int64_t end) {
    flowStartTime = start;
    auto query = ofAccount<QryHisTransferFlow>();
    query.StartTime = static_cast<std::uint64_t>(start);
    query.EndTime = static_cast<std::uint64_t>(end);
    TradeLog::showMsg("期货转账流水：开始：" + std::to_string(start) +
                      " 结束: " + std::to_string(end));
    if (auto* port = futuresTransferRequests()) port->send(query);
}

void FuturesTransfers::onQryHisTransferFlow(const RspHisTransferFlow& page) {
    TradeLog::showMsg("期货转账流水回调 " + std::to_string(page.rows.size()) +
                      (page.HasMore ? " 还有更多" : " 已到末页"));
    // An empty page ends the paging even when HasMore is set, as there is no last row to continue
    // from.
    if (page.rows.empty()) {
        flowNextEnd = 0;
        post(topics::kUpdateTransferFlowData);
        return;
    }
    // Only the last row of the final page notifies, so many rows cause one update; a page with
    // more to come posts its own below.
    for (std::size_t i = 0; i < page.rows.size(); ++i)
        addTransferFlowData(page.rows[i], !page.HasMore && i + 1 == page.rows.size());
    if (!page.HasMore) {
        flowNextEnd = 0;
        return;
    }
    // The next query keeps the start and ends just before this page's last row: a SortTime of 1000
    // gives an end of 999. This relies on rows arriving newest first.
    flowNextEnd = static_cast<std::int64_t>(page.rows.back().SortTime) - 1;
    post(topics::kUpdateTransferFlowData);
}

void FuturesTransfers::addTransferFlowData(const RspTransferFlow& row, bool notify) {
    // A repeated transfer gets a new shared object and the old one is not edited, so a reader
    // still holding it keeps a consistent record.
    transferFlowMap[FTransferFlowData::makeKey(row)] =
        std::make_shared<const FTransferFlowData>(FTransferFlowData::make(row));
    transferDirty = -1;
    if (notify) post(topics::kUpdateTransferFlowData);
}

// Serves the cached list while transferDirty is 1. The reference points into this object, and a
// rebuild or clear changes the contents, so iterators must not be kept across either.
const std::vector<std::pair<std::string, std::shared_ptr<const FTransferFlowData>>>&
FuturesTransfers::getItemTrasferFlowMap() {
    if (transferDirty == 1) return flowList_;
    transferDirty = 1;
    flowList_.assign(transferFlowMap.begin(), transferFlowMap.end());
    // Rows of the same second keep the map's key order, so they do not swap places between
    // rebuilds.
    std::stable_sort(flowList_.begin(), flowList_.end(), [](const auto& a, const auto& b) {
        return compTransferFlowData(*a.second, *b.second);
    });
    return flowList_;
}

bool FuturesTransfers::compTransferFlowData(const FTransferFlowData& a,
                                            const FTransferFlowData& b) {
    // Newest first. The comparison must stay strict, as sorting needs equal rows to compare false
    // both ways.
    return sortText(a) > sortText(b);
}

void FuturesTransfers::clearSession() {
    bankRegistrations.clear();
    bankAccounts.clear();
    contractBanks.clear();
    transferFlowMap.clear();
    flowList_.clear();
    transferDirty = -1;
    flowStartTime = 0;
    flowNextEnd = 0;
    // Destroying the timer cancels a waiting registration query, which would otherwise go out
    // after the session ended.
    registerRetryTimer_.reset();
}

}  // namespace quillon
