#pragma once

#include <QColor>
#include <QPen>
#include <QPointF>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "app/UI/Indicator/IndicatorData/indicator_base.h"

namespace quillon {

// The volume of the newest visible bars spread over equal price rows, drawn as bars growing
// leftwards from the price axis beneath the candles, with the point of control and the value
// area in their own colours.
class IndicatorVP final : public IndicatorBase {
  public:
    IndicatorVP(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                double share = 0.5);

    void initPainter() override;
    void afterAddGroupKLine() override;
    void afterAddKLine(const KLineNode& node) override;
    void setPos(double yScale, double yOffset, double minValue, double baseY) override;
    void beforePaint(QPainter& painter, const QSizeF& size) override;
    bool drawsBeforeBars() const override { return true; }
    QString getTitleText(std::vector<IndicatorTextSpan>& spans) override;

    // The part of a segment's volume that falls into a row.
    static double getVol(double rowLow, double rowHigh, double segLow, double segHigh,
                         double segLength, double segVolume);
    void compute();

    int iBars = 150;
    int iNums = 24;
    int iPercent = 70;
    // Row 0 lowest; scaled so that the largest is 50.
    std::vector<double> vtVolume;
    std::vector<double> vtBoundary;
    double fRowHeight = 0;
    int iPoc = 0;
    std::vector<bool> vtValueArea;
    bool bNeedCompute = false;

  private:
    // The setting line whose paint a row takes.
    std::size_t rowLine(int row) const;

    std::vector<QColor> vtColor;
    std::vector<bool> vtVisible;
    std::int64_t iLastTime_ = 0;
};

// The supertrend: a band of M average true ranges around the median price that only tightens
// while the trend holds; the shown band is drawn in the trend's colour and shaded to the median
// prices, and each trend change is marked "buy" or "sell".
class IndicatorSPT final : public IndicatorBase {
  public:
    struct SPTInfo {
        // NaN when the bar's trend does not show that band.
        double fUp;
        double fDown;
        double fMid = 0;
    };
    // A bar's points in the chart, placed for the bars around the view. They lie beside the
    // records, so that a full pass over a long history touches the values alone.
    struct SPTPoints {
        QPointF posLine;
        QPointF posMid;
    };

    IndicatorSPT(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                 double share = 0.5);

    void initPainter() override;
    void afterAddGroupKLine() override;
    void afterAddKLine(const KLineNode& node) override;
    void setPos(double yScale, double yOffset, double minValue, double baseY) override;
    void beforePaint(QPainter& painter, const QSizeF& size) override;
    bool drawsBeforeBars() const override { return true; }
    void paint(QPainter& painter, const QSizeF& size) override;
    QString getTitleText(std::vector<IndicatorTextSpan>& spans) override;

    double tr(std::size_t index) const;
    void computeSPT(std::size_t index);
    // The average true range of the first `count` bars from their true ranges.
    void averageTrueRanges(std::size_t count);
    // The bands and the trend of a bar whose middle and average are made.
    void placeBands(std::size_t index, std::span<const double> closes);

    const std::vector<SPTInfo>& records() const { return vtInfo; }
    double atr(std::size_t index) const { return vtATR[index]; }

  private:
    struct Run {
        std::vector<std::size_t> bars;
        bool bUp = false;
        // Began at a trend change rather than at the left edge of the view.
        bool bTurn = false;
    };
    std::vector<Run> runs() const;
    void grow(std::size_t index);

    std::int64_t parm1 = 20;
    std::int64_t parm2 = 3;
    QPen painterR, painterG;
    QColor colorRV, colorGV;
    bool bRVisible = true, bGVisible = true;
    std::vector<SPTInfo> vtInfo;
    std::vector<SPTPoints> vtPos;
    std::vector<double> vtTR, vtMid, vtATR, vtLower, vtUpper;
    std::vector<std::uint8_t> vtTrend;
};

}  // namespace quillon
