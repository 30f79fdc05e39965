#pragma once

#include <cstddef>
#include <memory>

#include "app/UI/Indicator/Main/line_series_indicator.h"

namespace quillon {

// Three simple averages of the close through the native library; a line is drawn from the bar
// after its first value on.
class IndicatorMA final : public LineSeriesIndicator<3> {
  public:
    IndicatorMA(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                double share = 0.5);
    void afterAddGroupKLine() override;
    void afterAddKLine(const KLineNode& node) override;

  private:
    bool drawsBar(std::size_t line, std::size_t index) const override;
    QString lineLabel(std::size_t line) const override;
};

// One exponential average of the close with period N (line 0) and weight M (line 1); bars
// before N − 1 carry their own close.
class IndicatorEMA final : public LineSeriesIndicator<1> {
  public:
    IndicatorEMA(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                 double share = 0.5);
    void afterAddGroupKLine() override;
    void afterAddKLine(const KLineNode& node) override;
    // The bar's value from the value of the bar before it.
    double computeEMA(std::size_t index, double previous) const;

  private:
    QString lineLabel(std::size_t line) const override;
};

// A weighted smoothing of the close over a window of N bars with weight M, each bar computed
// afresh from its own window.
class IndicatorSMA final : public LineSeriesIndicator<1> {
  public:
    IndicatorSMA(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                 double share = 0.5);
    void afterAddGroupKLine() override;
    void afterAddKLine(const KLineNode& node) override;

  private:
    double computeSMA(std::size_t index) const;
    QString lineLabel(std::size_t line) const override;
};

// Four exponential averages of the close, one period each.
class IndicatorEXPMA final : public LineSeriesIndicator<4> {
  public:
    IndicatorEXPMA(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                   double share = 0.5);
    void afterAddGroupKLine() override;
    void afterAddKLine(const KLineNode& node) override;

  private:
    QString lineLabel(std::size_t line) const override;
};

// JAW, TEETH and LIPS: smoothed averages of the close built from four periods.
class IndicatorSMMA final : public LineSeriesIndicator<3> {
  public:
    IndicatorSMMA(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                  double share = 0.5);
    void afterAddGroupKLine() override;
    void afterAddKLine(const KLineNode& node) override;
    // Over the a closes ending at the bar, with the close b bars back (bar 0 at the start).
    double computeSMMA(std::size_t index, std::int64_t a, std::int64_t b) const;

  private:
    QString lineLabel(std::size_t line) const override;
};

// Four differently weighted averages of the close over line 0's period.
class IndicatorWMA final : public LineSeriesIndicator<4> {
  public:
    IndicatorWMA(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                 double share = 0.5);
    void afterAddGroupKLine() override;
    void afterAddKLine(const KLineNode& node) override;

  private:
    QString lineLabel(std::size_t line) const override;
};

// The simple averages of the close, the high and the low over line 0's period.
class IndicatorRAIL final : public LineSeriesIndicator<3> {
  public:
    IndicatorRAIL(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                  double share = 0.5);
    void afterAddGroupKLine() override;
    void afterAddKLine(const KLineNode& node) override;

  private:
    QString lineLabel(std::size_t line) const override;
};

}  // namespace quillon
