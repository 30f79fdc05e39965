/*
 * Samples the last price of the chart's instrument as quotes arrive and draws the samples as bars
 * with a line of their moving mean. The view owns the samples: a matching notification adds one
 * through addPrice, which computes its mean and then lays out the whole set again. The painter
 * holds a pointer to that same set and looks samples up by slot, so each slot has to equal the
 * sample's index.
 */
#include <QDateTime>
#include <QPalette>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Indicator/Sub/own_pane_indicators.h"
#include "app/UI/Indicator/Sub/sub_painter.h"
#include "app/UI/Indicator/Sub/sub_views.h"
#include "app/generated/l10n.h"

namespace quillon {

void TdcmpSamples::addPrice(std::int64_t time, double price, double chartWidth, double paneHeight,
                            double drawHeight) {
    // A price equal to the last stored one adds nothing, so the horizontal axis counts price
    // changes, not time: 10, 10, 11, 10 leaves three samples.
    if (!samples.empty() && samples.back().price == price) return;
    TdcmpInfo sample;
    sample.time = time;
    sample.price = price;
    // The sample goes in first because updateData takes its window from samples.size(). The mean
    // is measured against fBase as the previous layout left it; updatePos moves fBase afterwards.
    samples.push_back(sample);
    updateData(samples.back());
    updatePos(chartWidth, paneHeight, drawHeight);
}

void TdcmpSamples::updateData(TdcmpInfo& sample) {
    const std::size_t n = samples.size();
    sample.fMeanDeviation = 0;
    // The window is the nine samples before the newest, which is itself left out: with n = 10 it
    // sums indexes 0 to 8. With fewer than ten samples the deviation stays 0, which the painter
    // reads as having no mean point.
    if (n >= 10) {
        double sum = 0;
        for (std::size_t k = n - 10; k <= n - 2; ++k)
            sum += samples[k].price - fBase;
        sample.fMeanDeviation = sum / 9;
    }
    sample.fMeanPrice = sample.fMeanDeviation + fBase;
    sample.slot = static_cast<int>(n) - 1;
}

void TdcmpSamples::updatePos(double chartWidth, double paneHeight, double drawHeight) {
    // Samples may fill 80% of the chart width, e.g. 400 of 500; past that the oldest one goes. The
    // rest are renumbered so that slot and index agree again, which the crosshair lookup relies
    // on.
    if (static_cast<double>(samples.size()) * fItemWidth > 0.8 * chartWidth && !samples.empty()) {
        samples.erase(samples.begin());
        for (std::size_t k = 0; k < samples.size(); ++k)
            samples[k].slot = static_cast<int>(k);
    }
    // The extremes carry over from earlier calls, so the price of a dropped sample still counts
    // towards the scale.
    for (const TdcmpInfo& s : samples) {
        fMax = std::max(fMax, s.price);
        fMin = std::min(fMin, s.price);
    }
    // The base lies 1% under the lowest price so that the lowest bar keeps some height. With
    // prices from 100 to 110 and a draw height of 55, the base is 99, the span 11 and the scale 5:
    // the bars are 5 and 55 high.
    fBase = 0.99 * fMin;
    const double span = fMax - fBase;
    // A non-positive span (prices at or below zero) leaves every bar on the bottom edge.
    const double scale = span > 0 ? drawHeight / span : 0;
    // All samples are placed again, not just the new one, since a new extreme or a dropped sample
    // shifts the others too.
    for (TdcmpInfo& s : samples) {
        const double x = s.slot * fItemWidth;
        s.barTop = QPointF(x - 2, finiteOr(paneHeight - (s.price - fBase) * scale, paneHeight));
        s.barBottom = QPointF(x + 2, paneHeight);
        s.meanPoint = QPointF(x, finiteOr(paneHeight - s.fMeanDeviation * scale, paneHeight));
    }
}

namespace {

class IndicatorTdcmpPainter : public OutIndicatorPaintUtils {
  public:
    explicit IndicatorTdcmpPainter(const TdcmpSamples& samples) : samples_(&samples) {}

    // Inverse of x = slot * fItemWidth. The cast cuts the fraction, so a pointer between two bar
    // centres selects the left one.
    static int getIndexByPosX(double x) { return static_cast<int>(x / TdcmpSamples::fItemWidth); }

    void paint(QPainter& p, const QSizeF& size) override {
        paintBorder(p, size);
        const QString title = S().indicatorShort_Tdcmp();
        const auto& samples = samples_->samples;
        if (samples.empty()) {
            drawTitle(p, title, {});
            drawNoData(p, QPointF(size.width() / 2, size.height() / 2));
            return;
        }
        for (const TdcmpInfo& s : samples)
            p.fillRect(QRectF(s.barTop, s.barBottom).normalized(), SkinMgr::Blue());
        QPainterPath mean;
        bool first = true;
        for (const TdcmpInfo& s : samples) {
            if (s.fMeanDeviation == 0) continue;
            if (first)
                mean.moveTo(s.meanPoint);
            else
                mean.lineTo(s.meanPoint);
            first = false;
        }
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(SkinMgr::Red(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(mean);
        p.restore();
        // The newest sample fills the legend unless the crosshair selects another.
        const TdcmpInfo* legend = &samples.back();
        QString legendTitle = title;
        if (klineParse) {
            if (const auto cross = klineParse->crossLocalPos()) {
                const int slot = getIndexByPosX(cross->x());
                if (slot >= 0 && static_cast<std::size_t>(slot) < samples.size()) {
                    legend = &samples[static_cast<std::size_t>(slot)];
                    // The vertical line snaps to the centre of the selected bar instead of
                    // following the pointer.
                    const double x = slot * TdcmpSamples::fItemWidth;
                    p.setPen(crossLinePaint);
                    p.drawLine(QPointF(x, kTitleHeight), QPointF(x, size.height()));
                    legendTitle =
                        S().stockTickTitle1() + QStringLiteral(": ") +
                        calendarDisplayTime(legend->time).toString(QStringLiteral("HH:mm:ss"));
                }
                // The horizontal line does not depend on a selected slot, so it also shows when
                // the pointer is to the right of the last bar.
                if (const auto global = klineParse->crossGlobalPos()) {
                    const double y = paneY(global->y());
                    if (y > kTitleHeight) {
                        p.setPen(crossLinePaint);
                        p.drawLine(QPointF(0, y), QPointF(size.width(), y));
                    }
                }
            }
        }
        drawTitle(p, legendTitle,
                  {{QStringLiteral("  ") + fixed(legend->price, 2), SkinMgr::Blue()},
                   {QStringLiteral("(MA9: ") + fixed(legend->fMeanPrice, 2) + QStringLiteral(")"),
                    SkinMgr::Red()}});
    }

  private:
    const TdcmpSamples* samples_;
};

// The comparator's pane: its samples live as long as it does; it has no settings button.
class IndicatorTdcmpView : public OutIndicatorBaseWidget {
  public:
    IndicatorTdcmpView(IndicatorManager& manager, IndicatorBase& indicator, QWidget* parent)
        : OutIndicatorBaseWidget(manager, indicator, parent) {
        if (settingButton()) settingButton()->hide();
        // Qt fills the background with the palette's Window colour, so the two settings work only
        // together.
        setAutoFillBackground(true);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, SkinMgr::Panel());
        setPalette(palette);
        advance_ = observe(topics::kUpdateAdvance, this,
                           [this](const topics::CustomEventData& e) { notificationsReceived(e); });
    }

    // A full quote of the chart's instrument: its last price is sampled at the quote's time.
    // A sample repaints the pane; it needs no new painter, which reads the samples in place.
    void notificationsReceived(const topics::CustomEventData& e) {
        IndicatorBase* shown = indicator();
        if (!shown || !shown->klineParse) return;
        const StockInfo* stock = shown->klineParse->instrument();
        // Notifications for other instruments are dropped here, as are those that come before the
        // instrument has a quote.
        if (!stock || !stock->tAdvQuote || stock->strCodeMarket != e.strCode) return;
        samples.addPrice(e.index, stock->tAdvQuote->fPrice, shown->klineParse->chartWidth(),
                         shown->fHeight, shown->fDrawHeight);
        // update() only queues a paint event, so several samples arriving before it runs cost one
        // repaint.
        update();
    }

    TdcmpSamples samples;

  protected:
    std::unique_ptr<OutIndicatorPaintUtils> createPainter() override {
        return std::make_unique<IndicatorTdcmpPainter>(samples);
    }

  private:
    engine::Subscription advance_;
};

}  // namespace

std::unique_ptr<OutIndicatorBaseWidget> makeTdcmpView(IndicatorManager& m, IndicatorBase& i,
                                                      QWidget* parent) {
    return std::make_unique<IndicatorTdcmpView>(m, i, parent);
}

}  // namespace quillon
