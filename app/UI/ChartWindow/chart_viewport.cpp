/*
 * Maps a chart's bars to canvas pixels and back, and builds the candle shapes, grid marks and time
 * labels from that mapping. The spacing and offset along x live in the chart, while the vertical
 * scale and margins live here. getNeedDrawKLine is the centre: it picks the shown bars, places
 * them in x and then in y, and after that builds the grid and shapes, which read those positions.
 * A new size or new bars settle the axis width before the spacing that depends on it. A main chart
 * passes its size on to its overlays.
 */
#include "app/UI/ChartWindow/chart_viewport.h"

#include <fmt/format.h>
#include <QDateTime>
#include <QFontMetricsF>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/chart_style_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_cipher.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "app/UI/ChartWindow/Painter/chart_paint_kit.h"
#include "app/UI/ChartWindow/Section/section_manager.h"
#include "app/UI/ChartWindow/canvas_path_manager.h"
#include "app/UI/common/buttons/my_text_button.h"
#include "app/generated/l10n/s_base.h"
#include "app/generated/own_texts.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

// A time-share without the trading calendars spreads a whole day.
constexpr int kFallbackDayBars = 1440;
constexpr double kGridStepPixels = 200;

bool isDayPeriod(QuoteType type) {
    switch (type) {
        case QuoteType::QuoteType_DAILY:
        case QuoteType::QuoteType_WEEKLY:
        case QuoteType::QuoteType_MONTHLY:
        case QuoteType::QuoteType_QUARTERLY:
        case QuoteType::QuoteType_ANNUAL:
            return true;
        default:
            return false;
    }
}

}  // namespace

ChartViewport::ChartViewport(KLineParse& chart, GestureClock& clock)
    : pathRise(&CanvasPathManager::Instance()),
      pathFall(&CanvasPathManager::Instance()),
      fAutoScaleWidth(25 * GlobalStartup::sGlobalScale()),
      chart_(chart),
      clock_(clock),
      section_(std::make_unique<SectionManager>(*this)) {
    // The newest viewport wins: an earlier one is reported and then replaced.
    if (chart_.viewport) LogUtils::e("ChartViewport: the chart already had a viewport");
    chart_.viewport = this;
    // What the prices leave free is split evenly above and below them: at a height of 500 and a
    // ratio of 0.8, prices get 400 pixels and each margin 50.
    fMarginY = chart_.fChartHeight * (1 - fPriceRatio) * 0.5;
    fPriceHeight = chart_.fChartHeight * fPriceRatio;
    if (!isTimeShareLayout()) updateSpaceX();
}

ChartViewport::~ChartViewport() {
    // A viewport that was replaced by a later one must not clear its successor's link.
    if (chart_.viewport == this) chart_.viewport = nullptr;
}

// Null when the chart has no viewport or one of another type, so callers check the result first.
ChartViewport* ChartViewport::of(const KLineParse& chart) {
    return dynamic_cast<ChartViewport*>(chart.viewport);
}

double ChartViewport::PriceBgHeight() {
    return 18 * GlobalStartup::sGlobalScale();
}

QRectF ChartViewport::detailToggleRect(QSizeF canvas) {
    // On whole pixels, as the tab widget stands.
    const double s = GlobalStartup::sGlobalScale();
    // The strip touches the right border and is centred at three eighths of the height: at scale
    // 1, a canvas of 1000 x 800 gives x = 984 and y = 300 - 32 = 268, with a height of 64.
    const double w = std::round(16 * s);
    return {std::floor(canvas.width()) - w,
            std::floor(canvas.height() * 0.375) - std::round(32 * s), w, std::round(64 * s)};
}

// ---- Index, time and x ----

std::int64_t ChartViewport::getKlineIndexByPos(double x) const {
    if (chart_.fSpaceX <= 0) return 0;
    // Half a spacing is added so that a bar owns the pixels on both sides of its centre: with
    // spacing 10 and offset 0, x = 14 gives bar 1 and x = 15 gives bar 2. The index is not limited
    // to existing bars, so callers must expect one past the end.
    return static_cast<std::int64_t>((x + chart_.fSpaceX / 2 - chart_.fOffsetX) / chart_.fSpaceX);
}

std::int64_t ChartViewport::getKLineTimeByIndex(std::int64_t index) const {
    const auto& bars = chart_.vtKLineNode;
    if (bars.empty()) return 0;
    const auto count = static_cast<std::int64_t>(bars.size());
    const std::int64_t period = std::int64_t{chart_.iTimeValue} * 60;
    // Beyond either end, time runs on in whole periods without regard to trading breaks: two
    // places after the last 5-minute bar is its time plus 600 seconds.
    if (index < 0) return bars.front().iTime + (index - bars.front().iIndex) * period;
    if (index >= count) return bars.back().iTime + (index - bars.back().iIndex) * period;
    return bars[static_cast<std::size_t>(index)].iTime;
}

std::int64_t ChartViewport::getKlineTimeByPos(double x) const {
    return getKLineTimeByIndex(getKlineIndexByPos(x));
}

// The way back from a time to a place on the x axis, fractional between bars and negative before
// the first. The binary search needs the bars in ascending order of time.
double ChartViewport::getKlineIndex(std::int64_t time) const {
    const auto& bars = chart_.vtKLineNode;
    if (bars.empty()) return 0;
    // At least one minute, so that a period of 0 cannot divide by zero.
    const double period = std::max(1, chart_.iTimeValue) * 60.0;
    if (time < bars.front().iTime) return static_cast<double>(time - bars.front().iTime) / period;
    if (time > bars.back().iTime)
        return static_cast<double>(time - bars.back().iTime) / period +
               static_cast<double>(bars.size()) - 1;
    const auto it =
        std::lower_bound(bars.begin(), bars.end(), time,
                         [](const KLineNode& node, std::int64_t t) { return node.iTime < t; });
    const auto i = static_cast<double>(it - bars.begin());
    if (it->iTime == time) return it->iIndex;
    // The two checks above leave only times within the data, so the search has found a bar, and an
    // inexact match is never the first one: stepping back stays in bounds. A time in between is
    // placed by proportion: with bars 4 and 5 at 1000 and 1600, 1150 gives 4.25.
    const KLineNode& before = *(it - 1);
    return i - 1 + static_cast<double>(time - before.iTime) / (it->iTime - before.iTime);
}

const KLineNode* ChartViewport::getKlineNodeByIndex(std::int64_t index) const {
    if (index < 0 || index >= static_cast<std::int64_t>(chart_.vtKLineNode.size())) return nullptr;
    // The pointer leads into the bar vector, so it must not be kept across a change of the bars.
    return &chart_.vtKLineNode[static_cast<std::size_t>(index)];
}

const KLineNode* ChartViewport::firstDrawNode() const {
    return chart_.vtDrawNode.empty() ? nullptr : &chart_.vtKLineNode[chart_.vtDrawNode.front()];
}

const KLineNode* ChartViewport::lastDrawNode() const {
    return chart_.vtDrawNode.empty() ? nullptr : &chart_.vtKLineNode[chart_.vtDrawNode.back()];
}

// Canvas y grows downwards, hence the subtraction from the height: with height 400, margin 40,
// scale 2 and a minimum of 100, the price 150 lands at 400 - (100 + 40) = 260.
QPointF ChartViewport::calcPosition(double index, double price) const {
    return {chart_.fOffsetX + index * chart_.fSpaceX,
            chart_.fChartHeight - ((price - chart_.fMinValue) * fScaleY + fMarginY)};
}

// ---- Shown bars ----

void ChartViewport::getNeedDrawKLine(bool bFitY) {
    auto& shown = chart_.vtDrawNode;
    shown.clear();
    const auto& bars = chart_.vtKLineNode;
    // With nothing to show, the shapes and grid marks of the previous pass must go too, or they
    // would still be there to draw.
    if (bars.empty() || chart_.fSpaceX <= 0) {
        pathRise.reset();
        pathFall.reset();
        vtGridNode.clear();
        return;
    }
    iMaxDrawTime = 0;
    // Starts at the far end so that the first shown bar replaces it in the minimum below.
    iMinDrawTime = kNoDrawTime;
    const auto count = static_cast<std::int64_t>(bars.size());
    std::int64_t first =
        chart_.fOffsetX >= 0
            ? 0
            : static_cast<std::int64_t>(std::abs(chart_.fOffsetX) / chart_.fSpaceX);
    // However far the data is scrolled to the left, the newest bar stays in the list, so a chart
    // with bars never has an empty one.
    first = std::min(first, count - 1);
    // The two extra bars cover those cut by the borders: offset -105, spacing 10 and width 200
    // give first = 10 and last = 10 + 20 + 2 = 32.
    std::int64_t last = first + static_cast<std::int64_t>(chart_.fChartWidth / chart_.fSpaceX) + 2;
    if (last >= count) last = count - 1;
    const double halfWidth = std::floor(fLineWidth);
    for (std::int64_t i = first; i <= last; ++i) {
        const auto at = static_cast<std::size_t>(i);
        shown.push_back(at);
        KLineNode& node = chart_.vtKLineNode[at];
        iMaxDrawTime = std::max(iMaxDrawTime, node.iTime);
        iMinDrawTime = std::min(iMinDrawTime, node.iTime);
        node.setPosX(std::floor(chart_.fOffsetX + static_cast<double>(i) * chart_.fSpaceX),
                     halfWidth);
    }
    if (bFitY) {
        calcKLineScaleY(shown);
    } else {
        // The heights stay, but bars that came into view still need theirs.
        for (std::size_t at : shown)
            chart_.vtKLineNode[at].setPosY(fScaleY, fMarginY, fMinPrice, chart_.fChartHeight);
    }
    // Grid and shapes read the bars' points, so both wait until x and y are set.
    updateGridX();
    repainKLine();
    if (!chart_.pParent && chart_.managers.overlay)
        for (KLineParse* overlay : overlays())
            chart_.managers.overlay->getNeedDrawKLine(*overlay);
}

void ChartViewport::calcKLineDrawWidth() {
    chart_.fKLineTotalWidth = chart_.vtKLineNode.empty()
                                  ? chart_.fChartWidth
                                  : static_cast<double>(chart_.vtKLineNode.size()) * chart_.fSpaceX;
}

bool ChartViewport::isTimeShareLayout() const {
    return chart_.eViewType == KLineViewType::trend ||
           chart_.eQuoteType == QuoteType::QuoteType_timeShar1min;
}

bool ChartViewport::isCandleView() const {
    const bool candleType = chart_.eKLineType == KLineType::candle ||
                            chart_.eKLineType == KLineType::bar ||
                            chart_.eKLineType == KLineType::candle_hollow;
    return candleType && chart_.eQuoteType != QuoteType::QuoteType_timeShar1min;
}

void ChartViewport::updateSpaceX() {
    if (!isTimeShareLayout()) {
        chart_.fSpaceX = 3 * chart_.scaleX;
        fLineWidth = chart_.scaleX;
        return;
    }
    if (chart_.vtKLineNode.empty()) {
        chart_.fSpaceX = 1;
    } else {
        // A product missing from the session table counts 0 minutes: it gets a whole day.
        int dayBars = kFallbackDayBars;
        if (auto* sessions = engine::PortRegistry::current().optional<TradingDayBars>())
            if (const int n = sessions->getTotalKLineCount(chart_); n > 0) dayBars = n;
        // The whole trading day fits left of the price axis: a width of 1500 with an axis of 60
        // and 1440 bars gives 1 pixel per bar.
        chart_.fSpaceX = (chart_.fChartWidth - fPriceAxisWidth) / dayBars;
    }
    // Here the scale follows from the spacing, the reverse of the candle layout above. The line
    // comes out at a tenth of the spacing.
    chart_.scaleX = chart_.fSpaceX / 2.5;
    fLineWidth = chart_.scaleX * 0.25;
}

// ---- Size and axis ----

void ChartViewport::setChartSize(double width, double height) {
    if (width == chart_.fChartWidth && height == chart_.fChartHeight) return;
    const double oldWidth = chart_.fChartWidth;
    chart_.fChartWidth = width;
    chart_.fChartHeight = height;
    fMarginY = height * (1 - fPriceRatio) * 0.5;
    fPriceHeight = height * fPriceRatio;
    if (chart_.pParent) return;
    // The axis width comes first, because the placement and spacing below subtract it.
    updateTotalHeight();
    if (width != oldWidth) {
        if (!isTimeShareLayout() || chart_.fLastDragX != 0) {
            // The data keeps its distance from the right border.
            setKLinePositionX(chart_.fOffsetX - (oldWidth - width));
            // Bars placed while the window was still being laid out, at a width too narrow for
            // them, would keep their newest bar under the price axis: an unscrolled chart places
            // them again as its load does, ending at three quarters of the width.
            if (!bUserPlaced && chart_.fLastDragX == 0 && !chart_.vtKLineNode.empty() &&
                chart_.fOffsetX + chart_.fKLineTotalWidth > width - fPriceAxisWidth + 0.5)
                setKLinePositionX(0.75 * width - chart_.fKLineTotalWidth);
        } else {
            // The total width needs the new spacing and the offset needs both, so this order
            // matters. With 100 of 300 bars from today at spacing 2, the offset is 200 - 600 =
            // -400, which puts bar 200, today's first, at x = 0.
            updateSpaceX();
            calcKLineDrawWidth();
            setKLinePositionX(chart_.getTodayKLineCount() * chart_.fSpaceX -
                              chart_.fKLineTotalWidth);
        }
    }
    getNeedDrawKLine();
    // A wider view (a restored window laid out, a cell maximised) may open room left of the
    // oldest bar: it asks for what it now shows, as a zoom does.
    if (width != oldWidth) chart_.checkRequestHistoryFile();
    // Runs after getNeedDrawKLine, which may have changed the vertical scale that is passed on
    // here.
    updateExternalPos();
    for (KLineParse* overlay : overlays())
        if (ChartViewport* view = of(*overlay)) view->setChartSize(width, height);
    repaint();
    post(topics::kHideSection);
}

void ChartViewport::updateTotalHeight() {
    // Without a price to measure, the axis keeps its previous width.
    if (chart_.vtKLineNode.empty()) return;
    const double scale = GlobalStartup::sGlobalScale();
    const int decimals =
        chart_.pStockInfo ? static_cast<int>(chart_.pStockInfo->getDecimalTypeNuber()) : 2;
    const std::string text = fmt::format("{:.{}f}", chart_.vtKLineNode.back().fClose, decimals);
    // At least as wide as the axis' own font writes it, so the last-price tag holds its price.
    const QFontMetricsF axisFont(chartFont(Font::DEFAULT_FONT_NAME(), Font::SMALL_FONT_SIZE()));
    const double textWidth =
        std::max(GlobalCipher::getTextSize(text, 12 * scale).width(),
                 axisFont.horizontalAdvance(QString::fromStdString(text)) + 4 * scale);
    // Twelve scaled pixels of padding, and never narrower than twenty: at scale 1, a text of 40
    // gives an axis of 52.
    fPriceAxisWidth = std::max(textWidth + 12 * scale, 20 * scale);
}

void ChartViewport::onBarsAdded() {
    // The load places the bars again, as it does for a chart the user has not scrolled.
    bUserPlaced = chart_.fLastDragX != 0;
    dropCross();
    // Before updateSpaceX, which takes the axis width off the room for a time-share's bars.
    updateTotalHeight();
    // A scrolled time-share keeps its spacing, so the bars on screen stay where they are.
    if (chart_.eQuoteType != QuoteType::QuoteType_timeShar1min || chart_.fLastDragX == 0)
        updateSpaceX();
}

void ChartViewport::onHistoryFailed() {
    // The reminder may outlive the chart's canvas.
    std::weak_ptr<const void> alive = alive_;
    // The button's callback holds a plain pointer to this viewport, so it may touch it only while
    // this token can still be locked.
    auto* retry = new MyTextButton(Own().retry(), [this, alive] {
        if (alive.lock()) chart_.retryHistoryFiles();
    });
    retry->setObjectName(QStringLiteral("historyRetry"));
    GlobalDialogs::ShowError(Own().historyPartFailed().toStdString(), retry, true,
                             kHistoryFailedTicks);
}

// ---- Vertical fit ----

namespace {

// Searches the shown bars for the best price and writes that price to value, or 0 when none is
// shown. With a strict comparison such as the ones passed below, the earliest of equal bars wins.
template <class Better>
const KLineNode* extreme(const KLineParse& chart, double KLineNode::*price, double& value,
                         Better better) {
    value = 0;
    const KLineNode* found = nullptr;
    for (std::size_t at : chart.vtDrawNode) {
        const KLineNode& node = chart.vtKLineNode[at];
        if (!found || better(node.*price, found->*price)) found = &node;
    }
    if (found) value = found->*price;
    return found;
}

}  // namespace

// Like its three siblings, this also writes the chart's price limit, which calcKLineScaleY relies
// on.
const KLineNode* ChartViewport::getMaxKlineNode() {
    return extreme(chart_, &KLineNode::fHight, chart_.fMaxValue, std::greater<>());
}

const KLineNode* ChartViewport::getMinKlineNode() {
    return extreme(chart_, &KLineNode::fLow, chart_.fMinValue, std::less<>());
}

const KLineNode* ChartViewport::getMaxKlineNodeByClose() {
    return extreme(chart_, &KLineNode::fClose, chart_.fMaxValue, std::greater<>());
}

const KLineNode* ChartViewport::getMinKlineNodeByClose() {
    return extreme(chart_, &KLineNode::fClose, chart_.fMinValue, std::less<>());
}

void ChartViewport::holdDrawnBars(bool byClose) {
    // An overlay fits its own bars only.
    if (chart_.pParent) return;
    const auto drawn = chart_.managers.drawing->shownPriceRange(byClose);
    if (!drawn) return;
    // The range can only widen here, so the shown bars found before always stay inside it.
    chart_.fMinValue = std::min(chart_.fMinValue, drawn->first);
    chart_.fMaxValue = std::max(chart_.fMaxValue, drawn->second);
}

void ChartViewport::setPriceRange(double max, double min) {
    fMaxPrice = max;
    fMinPrice = min;
    if (max != min) return;
    // A flat range opens by a tenth of its size each way, and by 1 around zero; a negative
    // price must not turn the range upside down.
    const double widen = max == 0 ? 1 : std::abs(max) * 0.1;
    // A flat 50 becomes 45 to 55, and a flat -50 becomes -55 to -45.
    fMaxPrice = max + widen;
    fMinPrice = min - widen;
}

// The limits come from the chart's shown bars, whereas nodes names the bars that get new heights;
// getNeedDrawKLine passes the same list for both.
void ChartViewport::calcKLineScaleY(std::span<const std::size_t> nodes) {
    const bool candle = isCandleView();
    const KLineNode* high = candle ? getMaxKlineNode() : getMaxKlineNodeByClose();
    const KLineNode* low = candle ? getMinKlineNode() : getMinKlineNodeByClose();
    if (!high || !low) return;
    // Between the search, which overwrites the limits, and setPriceRange, which reads them.
    holdDrawnBars(!candle);
    setPriceRange(chart_.fMaxValue, chart_.fMinValue);
    // setPriceRange has opened a flat range, so equal prices do not divide by zero: 300 pixels
    // over 45 to 55 give 30 pixels per unit of price.
    fScaleY = fPriceHeight / (fMaxPrice - fMinPrice);
    for (std::size_t at : nodes)
        chart_.vtKLineNode[at].setPosY(fScaleY, fMarginY, fMinPrice, chart_.fChartHeight);
}

void ChartViewport::updateExternalPos() {
    chart_.managers.indicator->setPos(fScaleY, fMarginY, chart_.fMinValue, chart_.fChartHeight);
    chart_.managers.drawing->updatePosition();
    chart_.managers.orders->updatePosition();
}

// ---- Shapes ----

void ChartViewport::repainKLine() {
    pathRise.reset();
    pathFall.reset();
    const KLineType type = chart_.eKLineType;
    for (std::size_t at : chart_.vtDrawNode) {
        const KLineNode& node = chart_.vtKLineNode[at];
        const bool hollow =
            type == KLineType::candle_hollow || (node.isHollow && type == KLineType::candle);
        MyPath& into = node.bRed ? pathRise : pathFall;
        auto shape = getCandlePath(node, hollow);
        // The joined path takes a copy of the outline, so this has to come before the shape itself
        // is moved into the list.
        into.path.addPath(*shape);
        into.subPaths.push_back(std::move(shape));
    }
}

std::unique_ptr<QPainterPath> ChartViewport::getCandlePath(const KLineNode& node,
                                                           bool hollow) const {
    auto path = CanvasPathManager::Instance().pop();
    // A path from the pool may still hold the outline of an earlier bar.
    path->clear();
    const auto& p = node.vtPoint;
    const double L = p[0].x, R = p[2].x, C = p[4].x;
    const double T = p[0].y, B = p[2].y, H = p[4].y, W = p[5].y;
    // Below 5 pixels a body could not be told from its wick, so the bar shrinks to one line from
    // high to low.
    if (chart_.fSpaceX < 5) {
        path->moveTo(C, H);
        path->lineTo(C, W);
    } else if (hollow && node.bRed) {
        // The body's outline with the wicks as strokes there and back, for a pen.
        path->moveTo(L, T);
        for (QPointF q :
             {QPointF(L, B), QPointF(C, B), QPointF(C, W), QPointF(C, B), QPointF(R, B),
              QPointF(R, T), QPointF(C, T), QPointF(C, H), QPointF(C, T), QPointF(L, T)})
            path->lineTo(q);
    } else {
        // One polygon for a fill: a one-pixel wick, the body a pixel wider on the right.
        path->moveTo(L, T);
        for (QPointF q : {QPointF(L, B), QPointF(C, B), QPointF(C, W), QPointF(C + 1, W),
                          QPointF(C + 1, B), QPointF(R + 1, B), QPointF(R + 1, T),
                          QPointF(C + 1, T), QPointF(C + 1, H), QPointF(C, H), QPointF(C, T)})
            path->lineTo(q);
        path->moveTo(L, T);
    }
    return path;
}

QPainterPath ChartViewport::getBarPath(const KLineNode& node) {
    const auto& p = node.vtPoint;
    const double L = p[0].x, R = p[2].x, C = p[4].x;
    const double T = p[0].y, B = p[2].y, H = p[4].y, W = p[5].y;
    QPainterPath path;
    // The left tick marks the open, the right tick the close.
    const bool rising = node.fClose >= node.fOpen;
    // One unbroken stroke: in from the left at the open, up to the high, down to the low, back to
    // the close and out to the right. An unchanged price counts as rising.
    path.moveTo(L, rising ? B : T);
    path.lineTo(C, rising ? B : T);
    path.lineTo(C, H);
    path.lineTo(C, W);
    path.lineTo(C, rising ? T : B);
    path.lineTo(R, rising ? T : B);
    return path;
}

// ---- Grid, calendar and labels ----

void ChartViewport::updateGridX() {
    vtGridNode.clear();
    // A mark about every 200 pixels: spacing 6 gives every 33rd bar. The lower limit of 1 keeps
    // the modulo below from dividing by zero when bars are wider than that.
    const std::int64_t step =
        chart_.fSpaceX == 0 ? 10
                            : std::max<std::int64_t>(
                                  1, static_cast<std::int64_t>(kGridStepPixels / chart_.fSpaceX));
    // Goes from the newest bar to the oldest and stops at the first one left of the canvas.
    // Testing the bar's own index, not its place on screen, ties the marks to the same bars while
    // the chart scrolls.
    for (auto it = chart_.vtDrawNode.rbegin(); it != chart_.vtDrawNode.rend(); ++it) {
        const KLineNode& node = chart_.vtKLineNode[*it];
        if (node.vtPoint[5].x < 0) break;
        if (node.iIndex % step == 0) vtGridNode.push_back({node.vtPoint[5].x, node.iTime});
    }
}

// Gives 0 for a time outside the shown bars. A time between two of them lands half a spacing after
// the earlier one: a centre at 100 with spacing 10 gives 105.
double ChartViewport::getCalendarPosXWithTime(std::int64_t time) const {
    const auto& shown = chart_.vtDrawNode;
    const auto& bars = chart_.vtKLineNode;
    if (shown.empty() || time < bars[shown.front()].iTime) return 0;
    if (time == bars[shown.back()].iTime) return bars[shown.back()].vtPoint[4].x;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const KLineNode& node = bars[shown[i]];
        if (node.iTime == time) return node.vtPoint[4].x;
        if (i + 1 < shown.size() && node.iTime < time && time < bars[shown[i + 1]].iTime)
            return node.vtPoint[4].x + chart_.fSpaceX / 2;
    }
    return 0;
}

QString ChartViewport::singleTimeShow(std::int64_t time) const {
    // Server times are China Standard Time; the display zone is an offset from it.
    const QDateTime at =
        QDateTime::fromSecsSinceEpoch(time + TimeZoneData::iTimeDiffSecond(), QTimeZone(8 * 3600));
    if (chart_.eQuoteType == QuoteType::QuoteType_timeShar1min) return at.toString("HH:mm");
    // Qt numbers the weekdays from 1 for Monday to 7 for Sunday, so the text table needs Week_1 to
    // Week_7.
    if (isDayPeriod(chart_.eQuoteType))
        return at.toString("yyyyMMdd/") +
               intl::SBase().messageByName("Week_" + std::to_string(at.date().dayOfWeek()));
    return at.toString("MM-dd HH:mm");
}

bool ChartViewport::isSingleChart() const {
    return SettingData::GetInstance().getLayoutType() == 0 || chart_.max;
}

void ChartViewport::repaint(bool bForce) {
    // Counts requests, including those made while no target is set.
    ++iRepaintCount;
    if (repaintTarget_) repaintTarget_->repaint(bForce);
}

// Empty for a chart that is itself an overlay, so passing work on to overlays ends after one
// level.
std::vector<KLineParse*> ChartViewport::overlays() const {
    if (chart_.pParent || !chart_.managers.overlay) return {};
    return chart_.managers.overlay->overlayCharts();
}

}  // namespace quillon
