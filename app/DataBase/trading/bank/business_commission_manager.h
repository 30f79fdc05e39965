#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/DataBase/trading/bank/business_records.h"
#include "app/DataBase/trading/bank_books.h"
#include "engine/core/singleton.h"

namespace quillon {

// One of the window's four bank order stores, told apart by request tag: 2 today's deferred
// orders, 3 today's spot orders, 7 spot history, 6 deferred history. Only the day stores ask.
class BusinessCommissionManager {
  public:
    using Json = nlohmann::ordered_json;

    explicit BusinessCommissionManager(int requestTag);

    static BusinessCommissionManager& GetInstance();    // 2
    static BusinessCommissionManager& GetSInstance();   // 3
    static BusinessCommissionManager& GetHInstance();   // 7
    static BusinessCommissionManager& GetHSInstance();  // 6

    int iRequestTag = 0;
    bool bHistory = false;
    int iTradeType = 0;  // 1 spot, 2 deferred
    std::map<std::string, BCommissionData> mapCommission;
    std::vector<std::pair<std::string, BCommissionData>> arrCommissionShow;

    // The tag of the latest day-orders query; a reply that changed no row is announced with it.
    // Per window, like the stores.
    static int& s_CommissionRequestTag();

    void refreshCommission();
    void getCommissionDataNB();
    static void addCommissionJ(const BankReply& reply, int tag);
    static void addCommissionJN(const BankReply& reply, int tag);
    void addCommission(const BankReply& reply);
    static std::string getOrderStatus(std::int64_t index);
    void clearCommissionData();

  private:
    void initData();
};

}  // namespace quillon
