#pragma once

#include <QPointF>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/UI/Indicator/Sub/sub_indicator.h"

// The sub-chart indicators with panes of their own kind: the volume bars, the T+D spread
// samples, the wave-trend oscillator and the volatility spike columns.

namespace quillon {

// One displayed bar of the volume pane.
struct TradeInfo {
    QPointF topCorner;
    QPointF bottomCorner;
    bool bRed = false;
    double x = 0;
};

// Traded volume per bar with a moving average of it from the native library.
class IndicatorTradeVolume : public SubIndicator {
  public:
    IndicatorTradeVolume(IndicatorHost& m, std::unique_ptr<IndicatorSettingBase> s, double share);
    std::string getPeriodString2() const override { return {}; }
    void afterAddGroupKLine() override;
    void afterAddKLine(const KLineNode& node) override;
    void setPos(double a, double b, double c, double d) override;
    void computeMAData();
    std::int64_t getMaxValue() const;
    // The maximum in the pane's counting: lots of 100 for SH and SZ instruments.
    std::int64_t countedMax() const;

    std::vector<TradeInfo> records;
    // Per bar of the chart; positive infinity where the average has no value.
    std::vector<double> averages;
};

// One sampled price of the T+D spread comparator.
struct TdcmpInfo {
    std::int64_t time = 0;
    double price = 0;
    double fMeanDeviation = 0;
    double fMeanPrice = 0;
    int slot = 0;
    QPointF barTop;
    QPointF barBottom;
    QPointF meanPoint;
};

// The indicator of the spread comparator pane; its pane keeps the samples.
class IndicatorTdcmp : public IndicatorBase {
  public:
    IndicatorTdcmp(IndicatorHost& m, std::unique_ptr<IndicatorSettingBase> s, double share)
        : IndicatorBase(IndicatorType::Tdcmp, m, std::move(s), share) {}
};

// The samples of one spread comparator pane and their placement in slots of 8 units.
class TdcmpSamples {
  public:
    static constexpr double fItemWidth = 8;

    // A price equal to the newest sample's adds nothing.
    void addPrice(std::int64_t time, double price, double chartWidth, double paneHeight,
                  double drawHeight);

    std::vector<TdcmpInfo> samples;
    double fMin = 9999999;
    double fMax = -9999999;
    double fBase = 0;

  private:
    void updateData(TdcmpInfo& sample);
    void updatePos(double chartWidth, double paneHeight, double drawHeight);
};

// One bar of the wave-trend oscillator; values unset until their warm-up is over.
struct WTCInfo {
    std::optional<double> fWT;
    std::optional<double> fWTI;
    std::optional<double> fWTI1;
    std::optional<double> fUpCross;
    std::optional<double> fDownCross;
};

// The pane points of one bar of the oscillator, placed for the bars in view. They lie beside
// the records, so that a full pass over a long history touches the values alone.
struct WTCPoints {
    std::array<QPointF, 3> vtPoint{};
    std::optional<QPointF> upCrossPoint;
    std::optional<QPointF> downCrossPoint;
};

class IndicatorWTC : public SubIndicator {
  public:
    IndicatorWTC(IndicatorHost& m, std::unique_ptr<IndicatorSettingBase> s, double share);
    std::string getTypeName() const override { return "WTC"; }
    void initPainter() override;
    void afterAddGroupKLine() override;
    void afterAddKLine(const KLineNode& node) override;
    void setPos(double a, double b, double c, double d) override;
    double getMaxValue() const;
    double getMinValue() const;

    int wt1 = 0;
    int wt2 = 0;
    std::vector<WTCInfo> records;
    // Per record; (0, 0) and no crossings before a bar's first placement.
    std::vector<WTCPoints> points;
    std::vector<double> vtSmoothPrice;
    std::vector<double> vtSmoothDev;
    std::vector<double> vtWave;

  protected:
    std::vector<std::size_t> titlePeriods() const override { return {0, 1}; }

  private:
    // A bar's smoothed typical price, its smoothed deviation and its wave.
    struct Smoothed {
        double price = 0;
        double dev = 0;
        double wave = 0;
    };
    void compute(std::span<const KLineNode> all, std::size_t i);
    // The smoothings of bar i from its prices and those of the bar before.
    Smoothed smoothed(std::size_t i, double high, double close, double low,
                      const Smoothed& before) const;
    // The record of bar i from the waves up to it and the record before.
    void record(std::size_t i);
};

// Volatility spike columns: how far the low lies below the recent highest close.
class IndicatorCMW : public SeriesIndicator<5> {
  public:
    enum { WVF, DEV, UPPER, RANGE_HIGH, RANGE_LOW };
    // Points: range high, range low, upper band, the column's top left and bottom right.
    enum { HIGH_POINT, LOW_POINT, UPPER_POINT, BAR_TOP_LEFT, BAR_BOTTOM_RIGHT };
    IndicatorCMW(IndicatorHost& m, std::unique_ptr<IndicatorSettingBase> s, double share)
        : SeriesIndicator(IndicatorType::CMW, m, std::move(s), share) {}
    std::string getTypeName() const override { return "CMW"; }
    std::string getPeriodString() const override { return "CMW"; }
    void setPos(double a, double b, double c, double d) override;
    double crossValue(double y, double paneHeight) const override;
    // A column in the highlight colour.
    static bool highlighted(const Info& r);
    static double stdev(const std::vector<double>& list, long start, long count);

    std::vector<double> vtWvf;

  protected:
    std::vector<std::size_t> titlePeriods() const override { return {0, 1, 2, 3}; }
    void recompute(std::span<const KLineNode> all) override;
    void computeBar(std::span<const KLineNode> all, std::size_t i) override;

  private:
    // The range of each bar of the last full pass, kept from pass to pass.
    std::vector<double> rangeHigh_;
    std::vector<double> rangeLow_;
};

}  // namespace quillon
