/*
 * Computes and draws the trade volume pane: a bar per displayed candle, coloured by its direction,
 * with a moving average over them. Adding candles refreshes the averages, setPos turns the
 * displayed volumes into rectangles, and the painter draws those together with the average path,
 * labels and legend. Averages are kept per candle index in raw volume, and rectangles are scaled
 * by the raw maximum; conversion to lots happens only for the labels, the crosshair value and the
 * average path.
 */
#include <cmath>
#include <limits>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/Sub/own_pane_indicators.h"
#include "app/UI/Indicator/Sub/sub_painter.h"
#include "app/UI/Indicator/Sub/sub_views.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/amount_text.h"
#include "app/packages/indicator/indicator_helper.h"

namespace quillon {
namespace {

// Marks a candle without an average. The std::isfinite tests keep it out of both the maximum and
// the path.
constexpr double kNoAverage = std::numeric_limits<double>::infinity();

// A lot is 100 units, and adding 0.5 before the cast rounds to the nearest: 260 gives 3, 240 gives
// 2.
std::int64_t inLots(std::int64_t volume) {
    return static_cast<std::int64_t>(static_cast<double>(volume) * 0.01 + 0.5);
}

}  // namespace

IndicatorTradeVolume::IndicatorTradeVolume(IndicatorHost& m,
                                           std::unique_ptr<IndicatorSettingBase> s, double share)
    : SubIndicator(IndicatorType::TradeVolume, m, std::move(s), share) {}

void IndicatorTradeVolume::computeMAData() {
    const auto all = bars();
    std::vector<double> volumes;
    volumes.reserve(all.size());
    for (const KLineNode& bar : all)
        volumes.push_back(static_cast<double>(bar.iVolume));
    averages.clear();
    auto call = IndicatorHelper::computeMA(volumes, period(0));
    // On failure the list still gets one entry per candle, so indexing by iIndex stays valid and
    // the volume bars are drawn without an average line.
    if (!call) {
        LogUtils::_collectLog("E", "computeMA " + call.failure().message);
        averages.assign(all.size(), kNoAverage);
        return;
    }
    const auto out = call->data().out();
    // The results are aligned to the newest candle: 100 candles with 96 results get four
    // kNoAverage entries in front. Taking the minimum keeps the unsigned subtraction below from
    // wrapping if there are more results than candles.
    const std::size_t k = std::min(out.size(), all.size());
    averages.assign(all.size() - k, kNoAverage);
    averages.insert(averages.end(), out.begin(), out.begin() + static_cast<long>(k));
}

void IndicatorTradeVolume::afterAddGroupKLine() {
    if (!bars().empty()) computeMAData();
}

void IndicatorTradeVolume::afterAddKLine(const KLineNode&) {
    computeMAData();
}

// The averages count too, because their window can reach back to candles left of the displayed
// range and so exceed every volume on show. The result is 0 when nothing is displayed.
std::int64_t IndicatorTradeVolume::getMaxValue() const {
    std::int64_t hi = 0;
    for (const KLineNode* bar : displayedBars()) {
        hi = std::max(hi, bar->iVolume);
        const auto i = static_cast<std::size_t>(bar->iIndex);
        if (bar->iIndex >= 0 && i < averages.size() && std::isfinite(averages[i]))
            hi = std::max(hi, static_cast<std::int64_t>(std::floor(averages[i])));
    }
    return hi;
}

// The maximum is found in raw volume and converted last, so it is rounded once.
std::int64_t IndicatorTradeVolume::countedMax() const {
    const std::int64_t hi = getMaxValue();
    return countsInLots() ? inLots(hi) : hi;
}

void IndicatorTradeVolume::setPos(double, double, double, double) {
    const auto shown = displayedBars();
    // With nothing displayed the earlier records and maxValue are kept.
    if (shown.empty()) return;
    records.clear();
    const std::int64_t hi = getMaxValue();
    const double scale = hi != 0 ? fDrawHeight / static_cast<double>(hi) : 0;
    for (const KLineNode* bar : shown) {
        const double x = barCenterX(*bar);
        const double w = barHalfWidth(*bar);
        // Rounding up keeps small volumes visible: with a draw height of 100 and a maximum of
        // 1000, a volume of 3 gives 0.3 and is drawn 1 high. A volume of 0 stays flat.
        const double height = std::ceil(static_cast<double>(bar->iVolume) * scale);
        records.push_back(
            {QPointF(x - w, fBottomY - height), QPointF(x + w, fBottomY), bar->bRed, x});
    }
    maxValue = static_cast<double>(hi);
}

namespace {

class IndicatorTradeVolumePainter : public OutIndicatorPaintUtils {
  public:
    explicit IndicatorTradeVolumePainter(IndicatorTradeVolume& indicator)
        : ind_(&indicator), pens_(indicator) {
        rise_ = SkinMgr::KLineRedCustom();
        fall_ = SkinMgr::KLineGreenCustom();
    }

    void paint(QPainter& p, const QSizeF& size) override {
        if (!ind_->hasDisplayedBars()) return;
        const bool lots = ind_->countsInLots();
        const std::int64_t m = ind_->countedMax();
        paintBorder(p, size);
        const QString title = S().indicatorShort_TradeVolume();
        // In lots, m is also 0 when the raw maximum is below 50, as inLots rounds it down.
        // Returning here keeps m from being a zero divisor in paintAverage.
        if (m == 0) {
            drawTitle(p, title, {});
            drawNoData(p, QPointF(size.width() / 2, size.height() / 2));
            return;
        }
        if (klineParse && klineParse->isChartCell()) {
            drawAxisText(p, QPointF(5, kTitleHeight), QString::number(m), 1, SkinMgr::LightFont());
            drawAxisText(p, QPointF(5, ind_->fMidY),
                         QString::number(static_cast<std::int64_t>(static_cast<double>(m) * 0.5)),
                         0, SkinMgr::LightFont());
        }
        // With candles less than 5 apart, or with no chart, each bar becomes a line one pixel wide
        // at the candle's centre.
        const bool wide = klineParse && klineParse->barSpacing() >= 5;
        p.save();
        p.setRenderHint(QPainter::Antialiasing, false);
        for (const TradeInfo& r : ind_->records) {
            const QColor color = r.bRed ? rise_ : fall_;
            if (wide) {
                p.fillRect(QRectF(r.topCorner, r.bottomCorner).normalized(), color);
            } else {
                p.setPen(QPen(color, 1));
                p.drawLine(QPointF(r.x, r.topCorner.y()), QPointF(r.x, r.bottomCorner.y()));
            }
        }
        p.restore();
        // Drawn after the bars so that the line lies on top of them.
        if (pens_.shown(0)) paintAverage(p, lots, m);
        subpaint::crosshair(*this, p, size, [&](double y) {
            // Reads the height back as a volume in the unit of m: with a pane 120 high, a draw
            // height of 100 and m = 500, y = 70 gives 50 / 100 * 500 = 250.
            return QString::number(static_cast<std::int64_t>(
                (size.height() - y) / ind_->fDrawHeight * static_cast<double>(m)));
        });
        std::int64_t volume = 0;
        const auto all = ind_->bars();
        // The legend shows the candle under the crosshair, else the newest, and 0 when there are
        // no candles.
        if (const auto at = subpaint::crossIndex(klineParse); at && *at < all.size())
            volume = all[*at].iVolume;
        else if (!all.empty())
            volume = all.back().iVolume;
        drawTitle(p, title,
                  {{QStringLiteral("  VOL:") + QString::fromStdString(shownAmount(
                                                   StockInfo::getFormatTradeValue(volume, lots))),
                    SkinMgr::Font()}});
    }

  private:
    void paintAverage(QPainter& p, bool lots, std::int64_t m) {
        QPainterPath path;
        const auto& averages = ind_->averages;
        const auto has = [&](long i) {
            return i >= 0 && static_cast<std::size_t>(i) < averages.size() &&
                   std::isfinite(averages[static_cast<std::size_t>(i)]);
        };
        const auto shown = ind_->displayedBars();
        for (const KLineNode* bar : shown) {
            const long i = bar->iIndex;
            if (!has(i)) continue;
            const bool first = bar == shown.front();
            auto v = static_cast<std::int64_t>(std::floor(averages[static_cast<std::size_t>(i)]));
            // m is already in lots here, so the average has to be converted as well before the two
            // are divided.
            if (lots) v = inLots(v);
            // A value equal to m lands on the title strip's lower edge and 0 lies fDrawHeight
            // below it. With m = 200, v = 150 and a draw height of 80, the point is 0.25 * 80 = 20
            // below that edge.
            const QPointF at(
                barCenterX(*bar),
                (1 - static_cast<double>(v) / static_cast<double>(m)) * ind_->fDrawHeight +
                    kTitleHeight);
            // A new subpath starts at the first displayed candle and after each gap, so no line
            // bridges candles without an average. The first one needs its own test: its
            // predecessor may have an average but is not in the path, and lineTo on an empty path
            // would draw from the origin.
            if (first || !has(i - 1))
                path.moveTo(at);
            else
                path.lineTo(at);
        }
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(pens_.pens[0]);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.restore();
    }

    IndicatorTradeVolume* ind_;
    LinePens pens_;
    QColor rise_;
    QColor fall_;
};

class IndicatorTradeVolumeView
    : public SubChartView<IndicatorTradeVolume, IndicatorTradeVolumePainter> {
    using SubChartView::SubChartView;
};

}  // namespace

std::unique_ptr<OutIndicatorBaseWidget> makeTradeVolumeView(IndicatorManager& m, IndicatorBase& i,
                                                            QWidget* parent) {
    return std::make_unique<IndicatorTradeVolumeView>(m, i, parent);
}

}  // namespace quillon
