/*
 * Stands in for the futures books and keeps what the channel hands them. One object implements all
 * five interfaces, so calls to different books share one ordered list of names. Records that tests
 * inspect are also copied into typed vectors. Replies pass through ErrJudge, which stores them
 * apart from the names and decides whether they count as successful. A few getters return fixed or
 * preset values and leave no trace in the list. Tests install the object in the current window's
 * port registry before traffic starts, or derive from it to make a call act.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/futures_books.h"
#include "app/DataBase/trading/futures_records.h"
#include "engine/core/ports.h"

namespace quillon::futures_test {

// Every futures book at once, writing down each call as "name" or "name:detail" in order.
class RecordingBooks : public FuturesSessionBook,
                       public FuturesOrderBook,
                       public FuturesTradeBook,
                       public FuturesParkedBook,
                       public FuturesExerciseBook {
  public:
    // Only ever appended to here. Tests wait by counting equal texts, so the exact spelling of
    // each entry matters to them.
    std::vector<std::string> calls;
    // ErrJudge adds to this and to told together, so the two match by index until a test clears
    // one of them alone.
    std::vector<RspInfo> judged;
    // Whether each judged reply was to be told in this window.
    std::vector<bool> told;
    // Filled by list queries as well as by pushes, so one order can appear several times, each
    // entry holding its state at that moment. Failed orders leave only a name in calls.
    std::vector<OrderRtn> orders;
    std::vector<TradeRtn> trades;
    std::vector<InvestorPosition> positions;
    std::vector<TradingAccount> accounts;
    std::vector<QlFutuInfo> infos;
    // Owned here and lent out as a raw pointer by getCodeInfo. Replacing it invalidates pointers
    // handed out before.
    std::unique_ptr<StockInfo> stock;
    int simStep = 0;
    // The answer of futuresLogin2. Setting it to true reports a pending login but sends nothing; a
    // derived class has to do the sending.
    bool pendingLogin = false;

    // Creates a plain recorder and registers it in whichever registry is current, so the caller
    // must have entered the right window first. Registry and caller share ownership. A derived
    // recorder has to be installed by hand under the same five interfaces, because this creates
    // the base type.
    static std::shared_ptr<RecordingBooks> install() {
        auto books = std::make_shared<RecordingBooks>();
        auto& ports = engine::PortRegistry::current();
        ports.install<FuturesSessionBook>(books);
        ports.install<FuturesOrderBook>(books);
        ports.install<FuturesTradeBook>(books);
        ports.install<FuturesParkedBook>(books);
        ports.install<FuturesExerciseBook>(books);
        return books;
    }

    static std::string lastText(bool last) { return last ? ":last" : ":more"; }
    // Writes the entry for one step of a list reply. A present row that ends the list gives
    // "addTradeData:last", a present row with others to follow gives "addTradeData:more", and an
    // empty list gives "addTradeData:none:last".
    template <class Row>
    void row(const std::string& name, const std::optional<Row>& r, bool last) {
        calls.push_back(name + (r ? "" : ":none") + lastText(last));
    }

    // Accepts a reply only when its ErrorID is 0. Both outcomes are stored, so tests can look at
    // refused replies as well. The middle argument is ignored.
    bool ErrJudge(const RspInfo& info, int, bool tell) override {
        judged.push_back(info);
        told.push_back(tell);
        return info.ErrorID == 0;
    }
    // Ignores the code asked for and returns the one preset entry, or null when a test has set
    // none.
    StockInfo* getCodeInfo(const std::string&) override { return stock.get(); }
    void clearLoginTempData() override { calls.push_back("clearLoginTempData"); }
    void kickOut() override { calls.push_back("kickOut"); }
    bool futuresLogin2() override {
        calls.push_back("futuresLogin2");
        return pendingLogin;
    }
    void firstDownloadFile() override { calls.push_back("firstDownloadFile"); }
    void getFutuInfo() override { calls.push_back("getFutuInfo"); }
    int selFutuSim() override { return simStep; }
    void setSelFutuSim(int step) override { simStep = step; }
    bool switchLogin() override { return false; }
    void setFuturesLoginCallTag() override { calls.push_back("setFuturesLoginCallTag"); }
    // An absent record adds a name but no element, so the size of infos counts accounts and not
    // calls. The other list callbacks that keep their rows work the same way.
    void futuresInfoCall(const std::optional<QlFutuInfo>& info, bool last) override {
        if (info) infos.push_back(*info);
        row("futuresInfoCall", info, last);
    }
    void logOutCall(const std::string& broker, bool) override {
        calls.push_back("logOutCall:" + broker);
    }
    void callFutuPasswordUpdate() override { calls.push_back("callFutuPasswordUpdate"); }
    void tradingAccountPWDCall() override { calls.push_back("tradingAccountPWDCall"); }
    void callAuthStatus(int) override { calls.push_back("callAuthStatus"); }
    // The investor goes into the name, which lets a test wait for one particular account, as in
    // "onFutuApplyAccount:100200".
    void onFutuApplyAccount(const ApplyAccountRsp& rsp) override {
        calls.push_back("onFutuApplyAccount:" + rsp.InvestorID);
    }
    void onFutuNetStatusNT(const FutuNetStatusNtf&) override {
        calls.push_back("onFutuNetStatusNT");
    }
    void settlementInfoConfirm(const SettlementInfoConfirm&) override {
        calls.push_back("settlementInfoConfirm");
    }
    void showSettlementInfo(const std::optional<SettlementInfo>& info, bool last) override {
        row("showSettlementInfo", info, last);
    }
    // Answers no without recording the question, like switchLogin and hasPrepartion.
    bool setIsAutoConfirm() override { return false; }
    void settlementInfoConfirm2() override { calls.push_back("settlementInfoConfirm2"); }
    // Adds one account for each name, so the size of accounts can serve as the number of calls so
    // far.
    void callTotalData(const TradingAccount& a) override {
        accounts.push_back(a);
        calls.push_back("callTotalData");
    }
    void getTotalData() override { calls.push_back("getTotalData"); }
    void addPositionData(const std::optional<InvestorPosition>& p, bool last) override {
        if (p) positions.push_back(*p);
        row("addPositionData", p, last);
    }
    void getPositionData() override { calls.push_back("getPositionData"); }
    void resetPosition() override { calls.push_back("resetPosition"); }
    void addTradePositioned() override { calls.push_back("addTradePositioned"); }
    void callContractInfo(const InstrumentMarginRate&) override {
        calls.push_back("callContractInfo");
    }
    void callContractInfo2(const InstrumentCommissionRate&) override {
        calls.push_back("callContractInfo2");
    }
    void futuQryHisTradeAmountCall(const std::optional<Accountregister>& r, bool last) override {
        row("futuQryHisTradeAmountCall", r, last);
    }
    void futuAutoConfirmCall(const ContractBank&) override {
        calls.push_back("futuAutoConfirmCall");
    }
    void rspTransferCall(const RspTransfer&) override { calls.push_back("rspTransferCall"); }
    void onQryHisTransferFlow(const RspHisTransferFlow&) override {
        calls.push_back("onQryHisTransferFlow");
    }
    void onQryHisOrderInsert(const RspHisOrderInsert&) override {
        calls.push_back("onQryHisOrderInsert");
    }
    void onQryHisOrderInsert2(const RspOrderInsert&) override {
        calls.push_back("onQryHisOrderInsert2");
    }
    void onQryTradePreference(const TradePreference&) override {
        calls.push_back("onQryTradePreference");
    }
    void onQryRiskAnalysis(const RiskAnalysis&) override { calls.push_back("onQryRiskAnalysis"); }
    void onQryHisTradeAmount(const HisTradeAmount&) override {
        calls.push_back("onQryHisTradeAmount");
    }

    void addCommissionData(const std::optional<OrderRtn>& o, bool last) override {
        if (o) orders.push_back(*o);
        row("addCommissionData", o, last);
    }
    // Takes pushed orders. They go into the same vector as queried ones but under another name, so
    // a test can wait for a push without counting list rows.
    void futuRtnOrderCall(const OrderRtn& o) override {
        orders.push_back(o);
        calls.push_back("futuRtnOrderCall");
    }
    void futuRtnOrderCallFaile(const OrderRtn&) override {
        calls.push_back("futuRtnOrderCallFaile");
    }
    void futuRtnOrderCallFaile2(const OrderActionRtn&) override {
        calls.push_back("futuRtnOrderCallFaile2");
    }
    void addCommissionData2(const HisOrderRtn&) override { calls.push_back("addCommissionData2"); }

    void addTradeData(const std::optional<TradeRtn>& t, bool last) override {
        if (t) trades.push_back(*t);
        row("addTradeData", t, last);
    }
    void addTradeData2(const HisTradeRtn&) override { calls.push_back("addTradeData2"); }

    bool hasPrepartion(const std::string&) override { return false; }
    void operationCallback() override { calls.push_back("operationCallback"); }
    void addPrepartionData(const std::optional<ParkedOrderRtn>& r, bool last) override {
        row("addPrepartionData", r, last);
    }
    void onRemoveOrderCall() override { calls.push_back("onRemoveOrderCall"); }

    void addTradeCost(const std::optional<OptionInstrTradeCost>& c, bool last) override {
        row("addTradeCost", c, last);
    }
    void addCommRate(const OptionInstrCommRate&) override { calls.push_back("addCommRate"); }
    void addExerciseData(const std::optional<ExecOrder>& o, bool last) override {
        row("addExerciseData", o, last);
    }
    // An overload for exercise orders, recorded under a different name so that it does not add to
    // the count of ordinary order pushes.
    void futuRtnOrderCall(const ExecOrder&) override { calls.push_back("execRtnOrderCall"); }
};

}  // namespace quillon::futures_test
