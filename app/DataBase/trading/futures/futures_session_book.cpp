/*
 * Hands what arrives on the futures channel to the singletons that hold the window's futures
 * state, and ties that state to the application's login, catalogue load and logout. The book is
 * created through make, which registers the three observers; after that the overrides are called
 * from the channel and mostly pass their arguments on unchanged. Decisions are taken here in just
 * three places: the resume guard in make, the disconnect handling and the auto-confirm toggle. The
 * object itself keeps its subscriptions and the resume flag, so session data read through it is
 * the same data other users of those singletons see.
 */
#include "app/DataBase/trading/futures/futures_session_book.h"

#include "app/DataBase/account/account_scope.h"
#include "app/DataBase/trading/futures/futu_analysis_data.h"
#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_order_points.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures/futures_transfers.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/trade_log.h"
#include "app/packages/multi_window/multi_window.h"

namespace quillon {
namespace {

FuturesManager& manager() {
    return FuturesManager::GetInstance();
}

}  // namespace

// The subscriptions are stored in the book they serve, so the callbacks capture a raw pointer: a
// captured shared_ptr would add an owner from inside the book itself.
std::shared_ptr<WindowFuturesSession> WindowFuturesSession::make() {
    auto book = std::make_shared<WindowFuturesSession>();
    WindowFuturesSession* self = book.get();
    auto& subs = book->subscriptions_;
    subs.push_back(
        observe(topics::kLoginSuccess, [] { FuturesCache::GetInstance().getFutuAConfig(); }));
    // Lowering the flag along with the logout clearing lets the next kFinished resume an account
    // again; without it a second login in the same process would stay unconnected.
    subs.push_back(observe(topics::kCleanDataKey, [self] {
        self->resumed_ = false;
        manager().clearOnAppLogout();
    }));
    // Each window records that the catalogue is loaded, before the main-window test. In the main
    // window a first kFinished connects, a second returns early because resumed_ is true, and one
    // after kCleanDataKey connects again.
    subs.push_back(observe(topics::kFinished, [self] {
        manager().catalogueLoaded = true;
        if (!MultiWindow::IsMainWindow() || self->resumed_) return;
        // Set before the two calls below, so a kFinished raised while they run cannot start a
        // second connection.
        self->resumed_ = true;
        manager().initCacheData();
        manager().futuConnect();
    }));
    return book;
}

bool WindowFuturesSession::ErrJudge(const RspInfo& info, int opcode, bool tell) {
    return manager().ErrJudge(info, opcode, tell);
}

StockInfo* WindowFuturesSession::getCodeInfo(const std::string& instrumentId) {
    return FuturesContracts::getCodeInfo(instrumentId);
}

void WindowFuturesSession::clearLoginTempData() {
    // The gateway refused the login or the futures server is down: the attempt ends.
    manager().abandonLogin();
}

void WindowFuturesSession::kickOut() {
    manager().kickOut();
}

bool WindowFuturesSession::futuresLogin2() {
    return manager().futuresLogin2();
}

// Despite the name, this starts the contract lists and the quotes of held instruments;
// clearFuturesBooks is the counterpart at the session's end.
void WindowFuturesSession::firstDownloadFile() {
    startFuturesBooks();
}

void WindowFuturesSession::callTotalData(const TradingAccount& account) {
    FuturesPositions::GetInstance().callTotalData(account);
}

void WindowFuturesSession::getTotalData() {
    FuturesPositions::GetInstance().getTotalData();
}

// The row is optional and passed on as it is, so an empty one with last set still reaches the
// positions book as the end of the list.
void WindowFuturesSession::addPositionData(const std::optional<InvestorPosition>& position,
                                           bool last) {
    FuturesPositions::GetInstance().addPositionData(position, last);
}

void WindowFuturesSession::getPositionData() {
    FuturesPositions::GetInstance().getPositionData();
}

void WindowFuturesSession::resetPosition() {
    FuturesPositions::GetInstance().resetPosition();
}

// Repeated trades are cheap: the first mark of the tag is announced, and later ones are not until
// the user has opened the trades table.
void WindowFuturesSession::addTradePositioned() {
    FuturesSelection::GetInstance().addPositioned(FutuPositionedTag::TradeTag);
}

void WindowFuturesSession::callContractInfo(const InstrumentMarginRate& rate) {
    FuturesContracts::GetInstance().callContractInfo(rate);
}

// Commission rates come here and margin rates through callContractInfo; both end in the same
// contracts book.
void WindowFuturesSession::callContractInfo2(const InstrumentCommissionRate& rate) {
    FuturesContracts::GetInstance().callContractInfo2(rate);
}

void WindowFuturesSession::getFutuInfo() {
    manager().getFutuInfo();
}

int WindowFuturesSession::selFutuSim() {
    return FuturesCache::GetInstance().selFutuSim;
}

void WindowFuturesSession::setSelFutuSim(int step) {
    FuturesCache::GetInstance().selFutuSim = step;
}

// Reads the manager's flag and switches nothing.
bool WindowFuturesSession::switchLogin() {
    return manager().switchLogin;
}

void WindowFuturesSession::setFuturesLoginCallTag() {
    manager().setFuturesLoginCallTag();
}

void WindowFuturesSession::futuresInfoCall(const std::optional<QlFutuInfo>& info, bool last) {
    manager().futuresInfoCall(info, last);
}

void WindowFuturesSession::logOutCall(const std::string& brokerId, bool expired) {
    manager().logOutCall(brokerId, expired);
}

void WindowFuturesSession::callFutuPasswordUpdate() {
    manager().callFutuPasswordUpdate();
}

void WindowFuturesSession::tradingAccountPWDCall() {
    FuturesTransfers::GetInstance().tradingAccountPWDCall();
}

// Takes account register rows for the transfers book, whatever the name suggests; the traded
// volumes arrive in onQryHisTradeAmount.
void WindowFuturesSession::futuQryHisTradeAmountCall(const std::optional<Accountregister>& row,
                                                     bool last) {
    FuturesTransfers::GetInstance().futuQryHisTradeAmountCall(row, last);
}

void WindowFuturesSession::futuAutoConfirmCall(const ContractBank& bank) {
    FuturesTransfers::GetInstance().futuAutoConfirmCall(bank);
}

void WindowFuturesSession::rspTransferCall(const RspTransfer& rsp) {
    FuturesTransfers::GetInstance().rspTransferCall(rsp);
}

void WindowFuturesSession::onQryHisTransferFlow(const RspHisTransferFlow& page) {
    FuturesTransfers::GetInstance().onQryHisTransferFlow(page);
}

void WindowFuturesSession::callAuthStatus(int state) {
    manager().callAuthStatus(state);
}

void WindowFuturesSession::onFutuApplyAccount(const ApplyAccountRsp& rsp) {
    manager().onFutuApplyAccount(rsp);
}

// A connected status changes nothing here. On a drop the user is told that the futures network is
// disconnected, then the manager's data is cleared, and the futures account is ended last, when
// that clearing has already run.
void WindowFuturesSession::onFutuNetStatusNT(const FutuNetStatusNtf& status) {
    if (status.Connected) return;
    TradeLog::showMsg("期货网络断开");
    manager().clearData(true);
    endAccount(topics::AccountEnd::Futures);
}

void WindowFuturesSession::settlementInfoConfirm(const SettlementInfoConfirm& confirm) {
    manager().settlementInfoConfirm(confirm);
}

void WindowFuturesSession::showSettlementInfo(const std::optional<SettlementInfo>& info,
                                              bool last) {
    manager().showSettlementInfo(info, last);
}

// Flips the setting and returns the new value: false becomes true and true is returned, and a
// second call restores false. A caller that wants a particular state has to compare the result.
bool WindowFuturesSession::setIsAutoConfirm() {
    FuturesManager& m = manager();
    m.autoConfirm = !m.autoConfirm;
    return m.autoConfirm;
}

void WindowFuturesSession::settlementInfoConfirm2() {
    manager().settlementInfoConfirm2();
}

void WindowFuturesSession::onQryHisOrderInsert(const RspHisOrderInsert& points) {
    FuturesOrderPoints::GetInstance().onQryHisOrderInsert(points);
}

void WindowFuturesSession::onQryHisOrderInsert2(const RspOrderInsert& point) {
    FuturesOrderPoints::GetInstance().onQryHisOrderInsert2(point);
}

// This and the next two methods feed one statistics object: preferences as product data, risk
// analysis as risk data and trade amounts as volume data.
void WindowFuturesSession::onQryTradePreference(const TradePreference& data) {
    FutuAnalysisDataManger::instance().addProductData(data);
}

void WindowFuturesSession::onQryRiskAnalysis(const RiskAnalysis& data) {
    FutuAnalysisDataManger::instance().addRiskData(data);
}

void WindowFuturesSession::onQryHisTradeAmount(const HisTradeAmount& data) {
    FutuAnalysisDataManger::instance().addVolumeData(data);
}

}  // namespace quillon
