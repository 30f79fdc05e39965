#pragma once

#include <QPen>
#include <QPointF>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/UI/Indicator/IndicatorData/indicator_base.h"

namespace quillon {

// The average-price line of the time-share chart: for every bar the volume-weighted average
// close from the start of its trading session, one line piece per session.
class IndicatorTimeShare final : public IndicatorBase {
  public:
    struct TimeShareInfo {
        double fValue = 0;
        std::int64_t iOpenTime = 0;
    };

    IndicatorTimeShare(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                       double share = 0.5);

    void initPainter() override;
    void afterAddGroupKLine() override;
    void afterAddKLine(const KLineNode& node) override;
    void setPos(double yScale, double yOffset, double minValue, double baseY) override;
    void paint(QPainter& painter, const QSizeF& size) override;
    QString getTitleText(std::vector<IndicatorTextSpan>& spans) override;

    const std::vector<TimeShareInfo>& records() const { return vtInfo; }
    const std::vector<std::vector<QPointF>>& polylines() const { return vtPolyline; }

  private:
    // The bar's average; leaves the session open it used in iLastOpenTime.
    double computeTimeShare(std::size_t index);

    QPen painter_;
    bool bVisible = true;
    std::vector<TimeShareInfo> vtInfo;
    std::vector<std::vector<QPointF>> vtPolyline;
    std::optional<std::int64_t> iLastOpenTime;
};

}  // namespace quillon
