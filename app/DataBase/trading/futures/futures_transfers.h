#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/DataBase/trading/futures_records.h"
#include "engine/core/singleton.h"

namespace quillon::engine {
class Timer;
}

namespace quillon {

// A transfer of the history as the transfer-flow table shows it.
struct FTransferFlowData {
    static constexpr std::size_t kColumns = 10;
    bool isWithdrawal = false;
    bool succeeded = false;
    RspTransferFlow data;
    std::array<std::string, kColumns> texts;

    static FTransferFlowData make(const RspTransferFlow& row);
    static std::string makeKey(const RspTransferFlow& row);
};

// The amount rules of a transfer: a finite amount above 0 with at most two decimals, in cents.
std::optional<std::int64_t> transferCents(double amount);
// A typed amount: digits with at most two decimals after an optional point, above 0.
std::optional<double> parseTransferAmount(std::string_view text);
// A bank account longer than 6 characters: its first 4, " **** **** ", its last 4.
std::string maskBankAccount(const std::string& account);
// The part of a gateway status text after its last ":".
std::string flowStatusText(const std::string& message);

// The bank-futures transfers of the logged-in account: the bank accounts registered with the
// broker, the transfer requests and their outcome, and the transfer history page by page.
class FuturesTransfers : public engine::Singleton<FuturesTransfers> {
  public:
    FuturesTransfers();
    ~FuturesTransfers();

    // ---- Registrations ----
    void sendFutuQryHisTradeAmount();
    void futuQryHisTradeAmountCall(const std::optional<Accountregister>& row, bool last);
    void futuAutoConfirmCall(const ContractBank& bank);
    // The bank of this registered account needs no bank password.
    bool bank2NoPsw(const std::string& bankAccount) const;

    // ---- Transfers ----
    // False when nothing was sent (a bad amount, no registered account).
    bool sendFutuMoney(bool isWithdraw, double amount, const std::string& bankPassword,
                       const std::string& fundPassword, std::string bankAccount);
    void rspTransferCall(const RspTransfer& rsp);
    void tradingAccountPWDCall();

    // ---- History ----
    void getFirstTrasferFlowData(std::int64_t start, std::int64_t end);
    void getMoreTrasferFlowData();
    void sendQryHisTransferFlow(std::int64_t start, std::int64_t end);
    void onQryHisTransferFlow(const RspHisTransferFlow& page);
    void addTransferFlowData(const RspTransferFlow& row, bool notify);
    const std::vector<std::pair<std::string, std::shared_ptr<const FTransferFlowData>>>&
    getItemTrasferFlowMap();
    static bool compTransferFlowData(const FTransferFlowData& a, const FTransferFlowData& b);

    // The session ended: registrations, banks and history go.
    void clearSession();

    std::map<std::string, Accountregister> bankRegistrations;
    std::vector<std::string> bankAccounts;
    std::map<std::string, ContractBank> contractBanks;
    std::map<std::string, std::shared_ptr<const FTransferFlowData>> transferFlowMap;
    int transferDirty = -1;
    std::int64_t flowStartTime = 0;
    std::int64_t flowNextEnd = 0;
    // The delay of the registrations' new query after a transfer found none.
    std::chrono::milliseconds registerRetryDelay{30000};
    bool registerRetryPending() const;

  private:
    std::vector<std::pair<std::string, std::shared_ptr<const FTransferFlowData>>> flowList_;
    std::unique_ptr<engine::Timer> registerRetryTimer_;
};

}  // namespace quillon
