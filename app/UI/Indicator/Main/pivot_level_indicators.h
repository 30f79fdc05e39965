#pragma once

#include <QPen>
#include <QPointF>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "app/UI/Indicator/IndicatorData/indicator_base.h"

namespace quillon {

// Pivot levels P, S1 to S3 and R1 to R3 of each of the last few days, weeks or months, from the
// period's open and the previous period's high and low, drawn across the period's bars.
class IndicatorPPS final : public IndicatorBase {
  public:
    struct PPSInfo {
        // P, S1, S2, S3, R1, R2, R3.
        std::array<double, 7> levels{};
        int iIndex = 0;
        double fWidth = 0;
        double fX = 0;
        std::array<double, 7> y{};
        double fP() const { return levels[0]; }
    };

    IndicatorPPS(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                 double share = 0.5);

    void initPainter() override;
    void afterAddGroupKLine() override;
    void afterAddKLine(const KLineNode& node) override;
    void setPos(double yScale, double yOffset, double minValue, double baseY) override;
    void paint(QPainter& painter, const QSizeF& size) override;
    QString getTitleText(std::vector<IndicatorTextSpan>& spans) override;

    // The period [start, end) in seconds that holds a bar time.
    std::pair<std::int64_t, std::int64_t> getTimeRange(std::int64_t time) const;
    void getTimeIndexList();

    int iCount = 15;
    int iPeriodType = 0;
    int iLastIndex = 0;
    int iDeciaml = 2;
    std::vector<std::size_t> vtTimeIndex;
    std::vector<PPSInfo> vtInfo;

  private:
    void compute();

    std::vector<QPen> vtPaint;
    std::vector<bool> vtVisible;
};

// Up to M narrow price channels where the recent pivot highs and lows cluster; their middles are
// drawn across the pane with price tags, resistances above the close, supports at or below.
class IndicatorVPC final : public IndicatorBase {
  public:
    struct VPCInfo {
        double hi = 0;
        double lo = 0;
        int strength = 0;
    };
    static constexpr std::size_t kPivotValues = 20;
    static constexpr std::size_t kRangeBars = 300;

    IndicatorVPC(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                 double share = 0.5);

    void initPainter() override;
    void afterAddGroupKLine() override;
    void afterAddKLine(const KLineNode& node) override;
    void paint(QPainter& painter, const QSizeF& size) override;
    QString getTitleText(std::vector<IndicatorTextSpan>& spans) override;

    void getSRVals(VPCInfo& candidate, std::size_t pivot, double maxWidth) const;
    bool checkSR(const VPCInfo& candidate);
    std::size_t findLoc(int strength) const;

    std::vector<double> vtPivotVals;
    std::vector<double> vtHigh;
    std::vector<double> vtLow;
    std::vector<int> vtStrength;
    std::vector<double> vtMiddle;

  private:
    std::vector<QPen> vtPaint;
    std::vector<bool> vtVisible;
    std::int64_t iLastTime_ = 0;
    std::size_t iLastIndex_ = 0;
};

}  // namespace quillon
