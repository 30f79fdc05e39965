#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/DataBase/trading/bank_books.h"
#include "engine/core/singleton.h"

namespace quillon {

// The rows of the account analysis charts.
struct TradeaRiskModel {
    double fLoss = 0;
    double fProfit = 0;
    double fTransRate = 0;
};
struct TradeProductModel {
    std::int64_t iNumber = 0;
    std::string strTradeProduct;
};
struct TradeaVolumeModel {
    std::int64_t iSum = 0;
    std::string strTime;
};

// The bank account's latest trade analyses: risk, product preference, volume per period.
class TradeAnalysisDataManger : public engine::Singleton<TradeAnalysisDataManger> {
  public:
    static TradeAnalysisDataManger& instance() { return _getInstance(); }
    static TradeAnalysisDataManger& _getInstance() { return GetInstance(); }

    std::vector<TradeProductModel> arrProductByNumber;
    std::int64_t iMaxNumber = 0;
    std::vector<TradeProductModel> arrProductByMoney;
    std::int64_t iMaxMoney = 0;  // yuan
    std::vector<TradeaRiskModel> arrRisk;
    std::vector<TradeaVolumeModel> arrVolumeByNumber;
    std::vector<TradeaVolumeModel> arrVolumeByMoney;

    void addRiskData(const BankReply& reply);
    void addProductData(const BankReply& reply);
    void addVolumeData(const BankReply& reply);
};

}  // namespace quillon
