#pragma once

#include <QColor>
#include <cstddef>
#include <memory>
#include <vector>

#include "app/UI/Indicator/IndicatorData/indicator_base.h"

namespace quillon {

// Marks pin bars: a long lower part after a falling bar (bullish, under the low) and a long
// upper part after a rising bar (bearish, over the high). A rescan keeps the newest marks only.
class IndicatorPINBAR final : public IndicatorBase {
  public:
    struct PINBARInfo {
        bool bBull = false;
        int iIndex = 0;
        bool operator==(const PINBARInfo&) const = default;
    };

    IndicatorPINBAR(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                    double share = 0.5);

    void initPainter() override;
    void afterAddGroupKLine() override;
    void afterAddKLine(const KLineNode& node) override;
    void paint(QPainter& painter, const QSizeF& size) override;
    QString getTitleText(std::vector<IndicatorTextSpan>& spans) override;
    // Tests the bar and appends its mark when it qualifies.
    void insertVal(std::size_t index);

    const std::vector<PINBARInfo>& marks() const { return vtInfo; }
    int iNums = 15;

  private:
    std::vector<QColor> vtColor;
    std::vector<bool> vtVisible;
    std::vector<PINBARInfo> vtInfo;
};

}  // namespace quillon
