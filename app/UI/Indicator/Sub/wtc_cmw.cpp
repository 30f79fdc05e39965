/*
 * Computes and draws two sub-pane indicators, WTC and CMW, each split into an indicator class and
 * a painter held by a view. A full pass over the bars, or a step for a single bar, fills the
 * records and the work series beside them. setPos then sets the value range and turns the records
 * into pane coordinates, and paint draws from records, points and range. The single-bar step
 * starts from stored results of earlier bars, so those have to be in place first.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/DataBase/kline/kline.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/Sub/own_pane_indicators.h"
#include "app/UI/Indicator/Sub/sub_painter.h"
#include "app/UI/Indicator/Sub/sub_views.h"

namespace quillon {
namespace {

// Start value for the minimum searches. A result that is still infinite means that no value was
// seen, which is tested with std::isfinite.
constexpr double kInf = std::numeric_limits<double>::infinity();

void logRangeError(const char* what, int index, std::size_t count) {
    LogUtils::_collectLog("E", std::string(what) + " range error " + std::to_string(index) + "  " +
                                   std::to_string(count));
}

}  // namespace

// WTC

IndicatorWTC::IndicatorWTC(IndicatorHost& m, std::unique_ptr<IndicatorSettingBase> s, double share)
    : SubIndicator(IndicatorType::WTC, m, std::move(s), share) {
    init();
}

// The smoothing and the warm-up length read these copies of the first two periods. The third
// period goes to the painter instead.
void IndicatorWTC::initPainter() {
    wt1 = period(0);
    wt2 = period(1);
}

// Inlined into the full pass's loop, whose smoothings then stay in registers.
[[gnu::always_inline]] inline IndicatorWTC::Smoothed IndicatorWTC::smoothed(
    std::size_t i, double high, double close, double low, const Smoothed& before) const {
    const double n1 = wt1;
    const double n2 = wt2;
    const auto li = static_cast<long>(i);
    const double tp = (high + close + low) / 3;
    Smoothed out{tp, 0, 0};
    // Up to bar WT1 the price is the bar's own mean price and the deviation stays 0; that seeds
    // the recursion, which gives the new value the weight 2 / (n + 1). With n1 = 9, a smoothed
    // price of 100 and tp = 110, the price becomes (220 + 800) / 10 = 102.
    if (li > wt1 && i > 0) {
        out.price = (2 * tp + (n1 - 1) * before.price) / (n1 + 1);
        // The distance is taken from the price just smoothed, so this has to come second. Going on
        // from 102 with a former deviation of 0 it gives (2 · 8 + 0) / 10 = 1.6, and the channel
        // index is then 8 / (0.015 · 1.6), about 333.
        out.dev = (2 * std::abs(tp - out.price) + (n1 - 1) * before.dev) / (n1 + 1);
    }
    // A flat stretch has no deviation; its channel index counts as 0.
    const double ci = out.dev == 0 ? 0 : (tp - out.price) / (0.015 * out.dev);
    // Up to bar WT2 the wave is the raw channel index, after that its smoothing. The i > 0 test
    // keeps bar 0, which has no predecessor, out of the recursion even with a negative period.
    out.wave = li > wt2 && i > 0 ? (2 * ci + (n2 - 1) * before.wave) / (n2 + 1) : ci;
    return out;
}

// Rebuilds the series in three steps: the smoothings of all bars, the warm-up records through
// record, and the other records in a direct loop. Without bars it returns and leaves the old
// contents alone. Lists longer than the bars keep their length and have their tail cleared.
void IndicatorWTC::afterAddGroupKLine() {
    const auto all = bars();
    if (all.empty()) return;
    const std::size_t n = std::max(records.size(), all.size());
    // Only what the pass does not write is reset: every bar's values are written afresh in
    // order, each from those before it. The points of a bar are placed before they are drawn.
    records.resize(n);
    std::fill(records.begin() + static_cast<std::ptrdiff_t>(all.size()), records.end(), WTCInfo{});
    if (points.size() > all.size())
        std::fill(points.begin() + static_cast<std::ptrdiff_t>(all.size()), points.end(),
                  WTCPoints{});
    for (auto* list : {&vtSmoothPrice, &vtSmoothDev, &vtWave}) {
        list->resize(n);
        std::fill(list->begin() + static_cast<std::ptrdiff_t>(all.size()), list->end(), 0.0);
    }
    // The smoothings first, carried in registers from bar to bar, then the records from the
    // waves: the smoothings' chains of divisions wait on nothing else.
    const BarColumns prices = columns();
    Smoothed before{};
    double* const price = vtSmoothPrice.data();
    double* const dev = vtSmoothDev.data();
    double* const wave = vtWave.data();
    for (std::size_t i = 0; i < all.size(); ++i) {
        before = smoothed(i, prices.high[i], prices.close[i], prices.low[i], before);
        price[i] = before.price;
        dev[i] = before.dev;
        wave[i] = before.wave;
    }
    // From bar 2·WT1 + WT2 + 5 on a bar and the bars its values read all have a wave: record's
    // steps without asking any record whether it holds a value.
    const long first = 2L * wt1 + wt2;
    // With WT1 = 10 and WT2 = 21, first is 41: fWT exists from bar 41 and fWTI from bar 45, so 46
    // is the first bar whose predecessor has both. The floor of 3 keeps the unsigned i - 3 below
    // from wrapping around.
    const std::size_t steady =
        std::min(all.size(), static_cast<std::size_t>(std::max(first + 5, 3L)));
    for (std::size_t i = 0; i < steady; ++i)
        record(i);
    // The previous bar's fWTI, carried along for the crossing test. Whenever the second loop runs,
    // bar steady - 1 has passed through record and holds one.
    double lastWti = steady > 0 ? records[steady - 1].fWTI.value_or(0) : 0;
    for (std::size_t i = steady; i < all.size(); ++i) {
        const double wt = wave[i];
        // Starts at the wave three bars back and mixes in the next three, each with a weight of
        // 1/4. Waves of 8, 8, 8 and 16 give 8, 8 and then (16 + 24) / 4 = 10.
        double v = wave[i - 3];
        for (std::size_t k = i - 2; k <= i; ++k)
            v = (wave[k] + 3 * v) / 4;
        WTCInfo& r = records[i];
        r.fWT = wt;
        r.fWTI = v;
        r.fWTI1 = v - wt;
        r.fUpCross = r.fDownCross = std::nullopt;
        const double previousWave = wave[i - 1];
        // Up means that the wave passed its own smoothing from below: fWTI above it on the bar
        // before, under it now. The comparisons are strict, so a bar where both are equal marks no
        // crossing, and neither does the bar after it.
        if (lastWti > previousWave && v < wt)
            r.fUpCross = v;
        else if (lastWti < previousWave && v > wt)
            r.fDownCross = v;
        lastWti = v;
    }
}

// Takes one new or changed bar; an index outside the bars does nothing. The same bar can be
// computed repeatedly, since compute starts from the smoothings of bar i - 1 and not from its own
// earlier result.
void IndicatorWTC::afterAddKLine(const KLineNode& node) {
    const auto all = bars();
    const auto i = static_cast<std::size_t>(node.iIndex);
    if (node.iIndex < 0 || i >= all.size()) return;
    compute(all, i);
}

void IndicatorWTC::compute(std::span<const KLineNode> all, std::size_t i) {
    // New slots start empty and at 0. Bar i - 1 is read from these lists below, so bars have to
    // arrive in order for the recursion to go on from computed values.
    if (records.size() <= i) {
        records.resize(i + 1);
        for (auto* list : {&vtSmoothPrice, &vtSmoothDev, &vtWave})
            list->resize(i + 1, 0);
    }
    records[i] = WTCInfo{};
    // Paint draws crossing dots from the points without asking the record, so a crossing that
    // vanished with the new price must be cleared here too.
    if (i < points.size()) points[i] = WTCPoints{};
    const KLineNode& bar = all[i];
    const Smoothed before =
        i == 0 ? Smoothed{} : Smoothed{vtSmoothPrice[i - 1], vtSmoothDev[i - 1], vtWave[i - 1]};
    const Smoothed values = smoothed(i, bar.fHight, bar.fClose, bar.fLow, before);
    vtSmoothPrice[i] = values.price;
    vtSmoothDev[i] = values.dev;
    vtWave[i] = values.wave;
    record(i);
}

// Derives one record from the waves. It also reads the records of the three bars before, so
// records have to be filled in rising order. Fields without enough history stay empty.
void IndicatorWTC::record(std::size_t i) {
    const auto li = static_cast<long>(i);
    WTCInfo& r = records[i];
    r.fWT = r.fWTI = r.fWTI1 = r.fUpCross = r.fDownCross = std::nullopt;
    const long first = 2L * wt1 + wt2;
    if (li >= first) r.fWT = vtWave[i];
    // Starts four bars after fWT, so the start value at i - 3 and the three steps after it find a
    // wave in each record.
    if (li >= first + 4) {
        double v = records[i - 3].fWT.value_or(0);
        for (std::size_t k = i - 2; k <= i; ++k)
            v = (records[k].fWT.value_or(0) + 3 * v) / 4;
        r.fWTI = v;
    }
    if (r.fWT && r.fWTI) r.fWTI1 = *r.fWTI - *r.fWT;
    // fWT starts earlier than fWTI, so a previous record with fWTI has both. The stored value is
    // the smoothing and not the wave, which puts the dot on the fWTI line.
    if (i >= 2 && records[i - 1].fWTI && r.fWTI && r.fWT) {
        const WTCInfo& p = records[i - 1];
        const double pwt = p.fWT.value_or(0);
        if (*p.fWTI > pwt && *r.fWTI < *r.fWT)
            r.fUpCross = *r.fWTI;
        else if (*p.fWTI<pwt&& * r.fWTI> * r.fWT)
            r.fDownCross = *r.fWTI;
    }
}

// Runs over all records and not just the displayed ones, so scrolling alone does not change the
// scale. With no values the result is 0, which setPos replaces.
double IndicatorWTC::getMaxValue() const {
    double hi = 0;
    for (const WTCInfo& r : records) {
        if (r.fWT) hi = std::max(hi, *r.fWT);
        if (r.fWTI) hi = std::max(hi, *r.fWTI);
    }
    return hi;
}

double IndicatorWTC::getMinValue() const {
    double lo = kInf;
    for (const WTCInfo& r : records) {
        if (r.fWT) lo = std::min(lo, *r.fWT);
        if (r.fWTI) lo = std::min(lo, *r.fWTI);
    }
    return lo;
}

// The arguments go unused; the geometry comes from fBottomY and fDrawHeight, which have to be set
// before the call. Without displayed bars the old range and points stay.
void IndicatorWTC::setPos(double, double, double, double) {
    const auto shown = displayedBars();
    if (shown.empty()) return;
    maxValue = getMaxValue();
    minValue = getMinValue();
    // Before the first WT the pane spans 0 to 100.
    if (!std::isfinite(minValue)) minValue = 0;
    if (maxValue == 0) maxValue = 100;
    double span = maxValue - minValue;
    if (span == 0) span = 1;
    // Maps minValue to fBottomY and maxValue to fDrawHeight above it. With a range of -80 to 80
    // and a height of 160 the scale is 1, and the value 0 lands 80 above the bottom. The span of 1
    // for equal bounds avoids a division by zero.
    const double scale = fDrawHeight / span;
    const auto y = [&](double v) { return finiteOr(fBottomY - (v - minValue) * scale, fBottomY); };
    for (const KLineNode* bar : shown) {
        const auto i = static_cast<std::size_t>(bar->iIndex);
        if (bar->iIndex < 0 || i >= records.size()) continue;
        const WTCInfo& r = records[i];
        if (points.size() < records.size()) points.resize(records.size());
        WTCPoints& pt = points[i];
        const double x = barCenterX(*bar);
        const std::array<const std::optional<double>*, 3> values{&r.fWT, &r.fWTI, &r.fWTI1};
        // An absent value leaves the old point standing; paint asks the record as well and does
        // not draw it. The crossing points have no such second check and are therefore set or
        // cleared each time.
        for (std::size_t k = 0; k < 3; ++k)
            if (*values[k]) pt.vtPoint[k] = QPointF(x, y(**values[k]));
        pt.upCrossPoint = r.fUpCross ? std::optional(QPointF(x, y(*r.fUpCross))) : std::nullopt;
        pt.downCrossPoint =
            r.fDownCross ? std::optional(QPointF(x, y(*r.fDownCross))) : std::nullopt;
    }
}

namespace {

// Reads the indicator through a plain pointer, so the indicator has to outlive the painter. The
// signal level and the fill colour are copied at construction, while records, points and range are
// read afresh at each paint.
class IndicatorWTCViewPainter : public OutIndicatorPaintUtils {
  public:
    explicit IndicatorWTCViewPainter(IndicatorWTC& indicator)
        : ind_(&indicator), pens_(indicator), iSignal(indicator.period(2)) {
        if (indicator.setting && indicator.setting->vtLine.size() > 2)
            fill_ = QColor::fromRgba(indicator.setting->vtLine[2].color);
    }

    void paint(QPainter& p, const QSizeF& size) override {
        if (!ind_->hasDisplayedBars()) return;
        paintBorder(p, size);
        const double hi = ind_->maxValue;
        const double lo = ind_->minValue;
        const double a = ind_->fDrawHeight;
        const double w = size.width();
        double span = hi - lo;
        if (span == 0) span = 1;
        subpaint::axisLabels(*this, p, size, fixed(hi, 2), fixed(lo, 2));
        const auto level = [&](double y, QColor color) {
            QPen pen(color);
            pen.setWidthF(1);
            pen.setDashPattern({5, 2.5});
            p.save();
            p.setPen(pen);
            p.drawLine(QPointF(0, y), QPointF(w - 15, y));
            p.restore();
            drawAxisText(p, QPointF(5, y), QString::number(iSignal), 0, color);
        };
        // A level line appears just when the range reaches past it. With hi = 80, lo = -80, a
        // signal of 60 and a height of 160, the upper line lies 20 below the title band and the
        // lower one 140.
        if (hi > iSignal)
            level(kTitleHeight + (hi - iSignal) / span * a, SkinMgr::KLineRedCustom());
        if (lo < -iSignal)
            level(kTitleHeight + (hi + iSignal) / span * a, SkinMgr::KLineGreenCustom());
        // Height of the value 0 by the same mapping, with hi at the lower edge of the title band.
        // It is also the base of the filled area.
        const double y0 = kTitleHeight + hi / span * a;
        p.save();
        QPen zero(SkinMgr::LightFont());
        zero.setCosmetic(true);
        p.setPen(zero);
        p.drawLine(QPointF(0, y0), QPointF(w - 15, y0));
        p.restore();

        QPainterPath wt, wti, area;
        bool wtStarted = false, wtiStarted = false, areaStarted = false;
        QPointF lastArea;
        std::vector<QPointF> ups, downs;
        const auto& records = ind_->records;
        for (const KLineNode* bar : ind_->displayedBars()) {
            const auto i = static_cast<std::size_t>(bar->iIndex);
            if (bar->iIndex < 0 || i >= records.size()) {
                logRangeError("WTC", bar->iIndex, records.size());
                continue;
            }
            const WTCInfo& r = records[i];
            // A bar not placed yet has no points to draw.
            if (i >= ind_->points.size()) continue;
            const WTCPoints& at = ind_->points[i];
            // A default QPointF is (0, 0), so a point with a zero coordinate counts as not placed.
            const auto usable = [](QPointF pt) { return pt.x() != 0 && pt.y() != 0; };
            if (r.fWT && usable(at.vtPoint[0])) {
                // A bar without a value does not break the path: the next point is joined to the
                // last one added.
                if (!wtStarted)
                    wt.moveTo(at.vtPoint[0]);
                else
                    wt.lineTo(at.vtPoint[0]);
                wtStarted = true;
            }
            if (r.fWTI && usable(at.vtPoint[1])) {
                if (!wtiStarted)
                    wti.moveTo(at.vtPoint[1]);
                else
                    wti.lineTo(at.vtPoint[1]);
                wtiStarted = true;
            }
            if (r.fWTI1 && usable(at.vtPoint[2])) {
                const QPointF pt = at.vtPoint[2];
                // The area rises from the zero line at its first point, follows the differences
                // and is led back to the zero line at its last point. Its first x is held at 0 or
                // more and its last at the pane width or less.
                if (!areaStarted) area.moveTo(pt.x() > 0 ? pt.x() : 0, y0);
                area.lineTo(pt);
                areaStarted = true;
                lastArea = pt;
            }
            if (at.upCrossPoint) ups.push_back(*at.upCrossPoint);
            if (at.downCrossPoint) downs.push_back(*at.downCrossPoint);
        }
        if (areaStarted) area.lineTo(lastArea.x() >= w ? w : lastArea.x(), y0);
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        // The fill goes first, so that the lines and dots lie on top of it.
        if (pens_.shown(2) && areaStarted) p.fillPath(area, fill_);
        p.setBrush(Qt::NoBrush);
        if (pens_.shown(0)) {
            p.setPen(pens_.pens[0]);
            p.drawPath(wt);
        }
        if (pens_.shown(1)) {
            p.setPen(pens_.pens[1]);
            p.drawPath(wti);
        }
        p.setPen(Qt::NoPen);
        // Two discs of radius 3 and 2 leave a thin ring in the font colour around the coloured
        // centre.
        const auto dots = [&](const std::vector<QPointF>& points, QColor inner) {
            for (const QPointF& pt : points) {
                p.setBrush(SkinMgr::Font());
                p.drawEllipse(pt, 3, 3);
                p.setBrush(inner);
                p.drawEllipse(pt, 2, 2);
            }
        };
        dots(ups, SkinMgr::KLineRedCustom());
        dots(downs, SkinMgr::KLineGreenCustom());
        p.restore();
        drawAxisText(p, QPointF(5, y0), QStringLiteral("0"), 0, SkinMgr::LightFont());
        // The way back from a height to a value, measured from the pane's bottom. In a pane 180
        // high with a = 160 and a range of -80 to 80, y = 100 reads -80 + 80 / 160 · 160 = 0.
        subpaint::crosshair(*this, p, size, [&](double y) {
            return fixed(lo + (size.height() - y) / a * (hi - lo), 2);
        });
        std::vector<IndicatorTextSpan> spans;
        if (!records.empty()) {
            const auto at = subpaint::crossIndex(klineParse);
            // The bar under the crosshair, or the last record when there is none or its index lies
            // past the records.
            const WTCInfo& r = at && *at < records.size() ? records[*at] : records.back();
            const std::array<const std::optional<double>*, 3> values{&r.fWT, &r.fWTI, &r.fWTI1};
            for (std::size_t k = 0; k < 3; ++k)
                if (*values[k] && pens_.shown(k))
                    spans.push_back(
                        {QStringLiteral(" ") + fixed(**values[k], 2), ind_->lineColor(k)});
        }
        drawTitle(p, ind_->legendTitle(), spans);
    }

  private:
    IndicatorWTC* ind_;
    LinePens pens_;
    int iSignal;
    QColor fill_;
};

class IndicatorWTCView : public SubChartView<IndicatorWTC, IndicatorWTCViewPainter> {
    using SubChartView::SubChartView;
};

}  // namespace

std::unique_ptr<OutIndicatorBaseWidget> makeWTCView(IndicatorManager& m, IndicatorBase& i,
                                                    QWidget* parent) {
    return std::make_unique<IndicatorWTCView>(m, i, parent);
}

// CMW

double IndicatorCMW::stdev(const std::vector<double>& list, long start, long count) {
    // Divides by count and not by count - 1: the values 1 and 3 have the mean 2 and the deviation
    // 1. An empty window, or one that reaches outside the list, gives 0, which covers the bars
    // before the first full window.
    if (start < 0 || count <= 0 || static_cast<std::size_t>(start + count) > list.size()) return 0;
    double mean = 0;
    for (long k = start; k < start + count; ++k)
        mean += list[static_cast<std::size_t>(k)];
    mean /= static_cast<double>(count);
    double squares = 0;
    for (long k = start; k < start + count; ++k) {
        const double d = list[static_cast<std::size_t>(k)] - mean;
        squares += d * d;
    }
    return std::sqrt(squares / static_cast<double>(count));
}

// The range high takes in the bar itself, so the second test holds for a bar that is the peak of
// its own range. Equality counts in both tests.
bool IndicatorCMW::highlighted(const Info& r) {
    return r.values[WVF] >= r.values[UPPER] || r.values[WVF] >= r.values[RANGE_HIGH];
}

// The same values as computeBar bar after bar, bit for bit: the window extremes slide, and
// the deviation and the smoothing, chains of dependent steps, run for eight bars at once.
namespace {

// std::sqrt of each lane.
inline DoublePair rootsOf(DoublePair v) {
#if defined(__SSE2__)
    return _mm_sqrt_pd(v);
#else
    return DoublePair{std::sqrt(v[0]), std::sqrt(v[1])};
#endif
}

// The deviations (m × the root of the mean squared distance from the mean) and the smoothings
// of sixteen windows of `width` values from `w` on (window l starts at w + l + 1 for the
// smoothing, at w + l for the rest), four lanes a vector. Each lane takes the steps of the
// one-window loop in its order; the roots are a sum of squares', never negative.
QUILLON_WIDE_LOOP void cmwWindows(const double* w, std::size_t width, double count, double keep,
                                  double over, double m, double* devs, double* smoothed) {
    using Lanes = double __attribute__((vector_size(32)));
    // Window l sits in vector l / 4 at place l % 4.
    constexpr std::size_t kQuads = 4;
    const Lanes zero{0, 0, 0, 0};
    std::array<Lanes, kQuads> sum{zero, zero, zero, zero};
    // Each round reads w[k] to w[k + 15], one value for each window. The furthest read is w[width
    // + 15], in the smoothing below, and the caller has to provide the values up to there.
    for (std::size_t k = 0; k < width; ++k)
        for (std::size_t j = 0; j < kQuads; ++j) {
            Lanes x;
            // The address moves by one double a round and is not aligned to a whole vector; memcpy
            // does not need it to be.
            std::memcpy(&x, w + k + 4 * j, sizeof x);
            sum[j] += x;
        }
    const Lanes counts{count, count, count, count};
    std::array<Lanes, kQuads> means;
    for (std::size_t j = 0; j < kQuads; ++j)
        means[j] = sum[j] / counts;
    std::array<Lanes, kQuads> sq{zero, zero, zero, zero};
    for (std::size_t k = 0; k < width; ++k)
        for (std::size_t j = 0; j < kQuads; ++j) {
            Lanes x;
            std::memcpy(&x, w + k + 4 * j, sizeof x);
            const Lanes d = x - means[j];
            sq[j] += d * d;
        }
    std::array<Lanes, kQuads> smooth;
    // The smoothing window ends on the lane's own bar, the deviation window one bar earlier. With
    // a width of 20, lane 0 takes w[0] to w[19] for the deviation and w[1] to w[20] here, with
    // w[1] as the seed.
    for (std::size_t j = 0; j < kQuads; ++j)
        std::memcpy(&smooth[j], w + 1 + 4 * j, sizeof smooth[j]);
    const Lanes keeps{keep, keep, keep, keep}, overs{over, over, over, over};
    for (std::size_t k = 2; k <= width; ++k)
        for (std::size_t j = 0; j < kQuads; ++j) {
            Lanes x;
            std::memcpy(&x, w + k + 4 * j, sizeof x);
            // One part new value and count - 1 parts old one: with a count of 4, a 12 after an 8
            // gives (12 + 24) · 0.25 = 9. computeBar multiplies by the same reciprocal, as a
            // division there could differ in the last bit.
            smooth[j] = (x + keeps * smooth[j]) * overs;
        }
    const Lanes ms{m, m, m, m};
    for (std::size_t j = 0; j < kQuads; ++j) {
        const Lanes variance = sq[j] / counts;
        std::array<DoublePair, 2> halves;
        std::memcpy(halves.data(), &variance, sizeof halves);
        for (DoublePair& half : halves)
            half = rootsOf(half);
        Lanes roots;
        std::memcpy(&roots, halves.data(), sizeof roots);
        const Lanes dev = ms * roots;
        std::memcpy(devs + 4 * j, &dev, sizeof dev);
    }
    std::memcpy(smoothed, smooth.data(), sizeof smooth);
}

}  // namespace

// The full pass, which needs a row in records for each bar. WVF comes first, then its range
// extremes, then the deviation and smoothing together with the finished rows; each step reads the
// completed column of the one before.
void IndicatorCMW::recompute(std::span<const KLineNode> all) {
    const long pd = period(0);
    const long bl = period(1);
    const long lb = period(2);
    const double m = period(3);
    const BarColumns bars = columns();
    const std::size_t barCount = all.size();
    // The window below writes every bar's value; only the records past the bars keep a 0.
    if (pd >= 0) {
        vtWvf.resize(records.size());
        std::fill(vtWvf.begin() + static_cast<std::ptrdiff_t>(barCount), vtWvf.end(), 0.0);
    } else {
        vtWvf.assign(records.size(), 0);
    }
    // This span points into vtWvf, which must not be resized from here on.
    const std::span<const double> wvfs = std::span<const double>(vtWvf).first(barCount);
    // The window [i − PD, i], cut at bar 0; without one the highest close is 0 and so is WVF.
    if (pd >= 0) {
        // The highest closes first, then WVF two bars at a time: a division a bar would set the
        // pace one at a time.
        windowExtremes(
            bars.close, bars.close, static_cast<std::size_t>(pd) + 1,
            [highs = vtWvf.data()](std::size_t i, double highest, double) { highs[i] = highest; });
        // The fall from the highest close to the low in percent: 50 and 45 give 10. At this point
        // vtWvf holds the highest closes, and the loops below overwrite them in place.
        const auto wvf = [](double highest, double low) {
            const double hc = std::max(0.0, highest);
            return hc == 0 ? 0 : (hc - low) / hc * 100;
        };
        std::size_t i = 0;
        for (; i + 2 <= barCount; i += 2) {
            const DoublePair highest = loadPair(vtWvf.data() + i);
            // std::max(0.0, highest): highest where 0 < highest, else 0.
            const DoublePair hc = keepLanes(splat(0) < highest, highest);
            // The division runs in both lanes even where hc is 0; keepLanes then puts a 0 in that
            // lane, as the scalar form returns.
            storePair(
                vtWvf.data() + i,
                keepLanes(hc != splat(0), (hc - loadPair(bars.low.data() + i)) / hc * splat(100)));
        }
        for (; i < barCount; ++i)
            vtWvf[i] = wvf(vtWvf[i], bars.low[i]);
    }
    // The range into columns, so that one pass writes each record whole.
    rangeHigh_.resize(barCount);
    rangeLow_.resize(barCount);
    if (lb >= 0)
        windowExtremes(wvfs, wvfs, static_cast<std::size_t>(lb) + 1,
                       [high = rangeHigh_.data(), low = rangeLow_.data()](
                           std::size_t i, double highest, double lowest) {
                           // The same bounds as in computeBar, whose search for the high starts at
                           // 0 and whose infinite low becomes 0.
                           high[i] = std::max(0.0, highest);
                           low[i] = std::isfinite(lowest) ? lowest : 0;
                       });
    else
        for (std::size_t i = 0; i < barCount; ++i)
            rangeHigh_[i] = rangeLow_[i] = 0;
    // Works on raw pointers, so records and the columns must keep their storage until the loop
    // ends. The values stand in the order WVF, DEV, UPPER, RANGE_HIGH, RANGE_LOW.
    const auto write = [rows = records.data(), wvfAt = vtWvf.data(), high = rangeHigh_.data(),
                        low = rangeLow_.data()](std::size_t i, double dev, double smoothed) {
        rows[i].values = {wvfAt[i], dev, smoothed + dev, high[i], low[i]};
    };
    // Sixteen windows at once: the smoothing's steps wait on a multiply, an add and a multiply,
    // and the sixteen chains keep the multipliers busy through that wait.
    constexpr std::size_t kLanes = 16;
    const auto width = static_cast<std::size_t>(std::max(bl, 0L));
    const double count = static_cast<double>(bl);
    // The smoothing's division as a factor: nineteen dependent divisions a bar would set the
    // pace.
    const double over = 1 / count;
    const double keep = count - 1;
    for (std::size_t i = 0; i < all.size();) {
        // Bars go singly until a full window lies behind them, and again when fewer than sixteen
        // are left. With bl = 20 and 105 bars, 0 to 19 go singly, 20 to 99 in five blocks and 100
        // to 104 singly. A bl below 1 keeps all bars here, where the infinite factor of bl = 0
        // goes unused.
        if (bl < 1 || i < width || i + kLanes > all.size()) {
            const long li = static_cast<long>(i);
            const double dev = m * stdev(vtWvf, li - bl, bl);
            double smoothed = 0;
            if (bl >= 1 && li >= bl) {
                smoothed = vtWvf[i - width + 1];
                for (std::size_t k = i - width + 2; k <= i; ++k)
                    smoothed = (vtWvf[k] + (count - 1) * smoothed) * over;
            }
            write(i, dev, smoothed);
            ++i;
            continue;
        }
        // Every lane is written.
        std::array<double, kLanes> devs;
        std::array<double, kLanes> smoothed;
        // Lane l is bar i + l. The last value read belongs to bar i + 15, which the check above
        // has shown to exist.
        cmwWindows(vtWvf.data() + (i - width), width, count, keep, over, m, devs.data(),
                   smoothed.data());
        for (std::size_t l = 0; l < kLanes; ++l)
            write(i + l, devs[l], smoothed[l]);
        i += kLanes;
    }
}

// The single-bar form of the pass. It needs records[i] and the WVF of the earlier bars. The bar's
// own WVF is stored before the smoothing and the range read the list, while the deviation covers
// bars i - bl to i - 1.
void IndicatorCMW::computeBar(std::span<const KLineNode> all, std::size_t i) {
    if (vtWvf.size() <= i) vtWvf.resize(i + 1, 0);
    const long li = static_cast<long>(i);
    const long pd = period(0);
    const long bl = period(1);
    const long lb = period(2);
    const double m = period(3);
    Info& r = records[i];
    // Cuts the window at the first bar: with pd = 22, bar 3 looks at bars 0 to 3. A negative pd
    // gives the loop no step, so hc and WVF are 0 as in the full pass.
    const long p = std::min(pd, li);
    double hc = 0;
    for (long k = li; k >= li - p && k >= 0; --k)
        hc = std::max(hc, all[static_cast<std::size_t>(k)].fClose);
    // A highest close of 0 has no meaningful distance to the low.
    const double wvf = hc == 0 ? 0 : (hc - all[i].fLow) / hc * 100;
    r.values[WVF] = vtWvf[i] = wvf;
    r.values[DEV] = m * stdev(vtWvf, li - bl, bl);
    double smoothed = 0;
    if (bl >= 1 && li >= bl) {
        // The division as a factor, as the full pass takes it.
        const double over = 1 / static_cast<double>(bl);
        // With bl = 20, bar 25 is seeded from bar 6 and takes bars 7 to 25 in nineteen steps. With
        // bl = 1 the seed is the bar's own WVF and no step follows.
        smoothed = vtWvf[static_cast<std::size_t>(li - bl + 1)];
        for (long k = li - bl + 2; k <= li; ++k)
            smoothed =
                (vtWvf[static_cast<std::size_t>(k)] + (static_cast<double>(bl) - 1) * smoothed) *
                over;
    }
    r.values[UPPER] = smoothed + r.values[DEV];
    const long range = std::min(lb, li);
    double high = 0;
    double low = kInf;
    for (long k = li - range; k <= li; ++k) {
        if (k < 0) continue;
        high = std::max(high, vtWvf[static_cast<std::size_t>(k)]);
        low = std::min(low, vtWvf[static_cast<std::size_t>(k)]);
    }
    r.values[RANGE_HIGH] = high;
    r.values[RANGE_LOW] = std::isfinite(low) ? low : 0;
}

// Here the scale follows the displayed bars, from a fixed 0 up to the largest upper band or range
// high. With a maximum of 20 and a height of 100, a value of 10 lies 50 above the bottom.
void IndicatorCMW::setPos(double, double, double, double) {
    const auto shown = displayedBars();
    if (shown.empty()) return;
    bool any = false;
    double hi = 0;
    for (const KLineNode* bar : shown)
        if (const Info* r = recordOf(*bar)) {
            const double v = std::max(r->values[UPPER], r->values[RANGE_HIGH]);
            hi = any ? std::max(hi, v) : v;
            any = true;
        }
    maxValue = hi;
    minValue = 0;
    // A flat pane (maximum 0) puts every point on the value-area bottom.
    const double scale = hi > 0 ? fDrawHeight / hi : 0;
    for (const KLineNode* bar : shown) {
        const auto i = static_cast<std::size_t>(bar->iIndex);
        if (bar->iIndex < 0 || i >= records.size()) continue;
        const Info& r = records[i];
        auto& pt = pointsOf(i);
        const double x = barCenterX(*bar);
        const double w = barHalfWidth(*bar);
        const auto y = [&](double v) { return finiteOr(fBottomY - v * scale, fBottomY); };
        pt[HIGH_POINT] = QPointF(x, y(r.values[RANGE_HIGH]));
        pt[LOW_POINT] = QPointF(x, y(r.values[RANGE_LOW]));
        pt[UPPER_POINT] = QPointF(x, y(r.values[UPPER]));
        pt[BAR_TOP_LEFT] = QPointF(x - w, y(r.values[WVF]));
        pt[BAR_BOTTOM_RIGHT] = QPointF(x + w, fBottomY);
    }
}

// Undoes the mapping of setPos and relies on its minimum of 0. In a pane 120 high with a draw
// height of 100 and a maximum of 20, y = 70 gives 50 / 100 · 20 = 10.
double IndicatorCMW::crossValue(double y, double paneHeight) const {
    return (paneHeight - y) / fDrawHeight * maxValue;
}

namespace {

// Draws from the points that setPos placed. Pen 0 serves both range lines and pen 1 the upper
// band; pens 2 and 3 colour the highlighted and the other columns.
class IndicatorCMWViewPainter : public OutIndicatorPaintUtils {
  public:
    explicit IndicatorCMWViewPainter(IndicatorCMW& indicator)
        : ind_(&indicator), pens_(indicator) {}

    void paint(QPainter& p, const QSizeF& size) override {
        using C = IndicatorCMW;
        if (!ind_->hasDisplayedBars()) return;
        paintBorder(p, size);
        subpaint::axisLabels(*this, p, size, fixed(ind_->maxValue, 2), QStringLiteral("0.00"));
        QPainterPath high, low, upper;
        bool first = true;
        const auto& records = ind_->records;
        for (const KLineNode* bar : ind_->displayedBars()) {
            const auto i = static_cast<std::size_t>(bar->iIndex);
            if (bar->iIndex < 0 || i >= records.size()) {
                logRangeError("CMW", bar->iIndex, records.size());
                continue;
            }
            const auto& r = records[i];
            const auto pt = [&](std::size_t k) { return ind_->pointOf(*bar, k); };
            const bool hot = C::highlighted(r);
            const std::size_t line = hot ? 2 : 3;
            // Columns are filled inside the loop and the lines drawn after it, so the lines lie on
            // top. normalized() orders the corners should the top lie below the bottom.
            if (pens_.shown(line))
                p.fillRect(QRectF(pt(C::BAR_TOP_LEFT), pt(C::BAR_BOTTOM_RIGHT)).normalized(),
                           pens_.pens[line].color());
            if (first) {
                high.moveTo(pt(C::HIGH_POINT));
                low.moveTo(pt(C::LOW_POINT));
                upper.moveTo(pt(C::UPPER_POINT));
            } else {
                high.lineTo(pt(C::HIGH_POINT));
                low.lineTo(pt(C::LOW_POINT));
                upper.lineTo(pt(C::UPPER_POINT));
            }
            first = false;
        }
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setBrush(Qt::NoBrush);
        if (pens_.shown(0)) {
            p.setPen(pens_.pens[0]);
            p.drawPath(high);
            p.drawPath(low);
        }
        if (pens_.shown(1)) {
            p.setPen(pens_.pens[1]);
            p.drawPath(upper);
        }
        p.restore();
        subpaint::crosshair(*this, p, size,
                            [&](double y) { return fixed(ind_->crossValue(y, size.height()), 2); });
        std::vector<IndicatorTextSpan> spans;
        if (!records.empty()) {
            const auto at = subpaint::crossIndex(klineParse);
            const auto& r = at && *at < records.size() ? records[*at] : records.back();
            const auto add = [&](double v, std::size_t line) {
                spans.push_back({QStringLiteral(" ") + fixed(v, 2), ind_->lineColor(line)});
            };
            if (pens_.shown(0)) {
                add(r.values[C::RANGE_HIGH], 0);
                add(r.values[C::RANGE_LOW], 0);
            }
            if (pens_.shown(1)) add(r.values[C::UPPER], 1);
            // The same choice as for the column, so the WVF figure is hidden together with that
            // kind of column.
            const std::size_t line = C::highlighted(r) ? 2 : 3;
            if (pens_.shown(line)) add(r.values[C::WVF], line);
        }
        drawTitle(p, QStringLiteral("CMW"), spans);
    }

  private:
    IndicatorCMW* ind_;
    LinePens pens_;
};

class IndicatorCMWView : public SubChartView<IndicatorCMW, IndicatorCMWViewPainter> {
    using SubChartView::SubChartView;
};

}  // namespace

std::unique_ptr<OutIndicatorBaseWidget> makeCMWView(IndicatorManager& m, IndicatorBase& i,
                                                    QWidget* parent) {
    return std::make_unique<IndicatorCMWView>(m, i, parent);
}

}  // namespace quillon
