/*
 * Keeps the bank account's trade analyses in one shared object, which the add methods refill from
 * replies and clear() empties. Both named accessors return the same instance as GetInstance().
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/DataBase/trading/bank_books.h"
#include "app/DataBase/trading/futures/futu_analysis_data.h"
#include "engine/core/singleton.h"

namespace quillon {

// The bank account's latest trade analyses: risk, product preference, volume per period.
class TradeAnalysisDataManger : public engine::Singleton<TradeAnalysisDataManger> {
  public:
    static TradeAnalysisDataManger& instance() { return _getInstance(); }
    static TradeAnalysisDataManger& _getInstance() { return GetInstance(); }

    // iMaxNumber is raised to the largest number put in this list, iMaxMoney likewise for
    // arrProductByMoney; clear() resets both.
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
    void clear();
};

}  // namespace quillon
