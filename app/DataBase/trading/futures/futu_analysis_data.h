#pragma once

#include <QDate>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/singleton.h"

namespace quillon {

struct HisTradeAmount;
struct RiskAnalysis;
struct TradePreference;

// One bar of the product-preference chart: trades, or whole yuan, of one product.
struct TradeProductModel {
    std::int64_t number = 0;
    std::string name;
};

// The risk summary: shares of losing and profitable trades (0 to 1) and the trading frequency.
struct TradeaRiskModel {
    double loss = 0;
    double profit = 0;
    double frequency = 0;
};

// One bar of the volume chart: trades, or whole yuan, of one period, with its label.
struct TradeaVolumeModel {
    std::int64_t value = 0;
    std::string label;
};

// The futures account's statistics as the analysis charts read them. Each reply replaces the
// lists of its kind and posts "futuAnalysis" (1 products, 2 risk, 3 volumes).
class FutuAnalysisDataManger : public engine::Singleton<FutuAnalysisDataManger> {
  public:
    static FutuAnalysisDataManger& instance() { return GetInstance(); }

    void addProductData(const TradePreference& data);
    void addRiskData(const RiskAnalysis& data);
    void addVolumeData(const HisTradeAmount& data);
    void clear();

    // Start, in local time, of the period n periods before the current one ('0' day, '1' week,
    // else month).
    static std::int64_t GetNextTime(int n, char kind, QDate today = QDate::currentDate());
    static std::optional<std::string> getCNName(const std::string& key);

    const std::vector<TradeProductModel>& productByCount() const { return productByCount_; }
    const std::vector<TradeProductModel>& productByMoney() const { return productByMoney_; }
    std::int64_t maxByCount() const { return maxByCount_; }
    std::int64_t maxByMoney() const { return maxByMoney_; }
    const std::vector<TradeaRiskModel>& risk() const { return risk_; }
    const std::vector<TradeaVolumeModel>& volumeByCount() const { return volumeByCount_; }
    const std::vector<TradeaVolumeModel>& volumeByMoney() const { return volumeByMoney_; }

    // The day the volume buckets count back from; today unless a test fixes it.
    void setTodayForTesting(std::optional<QDate> today) { today_ = today; }

  private:
    std::vector<TradeProductModel> productByCount_;
    std::vector<TradeProductModel> productByMoney_;
    std::int64_t maxByCount_ = 0;
    std::int64_t maxByMoney_ = 0;
    // The account the maxima were raised for.
    std::string maximaAccount_;
    std::vector<TradeaRiskModel> risk_;
    std::vector<TradeaVolumeModel> volumeByCount_;
    std::vector<TradeaVolumeModel> volumeByMoney_;
    std::optional<QDate> today_;
};

}  // namespace quillon
