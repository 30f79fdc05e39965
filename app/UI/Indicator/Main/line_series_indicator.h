#pragma once

#include <QPen>
#include <QPointF>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "app/UI/Indicator/IndicatorData/indicator_base.h"

namespace quillon {

// The base of the indicators that keep one value per line and bar and draw each line as a
// polyline through the drawn bars: the records, the positions, the paints and the legend. A bar
// where a line has no value holds NaN there, shows 0 in the legend and is left out of the line.
template <std::size_t K>
class LineSeriesIndicator : public IndicatorBase {
  public:
    static constexpr std::size_t kLines = K;

    LineSeriesIndicator(IndicatorType type, IndicatorHost& manager,
                        std::unique_ptr<IndicatorSettingBase> setting, double share);

    void initPainter() override;
    void setPos(double yScale, double yOffset, double minValue, double baseY) override;
    void paint(QPainter& painter, const QSizeF& size) override;
    bool addLines(ThinLines& lines) const override;
    QString getTitleText(std::vector<IndicatorTextSpan>& spans) override;

    std::size_t recordCount() const { return vtValue[0].size(); }
    // Line k's value at a bar: NaN where the bar has none.
    double value(std::size_t line, std::size_t bar) const { return vtValue[line][bar]; }
    const std::vector<QPointF>& linePoints(std::size_t line) const { return vtLinePos[line]; }
    bool lineVisible(std::size_t line) const { return vtVisible[line]; }

  protected:
    // One record per bar, every value cleared: a full computation starts from nothing.
    void resetRecords(std::size_t count);
    // The chart's bars with the records reset for them, for a full computation.
    std::span<const KLineNode> freshRecords();
    // The same for a computation that writes every bar of every line: nothing is cleared first.
    std::span<const KLineNode> sizedRecords();
    // The chart's bars as columns, one record per bar, the values left as they are: for a full
    // computation that writes every value of every line.
    BarColumns sizedColumns();
    // Grown so that the bar with the index has a record.
    void growRecords(std::size_t index);
    // The index of a real-time bar, its record made; none for a bar outside the chart's list.
    std::optional<std::size_t> recordFor(const KLineNode& node);
    std::int64_t period(std::size_t line) const;
    // Whether line k passes through the bar; by default where it has a value.
    virtual bool drawsBar(std::size_t line, std::size_t index) const;
    // The legend's text of line k before its value.
    virtual QString lineLabel(std::size_t line) const = 0;
    virtual QString valueText(std::size_t line, double v) const;
    // The legend's leading text once there are records.
    virtual QString legendTitle() const { return {}; }

    std::array<std::vector<double>, K> vtValue;
    std::array<QPen, K> vtPaint;
    std::array<bool, K> vtVisible{};
    std::array<std::vector<QPointF>, K> vtLinePos;
};

extern template class LineSeriesIndicator<1>;
extern template class LineSeriesIndicator<3>;
extern template class LineSeriesIndicator<4>;
extern template class LineSeriesIndicator<6>;

}  // namespace quillon
