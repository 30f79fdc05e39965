#pragma once

#include <optional>
#include <string>

namespace quillon {

class StockInfo;
struct Accountregister;
struct ApplyAccountRsp;
struct ContractBank;
struct ExecOrder;
struct FutuNetStatusNtf;
struct HisOrderRtn;
struct HisTradeAmount;
struct HisTradeRtn;
struct InstrumentCommissionRate;
struct InstrumentMarginRate;
struct InvestorPosition;
struct OptionInstrCommRate;
struct OptionInstrTradeCost;
struct OrderActionRtn;
struct OrderRtn;
struct ParkedOrderRtn;
struct QlFutuInfo;
struct RiskAnalysis;
struct RspHisOrderInsert;
struct RspHisTransferFlow;
struct RspInfo;
struct RspOrderInsert;
struct RspTransfer;
struct SettlementInfo;
struct SettlementInfoConfirm;
struct TradePreference;
struct TradeRtn;
struct TradingAccount;

// What the futures channel hands to the futures books. The futures trading data implements
// these and the window's composition root installs them; the channel logs a missing one.
//
// A row of a row list comes with `last`, true on the row that completes the list. A list the
// gateway answers with "no data" (-100) and no body arrives as no row with `last` true.

// The futures account session and its account-wide books (funds, positions, settlement,
// transfers, statistics).
class FuturesSessionBook {
  public:
    static constexpr const char* kPortName = "FuturesSessionBook";
    virtual ~FuturesSessionBook() = default;

    // The error judgement of a reply header: true to go on (error 0, and -3 on 3001); for
    // other errors it writes the trading log and, when `tell`, shows the error or its dialog
    // itself. Only the window that asked for a reply (the main window for a push) tells.
    virtual bool ErrJudge(const RspInfo& info, int opcode, bool tell) = 0;
    // The catalogue's instrument of a futures contract code, or null.
    virtual StockInfo* getCodeInfo(const std::string& instrumentId) = 0;

    // Session.
    virtual void clearLoginTempData() = 0;
    virtual void kickOut() = 0;
    // Continues a pending account login (3001, then 3515); false when none is pending.
    virtual bool futuresLogin2() = 0;
    virtual void firstDownloadFile() = 0;
    // Asks for the account list (3012).
    virtual void getFutuInfo() = 0;
    // The simulated-account application step: 0 none, 1 asked, 2 account list asked.
    virtual int selFutuSim() = 0;
    virtual void setSelFutuSim(int step) = 0;
    virtual bool switchLogin() = 0;
    virtual void setFuturesLoginCallTag() = 0;
    virtual void futuresInfoCall(const std::optional<QlFutuInfo>& info, bool last) = 0;
    virtual void logOutCall(const std::string& brokerId, bool expired) = 0;
    virtual void callFutuPasswordUpdate() = 0;
    virtual void tradingAccountPWDCall() = 0;
    virtual void callAuthStatus(int state) = 0;
    virtual void onFutuApplyAccount(const ApplyAccountRsp& rsp) = 0;
    virtual void onFutuNetStatusNT(const FutuNetStatusNtf& status) = 0;

    // Settlement.
    virtual void settlementInfoConfirm(const SettlementInfoConfirm& confirm) = 0;
    virtual void showSettlementInfo(const std::optional<SettlementInfo>& info, bool last) = 0;
    // Flips the automatic confirmation and answers the new value.
    virtual bool setIsAutoConfirm() = 0;
    virtual void settlementInfoConfirm2() = 0;

    // Funds and positions.
    virtual void callTotalData(const TradingAccount& account) = 0;
    virtual void getTotalData() = 0;
    virtual void addPositionData(const std::optional<InvestorPosition>& position, bool last) = 0;
    virtual void getPositionData() = 0;
    virtual void resetPosition() = 0;
    // A trade arrived: the trades tab of the dock shows it has news.
    virtual void addTradePositioned() = 0;

    // Contract rates.
    virtual void callContractInfo(const InstrumentMarginRate& rate) = 0;
    virtual void callContractInfo2(const InstrumentCommissionRate& rate) = 0;

    // Bank links and transfers.
    virtual void futuQryHisTradeAmountCall(const std::optional<Accountregister>& row,
                                           bool last) = 0;
    virtual void futuAutoConfirmCall(const ContractBank& bank) = 0;
    virtual void rspTransferCall(const RspTransfer& rsp) = 0;
    virtual void onQryHisTransferFlow(const RspHisTransferFlow& page) = 0;

    // Chart order points and account statistics.
    virtual void onQryHisOrderInsert(const RspHisOrderInsert& points) = 0;
    virtual void onQryHisOrderInsert2(const RspOrderInsert& point) = 0;
    virtual void onQryTradePreference(const TradePreference& data) = 0;
    virtual void onQryRiskAnalysis(const RiskAnalysis& data) = 0;
    virtual void onQryHisTradeAmount(const HisTradeAmount& data) = 0;
};

// Today's orders, stop-loss, take-profit and condition orders, and the order history.
class FuturesOrderBook {
  public:
    static constexpr const char* kPortName = "FuturesOrderBook";
    virtual ~FuturesOrderBook() = default;

    virtual void addCommissionData(const std::optional<OrderRtn>& order, bool last) = 0;
    // An order return pushed by the gateway (3501).
    virtual void futuRtnOrderCall(const OrderRtn& order) = 0;
    // The reply of an order insert, taken as refused (3022), and of a failed cancel (3023).
    virtual void futuRtnOrderCallFaile(const OrderRtn& order) = 0;
    virtual void futuRtnOrderCallFaile2(const OrderActionRtn& action) = 0;
    // A page of the order history.
    virtual void addCommissionData2(const HisOrderRtn& page) = 0;
};

class FuturesTradeBook {
  public:
    static constexpr const char* kPortName = "FuturesTradeBook";
    virtual ~FuturesTradeBook() = default;

    virtual void addTradeData(const std::optional<TradeRtn>& trade, bool last) = 0;
    virtual void addTradeData2(const HisTradeRtn& page) = 0;
};

class FuturesParkedBook {
  public:
    static constexpr const char* kPortName = "FuturesParkedBook";
    virtual ~FuturesParkedBook() = default;

    virtual bool hasPrepartion(const std::string& parkedOrderId) = 0;
    virtual void operationCallback() = 0;
    virtual void addPrepartionData(const std::optional<ParkedOrderRtn>& row, bool last) = 0;
    virtual void onRemoveOrderCall() = 0;
};

class FuturesExerciseBook {
  public:
    static constexpr const char* kPortName = "FuturesExerciseBook";
    virtual ~FuturesExerciseBook() = default;

    virtual void addTradeCost(const std::optional<OptionInstrTradeCost>& cost, bool last) = 0;
    virtual void addCommRate(const OptionInstrCommRate& rate) = 0;
    virtual void addExerciseData(const std::optional<ExecOrder>& order, bool last) = 0;
    virtual void futuRtnOrderCall(const ExecOrder& order) = 0;
};

}  // namespace quillon
