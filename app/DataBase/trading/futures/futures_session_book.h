#pragma once

#include <memory>
#include <vector>

#include "app/DataBase/trading/futures_books.h"
#include "engine/async/stream.h"

namespace quillon {

// The futures channel's session book of this window: the session, the error judgement and the
// settlement go to FuturesManager; the funds, positions, contract rates and transfers to their
// books; the order points and the account statistics to theirs.
//
// It also starts the session's work of the window: the broker configuration after the
// application login; in the main window, once the catalogue has loaded, the account cache and
// the resumption of the last account; and the clearing at the application logout.
class WindowFuturesSession : public FuturesSessionBook {
  public:
    static std::shared_ptr<WindowFuturesSession> make();

    bool ErrJudge(const RspInfo& info, int opcode, bool tell) override;
    StockInfo* getCodeInfo(const std::string& instrumentId) override;

    void clearLoginTempData() override;
    void kickOut() override;
    bool futuresLogin2() override;
    void firstDownloadFile() override;
    void getFutuInfo() override;
    int selFutuSim() override;
    void setSelFutuSim(int step) override;
    bool switchLogin() override;
    void setFuturesLoginCallTag() override;
    void futuresInfoCall(const std::optional<QlFutuInfo>& info, bool last) override;
    void logOutCall(const std::string& brokerId, bool expired) override;
    void callFutuPasswordUpdate() override;
    void tradingAccountPWDCall() override;
    void callAuthStatus(int state) override;
    void onFutuApplyAccount(const ApplyAccountRsp& rsp) override;
    void onFutuNetStatusNT(const FutuNetStatusNtf& status) override;

    void settlementInfoConfirm(const SettlementInfoConfirm& confirm) override;
    void showSettlementInfo(const std::optional<SettlementInfo>& info, bool last) override;
    bool setIsAutoConfirm() override;
    void settlementInfoConfirm2() override;

    void callTotalData(const TradingAccount& account) override;
    void getTotalData() override;
    void addPositionData(const std::optional<InvestorPosition>& position, bool last) override;
    void getPositionData() override;
    void resetPosition() override;
    void addTradePositioned() override;
    void callContractInfo(const InstrumentMarginRate& rate) override;
    void callContractInfo2(const InstrumentCommissionRate& rate) override;
    void futuQryHisTradeAmountCall(const std::optional<Accountregister>& row, bool last) override;
    void futuAutoConfirmCall(const ContractBank& bank) override;
    void rspTransferCall(const RspTransfer& rsp) override;
    void onQryHisTransferFlow(const RspHisTransferFlow& page) override;
    void onQryHisOrderInsert(const RspHisOrderInsert& points) override;
    void onQryHisOrderInsert2(const RspOrderInsert& point) override;
    void onQryTradePreference(const TradePreference& data) override;
    void onQryRiskAnalysis(const RiskAnalysis& data) override;
    void onQryHisTradeAmount(const HisTradeAmount& data) override;

  private:
    std::vector<engine::Subscription> subscriptions_;
    bool resumed_ = false;
};

}  // namespace quillon
