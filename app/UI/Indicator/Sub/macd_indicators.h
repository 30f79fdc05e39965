#pragma once

#include "app/UI/Indicator/Sub/sub_indicator.h"

namespace quillon {

// DIF (fast less slow exponential average of the close), its signal DEA and the histogram
// MACD = 2 × (DIF − DEA), in a range centred on its middle value.
class IndicatorMACD : public SeriesIndicator<5> {
  public:
    // Values; the points are DIF, DEA, the bar's base corner and its value corner.
    enum { DIF, DEA, MACD, FAST, SLOW };
    enum { BASE_CORNER = 2, VALUE_CORNER = 3 };
    IndicatorMACD(IndicatorHost& m, std::unique_ptr<IndicatorSettingBase> s, double share)
        : SeriesIndicator(IndicatorType::MACD, m, std::move(s), share) {}
    std::string getTypeName() const override { return "MACD"; }
    void setPos(double a, double b, double c, double d) override;
    double crossValue(double y, double paneHeight) const override;

    double fCenter = 0;
    double fZeroY = 0;

  protected:
    std::vector<std::size_t> titlePeriods() const override { return {0, 1, 2}; }
    void recompute(std::span<const KLineNode> all) override;
    void computeBar(std::span<const KLineNode> all, std::size_t i) override;
};

// MACD's histogram less its own mean over the signal period, symmetric about zero. Lines are
// stored signal, slow, fast.
class IndicatorOSMA : public SeriesIndicator<6> {
  public:
    enum { FAST, SLOW, DIF, DEA, MACD, OSMA };
    enum { BASE_CORNER = 0, VALUE_CORNER = 1 };
    IndicatorOSMA(IndicatorHost& m, std::unique_ptr<IndicatorSettingBase> s, double share)
        : SeriesIndicator(IndicatorType::OSMA, m, std::move(s), share) {}
    std::string getTypeName() const override { return "OSMA"; }
    void afterAddGroupKLine() override;
    void setPos(double a, double b, double c, double d) override;
    double crossValue(double y, double paneHeight) const override;

  protected:
    std::vector<std::size_t> titlePeriods() const override { return {2, 1, 0}; }
    void recompute(std::span<const KLineNode> all) override;
    void computeBar(std::span<const KLineNode> all, std::size_t i) override;
    // Every value of bar i but the mean taken from OSMA.
    void computeAverages(std::span<const KLineNode> all, std::size_t i);
};

}  // namespace quillon
