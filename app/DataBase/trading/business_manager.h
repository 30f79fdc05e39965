#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DataBase/trading/bank/business_records.h"
#include "app/DataBase/trading/bank_books.h"
#include "app/DataBase/trading/trading_enums.h"
#include "engine/core/singleton.h"

namespace quillon {

class StockInfo;

// The window's bank precious-metal (T+D) account: login state, trade number, balance and the
// leverage-risk test, holdings and contracts with their floating profit, fund flow and daily
// statement, card media and transfer records, and the replies to the account's operations.
// Fed by the bank channel's replies; sends its queries through the BankRequests port.
class BusinessManager : public engine::Singleton<BusinessManager> {
  public:
    using Json = nlohmann::ordered_json;
    template <class V>
    using Ordered = std::vector<std::pair<std::string, V>>;

    // The "verification_result" of a verification that passed.
    static constexpr std::int64_t kVerificationPassed = 1;

    BusinessBalance businessBalance;
    std::map<std::string, BPositionData> mapBPosition;
    std::map<std::string, BStorageData> mapBStorage;
    Ordered<BPositionData> arrBPositionShow;
    Ordered<BStorageData> arrBStorageShow;
    bool bLastCanTrade = false;
    std::map<std::string, BContractData> mapBContract;
    std::map<std::string, BusinessCustomerMargin> mapCustomerMargin;
    std::vector<std::string> arrBindMedium;
    bool bLoginActive = false;
    bool bShowBindLogin = true;
    bool bRiskTipShown = false;
    bool bPendingLogin = false;
    std::int64_t iTradeNo = 0;
    bool bCanTrade = false;
    // 0 not opened; 1 opened but not tradable or not logged in; 2 opened, tradable and logged in.
    int iAccountState = 0;
    double fTotalFloatPL = 0;  // yuan
    BusinessLoginStatus eLoginStatus = BusinessLoginStatus::NoAccountOpening;
    std::int64_t iExpireDateTime = 0;  // microseconds since 1970
    int iExpireDateTag = 0;
    std::vector<BusinessCrashFlowData> arrCrashFlow;
    BusinessCrashFlowInfo crashFlowInfo;
    DailyStatement dailyStatement;
    std::map<std::string, std::string> mapDailyStateShow;
    std::map<std::string, DiscrepancyInfo> mapDiscrepancy;
    std::vector<DiscrepancyInfo> arrDiscrepancy;

    // The fund flow's fee kinds, key and display name, in the order a row's lines are made.
    using FeeKind = std::pair<const char*, const char*>;
    static std::span<const FeeKind> feeKinds();
    // Statement key -> line title, in statement order.
    static const std::vector<std::pair<std::string, std::string>>& titleDailyState();

    bool isLoggedInForNotices() const { return isActiveAccount(); }
    // Opened, tradable, logged in and numbered.
    bool isActiveAccount() const {
        return iAccountState == 2 && eLoginStatus == BusinessLoginStatus::AccountOLogIn &&
               iTradeNo != 0;
    }

    // ---- Login state and account replies ----
    void initBusiness();
    void setExpireDateTag(int tag);
    void businessLoginDealWith(const BankReply& reply);
    void updateIcbcUserInfo(const Json& reply);
    void tradeCall();
    void showBindLogin();
    void businessLoginCallback();
    void updateBusinessData();
    bool getPositionData();
    bool getStorageData();
    void getBalanceInfo();
    void getBalanceInfoB();
    void loginTradeCall(const BankReply& reply);
    void expireDateLogin(const BankReply& reply);
    void expireDateLoginSuccessCall();
    void getBusinessOpenStatus(const BankReply& reply);
    void businessLogOut(const BankReply& reply);
    void balanceInfoCall(const BankReply& reply);
    void judgeLeveRisk();
    bool isBusinessTrade(const StockInfo& stock) const;
    void clearData(bool keepTradeNo);

    // ---- Holdings, contracts and orders ----
    void addPositionData(const BankReply& reply);
    void addStorage(const BankReply& reply);
    void addContract(const BankReply& reply);
    double updateProfitAndLoss();
    double updatePositionDataByData(BPositionData& row);
    void spotDeferredCall(const BankReply& reply, const std::string& code, int kind, int side,
                          int stopFlag);
    void orderRevocationCall(const BankReply& reply);
    std::int64_t getCodePriceUnit(const std::string& contract) const;
    double getCodePriceTag(const std::string& contract) const;
    static bool ISAgCode(const std::string& contract);
    static std::string getCurDay();

    // ---- Fund flow and daily statement ----
    void addCrashFlow(const BankReply& reply);
    void icbcMetalDailyStateCall(const BankReply& reply);

    // ---- Card, transfer, code, binding and password replies ----
    bool IsMediumAccount() const { return !arrBindMedium.empty(); }
    void sendElectronic();
    void electronicCall(const BankReply& reply);
    void electronicBindcall(const BankReply& reply);
    void electronicRechargecall(const BankReply& reply, int flag);
    void electronicWithdrawcall(const BankReply& reply, int flag);
    void getElectronicCardCall(const BankReply& reply);
    void onDiscrepancy(int direction);
    void discrepancyInfoCall(const BankReply& reply);
    void getDISCREPANCYCall(const BankReply& reply);
    void judgeVerificationCall(const BankReply& reply);
    void bindTradeCall(const BankReply& reply);
    void modifyPwdBySMS(const BankReply& reply);
    void modifyPwdBySMSVerification(const BankReply& reply);
    void modifyPwdCall(const BankReply& reply);
    void lossProfitFlagCall(const BankReply& reply);

  private:
    void positionRows(const Json& row);
    void electronicResult(int flag, bool withdraw);
};

}  // namespace quillon
