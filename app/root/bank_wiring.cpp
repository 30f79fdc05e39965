#include "app/root/bank_wiring.h"

#include <memory>

#include "app/DataBase/trading/bank/bank_ports.h"
#include "app/DataBase/trading/bank/business_commission_manager.h"
#include "app/DataBase/trading/bank/business_history.h"
#include "app/DataBase/trading/bank/trade_analysis_data_manger.h"
#include "app/DataBase/trading/bank_records.h"
#include "app/DataBase/trading/business_manager.h"
#include "app/NetModule/TransactionMsg/handle_icbc_metal_msg.h"
#include "app/NetModule/handle_msg.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

BusinessManager& manager() {
    return BusinessManager::GetInstance();
}

// The channel's replies go to the window's bank books; the account empties with the user's
// end, among the window's account stores.
class ManagerAccount final : public BankAccountBook {
  public:
    void initBusiness() override { manager().initBusiness(); }
    void businessLoginDealWith(const BankReply& r) override { manager().businessLoginDealWith(r); }
    void loginTradeCall(const BankReply& r) override { manager().loginTradeCall(r); }
    void expireDateLogin(const BankReply& r) override { manager().expireDateLogin(r); }
    void getBusinessOpenStatus(const BankReply& r) override { manager().getBusinessOpenStatus(r); }
    void businessLogOut(const BankReply& r) override { manager().businessLogOut(r); }
    void balanceInfoCall(const BankReply& r) override { manager().balanceInfoCall(r); }
    void addPositionData(const BankReply& r) override { manager().addPositionData(r); }
    void addStorage(const BankReply& r) override { manager().addStorage(r); }
    void addContract(const BankReply& r) override { manager().addContract(r); }
    void electronicCall(const BankReply& r) override { manager().electronicCall(r); }
    void electronicBindcall(const BankReply& r) override { manager().electronicBindcall(r); }
    void electronicRechargecall(const BankReply& r, int step) override {
        manager().electronicRechargecall(r, step);
    }
    void electronicWithdrawcall(const BankReply& r, int step) override {
        manager().electronicWithdrawcall(r, step);
    }
    void getElectronicCardCall(const BankReply& r) override { manager().getElectronicCardCall(r); }
    void onDiscrepancy(int kind) override { manager().onDiscrepancy(kind); }
    void discrepancyInfoCall(const BankReply& r) override { manager().discrepancyInfoCall(r); }
    void getDISCREPANCYCall(const BankReply& r) override { manager().getDISCREPANCYCall(r); }
    void judgeVerificationCall(const BankReply& r) override { manager().judgeVerificationCall(r); }
    void bindTradeCall(const BankReply& r) override { manager().bindTradeCall(r); }
    void modifyPwdBySMS(const BankReply& r) override { manager().modifyPwdBySMS(r); }
    void modifyPwdBySMSVerification(const BankReply& r) override {
        manager().modifyPwdBySMSVerification(r);
    }
    void modifyPwdCall(const BankReply& r) override { manager().modifyPwdCall(r); }
    void lossProfitFlagCall(const BankReply& r) override { manager().lossProfitFlagCall(r); }
    void orderRevocationCall(const BankReply& r) override { manager().orderRevocationCall(r); }
    void spotDeferredCall(const BankReply& r, const std::string& code, int kind, int side,
                          int stopFlag) override {
        manager().spotDeferredCall(r, code, kind, side, stopFlag);
    }
    void addCrashFlow(const BankReply& r) override { manager().addCrashFlow(r); }
    void icbcMetalDailyStateCall(const BankReply& r) override {
        manager().icbcMetalDailyStateCall(r);
    }
};

class CommissionOrders final : public BankOrderBook {
  public:
    void addCommissionJ(const BankReply& r, int tag) override {
        BusinessCommissionManager::addCommissionJ(r, tag);
    }
    void addCommissionJN(const BankReply& r, int tag) override {
        BusinessCommissionManager::addCommissionJN(r, tag);
    }
};

class TradeHistory final : public BankHistoryBook {
  public:
    void addHistoryDataJNew(const BankReply& r) override { BusinessHistory::addHistoryDataJNew(r); }
    void addOrderPointDataJ(const BankReply& l) override { BusinessHistory::addOrderPointDataJ(l); }
};

class TradeAnalysis final : public BankAnalysisBook {
  public:
    void addProductData(const BankReply& r) override {
        TradeAnalysisDataManger::_getInstance().addProductData(r);
    }
    void addVolumeData(const BankReply& r) override {
        TradeAnalysisDataManger::_getInstance().addVolumeData(r);
    }
    void addRiskData(const BankReply& r) override {
        TradeAnalysisDataManger::instance().addRiskData(r);
    }
};

// The books' queries go out on the window's bank channel.
class ChannelRequests final : public BankRequests {
  public:
    void sendPosition(const IcbcMetalPosition& r) override {
        channel().sendHandleIcbcMetalPosition(r);
    }
    void sendPositionB(const IcbcMetalPosition& r) override {
        channel().sendHandleIcbcMetalPositionB(r);
    }
    void sendStorage(const IcbcMetalStorage& r) override {
        channel().sendHandleIcbcMetalStorage(r);
    }
    void sendBalance(const IcbcMetalInfo& r) override { channel().sendHandleIcbcMetalBalance(r); }
    void sendBalanceB(const IcbcMetalInfo& r) override { channel().sendHandleIcbcMetalBalanceB(r); }
    void sendAllContract() override { channel().sendHandleIcbcAllContract(); }
    void sendElectronic() override { channel().sendHandleIcbcElectronic(); }
    void sendDelegateNB(const IcbcMetalDelegateNB& r) override {
        channel().sendHandleIcbcMetalDelegateNB(r);
    }
    void sendOrderPoint(const IcbcMetalOrderPoint& r) override {
        channel().sendHandleIcbcMetalOrderPoint(r);
    }
    void sendGetNotify() override { HandleMsg::GetInstance().sendGetNotify(); }
    void requestSetUserIcbcmTradeFlag() override {
        HandleMsg::GetInstance().requestSetUserIcbcmTradeFlag();
    }
    std::optional<int> connectionState() override { return channel().connectionState(); }

  private:
    static HandleIcbcMetalMsg& channel() { return HandleIcbcMetalMsg::GetInstance(); }
};

}  // namespace

void installBankPorts(engine::PortRegistry& ports) {
    ports.install<BankAccountBook>(std::make_shared<ManagerAccount>());
    ports.install<BankOrderBook>(std::make_shared<CommissionOrders>());
    ports.install<BankHistoryBook>(std::make_shared<TradeHistory>());
    ports.install<BankAnalysisBook>(std::make_shared<TradeAnalysis>());
    ports.install<BankRequests>(std::make_shared<ChannelRequests>());
}

}  // namespace quillon
