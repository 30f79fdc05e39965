#pragma once

#include <QPen>
#include <QPointF>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "app/UI/Indicator/IndicatorData/indicator_base.h"

namespace quillon {

// The parabolic stop-and-reverse as one ring per bar, in the rising or the falling colour. The
// step moves towards the previous bar's high or low; a reversal takes the extreme of the last P
// bars; step and limit are entered in hundredths.
class IndicatorSAR final : public IndicatorBase {
  public:
    struct State {
        bool bRising = false;
        double fSAR = 0;
        double fAF = 0;
        double fStep = 0;
        double fLimit = 0;
        bool bTurnUp = false;
        bool bTurnDown = false;
        bool bInit = false;
    };
    struct DrawnRing {
        QPointF pos;
        bool bUp = false;
    };

    IndicatorSAR(IndicatorHost& manager, std::unique_ptr<IndicatorSettingBase> setting,
                 double share = 0.5);

    void initPainter() override;
    void afterAddGroupKLine() override;
    void afterAddKLine(const KLineNode& node) override;
    void setPos(double yScale, double yOffset, double minValue, double baseY) override;
    void paint(QPainter& painter, const QSizeF& size) override;
    QString getTitleText(std::vector<IndicatorTextSpan>& spans) override;
    std::string getPeriodString() const;

    std::size_t recordCount() const { return vtValue.size(); }
    // The bar's SAR, NaN before the first one.
    double value(std::size_t bar) const { return vtValue[bar]; }
    bool isUp(std::size_t bar) const { return vtUp[bar] != 0; }
    const std::vector<DrawnRing>& drawn() const { return vtDrawPos; }

  private:
    std::int64_t period(std::size_t line) const;
    // The running state from the first P bars; false while there are fewer.
    bool initSARData();
    // One bar from the state `s`, which it leaves for the next; static so that the state stays
    // apart from the values it writes.
    static void step(const BarColumns& bars, std::int64_t p, std::size_t t, State& s, double& value,
                     std::uint8_t& up);
    void step(std::size_t t);

    std::array<QPen, 2> vtPaint;
    std::vector<double> vtValue;
    std::vector<std::uint8_t> vtUp;
    std::vector<DrawnRing> vtDrawPos;
    State state_;
    // The state before the newest bar stepped, so that its ticks all start from it.
    State before_;
    std::size_t lastIndex_ = 0;
    bool hasLast_ = false;
};

}  // namespace quillon
