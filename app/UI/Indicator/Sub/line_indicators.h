#pragma once

#include <vector>

#include "app/UI/Indicator/Sub/sub_indicator.h"
#include "app/packages/indicator/indicator_data.h"

// The sub-chart indicators drawn as lines over the bottom-based range. Each record keeps the
// bar's values (some hidden: the running state a bar continues from) and one point per value.

namespace quillon {

// Rate of change of the close over N bars in per cent, and its mean over M.
class IndicatorROC : public SeriesIndicator<2> {
  public:
    enum { ROC, ROCMA };
    IndicatorROC(IndicatorHost& m, std::unique_ptr<IndicatorSettingBase> s, double share)
        : SeriesIndicator(IndicatorType::ROC, m, std::move(s), share) {}
    std::string getTypeName() const override { return "ROC"; }
    SeriesLook look() const override;

  protected:
    void recompute(std::span<const KLineNode> all) override;
    std::vector<std::size_t> titlePeriods() const override { return {0, 1}; }
    void computeBar(std::span<const KLineNode> all, std::size_t i) override;
    // The rate of bar i alone.
    void computeRate(std::span<const KLineNode> all, std::size_t i);
    std::uint32_t rangeMask() const override { return 1u << ROC; }
};

// Rate of change of a triple exponential average of the close, and its mean. Each record
// carries the three averages and TR the next bar continues from.
class IndicatorTRIX : public SeriesIndicator<6> {
  public:
    enum { TRIX, TRIXMA, EMA, EMA2, EMA3, TR };
    IndicatorTRIX(IndicatorHost& m, std::unique_ptr<IndicatorSettingBase> s, double share)
        : SeriesIndicator(IndicatorType::TRIX, m, std::move(s), share) {}
    std::string getTypeName() const override { return "TRIX"; }
    SeriesLook look() const override;

  protected:
    void recompute(std::span<const KLineNode> all) override;
    std::vector<std::size_t> titlePeriods() const override { return {0, 1}; }
    void computeBar(std::span<const KLineNode> all, std::size_t i) override;
    // The averages and TRIX of bar i alone.
    void computeAverages(std::span<const KLineNode> all, std::size_t i);
    std::uint32_t rangeMask() const override { return 0b11; }
};

// The stochastic oscillator: K, D and J = 3K − 2D, with overbought and oversold levels.
class IndicatorKDJ : public SeriesIndicator<3> {
  public:
    enum { K, D, J };
    IndicatorKDJ(IndicatorHost& m, std::unique_ptr<IndicatorSettingBase> s, double share)
        : SeriesIndicator(IndicatorType::KDJ, m, std::move(s), share) {}
    std::string getTypeName() const override { return "KDJ"; }
    SeriesLook look() const override;
    void paintLevels(OutIndicatorPaintUtils& u, QPainter& p, const QSizeF& size,
                     const std::vector<QPen>& pens) const override;

  protected:
    std::vector<std::size_t> titlePeriods() const override { return {0, 1, 2}; }
    void recompute(std::span<const KLineNode> all) override;
    void computeBar(std::span<const KLineNode> all, std::size_t i) override;
    // The pane's range follows J alone.
    std::uint32_t rangeMask() const override { return 1u << J; }
};

// Wilder's relative strength index of three periods.
class IndicatorRSI : public SeriesIndicator<3> {
  public:
    IndicatorRSI(IndicatorHost& m, std::unique_ptr<IndicatorSettingBase> s, double share)
        : SeriesIndicator(IndicatorType::RSI, m, std::move(s), share) {}
    std::string getTypeName() const override { return "RSI"; }
    SeriesLook look() const override;
    void paintLevels(OutIndicatorPaintUtils& u, QPainter& p, const QSizeF& size,
                     const std::vector<QPen>& pens) const override;
    // Every real-time bar recomputes the three lines over all closes.
    void afterAddKLine(const KLineNode& node) override;

    static RSIData TA_RSI(std::span<const double> values, int period);

  protected:
    std::vector<std::size_t> titlePeriods() const override { return {0, 1, 2}; }
    void recompute(std::span<const KLineNode> all) override;
    void computeBar(std::span<const KLineNode>, std::size_t) override {}
};

// The plain relative strength: the average rise over the average fall of a window.
class IndicatorRS : public SeriesIndicator<2> {
  public:
    IndicatorRS(IndicatorHost& m, std::unique_ptr<IndicatorSettingBase> s, double share)
        : SeriesIndicator(IndicatorType::RS, m, std::move(s), share) {}
    std::string getTypeName() const override { return "RS"; }
    SeriesLook look() const override;
    static double computeRS(std::span<const KLineNode> all, std::size_t i, int p);

  protected:
    void recompute(std::span<const KLineNode> all) override;
    std::vector<std::size_t> titlePeriods() const override { return {0, 1}; }
    void computeBar(std::span<const KLineNode> all, std::size_t i) override;

  private:
    // Each bar's rise and fall of the close and their window sums, kept from pass to pass.
    std::vector<double> rises_;
    std::vector<double> falls_;
    std::vector<double> riseSums_;
    std::vector<double> fallSums_;
};

// Volume on rising closes over the volume on the others, in per cent.
class IndicatorVR : public SeriesIndicator<1> {
  public:
    IndicatorVR(IndicatorHost& m, std::unique_ptr<IndicatorSettingBase> s, double share)
        : SeriesIndicator(IndicatorType::VR, m, std::move(s), share) {}
    std::string getTypeName() const override { return "VR"; }
    SeriesLook look() const override;
    void setPos(double a, double b, double c, double d) override;
    void paintLevels(OutIndicatorPaintUtils& u, QPainter& p, const QSizeF& size,
                     const std::vector<QPen>& pens) const override;
    static double computeVR(std::span<const KLineNode> all, std::size_t i, int n);

    double fUpperY = 0;
    double fLowerY = 0;

  protected:
    void recompute(std::span<const KLineNode> all) override;
    std::vector<std::size_t> titlePeriods() const override { return {0}; }
    void computeBar(std::span<const KLineNode> all, std::size_t i) override;
};

// Directional movement: DI1, DI2, ADX and ADXR. The window sums start at 0.
class IndicatorDMI : public SeriesIndicator<4> {
  public:
    enum { DI1, DI2, ADX, ADXR };
    IndicatorDMI(IndicatorHost& m, std::unique_ptr<IndicatorSettingBase> s, double share)
        : SeriesIndicator(IndicatorType::DMI, m, std::move(s), share) {}
    std::string getTypeName() const override { return "DMI"; }
    SeriesLook look() const override;

  protected:
    std::vector<std::size_t> titlePeriods() const override { return {0, 1}; }
    void recompute(std::span<const KLineNode> all) override;
    void computeBar(std::span<const KLineNode> all, std::size_t i) override;

  private:
    // DI1 and DI2 from the three window sums.
    void storeDI(std::size_t e, int n, double tr, double up, double down);
    // ADX from the sum of DX over the M bars up to e, and ADXR.
    void storeADX(std::size_t e, int m, double dxSum);
    double dxOf(std::size_t i) const;
};

// The swing index of a bar against the bar before it; the first bar's is `first`.
double swingIndex(std::span<const KLineNode> all, std::size_t e, double first);

// Swing indices summed over N bars (ASI) and their mean over M (ASIMA).
class IndicatorASI : public SeriesIndicator<2> {
  public:
    enum { ASI, ASIMA };
    IndicatorASI(IndicatorHost& m, std::unique_ptr<IndicatorSettingBase> s, double share)
        : SeriesIndicator(IndicatorType::ASI, m, std::move(s), share) {}
    std::string getTypeName() const override { return "ASI"; }
    SeriesLook look() const override;

  protected:
    std::vector<std::size_t> titlePeriods() const override { return {0, 1}; }
    void recompute(std::span<const KLineNode> all) override;
    void computeBar(std::span<const KLineNode> all, std::size_t i) override;
    std::uint32_t rangeMask() const override { return 1u << ASI; }

  private:
    // Bar e with the swing index of bar i from swing(i).
    template <class Swing>
    void computeBarFrom(std::size_t e, Swing swing);
};

class IndicatorSI : public SeriesIndicator<1> {
  public:
    IndicatorSI(IndicatorHost& m, std::unique_ptr<IndicatorSettingBase> s, double share)
        : SeriesIndicator(IndicatorType::SI, m, std::move(s), share) {}
    std::string getTypeName() const override { return "SI"; }
    SeriesLook look() const override;

  protected:
    void computeBar(std::span<const KLineNode> all, std::size_t i) override;
};

// The shorter minus the longer simple average of the close (DMA) and its mean (AMA).
class IndicatorDMA : public SeriesIndicator<2> {
  public:
    enum { DMA, AMA };
    IndicatorDMA(IndicatorHost& m, std::unique_ptr<IndicatorSettingBase> s, double share)
        : SeriesIndicator(IndicatorType::DMA, m, std::move(s), share) {}
    std::string getTypeName() const override { return "DMA"; }
    SeriesLook look() const override;

  protected:
    std::vector<std::size_t> titlePeriods() const override { return {0, 1, 2}; }
    void recompute(std::span<const KLineNode> all) override;
    void computeBar(std::span<const KLineNode> all, std::size_t i) override;

  private:
    // The two averages and their difference of every bar, kept from pass to pass.
    std::vector<double> fast_;
    std::vector<double> slow_;
    std::vector<double> difference_;
};

// BUY and SELL game lines. Each record keeps the inner BUY smoothing the next bar continues
// from, so a bar always gives what a full pass gives; the first bar seeds the smoothings with
// its own values.
class IndicatorDKBY : public SeriesIndicator<3> {
  public:
    enum { BUY, SELL, INNER };
    IndicatorDKBY(IndicatorHost& m, std::unique_ptr<IndicatorSettingBase> s, double share)
        : SeriesIndicator(IndicatorType::DKBY, m, std::move(s), share) {}
    std::string getTypeName() const override { return "DKBY"; }
    SeriesLook look() const override;

  protected:
    std::vector<std::size_t> titlePeriods() const override { return {0, 1, 2}; }
    void recompute(std::span<const KLineNode> all) override;
    void computeBar(std::span<const KLineNode> all, std::size_t i) override;
    std::uint32_t rangeMask() const override { return 0b11; }
};

// Three resonance lines on a fixed 0 to 100 scale. Each record keeps the M smoothing (without
// its offset) that the next bar continues from.
class IndicatorRZMA : public SeriesIndicator<4> {
  public:
    enum { S, M, L, LASTM };
    IndicatorRZMA(IndicatorHost& m, std::unique_ptr<IndicatorSettingBase> s, double share)
        : SeriesIndicator(IndicatorType::RZMA, m, std::move(s), share) {}
    std::string getTypeName() const override { return "RZMA"; }
    SeriesLook look() const override;
    void setPos(double a, double b, double c, double d) override;
    double crossValue(double y, double paneHeight) const override;

  protected:
    std::vector<std::size_t> titlePeriods() const override { return {0, 1, 2}; }
    void recompute(std::span<const KLineNode> all) override;
    void computeBar(std::span<const KLineNode> all, std::size_t i) override;

  private:
    // The positions in the ranges of each line's period, and the ranges: kept from pass to pass.
    std::vector<double> shortPositions_;
    std::vector<double> midPositions_;
    std::vector<double> longPositions_;
    std::vector<double> spans_;
};

// Commodity channel index and average true range from the native library.
class IndicatorCCI : public SeriesIndicator<1> {
  public:
    IndicatorCCI(IndicatorHost& m, std::unique_ptr<IndicatorSettingBase> s, double share)
        : SeriesIndicator(IndicatorType::CCI, m, std::move(s), share) {}
    std::string getTypeName() const override { return "CCI"; }
    SeriesLook look() const override;
    void afterAddKLine(const KLineNode& node) override;

  protected:
    std::vector<std::size_t> titlePeriods() const override { return {0}; }
    void recompute(std::span<const KLineNode> all) override;
    void computeBar(std::span<const KLineNode>, std::size_t) override {}
};

// The newest bar follows Wilder's recursion from the bar before, as the full series does.
class IndicatorATR : public SeriesIndicator<1> {
  public:
    IndicatorATR(IndicatorHost& m, std::unique_ptr<IndicatorSettingBase> s, double share)
        : SeriesIndicator(IndicatorType::ATR, m, std::move(s), share) {}
    std::string getTypeName() const override { return "ATR"; }
    SeriesLook look() const override;
    void afterAddKLine(const KLineNode& node) override;

  protected:
    std::vector<std::size_t> titlePeriods() const override { return {0}; }
    void recompute(std::span<const KLineNode> all) override;
    void computeBar(std::span<const KLineNode>, std::size_t) override {}
};

// On-balance volume: the full series from the native library, a real-time bar from the bar
// before.
class IndicatorOBV : public SeriesIndicator<1> {
  public:
    IndicatorOBV(IndicatorHost& m, std::unique_ptr<IndicatorSettingBase> s, double share)
        : SeriesIndicator(IndicatorType::OBV, m, std::move(s), share) {}
    std::string getTypeName() const override { return "OBV"; }
    std::string getPeriodString() const override { return "OBV"; }
    SeriesLook look() const override;
    bool showsNoData() const override { return !displayedVolume(); }

  protected:
    void recompute(std::span<const KLineNode> all) override;
    void computeBar(std::span<const KLineNode> all, std::size_t i) override;

  private:
    std::vector<double> lots_;
};

// The bull-bear line: a weighted average of the typical price of the 20 bars before, and its
// moving average.
class IndicatorDKX : public SeriesIndicator<2> {
  public:
    enum { DKX, MADKX };
    IndicatorDKX(IndicatorHost& m, std::unique_ptr<IndicatorSettingBase> s, double share)
        : SeriesIndicator(IndicatorType::DKX, m, std::move(s), share) {}
    std::string getTypeName() const override { return "DKX"; }
    SeriesLook look() const override;

  protected:
    std::vector<std::size_t> titlePeriods() const override { return {1}; }
    void recompute(std::span<const KLineNode> all) override;
    void computeBar(std::span<const KLineNode> all, std::size_t i) override;

  private:
    std::vector<double> average_;
};

// On-balance volume and two moving averages of it.
class IndicatorABV : public SeriesIndicator<3> {
  public:
    enum { OBV, ABV1, ABV2 };
    IndicatorABV(IndicatorHost& m, std::unique_ptr<IndicatorSettingBase> s, double share)
        : SeriesIndicator(IndicatorType::ABV, m, std::move(s), share) {}
    std::string getTypeName() const override { return "ABV"; }
    SeriesLook look() const override;
    bool showsNoData() const override { return !displayedVolume(); }
    QString legendTitle() const override;

  protected:
    std::vector<std::size_t> titlePeriods() const override { return {1, 2}; }
    void recompute(std::span<const KLineNode> all) override;
    void computeBar(std::span<const KLineNode> all, std::size_t i) override;

  private:
    std::vector<double> lots_;
    std::vector<double> average_;
};

}  // namespace quillon
