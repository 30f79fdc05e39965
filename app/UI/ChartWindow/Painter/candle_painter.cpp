/*
 * Draws a chart's price pane from the bar positions held by the chart and its viewport, and the
 * time labels below it. paintLayers sets the order: grid, bars in the chosen style, high and low
 * marks, overlays and indicators, then the remaining layers, and last the price axis and crosshair
 * under a wider clip. A ground colour may be held back in GroundBands, so rows must be settled
 * before Qt draws on them. The layers and reusable buffers sit in CandlePaintLayers and carry over
 * between frames. After painting, a hit test picks the mouse cursor and posts it. The time axis
 * painter works apart from this and caches its laid-out labels.
 */
#include "app/UI/ChartWindow/Painter/candle_painter.h"

#include <QDateTime>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QTimeZone>
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/chart_style_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/ChartWindow/Painter/candle_paint_layers.h"
#include "app/UI/ChartWindow/Painter/chart_paint_kit.h"
#include "app/UI/ChartWindow/Painter/cross_painter.h"
#include "app/UI/ChartWindow/Painter/layer_painters.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/cross_node.h"
#include "app/UI/ChartWindow/overlay_manager.h"
#include "app/UI/Indicator/indicator_manager.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/generated/own_texts.h"

namespace quillon {

namespace {

constexpr std::string_view kLoadingLeftImage = "img/loadingLeft.png";

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// Both branches set pen and brush, so nothing left by the overlay drawn before shows through in
// the next one.
void applyOverlayPaint(QPainter& painter, const OverlayPaint& paint) {
    painter.setRenderHint(QPainter::Antialiasing, paint.antiAlias);
    if (paint.style == OverlayPaint::Style::Fill) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(paint.color);
    } else {
        painter.setPen(QPen(paint.color, paint.strokeWidth));
        painter.setBrush(Qt::NoBrush);
    }
}

// The open tick on the left, the high-low line, the close tick on the right.
void appendBar(std::vector<QLineF>& lines, const KLineNode& node) {
    // Points 0 and 2 are opposite corners of the body (left top, right bottom), 4 and 5 the high
    // and low ends on the centre line. y grows downwards: a bar opening at 10 and closing at 12
    // opens at B and closes at T. Equal open and close count as rising.
    const auto& p = node.vtPoint;
    const double L = p[0].x, R = p[2].x, C = p[4].x;
    const double T = p[0].y, B = p[2].y;
    const bool rising = node.fClose >= node.fOpen;
    const double open = rising ? B : T, close = rising ? T : B;
    lines.emplace_back(L, open, C, open);
    lines.emplace_back(C, p[4].y, C, p[5].y);
    lines.emplace_back(C, close, R, close);
}

}  // namespace

// Visibility is settled here once; nothing changes it later, so another chart being maximised or
// restored shows only in a painter made afterwards. A missing instrument is only logged:
// construction goes on, and decimalsOf falls back to 2 decimals.
CandlePainter::CandlePainter(KLineParse& chart)
    : chart_(chart), layers_(std::make_unique<CandlePaintLayers>(chart)) {
    if (!chart_.pStockInfo) LogUtils::e("CandlePainter: the chart has no instrument");
    // Another chart maximised hides the cells of the grid.
    if (chart_.eViewType == KLineViewType::horizonal)
        for (const KLineParse* other : ChartManager::GetInstance().charts())
            if (other && other != &chart_ && other->max) visible_ = false;
    layers_->hasLoadingLeftBg = ImageMgr::isContain(kLoadingLeftImage);
}

// Defined here because the header only forward-declares CandlePaintLayers, and unique_ptr needs
// the complete type to delete it.
CandlePainter::~CandlePainter() = default;

KLineCrossPainter& CandlePainter::crossPainter() {
    return layers_->cross;
}

void CandlePainter::setSectionManager(SectionManager* section) {
    layers_->section.section = section;
}

void CandlePainter::showLongShortArea(KLineLongShortAreaType type) {
    chart_.showLongShortArea(type);
}

// Tests only for bars to draw. A painter hidden by a maximised chart can still answer true, and
// paintLayers then returns without drawing.
bool CandlePainter::shouldRepaint() const {
    return !chart_.vtDrawNode.empty();
}

// Both layers get the tap, the crosshair first; neither can keep it from the other. Only the
// calendar is given the global position as well.
void CandlePainter::onTap(QPointF local, QPointF global) {
    layers_->cross.onTap(local);
    layers_->calendar.onTap(local, global);
}

void CandlePainter::onTapUp(QPointF local) {
    layers_->cross.onTapUp(local);
}

void CandlePainter::onMoveUpdate(QPointF local) {
    layers_->cross.onMoveUpdate(local);
}

void CandlePainter::paint(QPainter& painter, const QSizeF& size) {
    // With no ground the settle steps do nothing, and the layers draw straight over what the
    // canvas already holds.
    paintLayers(painter, size, nullptr);
}

void CandlePainter::paint(QPainter& painter, const QSizeF& size, const QColor& ground) {
    GroundBands& held = layers_->ground;
    // The ground is held only when it is opaque, on whole pixels, unclipped and at least 1 MiB:
    // 800 by 600 pixels take 1,920,000 bytes and may be held, 500 by 500 take 1,000,000 and are
    // filled at once.
    held.fill(painter, QRectF(QPointF(0, 0), size), ground);
    paintLayers(painter, size, &held);
    // paintLayers may return early, for a hidden chart or one without bars, and leave the ground
    // held. This call puts it down in any case, and does nothing when it is already down.
    held.settleAll();
}

void CandlePainter::paintLayers(QPainter& painter, const QSizeF& size, GroundBands* ground) {
    // These returns come before painter.save(), so they leave no saved state behind.
    if (chart_.vtDrawNode.empty() || !visible_) return;
    ChartViewport* view = ChartViewport::of(chart_);
    if (!view) return;
    CandlePaintLayers& l = *layers_;
    // Whatever the toolkit draws before the lines finds the ground under it.
    const auto settle = [ground] {
        // Settling writes the ground over every row not yet put down, so it must come before Qt
        // draws there: called afterwards, it would wipe the drawing out.
        if (ground) ground->settleAll();
    };
    painter.save();
    // Keeps bars and layers out of the price axis column: at a width of 800 with an axis of 60,
    // drawing stops at 740.
    painter.setClipRect(QRectF(0, 0, size.width() - view->fPriceAxisWidth, size.height()));
    l.grid.paint(painter, size, ground);
    l.indicator.beforePaint(painter, size, ground);

    const bool candleView = view->isCandleView();
    // Used below only to learn whether both extremes exist; drawMinMax looks for the bars to mark
    // by itself.
    const KLineNode* high = candleView ? view->getMaxKlineNode() : view->getMaxKlineNodeByClose();
    const KLineNode* low = candleView ? view->getMinKlineNode() : view->getMinKlineNodeByClose();

    // The time-share period overrides the chosen style: it is drawn as a filled line whatever
    // eKLineType says.
    if (chart_.eQuoteType == QuoteType::QuoteType_timeShar1min) {
        settle();
        drawLineView(painter, true);
        drawTimeShareOpenLine(painter, size);
    } else {
        switch (chart_.eKLineType) {
            case KLineType::candle:
            case KLineType::candle_hollow:
                drawCandleView(painter, ground);
                break;
            case KLineType::line:
                settle();
                drawLineView(painter, false);
                break;
            case KLineType::area:
                settle();
                drawLineView(painter, true);
                break;
            default:
                settle();
                drawBarView(painter);
                break;
        }
    }
    // Cleared first, so that maxMark() and minMark() do not report the previous frame's places
    // when no marks are drawn this time.
    maxMark_ = {};
    minMark_ = {};
    if (high && low) drawMinMax(painter, size, ground);
    drawNullBg(painter, size, ground);
    drawOverlay(painter, size, ground);

    l.indicator.paint(painter, size, ground);
    // The indicator layer is the last one handed the ground. The layers after it know nothing of
    // it, so it has to be down by now.
    settle();
    l.overlay.paint(painter, size);
    l.flashPoint.paint(painter);
    l.longShortArea.paint(painter, size);
    l.drawOrder.paint(painter, size);
    l.drawTool.paint(painter, size);
    l.candleInfo.paint(painter, size);
    l.section.paint(painter);
    l.calendar.paint(painter, size);
    painter.restore();

    // The axis and the crosshair span the whole canvas, and are clipped to it all the same:
    // without a clip Qt hands the blending of a long translucent line to its worker threads,
    // which costs the frame a hundred times what the line does and waits on a busy machine.
    painter.save();
    painter.setClipRect(QRectF(QPointF(0, 0), size));
    l.gridPrice.paint(painter, size, l.cross);
    l.cross.paint(painter, size);
    painter.restore();
    // Runs after the crosshair is painted, and only in a paint that got this far; after an early
    // return cursor() keeps its earlier value.
    onHitTest();
    // The cell under the pointer takes the cursor when it differs from the one it shows.
    post(topics::kSetMouseCursor, ChartCursorNote{&chart_, cursor_});
}

void CandlePainter::drawCandleView(QPainter& painter, GroundBands* ground) {
    ChartViewport* view = ChartViewport::of(chart_);
    // From a spacing of 5 a candle has a body to fill; at 4 it is drawn as a line, and hollow and
    // filled styles look the same.
    const bool wide = chart_.fSpaceX >= 5;
    const bool hollow = chart_.eKLineType == KLineType::candle_hollow;
    // Every corner of a candle sits on a whole pixel and every edge is upright or level:
    // antialiasing would add nothing to the bodies and spread a narrow bar's one-pixel line
    // over two half-tone columns, at twice the cost.
    painter.setRenderHint(QPainter::Antialiasing, false);
    PixelLines& lines = layers_->candleLines;
    const auto draw = [&](const QPainterPath& path, const QColor& color, bool fill) {
        // A narrow candle is one upright line from its high to its low: whole pixels where
        // they fit.
        lines.clear();
        // addPath accepts only separate upright or level segments and may stop halfway through.
        // That does no harm: the whole path is then drawn by Qt, and the next call clears what was
        // collected.
        if (!wide && PixelLines::fit(painter) && lines.addPath(path)) {
            lines.fill(painter, color, ground);
            return;
        }
        // Also puts down the one-pixel lines already held with the ground, so rising candles
        // collected by the first call are in the image before Qt draws the falling ones.
        if (ground) ground->settleAll();
        if (fill) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(color);
        } else {
            painter.setPen(QPen(color, 1));
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawPath(path);
    };
    // In the wide hollow style rising candles are outlined while falling ones stay filled. Falling
    // candles are painted second and so lie on top wherever the two meet.
    draw(view->pathRise.path, SkinMgr::KLineRedCustom(), wide && !hollow);
    draw(view->pathFall.path, SkinMgr::KLineGreenCustom(), wide);
    painter.setBrush(Qt::NoBrush);
}

void CandlePainter::drawLineView(QPainter& painter, bool area) {
    CandlePaintLayers& l = *layers_;
    l.line.clear();
    // vtDrawNode holds indices into vtKLineNode, not bars. Point 6 is the bar's close, the same
    // point drawMinMax marks outside the candle view.
    for (std::size_t at : chart_.vtDrawNode) {
        const KLinePoint& p = chart_.vtKLineNode[at].vtPoint[6];
        l.line.append(QPointF(p.x, p.y));
    }
    if (l.line.isEmpty()) return;
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (area) {
        const double H = chart_.fChartHeight;
        // gradientHeight starts at -1, so the first area drawn builds the gradient; after that it
        // is reused until the chart height changes.
        if (l.gradientHeight != H) {
            l.areaGradient = QLinearGradient(0, 0, 0, H);
            l.areaGradient.setColorAt(0, withAlpha(SkinMgr::Blue(), 60));
            l.areaGradient.setColorAt(1, withAlpha(SkinMgr::Blue(), 0));
            l.gradientHeight = H;
        }
        // The region under the line, closed along the bottom edge.
        l.line.append(QPointF(l.line.back().x(), H));
        l.line.append(QPointF(l.line.front().x(), H));
        painter.setPen(Qt::NoPen);
        painter.setBrush(l.areaGradient);
        painter.drawPolygon(l.line);
        painter.setBrush(Qt::NoBrush);
        // Takes the two closing corners off again, or the outline would run down and along the
        // bottom edge. With H at 200, the points (10,40), (20,30), (30,35) gain (30,200) and
        // (10,200) for the fill, then shrink back to three for the line.
        l.line.resize(l.line.size() - 2);
    }
    painter.setPen(QPen(SkinMgr::Blue(), 1));
    painter.drawPolyline(l.line);
}

void CandlePainter::drawBarView(QPainter& painter) {
    CandlePaintLayers& l = *layers_;
    l.riseBars.clear();
    l.fallBars.clear();
    for (std::size_t at : chart_.vtDrawNode) {
        const KLineNode& node = chart_.vtKLineNode[at];
        // The colour follows bRed, while the sides of the ticks come from comparing open and close
        // in appendBar. Sorting into two lists lets each colour be drawn in one call.
        appendBar(node.bRed ? l.riseBars : l.fallBars, node);
    }
    // The pen grows with the zoom: at a scaleX of 5 the lines are 3 wide.
    const double width = chart_.scaleX * 0.6;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(SkinMgr::KLineRedCustom(), width));
    painter.drawLines(l.riseBars.data(), static_cast<int>(l.riseBars.size()));
    painter.setPen(QPen(SkinMgr::KLineGreenCustom(), width));
    painter.drawLines(l.fallBars.data(), static_cast<int>(l.fallBars.size()));
}

void CandlePainter::drawMinMax(QPainter& painter, const QSizeF& size, GroundBands* ground) {
    ChartViewport* view = ChartViewport::of(chart_);
    CandlePaintLayers& l = *layers_;
    const bool candle = view->isCandleView();
    // The extremes again, without setting the range: ties go to the oldest bar.
    const KLineNode* high = nullptr;
    const KLineNode* low = nullptr;
    for (std::size_t at : chart_.vtDrawNode) {
        const KLineNode& node = chart_.vtKLineNode[at];
        const double hi = candle ? node.fHight : node.fClose;
        const double lo = candle ? node.fLow : node.fClose;
        if (!high || hi > (candle ? high->fHight : high->fClose)) high = &node;
        if (!low || lo < (candle ? low->fLow : low->fClose)) low = &node;
    }
    if (!high || !low) return;
    const int decimals = decimalsOf(chart_);
    painter.setRenderHint(QPainter::Antialiasing, true);
    auto mark = [&](const KLineNode& node, bool isHigh) {
        // In the candle view the marks sit on the high point (4) or the low point (5); in the
        // other styles both sit on the close (6), and the value follows the same choice.
        const KLinePoint& p = node.vtPoint[candle ? (isHigh ? 4 : 5) : 6];
        const double value = candle ? (isHigh ? node.fHight : node.fLow) : node.fClose;
        MinMaxMark m;
        m.anchor = QPointF(p.x, p.y);
        m.value = value;
        const QStaticText& text = l.markText.price(value, decimals);
        const QSizeF box = text.size();
        // The label goes to the side where it fits inside the bars' area, not under the axis.
        const double plotRight = size.width() - view->fPriceAxisWidth;
        // The dash is 12 long, and the label starts where it ends. With plotRight 740 and a label
        // 50 wide, a bar at 700 has 28 free on the right and 688 on the left, so the label spans
        // 638 to 688. A bar at 100 is in the left half with 628 free on the right, so its label
        // starts at 112.
        const double roomRight = plotRight - (p.x + 12);
        const double roomLeft = p.x - 12;
        m.rightAligned = p.x >= plotRight / 2 ? roomLeft >= box.width() || roomLeft > roomRight
                                              : roomRight < box.width() && roomLeft > roomRight;
        m.endX = m.rightAligned ? p.x - 12 : p.x + 12;
        // Where neither side holds it, it is moved in rather than cut.
        const double x = std::clamp(m.rightAligned ? m.endX - box.width() : m.endX, 0.0,
                                    std::max(0.0, plotRight - box.width()));
        // The inner max keeps the upper bound from falling below 0, which std::clamp does not
        // allow, when the canvas is lower than the label.
        const double top = std::clamp(p.y - 6, 0.0, std::max(0.0, size.height() - box.height()));
        // Only the rows under the label and its dash are put down; the rest stays held for the
        // indicator lines. Rows already down are not filled again, so the second mark cannot wipe
        // out the first.
        if (ground) ground->settle(std::min(top, p.y - 1), std::max(top + box.height(), p.y + 1));
        painter.setPen(QPen(SkinMgr::Font(), 1));
        l.minMaxDash.drawHorizontal(painter, p.x, m.endX, p.y);
        painter.setFont(l.markText.font());
        painter.drawStaticText(QPointF(x, top), text);
        m.textRect = QRectF(QPointF(x, top), box);
        return m;
    };
    maxMark_ = mark(*high, true);
    minMark_ = mark(*low, false);
}

void CandlePainter::drawTimeShareOpenLine(QPainter& painter, const QSizeF& size) {
    QColor orange = SkinMgr::Orange();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(orange, 0.5));
    // One dashed upright for every visible bar that starts a session. All have the same length, so
    // openLine cuts its dashes once and only moves them.
    for (std::size_t at : chart_.vtDrawNode) {
        const KLineNode& node = chart_.vtKLineNode[at];
        if (node.bSessionStart)
            layers_->openLine.drawVertical(painter, node.vtPoint[4].x, 1, size.height());
    }
}

void CandlePainter::drawNullBg(QPainter& painter, const QSizeF& size, GroundBands* ground) {
    CandlePaintLayers& l = *layers_;
    ChartViewport* view = ChartViewport::of(chart_);
    if (!l.hasLoadingLeftBg) return;
    // The width of the empty strip left of the oldest bar; at zero or less the bars reach the left
    // edge and there is nothing to cover.
    const double w = chart_.fOffsetX - view->fLineWidth;
    if (w <= 0) return;
    // Decoded once a chart shows room left of its oldest bar, which a deep history never does.
    if (l.loadingLeftBg.isNull()) l.loadingLeftBg = ImageMgr::pixmap(kLoadingLeftImage);
    if (l.loadingLeftBg.isNull()) return;
    QByteArray text;
    // Settled only when something is about to be drawn. Otherwise the function returns below with
    // the ground still held for later layers.
    if ((chart_.bNoMoreHistory || chart_.isLoadingHistory()) && ground) ground->settleAll();
    if (chart_.bNoMoreHistory) {
        painter.setOpacity(0.5);
        painter.drawPixmap(QRectF(0, 0, w, size.height()), l.loadingLeftBg,
                           QRectF(0, 0, w, l.loadingLeftBg.height() * 0.5));
        // Opacity must go back to 1 before the text, and because later layers would otherwise come
        // out half transparent.
        painter.setOpacity(1);
        text = Own().chartNoMoreData().toUtf8();
    } else if (chart_.isLoadingHistory()) {
        painter.fillRect(QRectF(0, 0, w, size.height()), withAlpha(SkinMgr::PrimaryBg(), 100));
        text = Own().chartLoadingData().toUtf8();
    } else {
        // Nothing asked is still coming: no loading label over an area that stays empty.
        return;
    }
    // A reference into the cache, good only until a later get() clears a full cache, so it is used
    // at once.
    const QStaticText& laid =
        l.nullBgText.get(std::string_view(text.constData(), std::size_t(text.size())));
    painter.setPen(SkinMgr::LightFont());
    painter.setFont(l.nullBgText.font());
    // The text ends 50 short of the strip's right edge and is centred in height: in a strip 300
    // wide, a text of 80 starts at 170.
    painter.drawStaticText(
        QPointF(w - 50 - laid.size().width(), size.height() / 2 - laid.size().height() / 2), laid);
}

void CandlePainter::drawOverlay(QPainter& painter, const QSizeF& size, GroundBands* ground) {
    // Gives null both when no overlay manager is set and when it is of another type; either way
    // there is nothing to draw.
    auto* manager = dynamic_cast<OverlayManager*>(chart_.managers.overlay.get());
    if (!manager) return;
    CandlePaintLayers& l = *layers_;
    const auto& overlays = manager->overlays();
    if (!overlays.empty() && ground) ground->settleAll();
    const auto colors = SkinMgr::overlayColor();
    for (std::size_t i = 0; i < overlays.size(); ++i) {
        const KLineParse& chart = *overlays[i]->chart;
        const ChartViewport* view = overlays[i]->viewport.get();
        // An overlay without a paint entry or a viewport is passed over, while those after it keep
        // their own index into the paint lists.
        if (i >= manager->vtRisePaint.size() || !view) continue;
        const OverlayPaint& rise = manager->vtRisePaint[i];
        // The style comes from the main chart, the points from the overlay's own chart, so
        // overlays change style together with the main one.
        switch (chart_.eKLineType) {
            case KLineType::candle:
            case KLineType::candle_hollow:
                applyOverlayPaint(painter, rise);
                painter.drawPath(view->pathRise.path);
                if (i < manager->vtFallPaint.size()) {
                    applyOverlayPaint(painter, manager->vtFallPaint[i]);
                    painter.drawPath(view->pathFall.path);
                }
                break;
            case KLineType::bar:
                // All bars go into one list, since overlay bars take the rise paint whichever way
                // they moved. The list is shared with drawBarView, which has finished with it by
                // now.
                l.riseBars.clear();
                for (std::size_t at : chart.vtDrawNode)
                    appendBar(l.riseBars, chart.vtKLineNode[at]);
                applyOverlayPaint(painter, rise);
                painter.drawLines(l.riseBars.data(), static_cast<int>(l.riseBars.size()));
                break;
            default: {
                if (chart.vtDrawNode.empty()) break;
                l.line.clear();
                for (std::size_t at : chart.vtDrawNode) {
                    const KLinePoint& p = chart.vtKLineNode[at].vtPoint[6];
                    l.line.append(QPointF(p.x, p.y));
                }
                if (chart_.eKLineType == KLineType::area && i < colors.size()) {
                    const double H = chart_.fChartHeight;
                    // Built anew each time rather than kept like the main chart's, since every
                    // overlay has its own colour.
                    QLinearGradient gradient(0, 0, 0, H);
                    gradient.setColorAt(0, withAlpha(colors[i], 60));
                    gradient.setColorAt(1, withAlpha(colors[i], 0));
                    l.line.append(QPointF(l.line.back().x(), H));
                    l.line.append(QPointF(l.line.front().x(), H));
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(gradient);
                    painter.drawPolygon(l.line);
                    l.line.resize(l.line.size() - 2);
                }
                applyOverlayPaint(painter, rise);
                painter.setBrush(Qt::NoBrush);
                painter.drawPolyline(l.line);
                break;
            }
        }
    }
    (void)size;
}

void CandlePainter::onHitTest() {
    ChartViewport* view = ChartViewport::of(chart_);
    // While a condition is being dragged the cursor stays as it was last chosen.
    if (!view || view->bDragCondition) return;
    KLineCrossPainter& cross = layers_->cross;
    const IndicatorManager* indicators = indicatorManagerOf(chart_);
    auto* overlays = dynamic_cast<OverlayManager*>(chart_.managers.overlay.get());
    const bool overlayHit =
        overlays && view->pCrossNode && overlays->onHitTest(view->pCrossNode->localPos);
    // The first match wins, so the order is the priority: the resize and scale handles beat
    // whatever can be clicked beneath them, and the blank cursor for drawing a condition applies
    // only where nothing clickable was hit.
    if (cross.onHitTestIndicatorResize() || cross.onHitTestAutoScale())
        cursor_ = Qt::SizeVerCursor;
    else if (cross.onHitTest() || layers_->calendar.onHitTest() ||
             (indicators && indicators->onHitTest()) || overlayHit)
        cursor_ = Qt::PointingHandCursor;
    else if (cross.drawCondition())
        cursor_ = Qt::BlankCursor;
    else if (cross.onHitTestConditionBtn())
        cursor_ = Qt::PointingHandCursor;
    else
        cursor_ = Qt::ArrowCursor;
}

// ---- Time axis ----

struct KLineGridTimePainter::Labels {
    Labels() : text(chartFont(QStringLiteral("HanSans"), Font::SMALL_FONT_SIZE()), 8) {}
    TextCache text;
    // Laid-out labels by bar time, valid for one period, one day and one display zone.
    std::unordered_map<std::int64_t, QStaticText> byTime;
    // Start values that no loaded chart is expected to match, so the first paint records the real
    // ones.
    QuoteType period = QuoteType::QuoteType_MAX;
    std::int64_t day = 0;
    int zone = 0;
};

namespace {

constexpr std::int64_t kChinaOffset = 8 * 3600;

QString timeToString(QuoteType type, std::int64_t seconds) {
    // The shift is added to the time, and the sum is then read at UTC+8. With a shift of 0, second
    // 0 reads 08:00; with -28800 it reads 00:00, which is UTC.
    const QDateTime at = QDateTime::fromSecsSinceEpoch(seconds + TimeZoneData::iTimeDiffSecond(),
                                                       QTimeZone(kChinaOffset));
    switch (type) {
        case QuoteType::QuoteType_DAILY:
        case QuoteType::QuoteType_WEEKLY:
        case QuoteType::QuoteType_MONTHLY:
        case QuoteType::QuoteType_QUARTERLY:
        case QuoteType::QuoteType_ANNUAL:
            return at.toString("yyyy-MM-dd");
        // The hour is named: a date alone repeats under every bar of one day.
        case QuoteType::QuoteType_HOUR:
        case QuoteType::QuoteType_2hour:
        case QuoteType::QuoteType_3hour:
        case QuoteType::QuoteType_4hour:
        case QuoteType::QuoteType_6hour:
        case QuoteType::QuoteType_8hour:
        case QuoteType::QuoteType_12hour:
            return at.toString("MM-dd HH:00");
        default: {
            const QDate today =
                QDateTime::currentDateTime().toTimeZone(QTimeZone(displayZoneOffset())).date();
            // A bar of today shows only its time, such as 09:30; one from another day has month
            // and day in front.
            return at.toString(at.date() == today ? "HH:mm" : "MM-dd HH:mm");
        }
    }
}

}  // namespace

// Gives code outside this file the same wording the axis uses; it does not go through the label
// cache.
QString gridTimeText(QuoteType type, std::int64_t seconds) {
    return timeToString(type, seconds);
}

KLineGridTimePainter::KLineGridTimePainter(KLineParse& chart)
    : chart_(chart),
      crossTime_(std::make_unique<KLineCrossTimePainter>(chart)),
      labels_(std::make_unique<Labels>()) {}

// Defined where Labels and the crosshair time painter are complete types, as their unique_ptr
// members need.
KLineGridTimePainter::~KLineGridTimePainter() = default;

bool KLineGridTimePainter::shouldRepaint() const {
    const ChartViewport* view = ChartViewport::of(chart_);
    return view && !view->vtGridNode.empty();
}

void KLineGridTimePainter::paint(QPainter& painter, const QSizeF& size) {
    if (!chart_.bLoadFinish) return;
    const ChartViewport* view = ChartViewport::of(chart_);
    if (!view) return;
    Labels& l = *labels_;
    // Labels name "today" by the display zone's day, so they are laid out anew when it turns
    // or the zone changes.
    const int zone = displayZoneOffset();
    // Counts days by the display zone's midnight: with an offset of 28800 the number goes up at
    // 16:00 UTC, as 57600 + 28800 = 86400.
    const std::int64_t day = (QDateTime::currentSecsSinceEpoch() + zone) / 86400;
    // The size limit keeps scrolling through a long history from growing the map without end. It
    // is checked before the loop, so one paint may go past 512 before the next one clears it.
    if (l.period != chart_.eQuoteType || l.day != day || l.zone != zone || l.byTime.size() > 512) {
        l.byTime.clear();
        l.period = chart_.eQuoteType;
        l.day = day;
        l.zone = zone;
    }
    painter.setPen(SkinMgr::TipFont());
    painter.setFont(l.text.font());
    for (const GridNode& mark : view->vtGridNode) {
        auto it = l.byTime.find(mark.iKLineTime);
        if (it == l.byTime.end()) {
            QStaticText laid(timeToString(chart_.eQuoteType, mark.iKLineTime));
            laid.setTextFormat(Qt::PlainText);
            // Laid out now with the font set on the painter above, so later frames can draw the
            // stored label without doing it again.
            laid.prepare(QTransform(), l.text.font());
            it = l.byTime.emplace(mark.iKLineTime, std::move(laid)).first;
        }
        // A label at either edge stays whole on the axis.
        const double width = it->second.size().width();
        // Centred on its mark, then moved inside: with a label 60 wide on an axis of 800, a mark
        // at 10 gives 0 instead of -20, and one at 790 gives 740 instead of 760.
        const double left =
            std::clamp(mark.fPosX - width / 2, 0.0, std::max(0.0, size.width() - width));
        // The top of the text is at the given height, so labels hang below the area described by
        // size.
        painter.drawStaticText(QPointF(left, size.height()), it->second);
    }
    // Painted last so that the crosshair's time box covers the labels it meets.
    crossTime_->paint(painter, size);
}

}  // namespace quillon
