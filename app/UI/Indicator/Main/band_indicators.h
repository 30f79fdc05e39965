#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "app/UI/Indicator/Main/line_series_indicator.h"

namespace quillon {

// Bollinger bands of the close through the native library: upper, middle and lower, with the
// period N (line 0) and the two width factors (lines 1 and 2).
class IndicatorBOLL final : public LineSeriesIndicator<3> {
  public:
    IndicatorBOLL(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                  double share = 0.5);
    void afterAddGroupKLine() override;
    void afterAddKLine(const KLineNode& node) override;

  private:
    bool drawsBar(std::size_t line, std::size_t index) const override;
    QString lineLabel(std::size_t line) const override;
    QString legendTitle() const override { return QStringLiteral("BOLL"); }
};

// The bull-bear index: the mean of four native averages of the close.
class IndicatorBBI final : public LineSeriesIndicator<1> {
  public:
    IndicatorBBI(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                 double share = 0.5);
    void afterAddGroupKLine() override;
    void afterAddKLine(const KLineNode& node) override;
    std::string getPeriodString() const;

  private:
    QString lineLabel(std::size_t line) const override;

    // One average at a time while the line sums them.
    std::vector<double> average_;
};

// Six waterfall lines: line i is the mean of the native averages over n, 2n and 4n bars.
class IndicatorPBX final : public LineSeriesIndicator<6> {
  public:
    IndicatorPBX(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                 double share = 0.5);
    void afterAddGroupKLine() override;
    void afterAddKLine(const KLineNode& node) override;

  private:
    QString lineLabel(std::size_t line) const override;

    // A stretch's averages, one run per distinct window of the lines.
    std::vector<double> averages_;
};

// The least-squares line through the last M closes taken at x = 10, smoothed over N bars.
class IndicatorMMV final : public LineSeriesIndicator<1> {
  public:
    IndicatorMMV(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                 double share = 0.5);
    void afterAddGroupKLine() override;
    void afterAddKLine(const KLineNode& node) override;
    std::string getPeriodString() const;
    // The regression value of the bar, none while fewer than M + 1 bars exist.
    std::optional<double> computeSlope(std::size_t index, std::int64_t m) const;

  private:
    double computeMMV(std::size_t index, double previous) const;
    void regressionValues(std::span<const double> close);
    // The smoothing of a bar's regression value `r` (the close without one).
    double smoothMMV(std::size_t index, std::optional<double> r, double previous) const;
    QString lineLabel(std::size_t line) const override;
    QString valueText(std::size_t line, double v) const override;

    // The regression value of every bar of the last full pass, kept from pass to pass.
    std::vector<double> regression_;
};

}  // namespace quillon
