#pragma once

#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace quillon {

// What the bank precious-metal channel hands to the bank account data: each reply's JSON object
// as the reply gate let it through, or nothing when the gate refused it. The bank account data
// implements these and the window's composition root installs them; the channel logs a missing
// one once.
using BankReply = std::optional<nlohmann::ordered_json>;

// The bank account: login state, funds, holdings, contracts, card and transfer replies.
class BankAccountBook {
  public:
    static constexpr const char* kPortName = "BankAccountBook";
    virtual ~BankAccountBook() = default;

    // The gateway reported the bank server connected.
    virtual void initBusiness() = 0;
    virtual void businessLoginDealWith(const BankReply& reply) = 0;
    virtual void loginTradeCall(const BankReply& reply) = 0;
    virtual void expireDateLogin(const BankReply& reply) = 0;
    virtual void getBusinessOpenStatus(const BankReply& reply) = 0;
    virtual void businessLogOut(const BankReply& reply) = 0;
    virtual void balanceInfoCall(const BankReply& reply) = 0;
    virtual void addPositionData(const BankReply& reply) = 0;
    virtual void addStorage(const BankReply& reply) = 0;
    virtual void addContract(const BankReply& reply) = 0;
    virtual void electronicCall(const BankReply& reply) = 0;
    virtual void electronicBindcall(const BankReply& reply) = 0;
    // step 0 submitted, 1 done.
    virtual void electronicRechargecall(const BankReply& reply, int step) = 0;
    virtual void electronicWithdrawcall(const BankReply& reply, int step) = 0;
    virtual void getElectronicCardCall(const BankReply& reply) = 0;
    // kind 0 deposit, 1 withdrawal.
    virtual void onDiscrepancy(int kind) = 0;
    virtual void discrepancyInfoCall(const BankReply& reply) = 0;
    virtual void getDISCREPANCYCall(const BankReply& reply) = 0;
    virtual void judgeVerificationCall(const BankReply& reply) = 0;
    virtual void bindTradeCall(const BankReply& reply) = 0;
    virtual void modifyPwdBySMS(const BankReply& reply) = 0;
    virtual void modifyPwdBySMSVerification(const BankReply& reply) = 0;
    virtual void modifyPwdCall(const BankReply& reply) = 0;
    virtual void lossProfitFlagCall(const BankReply& reply) = 0;
    virtual void orderRevocationCall(const BankReply& reply) = 0;
    // An order placed, a stop changed or triggered: the reply's head, then its JSON.
    virtual void spotDeferredCall(const BankReply& reply, const std::string& contractId,
                                  int tradingKind, int side, int stopFlag) = 0;
    virtual void addCrashFlow(const BankReply& reply) = 0;
    virtual void icbcMetalDailyStateCall(const BankReply& reply) = 0;
};

// The bank order stores, by the request tag the reply echoes.
class BankOrderBook {
  public:
    static constexpr const char* kPortName = "BankOrderBook";
    virtual ~BankOrderBook() = default;
    virtual void addCommissionJ(const BankReply& reply, int tag) = 0;
    virtual void addCommissionJN(const BankReply& reply, int tag) = 0;
};

// The bank trade history and the chart's order points.
class BankHistoryBook {
  public:
    static constexpr const char* kPortName = "BankHistoryBook";
    virtual ~BankHistoryBook() = default;
    virtual void addHistoryDataJNew(const BankReply& reply) = 0;
    // The order points' JSON list, without the gate.
    virtual void addOrderPointDataJ(const BankReply& list) = 0;
};

// The bank trade analysis.
class BankAnalysisBook {
  public:
    static constexpr const char* kPortName = "BankAnalysisBook";
    virtual ~BankAnalysisBook() = default;
    virtual void addProductData(const BankReply& reply) = 0;
    virtual void addVolumeData(const BankReply& reply) = 0;
    virtual void addRiskData(const BankReply& reply) = 0;
};

}  // namespace quillon
