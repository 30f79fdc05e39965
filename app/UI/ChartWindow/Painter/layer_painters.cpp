/*
 * Paints the layers of a chart's candle canvas other than the crosshair lines: grid, price axis,
 * crosshair time, information box, overlay legend, flashing point, long/short shading and calendar
 * marks, plus thin forwards to the indicator, drawing, order and section objects. Each paint reads
 * the chart's state, takes its viewport through ChartViewport::of and draws nothing if what it
 * needs is absent. Painters that record where they drew reset that record before any early return,
 * so it describes the last paint only. The calendar's hit tests work from such a record and so
 * need a paint first. The price axis also asks the crosshair painter for alert prices, to leave
 * room for its tags.
 */
#include "app/UI/ChartWindow/Painter/layer_painters.h"

#include <fmt/format.h>

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

#include "app/DataBase/alerts/st_warn.h"
#include "app/DataBase/alerts/warn_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/chart_style_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/draw_condition_orders.h"
#include "app/PCData/font.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/platform_data.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/ChartWindow/Painter/chart_canvas_ports.h"
#include "app/UI/ChartWindow/Painter/cross_painter.h"
#include "app/UI/ChartWindow/Section/section_manager.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/overlay_manager.h"
#include "app/UI/Indicator/indicator_manager.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/s_base.h"
#include "app/generated/own_texts.h"
#include "engine/core/ports.h"

namespace quillon {

namespace {

constexpr char16_t kCalendarGlyph = 0xE531;
constexpr char16_t kLongGlyph = 0xE59E;
constexpr char16_t kShortGlyph = 0xE5B5;

// Server times are China Standard Time; the display zone is an offset from it.
QDateTime shownTime(std::int64_t seconds) {
    // The zone stays fixed at eight hours ahead of UTC and the user's offset is added to the
    // seconds instead. With an offset of 3600, second 0 reads 1970-01-01 09:00. The result is
    // therefore good for formatting only: its instant is shifted by the offset.
    return QDateTime::fromSecsSinceEpoch(seconds + TimeZoneData::iTimeDiffSecond(),
                                         QTimeZone(8 * 3600));
}

// An alert the crosshair layer draws a line and a tag for: a price alert of the instrument that
// has not fired.
bool isPriceAlertOn(const STWarn& warn, const StockInfo& stock) {
    return warn.strCodeMarket == stock.strCodeMarket && warn.iWarnCount == 0 && !warn.isTime();
}

// Compares the market code exactly. fillRows uses the answer to decide whether the user's choice
// of closing base applies to the change row.
bool isDomesticFutures(const StockInfo& stock) {
    static constexpr std::string_view kMarkets[] = {"CF", "CZC", "DCE", "INE", "SHF", "GFEX"};
    return std::find(std::begin(kMarkets), std::end(kMarkets), stock.strMarket) !=
           std::end(kMarkets);
}

}  // namespace

// Gives null when the chart has no indicator manager or one of another type, so callers must
// check. The chart keeps ownership.
IndicatorManager* indicatorManagerOf(const KLineParse& chart) {
    return dynamic_cast<IndicatorManager*>(chart.managers.indicator.get());
}

// The number of legend lines the main pane's indicators take up. The overlay legend and the
// information box both start below that many lines, so they must count the same way.
int mainIndicatorCount(const KLineParse& chart) {
    const IndicatorManager* manager = indicatorManagerOf(chart);
    return manager ? static_cast<int>(manager->vtInIndicator.size()) : 0;
}

// ---- Grid ----

void KlineGridPainter::paint(QPainter& painter, const QSizeF& size, GroundBands* ground) {
    // Cleared ahead of the checks, so a chart that is still loading or has no price range reports
    // no rows or columns.
    rows_.clear();
    columns_ = 0;
    if (!chart_.bLoadFinish || (chart_.fMaxValue == 0 && chart_.fMinValue == 0)) return;
    const ChartViewport* view = ChartViewport::of(chart_);
    if (!view) return;
    const bool showGrid = SettingData::GetInstance().showGrid;
    const IndicatorManager* manager = indicatorManagerOf(chart_);
    const bool hasPanes = manager && !manager->vtOutIndicator.empty();
    lines_.clear();
    for (int i = 0; i < 5; ++i) {
        // The top line is drawn whatever the grid setting, the bottom one only when no indicator
        // pane follows below, and the three between only with the grid on.
        const bool draw = i == 0 || (i == 4 ? !hasPanes : showGrid);
        if (!draw) continue;
        // Insets the outer lines by one pixel so they stay inside the canvas: a height of 402
        // gives lines at 1, 101, 201, 301 and 401.
        const double y = (size.height() - 2) / 4 * i + 1;
        lines_.emplace_back(1, y, size.width() - 1, y);
        rows_.push_back(y);
    }
    if (showGrid) {
        for (const GridNode& mark : view->vtGridNode)
            lines_.emplace_back(mark.fPosX, 1, mark.fPosX, size.height());
        columns_ = static_cast<int>(view->vtGridNode.size());
    }
    // Level and upright one-pixel lines, the columns on whole pixels: antialiased they would
    // be two half-tone pixels wide, at twice the cost.
    drawPixelLines(painter, lines_, SkinMgr::PrimaryBg(), pixels_, ground);
}

// ---- Price axis ----

KLineGridPricePainter::KLineGridPricePainter(KLineParse& chart)
    : chart_(chart), text_(chartFont(Font::DEFAULT_FONT_NAME(), Font::SMALL_FONT_SIZE())) {
    labels_.reserve(5);
}

// The box is centred on y and fills the axis width. With a canvas 800 wide, an axis of 60, a tag
// height of 20 and y at 100 it spans x 740 to 800 and y 90 to 110. The same function places the
// last-price tag and reserves the room for alert and order tags, so a change here moves both.
QRectF priceAxisTag(const QSizeF& canvas, double axisWidth, double y) {
    const double height = ChartViewport::PriceBgHeight();
    return {canvas.width() - axisWidth, y - height / 2, axisWidth, height};
}

void KLineGridPricePainter::paint(QPainter& painter, const QSizeF& size,
                                  const KLineCrossPainter& alerts) {
    // These go first so that an early return leaves no stale positions. lastColor_ is not reset
    // and has meaning only while lastTag_ is set.
    labels_.clear();
    referenceY_.reset();
    lastPriceY_.reset();
    lastTag_.reset();
    if (!chart_.bLoadFinish) return;
    const ChartViewport* view = ChartViewport::of(chart_);
    if (!view) return;
    const double W = size.width(), H = size.height(), w = view->fPriceAxisWidth;
    const double s = uiScale();
    const int decimals = decimalsOf(chart_);
    const PriceScale scale = PriceScale::of(*view);

    const QLineF edge(W - w, 0, W - w, H);
    drawPixelLines(painter, std::span(&edge, 1), SkinMgr::PrimaryBg(), edge_);

    // Without an instrument the reference is 0, so any label from zero upwards takes the rise
    // colour.
    const double hstClose = chart_.pStockInfo ? chart_.pStockInfo->tAdvQuote->fHstClose : 0;
    painter.setRenderHint(QPainter::Antialiasing, true);

    // The last-price tag first: the grid labels it would cover are left out.
    std::optional<double> lastY;
    const KLineNode* newest = nullptr;
    if (!chart_.vtKLineNode.empty() && SettingData::GetInstance().showCurLine) {
        newest = &chart_.vtKLineNode.back();
        lastY = scale.yOf(newest->fClose);
        // A last price on or beyond the canvas edge loses its tag and its dashed line together,
        // and then covers no grid label either.
        if (!lastY || *lastY <= 0 || *lastY >= H) lastY.reset();
    }
    const std::optional<QRectF> tag =
        lastY ? std::optional<QRectF>(priceAxisTag(size, w, *lastY)) : std::nullopt;

    // So are those under the alerts' and the condition orders' tags, which the crosshair layer
    // draws over this one, and under a single chart's detail-panel tab.
    std::vector<QRectF>& covers = covers_;
    covers.clear();
    if (tag) covers.push_back(*tag);
    if (view->isSingleChart()) covers.push_back(ChartViewport::detailToggleRect(size));
    const StockInfo* stock = chart_.pStockInfo;
    if (stock && chart_.eViewType != KLineViewType::trend) {
        for (const auto& warn : WarnData::GetInstance().list()) {
            if (!isPriceAlertOn(*warn, *stock)) continue;
            // A dragged alert, or one whose change is still unanswered, reserves room at the price
            // it shows and not at the stored one; otherwise a label would vanish at the old place
            // and collide at the new.
            const double price = alerts.shownWarnPrice(warn->iWarnID).value_or(warn->fPrice);
            if (const auto y = scale.yOf(price)) covers.push_back(priceAxisTag(size, w, *y));
        }
        auto* conditions = engine::PortRegistry::current().optional<DrawConditionOrders>();
        if (conditions) {
            for (const FutuDrawConditionData& order :
                 conditions->getDrawConditionShow(stock->strCode))
                if (const auto y = scale.yOf(order.conditionPrice))
                    covers.push_back(priceAxisTag(size, w, *y));
        }
    }
    if (chart_.fMaxValue != 0 && chart_.fMinValue != 0 && scale.valid()) {
        std::optional<QRectF> previous;
        for (int k = 0; k < 5; ++k) {
            const double value = scale.priceAt(H / 4 * k);
            // The top label hangs from its line, the middle ones are roughly centred on theirs and
            // the bottom one is lifted to stay inside. At a height of 400 and scale 1 the tops are
            // 0, 93, 193, 293 and 382, while the prices are still those at 0, 100, 200, 300 and
            // 400.
            const double raise = k == 0 ? 0 : (k == 4 ? 18 * s : 7 * s);
            const double top = H / 4 * k - raise;
            // The user's rise and fall colours, as the bars and the header show them.
            const QColor color =
                value >= hstClose ? SkinMgr::KLineRedCustom() : SkinMgr::KLineGreenCustom();
            const QStaticText& laid = text_.price(value, decimals);
            const QRectF box(W - w / 2 - laid.size().width() / 2, top, laid.size().width(),
                             laid.size().height());
            const bool covered =
                (previous && previous->intersects(box)) ||
                std::any_of(covers.begin(), covers.end(),
                            [&box](const QRectF& cover) { return cover.intersects(box); });
            // Hidden labels are recorded too, with their visible flag off, so the list holds all
            // five whenever the scale is usable.
            labels_.push_back({value, top, color, !covered, box});
            if (covered) continue;
            painter.setPen(color);
            painter.setFont(text_.font());
            painter.drawStaticText(box.topLeft(), laid);
            // Only a drawn label becomes the neighbour to avoid; a hidden one must not push out
            // the next.
            previous = box;
        }
    }

    // The dashed line at the reference close belongs to the one-minute time-sharing chart alone,
    // and is left out when that close is 0 or lies outside the canvas.
    if (chart_.eQuoteType == QuoteType::QuoteType_timeShar1min && hstClose != 0) {
        if (auto y = scale.yOf(hstClose); y && *y > 0 && *y < H) {
            painter.setPen(QPen(SkinMgr::LightFont(), 0.8));
            painter.setBrush(Qt::NoBrush);
            referenceDash_.drawHorizontal(painter, 0, W - w, *y);
            referenceY_ = *y;
        }
    }

    // A tag exists only if a newest bar was found and its price is in view, so newest and lastY
    // may be dereferenced from here on. Drawing the tag after the labels keeps it on top.
    if (!tag) return;
    const QColor c = newest->bRed ? SkinMgr::KLineRedCustom() : SkinMgr::KLineGreenCustom();
    painter.fillRect(*tag, c);
    const QStaticText& laid = text_.price(newest->fClose, decimals);
    painter.setPen(Qt::white);
    painter.setFont(text_.font());
    painter.drawStaticText(
        QPointF(W - w / 2 - laid.size().width() / 2, *lastY - laid.size().height() / 2), laid);
    painter.setPen(QPen(c, 0.5));
    painter.setBrush(Qt::NoBrush);
    lastDash_.drawHorizontal(painter, 0, W - w, *lastY);
    lastPriceY_ = *lastY;
    lastColor_ = c;
    lastTag_ = tag;
}

// ---- Crosshair time ----

KLineCrossTimePainter::KLineCrossTimePainter(KLineParse& chart)
    : chart_(chart), cache_(chartFont(QStringLiteral("HanSans"), 13 * uiScale()), 64) {}

void KLineCrossTimePainter::paint(QPainter& painter, const QSizeF& size) {
    box_.reset();
    if (!chart_.bLoadFinish) return;
    const ChartViewport* view = ChartViewport::of(chart_);
    if (!view || !view->pCrossNode) return;
    // Outside the app platform the crosshair time disappears once the mouse leaves the chart; on
    // the app there is no such condition.
    if (!PlatformData::isApp() && !view->bMouseIn) return;
    const CrossNode& cross = *view->pCrossNode;
    if (cross.crossPos.x() < 0 || cross.crossPos.y() < 0) return;
    // The text is made again only when the pointer reaches another bar slot.
    const bool daily = chart_.eQuoteType == QuoteType::QuoteType_DAILY;
    const QStaticText* laid = nullptr;
    // The period kind is part of the check because the same bar time is written without hours and
    // minutes on a daily chart.
    if (text_.empty() || lastTime_ != cross.iKLineTime || lastDaily_ != daily) {
        text_ = shownTime(cross.iKLineTime)
                    .toString(daily ? "yyyy-MM-dd" : "yyyy-MM-dd HH:mm")
                    .toStdString();
        lastTime_ = cross.iKLineTime;
        lastDaily_ = daily;
    }
    laid = &cache_.get(text_);
    const double tw = laid->size().width();
    const double bw = tw + 8;
    double left = cross.crossPos.x() - tw / 2 - 4;
    // The right limit is applied before the left one, so a box wider than the canvas starts at 0
    // and runs over on the right. With text 100 wide on an 800 canvas, a pointer at 790 gives 736,
    // which is pulled back to 692.
    left = std::min(left, size.width() - bw);
    left = std::max(left, 0.0);
    // The box begins at the canvas's bottom edge and lies wholly below it, so the painter must not
    // be clipped to the given size.
    const QRectF box(left, size.height(), bw, ChartViewport::PriceBgHeight());
    painter.fillRect(box, SkinMgr::MinorBg());
    painter.setPen(SkinMgr::Font());
    painter.setFont(cache_.font());
    painter.drawStaticText(QPointF(left + 4, size.height()), *laid);
    box_ = box;
}

// ---- Information box ----

KLineCandleInfoPainter::KLineCandleInfoPainter(KLineParse& chart)
    : chart_(chart),
      iDecimal(decimalsOf(chart)),
      text_(chartFont(QStringLiteral("HanSans"), Font::SMALL_FONT_SIZE()), 256) {
    rows_.reserve(8);
    // The order has to follow the Title enumerators, because addRow uses the enumerator as an
    // index into titles_. The texts are looked up once, at construction.
    static constexpr const char* kKeys[kTitles] = {
        "stockTickTitle1", "stockTickHigh", "stockTickLow", "stockTickOpen", "close2",
        "quoteReseFall",   "range",         "trading",      "quoteAskPrice", "quoteBidPrice"};
    for (int i = 0; i < kTitles; ++i)
        titles_[static_cast<std::size_t>(i)] = intl::SBase().messageByName(kKeys[i]).toStdString();
}

double KLineCandleInfoPainter::getStartY() const {
    // Counts overlays and main indicators at 18 units a line plus a gap of 7. Two overlays and
    // three indicators at scale 1 give 97, just under the last overlay line, which starts at 74.
    const auto* overlays = dynamic_cast<const OverlayManager*>(chart_.managers.overlay.get());
    const int count = overlays ? static_cast<int>(overlays->overlays().size()) : 0;
    return ((count + mainIndicatorCount(chart_)) * 18 + 7) * uiScale();
}

QColor KLineCandleInfoPainter::singleColor(double price) const {
    // A price equal to the reference takes the neutral font colour. Without an instrument the
    // comparison is against 0.
    const double hstClose = chart_.pStockInfo ? chart_.pStockInfo->tAdvQuote->fHstClose : 0;
    // The user's colours, as the candles take them.
    if (price > hstClose) return SkinMgr::KLineRedCustom();
    if (price < hstClose) return SkinMgr::KLineGreenCustom();
    return SkinMgr::Font();
}

void KLineCandleInfoPainter::addRow(Title title, std::string value, QColor color) {
    rows_.push_back({titles_[static_cast<std::size_t>(title)], std::move(value), color});
}

// Builds the rows for one bar, or the time, ask and bid rows when there is no bar under the
// crosshair. False means there is nothing to show, and paint then draws no box. The viewport is
// used unchecked here, so the caller must have made sure it exists.
bool KLineCandleInfoPainter::fillRows(const KLineNode* node) {
    rows_.clear();
    const ChartViewport* view = ChartViewport::of(chart_);
    const StockInfo* stock = chart_.pStockInfo;
    auto price = [&](double v) { return fmt::format("{:.{}f}", v, iDecimal); };
    if (!node) {
        if (!SettingData::GetInstance().showBuySell || !stock) return false;
        addRow(kTime, view->singleTimeShow(stock->iQuoteTime).toStdString(), SkinMgr::Font());
        addRow(kAsk, stock->strAsk, SkinMgr::Font());
        addRow(kBid, stock->strBid, SkinMgr::Font());
        return true;
    }
    addRow(kTime, view->singleTimeShow(node->iTime).toStdString(), SkinMgr::Font());
    addRow(kHigh, price(node->fHight), singleColor(node->fHight));
    addRow(kLow, price(node->fLow), singleColor(node->fLow));
    addRow(kOpen, price(node->fOpen), singleColor(node->fOpen));
    addRow(kClose, price(node->fClose), singleColor(node->fClose));

    double change = 0, percent = 0;
    bool rise = true;
    const bool domestic = stock && isDomesticFutures(*stock);
    const std::int64_t closeType = SettingData::GetInstance().futuColseTypeN;
    const bool newest = !chart_.vtKLineNode.empty() && node == &chart_.vtKLineNode.back();
    // The quote's base applies only to the newest bar, since the quote describes the present and
    // not older bars. A base of 4000 and a close of 4050 give a change of 50 and 1.25%. A zero
    // base falls through to the cases below, which also avoids dividing by it.
    if (domestic && closeType == 0 && newest && stock->tAdvQuote->fBase != 0) {
        const double base = stock->tAdvQuote->fBase;
        change = node->fClose - base;
        percent = change / base * 100;
        rise = change >= 0;
    } else if (domestic && closeType == 2) {
        // Here the bar supplies its own change and percentage, and the colour follows the bar's
        // flag and not the sign of the change.
        change = node->fChange();
        percent = node->fPercent();
        rise = node->bRed;
    } else if (node->iIndex == 0 || node->iIndex > static_cast<int>(chart_.vtKLineNode.size())) {
        // The first bar has no predecessor and an index past the list has none that can be read,
        // so the bar's own figures stand in. An index equal to the list's size is still handled
        // below, since only the element before it is read.
        change = node->fChange();
        percent = node->fPercent();
        rise = change >= 0;
    } else {
        const double previous =
            chart_.vtKLineNode[static_cast<std::size_t>(node->iIndex) - 1].fClose;
        change = node->fClose - previous;
        // A previous close of 0 shows 0% instead of dividing by it.
        percent = previous != 0 ? change / previous * 100 : 0;
        rise = change >= 0;
    }
    const QColor changeColor = rise ? SkinMgr::KLineRedCustom() : SkinMgr::KLineGreenCustom();
    addRow(kChange, price(change), changeColor);
    addRow(kRange, fmt::format("{:.2f}%", percent), changeColor);
    if (stock && stock->eAddedInfo == AddedInfo::eAddedInfo_h5futures)
        addRow(kVolume, fmt::format("{}", node->iVolume), SkinMgr::Font());
    return true;
}

void KLineCandleInfoPainter::paint(QPainter& painter, const QSizeF& size) {
    box_.reset();
    const ChartViewport* view = ChartViewport::of(chart_);
    if (!view || !view->pCrossNode || !SettingData::GetInstance().shhowKlineInfo) return;
    const CrossNode& cross = *view->pCrossNode;
    const double s = uiScale();
    const double W = size.width();
    // The box goes to the side away from the pointer and keeps its side in between, so it does not
    // flicker. At width 800 and scale 1 it moves right at x 130 or less, left at 670 or more, and
    // stays put from 131 to 669. On a narrow chart the side is never changed.
    if (W > 260 + 73 * s) {
        if (cross.crossPos.x() <= 130)
            bRight_ = true;
        else if (cross.crossPos.x() >= W - 130 * s)
            bRight_ = false;
    }
    // Rows come before the geometry, because the box height depends on how many there are.
    if (!fillRows(view->crossKLineNode())) return;

    const double f = Font::SMALL_FONT_SIZE();
    const double b =
        bRight_ ? W - 203 * s : (SettingData::GetInstance().showLongShort ? 24 * s : 0);
    const double rowHeight = f + 6 * s;
    // With a 12 pixel font at scale 1 a row is 18 high, so seven rows need 140. In a pane 200
    // high, a legend ending at 97 would push the box out, so it starts at 60 instead.
    const double boxHeight = static_cast<double>(rows_.size()) * rowHeight + 14 * s;
    // Below the legend lines where the pane has room, else as high as it ends at the pane's
    // bottom: the pane under it would cut its last rows.
    const double y0 = std::max(0.0, std::min(getStartY(), size.height() - boxHeight));
    const QRectF box(12 * s + b, y0, 126 * s, boxHeight);
    paintBackdrop(painter, box);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const double y = y0 + 8 * s + static_cast<double>(i) * rowHeight;
        painter.setPen(SkinMgr::LightFont());
        text_.draw(painter, QPointF(20 * s + b, y), rows_[i].title);
        const QStaticText& value = text_.get(rows_[i].value);
        painter.setPen(rows_[i].color);
        // Values are right-aligned at 130 units, 8 short of the box's right edge, matching the 8
        // units left of the titles.
        painter.drawStaticText(QPointF(130 * s + b - value.size().width(), y), value);
    }
    box_ = box;
}

void KLineCandleInfoPainter::paintBackdrop(QPainter& painter, const QRectF& box) {
    const QColor shadow = SkinMgr::shadowS();
    QColor panel = SkinMgr::Panel();
    panel.setAlpha(240);
    const QColor outline = SkinMgr::OutLine();
    // A soft shadow in four blended layers, then the box over it.
    const auto draw = [&](QPainter& p, const QRectF& at) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        QColor layer = shadow;
        // Each layer has a quarter of the shadow's opacity; where they overlap they build up to
        // nearly the full value, which makes the edge fade outwards.
        layer.setAlphaF(shadow.alphaF() / 4);
        p.setBrush(layer);
        // Runs from the widest layer to the narrowest. The outermost reaches 4 pixels beyond the
        // box on each side; the innermost reaches 1 pixel out at the left, right and bottom but
        // starts 2 pixels below the top, so the shadow weighs downwards.
        for (int i = 4; i >= 1; --i)
            p.drawRoundedRect(at.adjusted(-i, -i * 2 + 4, i, i), 4 + i, 4 + i);
        p.setBrush(panel);
        p.setPen(QPen(outline, 1));
        p.drawRoundedRect(at, 4, 4);
        p.setBrush(Qt::NoBrush);
    };
    // The box follows the crosshair but keeps its size: it is drawn once and put down whole,
    // which also spares the frame the blending of its large translucent areas. Only where whole
    // pixels of the canvas are whole pixels of the image.
    const QTransform& t = painter.transform();
    const bool plain = t.type() <= QTransform::TxTranslate && t.dx() == std::floor(t.dx()) &&
                       t.dy() == std::floor(t.dy()) && painter.device()->devicePixelRatioF() == 1;
    // A scaled, rotated or fractionally shifted painter, or a high-density device, would resample
    // the image, so there the shapes are drawn directly.
    if (!plain) return draw(painter, box);
    // A pixel of margin beyond the widest layer.
    constexpr double kMargin = 5;
    // The origin is whole, so the fractional part of the box's place remains in the local
    // rectangle. Boxes at 12.5 and 112.5 both get a local left of 5.5 and share one image.
    const QPointF origin(std::floor(box.left()) - kMargin, std::floor(box.top()) - kMargin);
    const QRectF local = box.translated(-origin);
    const std::array<QRgb, 3> colors{shadow.rgba(), panel.rgba(), outline.rgba()};
    // Redrawn only when the size, the fractional position or a colour changes, for instance when
    // the row count differs or the skin is switched.
    if (backdrop_.isNull() || backdropBox_ != local || backdropColors_ != colors) {
        backdrop_ = QImage(static_cast<int>(std::ceil(local.right() + kMargin)),
                           static_cast<int>(std::ceil(local.bottom() + kMargin)),
                           QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it must be cleared before anything is blended
        // onto it.
        backdrop_.fill(Qt::transparent);
        // This painter ends with the block, before drawImage reads the image.
        QPainter p(&backdrop_);
        draw(p, local);
        backdropBox_ = local;
        backdropColors_ = colors;
    }
    painter.drawImage(origin, backdrop_);
}

// ---- Overlay legend ----

KLineOverlayPainter::KLineOverlayPainter(KLineParse& chart)
    : chart_(chart), text_(chartFont(QStringLiteral("HanSans"), Font::SMALL_FONT_SIZE()), 64) {
    texts_.reserve(2);
}

void KLineOverlayPainter::paint(QPainter& painter, const QSizeF& size) {
    texts_.clear();
    auto* manager = dynamic_cast<OverlayManager*>(chart_.managers.overlay.get());
    if (!manager || manager->overlays().empty()) return;
    const double s = uiScale();
    const int n = mainIndicatorCount(chart_);
    const ChartViewport* view = ChartViewport::of(chart_);
    const auto colors = SkinMgr::overlayColor();
    const auto& overlays = manager->overlays();
    // Stops at the shorter of the two lists: overlays beyond the palette get neither a legend line
    // nor a painted close button.
    for (std::size_t i = 0; i < overlays.size() && i < colors.size(); ++i) {
        auto& overlay = *overlays[i];
        // Starts below the main indicators' lines. With three of them at scale 1 the overlays sit
        // at 56, 74 and so on.
        const double y = (n * 18 + 2 + 18 * static_cast<double>(i)) * s;
        overlay.closeButton.setPos(QPointF(12 * s, y));
        overlay.closeButton.paint(painter);
        const KLineParse& chart = *overlay.chart;
        std::string text = chart.pStockInfo ? chart.pStockInfo->strName : std::string();
        if (view && view->pCrossNode) {
            // The overlay's bar is looked up by time, not index, as it comes from another chart's
            // list. If none is found, the line shows only the name.
            if (const KLineNode* node = chart.getKLineNode(view->pCrossNode->iKLineTime)) {
                // The decimals are those of the overlay's own instrument. In the format below each
                // price takes the argument after it as its precision, so the arguments come in
                // threes: name, value, decimals.
                const int d = decimalsOf(chart);
                const S texts;
                fmt::format_to(
                    std::back_inserter(text), "  {}:{:.{}f} {}:{:.{}f} {}:{:.{}f} {}:{:.{}f}",
                    texts.quoteHigh().toStdString(), node->fHight, d,
                    texts.quoteLow().toStdString(), node->fLow, d, texts.quoteOpen().toStdString(),
                    node->fOpen, d, texts.close2().trimmed().toStdString(), node->fClose, d);
            }
        }
        // Otherwise nothing of it shows, and nothing says why.
        if (manager->liesOffScale(overlay)) text += "  " + Own().overlayOffScale().toStdString();
        QColor color = colors[i];
        color.setAlpha(255);
        const QStaticText& laid = text_.get(text);
        painter.setPen(color);
        painter.setFont(text_.font());
        // The clip cuts a long line off at the right. It is intersected with the clip already set,
        // and the save and restore pair keeps it from reaching the next line.
        painter.save();
        painter.setClipRect(
            QRectF(34 * s, y, std::max(0.0, size.width() - 40), 1.5 * text_.font().pixelSize()),
            Qt::IntersectClip);
        painter.drawStaticText(QPointF(34 * s, y), laid);
        painter.restore();
        texts_.push_back(std::move(text));
    }
}

// ---- Flashing point ----

void KLineFlashPointPainter::paint(QPainter& painter) {
    drawn_ = false;
    const ChartViewport* view = ChartViewport::of(chart_);
    if (!view || chart_.vtDrawNode.empty() || chart_.vtKLineNode.empty() || !chart_.bLoadFinish)
        return;
    // vtDrawNode holds indices into the bar list. If its last one is not the newest bar, the chart
    // is scrolled back and there is no place for the point.
    if (chart_.vtDrawNode.back() != chart_.vtKLineNode.size() - 1) return;
    if (chart_.pStockInfo && chart_.pStockInfo->eTradeState == TradeState::eTradeState_close)
        return;
    if (!SettingData::GetInstance().showFlashingPoint) return;
    const KLineNode& newest = chart_.vtKLineNode.back();
    const QPointF centre(newest.vtPoint[6].x, newest.vtPoint[6].y);
    const QColor c = newest.bRed ? SkinMgr::KLineRedCustom() : SkinMgr::KLineGreenCustom();
    QRadialGradient gradient(centre, 10);
    QColor ring = c;
    ring.setAlpha(static_cast<int>(std::clamp(alpha_, 0.0, 255.0)));
    QColor clear = c;
    clear.setAlpha(0);
    // On a radius of 10 this gives a solid core of 2 pixels, a ring at 4 whose opacity pulses, and
    // a fade to nothing at the rim.
    gradient.setColorAt(0.2, c);
    gradient.setColorAt(0.4, ring);
    gradient.setColorAt(1.0, clear);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(centre, 10, 10);
    painter.setBrush(Qt::NoBrush);
    // The pulse advances by one step per paint, not by time, so its speed follows the repaint
    // rate. The step turns round at 128 and at 0; the clamp above covers an overshoot past 0.
    alpha_ += step_;
    if (alpha_ >= 128 || alpha_ <= 0) step_ = -step_;
    drawn_ = true;
}

// ---- Long/short area ----

void KLineLongShortAreaPainter::paint(QPainter& painter, const QSizeF& size) {
    band_.reset();
    const KLineLongShortAreaType area = chart_.eLongShortArea;
    // Without a full quote there is no ask or bid to shade from.
    if (area == KLineLongShortAreaType::normal || !chart_.pStockInfo ||
        !chart_.pStockInfo->tAdvQuote)
        return;
    const ChartViewport* view = ChartViewport::of(chart_);
    if (!view) return;
    const bool buying = area == KLineLongShortAreaType::long_;
    const auto& quote = *chart_.pStockInfo->tAdvQuote;
    // Buying shades from the ask, selling from the bid. A price the scale cannot place leaves the
    // area out.
    const auto y = PriceScale::of(*view).yOf(buying ? quote.fAsk : quote.fBid);
    if (!y) return;
    const double H = size.height(), W = size.width(), s = uiScale();
    const QColor c = buying ? SkinMgr::KLineRed() : SkinMgr::KLineGreen();
    QColor solid = c, clear = c;
    solid.setAlphaF(0.2);
    clear.setAlpha(0);
    // The band is half the canvas high and lies above the ask or below the bid. At height 400 with
    // the ask at 150 it runs from -50 to 150, the part above the canvas being simply out of view.
    // The gradient is strongest at the price line and fades away from it.
    const QRectF band = buying ? QRectF(0, *y - H / 2, W, H / 2) : QRectF(0, *y, W, H / 2);
    QLinearGradient gradient(band.topLeft(), band.bottomLeft());
    gradient.setColorAt(0, buying ? clear : solid);
    gradient.setColorAt(1, buying ? solid : clear);
    painter.fillRect(band, gradient);
    IconGlyphs::paint(painter, buying ? kLongGlyph : kShortGlyph,
                      QRectF(W - 120, buying ? *y - 50 : *y, 50 * s, 50 * s), c);
    band_ = band;
}

// ---- Calendar marks ----

void KLineCalendarPainter::paint(QPainter& painter, const QSizeF& size) {
    marks_.clear();
    if (!chart_.pStockInfo || !chart_.pStockInfo->isShowEvent) return;
    const ChartViewport* view = ChartViewport::of(chart_);
    if (!view) return;
    const double s = uiScale();
    for (const auto& [time, events] : ChartManager::GetInstance().calendarMarks()) {
        const double x = view->getCalendarPosXWithTime(time);
        // The negated form also skips a position that is not a number.
        if (!(x > 0 && x <= size.width())) continue;
        IconGlyphs::paint(painter, kCalendarGlyph,
                          QRectF(x - 6, size.height() - 18, 15 * s, 15 * s),
                          SkinMgr::DisableFont());
        // The recorded point lies near the middle of the icon, and the hit tests measure from it.
        marks_.push_back({QPointF(x, size.height() - 10), time});
    }
}

// Tests the crosshair's position against the marks of the last paint, within a radius of 6 pixels
// (36 squared). onTap uses the same radius, so hovering and tapping agree.
bool KLineCalendarPainter::onHitTest() const {
    const ChartViewport* view = ChartViewport::of(chart_);
    if (!view || !view->pCrossNode) return false;
    const QPointF p = view->pCrossNode->localPos;
    return std::any_of(marks_.begin(), marks_.end(), [&](const CalendarPos& mark) {
        const QPointF d = mark.point - p;
        return QPointF::dotProduct(d, d) < 36;
    });
}

// The local point finds the marks, the global one places the panel. Marks lying close together can
// all be hit, and their events are then shown in one panel.
void KLineCalendarPainter::onTap(QPointF local, QPointF global) {
    std::vector<CalendarPos> hit;
    for (const CalendarPos& mark : marks_) {
        const QPointF d = mark.point - local;
        if (QPointF::dotProduct(d, d) < 36) hit.push_back(mark);
    }
    if (hit.empty()) return;
    auto* book = engine::PortRegistry::current().optional<ChartCalendarBook>();
    if (!book) return;
    const auto& filed = ChartManager::GetInstance().calendarMarks();
    std::size_t events = 0;
    for (const CalendarPos& mark : hit)
        if (auto it = filed.find(mark.time); it != filed.end()) events += it->second.size();
    // At most five events count towards the height. Three events at scale 1 put the panel's top
    // 370 above the tap, that is 360 for its content and a gap of 10, and it is centred on the tap
    // horizontally.
    const double n = static_cast<double>(std::min<std::size_t>(events, 5));
    const double s = uiScale();
    book->showCalendarPanel(hit, global - QPointF(book->panelWidth() / 2, (n * 100 + 60) * s + 10));
}

// ---- Manager layers ----

void KLineIndicatorPainter::beforePaint(QPainter& painter, const QSizeF& size,
                                        GroundBands* ground) {
    IndicatorManager* manager = indicatorManagerOf(chart_);
    if (!manager) return;
    const auto before = [&](IndicatorBase& indicator) {
        // The ground has to be settled before such an indicator paints, so the call must stay
        // ahead of beforePaint.
        if (ground && indicator.drawsBeforeBars()) ground->settleAll();
        indicator.beforePaint(painter, size);
    };
    // The global visibility flag and the first line's own switch govern only the main pane's
    // indicators; one without settings or lines is skipped. Those in separate panes are prepared
    // regardless.
    if (IndicatorVisibility::GetInstance().sTempVisFlag)
        for (IndicatorBase* indicator : manager->vtDrawInIndicator)
            if (indicator->setting && !indicator->setting->vtLine.empty() &&
                indicator->setting->vtLine.front().allvisible)
                before(*indicator);
    for (IndicatorBase* indicator : manager->vtOutIndicator)
        before(*indicator);
}

void KLineIndicatorPainter::paint(QPainter& painter, const QSizeF& size, GroundBands* ground) {
    if (IndicatorManager* manager = indicatorManagerOf(chart_))
        manager->paint(painter, size, ground);
}

// This layer and the order and section ones below only forward, and draw nothing when the object
// they forward to is not set.
void KLineDrawToolPainter::paint(QPainter& painter, const QSizeF& size) {
    if (chart_.managers.drawing) chart_.managers.drawing->paint(painter, size);
}

void KLineDrawOrderPainter::paint(QPainter& painter, const QSizeF& size) {
    if (chart_.managers.orders) chart_.managers.orders->paint(painter, size);
}

void KLineSectionPainter::paint(QPainter& painter) {
    if (section) section->paint(painter);
}

}  // namespace quillon
