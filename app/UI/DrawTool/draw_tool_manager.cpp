/*
 * Runs the drawings of one chart: taps, drags and toolbar commands change the tools in drawTools,
 * and finished ones go as records to the shared set behind store_. A drawing starts in
 * createByType, gains its points through onTap, and is stored once its placing completes.
 * Coordinates are worked out from geometry(), which the tools' recomputation depends on after the
 * chart or its bars move. selectTool is a bare pointer into drawTools, so code that removes or
 * replaces a tool has to clear or repoint it first. The store is attached for one instrument and
 * period, and the chart's drawings are dropped when that key no longer matches.
 */
#include "app/UI/DrawTool/draw_tool_manager.h"

#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>

#include <fmt/format.h>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/NetModule/handle_msg_user_data.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/DrawTool/draw_tool_base.h"
#include "app/UI/DrawTool/draw_tool_fib.h"
#include "app/UI/DrawTool/draw_tool_forecast.h"
#include "app/UI/DrawTool/draw_tool_gann.h"
#include "app/UI/DrawTool/draw_tool_highlighter.h"
#include "app/UI/DrawTool/draw_tool_info.h"
#include "app/UI/DrawTool/draw_tool_marks.h"
#include "app/UI/DrawTool/draw_tool_parallel_ex.h"
#include "app/UI/DrawTool/draw_tool_polylines.h"
#include "app/UI/DrawTool/draw_tool_position.h"
#include "app/UI/DrawTool/draw_tool_ranges.h"
#include "app/UI/DrawTool/draw_tool_shapes.h"
#include "app/UI/DrawTool/draw_tool_store.h"
#include "app/UI/DrawTool/draw_tool_text.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

using Maker = std::function<std::unique_ptr<DrawToolBase>(DrawToolManager&)>;

// The lambda captures nothing and takes the manager at call time, so one static table can serve
// the managers of several charts.
template <class T>
Maker make() {
    return [](DrawToolManager& m) { return std::make_unique<T>(m); };
}

// One row per kind: the points it needs, how it is finished, and its class.
struct KindRow {
    DrawingType type;
    // For a polyline or polygon this is a minimum, not an exact number: it counts as finished from
    // the second point but goes on taking points until its placing is ended.
    int needCount;
    DrawToolBarType barType;
    Maker maker;
};

// Built once, on the first call. A kind without a row can neither be created from the toolbar nor
// restored from a record, because both ways go through getDrawToolByType.
const std::vector<KindRow>& kindRows() {
    using T = DrawingType;
    using B = DrawToolBarType;
    static const std::vector<KindRow> rows{
        {T::eDrawingType_HorizontalLine, 1, B::None, make<DrawToolHorizontalLine>()},
        {T::eDrawingType_VerticalLine, 1, B::None, make<DrawToolVerticalLine>()},
        {T::eDrawingType_ray, 2, B::None, make<DrawToolRay>()},
        {T::eDrawingType_arrow, 2, B::None, make<DrawToolArrowLine>()},
        {T::eDrawingType_polygonalLine, 2, B::Complete, make<DrawToolPolyLine>()},
        {T::eDrawingType_parallel, 3, B::None, make<DrawToolParallelLine>()},
        {T::eDrawingType_polygon, 2, B::Complete, make<DrawToolPolygon>()},
        {T::eDrawingType_circle, 2, B::None, make<DrawToolCircle>()},
        {T::eDrawingType_rect, 2, B::None, make<DrawToolRect>()},
        {T::eDrawingType_NoSideRect, 2, B::None, make<DrawToolNoSideRect>()},
        {T::eDrawingType_dataRange, 2, B::None, make<DrawToolDataRange>()},
        {T::eDrawingType_priceRange, 2, B::None, make<DrawToolPriceRange>()},
        {T::eDrawingType_dataPriceRange, 2, B::None, make<DrawToolDataPriceRange>()},
        {T::eDrawingType_fibRetracement, 2, B::None, make<DrawToolFibRetracement>()},
        {T::eDrawingType_GannFan, 2, B::None, make<DrawToolGannFan>()},
        {T::eDrawingType_leftArrow, 1, B::None, make<DrawToolLeftArrow>()},
        {T::eDrawingType_upArrow, 1, B::None, make<DrawToolUpArrow>()},
        {T::eDrawingType_rightArrow, 1, B::None, make<DrawToolRightArrow>()},
        {T::eDrawingType_downArrow, 1, B::None, make<DrawToolDownArrow>()},
        {T::eDrawingType_flag, 1, B::None, make<DrawToolFlag>()},
        {T::eDrawingType_text, 1, B::None, make<DrawToolText>()},
        {T::eDrawingType_anchoredText, 1, B::None, make<DrawToolTextAR>()},
        {T::eDrawingType_note, 1, B::None, make<DrawToolNote>()},
        {T::eDrawingType_anchoredNote, 1, B::None, make<DrawToolNoteAR>()},
        {T::eDrawingType_priceLabel, 1, B::None, make<DrawToolPriceLabel>()},
        {T::eDrawingType_longPos, 2, B::None, make<DrawToolLongPos>()},
        {T::eDrawingType_shortPos, 2, B::None, make<DrawToolShortPos>()},
        {T::eDrawingType_forecast, 2, B::End, make<DrawToolForecast>()},
        {T::eDrawingType_highlighter, 1, B::Complete, make<DrawToolHighlighter>()},
        {T::eDrawingType_percentage, 2, B::None, make<DrawToolPercentage>()},
        {T::eDrawingType_parallelEx, 3, B::None, make<DrawToolParallelLineEx>()},
    };
    return rows;
}

// The pointer stays valid for the rest of the run, since the static table is never changed after
// it is built. A kind that has no row gives null.
const KindRow* rowOf(DrawingType type) {
    for (const KindRow& row : kindRows())
        if (row.type == type) return &row;
    return nullptr;
}

// The drawings of a period of 0 minutes (tick charts) could never be placed in time.
bool hasTimedBars(const KLineParse& chart) {
    // The one-minute time-share is let through even when its iTimeValue is 0.
    return chart.iTimeValue > 0 || chart.eQuoteType == QuoteType::QuoteType_timeShar1min;
}

// The period value of the chart's drawing files: 0 for the time-share.
int timeValueOf(const KLineParse& chart) {
    if (chart.eQuoteType == QuoteType::QuoteType_timeShar1min) return 0;
    // A negative enum value turns into a huge index here, so the one bounds check covers both ends
    // of the table and yields 0 for either.
    const auto index = static_cast<std::size_t>(chart.eQuoteType);
    return index < KLineParse::TimeValue.size() ? KLineParse::TimeValue[index] : 0;
}

// Shown where an anchor would lie past what a record can hold (far ahead on long periods).

bool anchorsFit(const DrawToolBase& tool) {
    // A tool without points passes, as all_of is true for an empty range.
    return std::all_of(tool.points.begin(), tool.points.end(),
                       [](const DrawPoint& p) { return DrawToolInfo::fitsTime(p.time); });
}

}  // namespace

// The topics are broadcast, so several charts may hear the same one. Deleting, undoing and
// creating act only on the chart with bSelect set, while refreshing and saving act on whichever
// chart hears them.
DrawToolManager::DrawToolManager(KLineParse& chart) : kLineParse(chart) {
    initTimeValue();
    auto& center = NotifyCenter::GetInstance();
    observers_.push_back(
        center.observe(topics::kRefreshDrawToolData, [this] { refreshDrawTool(); }));
    observers_.push_back(center.observe(topics::kSaveTools, [this] {
        // The set is written only when it changed, so it is marked dirty first to make an explicit
        // save go through.
        if (store_) store_->setDirty();
        saveDrawingTools(true);
    }));
    observers_.push_back(center.observe(topics::kDeleteSelectTool, [this] {
        if (kLineParse.bSelect) setSelectToolDelete();
    }));
    observers_.push_back(center.observe(topics::kRecoverSelectTool, [this] {
        if (kLineParse.bSelect) recoverSelHistory();
    }));
    observers_.push_back(center.observe(topics::kCreateDrawTool, [this](int kind) {
        if (kLineParse.bSelect) createByType(static_cast<DrawingType>(kind));
    }));
}

// After destroy() has run, store_ is already empty and this does nothing. Otherwise the set is
// saved and released here.
DrawToolManager::~DrawToolManager() {
    detachStore();
}

ChartViewport* DrawToolManager::viewport() const {
    return ChartViewport::of(kLineParse);
}

bool DrawToolManager::isHorizontalView() const {
    return kLineParse.eViewType == KLineViewType::horizonal;
}

// ---- Geometry ----

ChartGeometry DrawToolManager::geometry() const {
    ChartGeometry g;
    g.firstX = kLineParse.fOffsetX;
    g.spacing = kLineParse.fSpaceX;
    g.height = kLineParse.fChartHeight;
    g.width = kLineParse.fChartWidth;
    // Without a viewport the prices and the scale stay 0, which priceAtY and magnetPrice take as
    // having no price range.
    if (const ChartViewport* vp = viewport()) {
        g.scaleY = vp->fScaleY;
        g.bottomOffset = vp->fMarginY;
        g.lowestPrice = vp->fMinPrice;
        g.highestPrice = vp->fMaxPrice;
        g.priceShare = vp->fPriceRatio;
        g.priceAxisWidth = vp->fPriceAxisWidth;
    }
    // During the animated refit only the offset and the lowest price are replaced. The scale and
    // the highest price still come from the viewport.
    if (animatedY_) {
        g.bottomOffset = animatedY_->first;
        g.lowestPrice = animatedY_->second;
    }
    return g;
}

double DrawToolManager::getKlineIndex(std::int64_t time) const {
    const ChartViewport* vp = viewport();
    return vp ? vp->getKlineIndex(time) : 0;
}

std::int64_t DrawToolManager::timeAtX(double x) const {
    const ChartViewport* vp = viewport();
    return vp ? vp->getKlineTimeByPos(x) : 0;
}

double DrawToolManager::priceAtY(double y) const {
    const ChartGeometry g = geometry();
    // A price of 0 at either end means no range is known yet. The height is tested because it
    // divides below.
    if (g.lowestPrice == 0 || g.highestPrice == 0 || g.height <= 0) return 0;
    // The visible prices fill only priceShare of the height, so the full height covers more. With
    // prices 100 to 180, a share of 0.8, a height of 400 and an offset of 40, span is 100 and
    // bottom is 100 - 0.1 * 100 = 90. A y of 400 then gives 90, 200 gives 140 and 0 gives 190.
    const double span = (g.highestPrice - g.lowestPrice) / g.priceShare;
    const double bottom = g.lowestPrice - (g.bottomOffset / g.height) * span;
    return (g.height - y) / g.height * span + bottom;
}

double DrawToolManager::magnetPrice(std::int64_t time, double price) const {
    const KLineNode* bar = kLineParse.getKLineNode(time);
    if (!bar) return price;
    const ChartGeometry g = geometry();
    // Without a price range there is no y to compare; a flat range puts every price at
    // mid-height, so the high is the first within reach.
    if (g.lowestPrice == 0 || g.highestPrice == 0) return price;
    if (g.lowestPrice == g.highestPrice) return bar->fHight;
    const auto yOf = [&](double p) {
        return g.height - ((p - g.lowestPrice) * g.scaleY + g.bottomOffset);
    };
    const double y = yOf(price);
    // The first candidate within reach wins, not the nearest, so the order of the list matters.
    // With a height of 400, a lowest price of 100, a scale of 4 and an offset of 40, a price of
    // 150 lies at y 160 and a high of 152 at y 152. They are 8 px apart, so the high is returned.
    for (const double candidate : {bar->fHight, bar->fLow, bar->fOpen, bar->fClose})
        if (std::abs(yOf(candidate) - y) <= 10) return candidate;
    return price;
}

int DrawToolManager::decimals() const {
    return kLineParse.pStockInfo ? static_cast<int>(kLineParse.pStockInfo->getDecimalTypeNuber())
                                 : 2;
}

void DrawToolManager::recompute(DrawToolBase& tool) {
    tool.updatePos();
}

void DrawToolManager::repaint() {
    kLineParse.repaint();
}

// ---- The chart's side ----

void DrawToolManager::updatePosition() {
    // The order matters: followChart may empty drawTools, followBars renews the bar indexes, and
    // only then are positions computed from them. animatedY_ is cleared before that so the
    // viewport's own values apply.
    followChart();
    followBars();
    animatedY_.reset();
    for (auto& tool : drawTools)
        recompute(*tool);
}

std::optional<std::pair<double, double>> DrawToolManager::shownPriceRange(bool byClose) {
    std::optional<std::pair<double, double>> range;
    // With all drawings hidden none of them may stretch the price axis, so no range is reported.
    // Otherwise the result is the union of the visible ones: 10 to 20 and 15 to 30 give 10 to 30.
    if (!visibleAll) return range;
    for (auto& tool : drawTools) {
        if (!tool->isVisible) continue;
        const auto own = tool->shownPriceRange(byClose);
        if (!own) continue;
        range = range ? std::pair{std::min(range->first, own->first),
                                  std::max(range->second, own->second)}
                      : *own;
    }
    return range;
}

void DrawToolManager::updatePositionEx(double marginY, double minPrice) {
    followChart();
    followBars();
    // The override lasts only for this recomputation. If it stayed set, later taps and drags would
    // turn y into a price with the values of a passing animation frame.
    animatedY_ = {marginY, minPrice};
    for (auto& tool : drawTools)
        recompute(*tool);
    animatedY_.reset();
}

void DrawToolManager::afterAddGroupKLine(int /*added*/) {
    // Forgetting the span makes followBars renew the indexes even if the count and both end times
    // happen to compare equal.
    indexedBars_.reset();
    updatePosition();
}

void DrawToolManager::followBars() {
    // Anchors are kept by time: a new bar (at the end, or a late one in the middle) moves the
    // bar index of every anchor at or after it.
    const auto& bars = kLineParse.vtKLineNode;
    // A late bar in the middle leaves the first and last time alone but raises the count, say from
    // 100 to 101, so the tuple still differs. A mere price change in the last bar leaves it equal,
    // and the indexes are kept.
    const BarSpan now{bars.size(), bars.empty() ? 0 : bars.front().iTime,
                      bars.empty() ? 0 : bars.back().iTime};
    if (indexedBars_ == now) return;
    indexedBars_ = now;
    for (auto& tool : drawTools)
        tool->updatePointKIndex();
}

void DrawToolManager::followChart() {
    // A period or instrument switch clears the chart before its new set is attached: the old
    // set's drawings go at once rather than sit on the new bars.
    if (!store_ || chartKey() == std::optional(store_->key())) return;
    // Deselecting comes first, while the store can still be told of a removed unfinished drawing
    // and before clear() would leave selectTool dangling. detachStore must also run before
    // clear(), because it looks through drawTools for drawings without a record.
    switchSelDrawTool(nullptr);
    detachStore();
    drawTools.clear();
    drawState = DrawToolState::eDrawToolState_null;
    indexedBars_.reset();
}

void DrawToolManager::paint(QPainter& painter, const QSizeF& size) {
    followChart();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    for (auto& tool : drawTools)
        if (tool->checkVisible(size)) tool->paint(painter, size);
    painter.restore();
}

// ---- Creating ----

std::unique_ptr<DrawToolBase> DrawToolManager::getDrawToolByType(DrawingType type) {
    // The table supplies the point count and the finishing style; the flags below depend on the
    // kind alone. The tool returned has no id yet, so the caller sets one or loads a record into
    // it. An unknown kind gives null.
    const KindRow* row = rowOf(type);
    if (!row) return nullptr;
    std::unique_ptr<DrawToolBase> tool = row->maker(*this);
    tool->needCount = row->needCount;
    tool->barType = row->barType;
    // The storage methods test this flag, so a forecast or highlighter never reaches the store and
    // disappears with the chart.
    tool->isSave =
        type != DrawingType::eDrawingType_forecast && type != DrawingType::eDrawingType_highlighter;
    tool->isDragDraw = type == DrawingType::eDrawingType_highlighter;
    return tool;
}

void DrawToolManager::createByType(DrawingType type) {
    if (!isHorizontalView() || kLineParse.vtKLineNode.empty()) return;
    if (!hasTimedBars(kLineParse)) {
        LogUtils::i("no drawings on a chart without a bar period");
        GlobalDialogs::ShowWarning(Own().drawTickUnsupported().toStdString());
        return;
    }
    // The count includes a drawing still being placed, as it is already in the list: with 199
    // entries one more is accepted, with 200 none is.
    if (drawTools.size() >= kMaxDrawings) {
        GlobalDialogs::ShowInfo(Own().drawLimitReached().toStdString());
        return;
    }
    // This drops the unfinished drawing, so at most one is being placed at a time.
    if (drawState == DrawToolState::eDrawToolState_drawing) switchSelDrawTool(nullptr);
    // One forecast per chart: a finished one must be deleted first, an unfinished one goes.
    const auto forecast = std::find_if(drawTools.begin(), drawTools.end(), [](const auto& t) {
        return t->drawingType == DrawingType::eDrawingType_forecast;
    });
    if (forecast != drawTools.end()) {
        if ((*forecast)->isFinished()) {
            if (type == DrawingType::eDrawingType_forecast) {
                GlobalDialogs::ShowInfo(S().delForecastFirst().toStdString());
                return;
            }
        } else {
            removeDrawingTools(forecast->get());
            removeDrawToolBar();
        }
    }
    auto tool = getDrawToolByType(type);
    if (!tool) return;
    // The id is chosen before the tool joins drawTools, so the search for a free id does not run
    // into the new tool itself.
    tool->id = allocateSocketDrawToolID();
    tool->isLock = false;
    // The object stays where it is when its unique_ptr moves into the vector, so this pointer
    // remains valid, even when the vector grows later.
    DrawToolBase* raw = tool.get();
    drawTools.push_back(std::move(tool));
    drawState = DrawToolState::eDrawToolState_drawing;
    GlobalDialogs::ShowInfo(Own().drawPlaceStart().toStdString(), false);
    // Selecting has to come before addDrawToolAdd, which takes the id from selectTool.
    switchSelDrawTool(raw);
    addDrawToolAdd();
}

// ---- Input ----

bool DrawToolManager::onTap(const QPointF& point) {
    if (!isHorizontalView()) return false;
    bool taken = false;
    if (drawState == DrawToolState::eDrawToolState_drawing && selectTool) {
        DrawToolBase& tool = *selectTool;
        // A tap that ends the drawing adds no point. The tool may be gone after finishPlacing, so
        // it is not used again here.
        if (tool.checkForSelectFinish(point)) {
            finishPlacing(tool);
            return false;
        }
        const std::int64_t time = timeAtX(point.x());
        const double price = priceAtY(point.y());
        // The point is refused before it is added. The tap still counts as taken and the drawing
        // stays in progress, so the user can tap elsewhere.
        if (!DrawToolInfo::fitsTime(time)) {
            GlobalDialogs::ShowWarning(Own().drawTimeOutOfRange().toStdString());
            return true;
        }
        const bool complete = tool.addDrawPoint(time, price);
        isChanged = true;
        if (store_) store_->setDirty();
        if (!complete && tool.isDragDraw) tool.onDragCall(time, price, point, TouchType::tap);
        recompute(tool);
        // Only a completed drawing is stored; between taps it lives in this chart alone. The state
        // is reset first because isLocal takes the selected drawing as unstored while placing goes
        // on.
        if (complete) {
            drawState = DrawToolState::eDrawToolState_null;
            storeDrawing(tool);
        }
        taken = true;
    } else if (DrawToolBase* hit = getSelectDrawTool(point)) {
        switchSelDrawTool(hit);
        // A locked drawing can be selected, but no undo step is taken and the tap is reported as
        // not taken. For an unlocked one the state is saved at the press, before a drag can alter
        // it, and onTapUp has the tool check that entry.
        if (!hit->isLock) {
            saveSelHistory();
            taken = true;
        }
    } else {
        switchSelDrawTool(nullptr);
    }
    repaint();
    return taken;
}

void DrawToolManager::onTapUp() {
    refusedDrag_ = false;
    if (isHorizontalView()) checkHistoryChange();
}

void DrawToolManager::onDrag(const QPointF& position) {
    if (!isHorizontalView() || !selectTool || selectTool->isLock) return;
    DrawToolBase& tool = *selectTool;
    const std::int64_t time = timeAtX(position.x());
    const double price = priceAtY(position.y());
    // A tool drawn by dragging gets the raw movement as long as neither a point nor its centre is
    // held. That path returns before anything is stored.
    if (tool.isDragDraw && !tool.selPoint && !tool.isSelCenter) {
        tool.onDragCall(time, price, position);
        isChanged = false;
        return;
    }
    if (!tool.selPoint && !tool.isSelCenter) return;
    // The step is undone when it would carry an anchor past what a record holds.
    const std::size_t depth = tool.history.size();
    tool.saveHistory();
    // The sizes are compared to learn whether saveHistory added an entry, because recover and
    // pop_back may only take off an entry made by this step.
    const bool saved = tool.history.size() > depth;
    if (tool.selPoint)
        tool.moveSelectPoint(time, price);
    else
        tool.moveCenterPoint(position);
    if (saved && !anchorsFit(tool)) {
        tool.recover();
        // The flag limits the warning to one per press, however many steps are refused. onTapUp
        // clears it.
        if (!std::exchange(refusedDrag_, true))
            GlobalDialogs::ShowWarning(Own().drawTimeOutOfRange().toStdString());
        return;
    }
    // The step's own entry is taken off again once it is accepted. If the list held 3 entries
    // after the press, it goes to 4 and back to 3, so undo returns to the state before the drag
    // and not to the previous mouse position.
    if (saved) tool.history.pop_back();
    isChanged = true;
    recompute(tool);
    post(topics::kShowChartMagnifier);
    repaint();
    addDrawToolModify();
}

void DrawToolManager::onMouseMove(const QPointF& position) {
    if (drawState != DrawToolState::eDrawToolState_drawing || !selectTool) return;
    // The unfinished drawing follows the pointer between taps, but only once at least one point is
    // really placed. A highlighter is left out, as it gets its movement from onDrag.
    if (selectTool->drawingType == DrawingType::eDrawingType_highlighter) return;
    if (std::none_of(selectTool->points.begin(), selectTool->points.end(),
                     [](const DrawPoint& p) { return p.isPlaced; }))
        return;
    selectTool->addMoveDrawPoint(timeAtX(position.x()), priceAtY(position.y()));
    recompute(*selectTool);
    repaint();
}

bool DrawToolManager::onDoubleTap() {
    if (!selectTool) return false;
    if (drawState == DrawToolState::eDrawToolState_null) {
        selectTool->onDoubleTap();
        return true;
    }
    // The id is copied because selectTool is not to be relied on after the call below. storeById
    // then finds the drawing again, if it is still there.
    const std::int64_t id = selectTool->id;
    selectTool->onDoubleTap2();
    storeById(id);
    repaint();
    return true;
}

bool DrawToolManager::onKeyFinishDraw() {
    if (drawState != DrawToolState::eDrawToolState_drawing || !selectTool) return false;
    finishPlacing(*selectTool);
    // The toolbar of this chart follows the finish (its finish button goes).
    post(topics::kUpdateDrawToolBar, this);
    return true;
}

void DrawToolManager::finishPlacing(DrawToolBase& tool) {
    // After finish() the reference may point to a destroyed tool, so only the copied id is used
    // from then on.
    const std::int64_t id = tool.id;
    // Finishing may deselect, or drop a drawing with too few points.
    tool.finish();
    storeById(id);
    repaint();
}

void DrawToolManager::storeById(std::int64_t id) {
    // Nothing happens when the drawing is gone or still unfinished.
    for (auto& tool : drawTools)
        if (tool->id == id && tool->isFinished()) storeDrawing(*tool);
}

// ---- Selection ----

DrawToolBase* DrawToolManager::getSelectDrawTool(const QPointF& point) {
    // The search runs backwards because paint draws the list from front to back: where drawings
    // overlap, the one painted last is on top and is hit first.
    for (auto it = drawTools.rbegin(); it != drawTools.rend(); ++it)
        if ((*it)->checkForSelect(point)) return it->get();
    return nullptr;
}

// Null means deselect: a finished drawing is kept, an unfinished one is removed, and placing ends
// either way. With a tool given, drawState is left alone, which lets createByType set the drawing
// state before it selects the new tool.
void DrawToolManager::switchSelDrawTool(DrawToolBase* tool) {
    if (!tool) {
        if (DrawToolBase* old = selectTool) {
            if (old->isFinished() || old->isTempFinished()) {
                old->setIsSelected(false);
                selectTool = nullptr;
            } else {
                removeDrawingTools(old);
            }
        }
        selectTool = nullptr;
        removeDrawToolBar();
        drawState = DrawToolState::eDrawToolState_null;
        return;
    }
    if (selectTool && selectTool != tool) selectTool->setIsSelected(false);
    selectTool = tool;
    tool->setIsSelected(true);
    showDrawToolBar();
}

// ---- Commands on the selected drawing ----

void DrawToolManager::setSelectToolColor(int index) {
    // A bad index is refused before it can reach the palette or the defaults. The default is set
    // even with nothing selected, and the drawing is stored only if its colour really changes.
    // Weight and dotting below work the same way.
    if (index < 0 || index >= DrawToolBase::kPaletteSize) return;
    DrawToolBase::defaults().colorIndex = index;
    const QColor c = DrawToolBase::paletteColor(index);
    if (!selectTool || selectTool->color == c) return;
    selectTool->color = c;
    addDrawToolModify();
    repaint();
}

void DrawToolManager::setSelectToolLineWeight(double weight) {
    DrawToolBase::defaults().lineWeight = weight;
    if (!selectTool || selectTool->lineWeight == weight) return;
    selectTool->lineWeight = weight;
    addDrawToolModify();
    repaint();
}

void DrawToolManager::setSelectToolLineDotted(bool dotted) {
    DrawToolBase::defaults().lineDotted = dotted;
    if (!selectTool || selectTool->isDotted == dotted) return;
    selectTool->isDotted = dotted;
    addDrawToolModify();
    repaint();
}

void DrawToolManager::setSelectToolVisible(bool visible) {
    if (!selectTool) return;
    selectTool->isVisible = visible;
    addDrawToolModify();
    repaint();
}

void DrawToolManager::setSelectToolIsLock(bool locked) {
    if (!selectTool) return;
    selectTool->isLock = locked;
    addDrawToolModify();
}

void DrawToolManager::setSelectToolDelete() {
    if (!selectTool) return;
    removeDrawingTools(selectTool);
    // The toolbar is already dropped when the selected tool is removed. This second call sends
    // nothing, because removeDrawToolBar acts only while the bar is shown.
    removeDrawToolBar();
    repaint();
}

void DrawToolManager::switchAllToolIsLock() {
    // The new value overrides the locks set one by one. If one drawing was locked by hand, the
    // first switch locks all of them and the second unlocks all, that one included.
    lockAll = !lockAll;
    for (auto& tool : drawTools) {
        tool->isLock = lockAll;
        // The lock travels with each drawing's record, so each changed one is sent.
        storeDrawing(*tool);
    }
    isChanged = true;
    ChartManager::GetInstance().saveDataToLocal();
}

void DrawToolManager::switchAllToolIsVisible() {
    // As with the locks, the visibility set on single drawings is overwritten and not restored by
    // switching back.
    visibleAll = !visibleAll;
    for (auto& tool : drawTools) {
        tool->isVisible = visibleAll;
        storeDrawing(*tool);
    }
    isChanged = true;
    repaint();
    ChartManager::GetInstance().saveDataToLocal();
}

void DrawToolManager::changeTool() {
    addDrawToolModify();
    repaint();
}

void DrawToolManager::saveSelHistory() {
    if (selectTool) selectTool->saveHistory();
}

void DrawToolManager::checkHistoryChange() {
    if (selectTool) selectTool->checkHistoryChange();
}

void DrawToolManager::recoverSelHistory() {
    if (!selectTool) return;
    selectTool->recover();
    // Undo is an edit like any other: the restored drawing goes to the file and the server.
    storeDrawing(*selectTool);
}

void DrawToolManager::updateDrawToolPath() {
    if (!kLineParse.pStockInfo) return;
    // With sharing on, the fixed "1" gives the instrument the same path in all periods. Otherwise
    // a timeValue of 5 gives "5" and the time-share gives "0". chartKey builds its filePath by the
    // same rule, so the two have to be changed together.
    drawPath = DrawToolStore::drawingPath(
        kLineParse.pStockInfo->strCodeMarket,
        SettingData::GetInstance().sharingAllKLine ? "1" : std::to_string(timeValue));
}

void DrawToolManager::applyTextInput(std::int64_t drawingId,
                                     const std::optional<std::string>& result) {
    // The answer can come after the drawing was deleted or the chart switched, so it is matched by
    // id and not by a kept pointer.
    const auto it = std::find_if(drawTools.begin(), drawTools.end(),
                                 [drawingId](const auto& t) { return t->id == drawingId; });
    if (it == drawTools.end()) {
        LogUtils::i(fmt::format("text input answered for drawing {}, which is gone", drawingId));
        return;
    }
    DrawToolBase& tool = **it;
    // A missing answer counts as a change although the text stays: a drawing that has text is
    // stored again, and one without any is removed below. An answer equal to the present text
    // stores nothing.
    const bool changed = !result || *result != tool.text;
    if (result) tool.text = *result;
    if (tool.text.empty()) {
        removeDrawingTools(&tool);
    } else if (changed) {
        isChanged = true;
        storeDrawing(tool);
    }
    repaint();
}

// ---- Storage ----

void DrawToolManager::initTimeValue() {
    timeValue = timeValueOf(kLineParse);
}

std::int64_t DrawToolManager::allocateSocketDrawToolID() {
    using namespace std::chrono;
    // Ids start from the current time in seconds, so later drawings normally get higher ones. Two
    // made within the same second would clash, so the number is raised until it is free: if 1000
    // and 1001 are taken, the result is 1002.
    std::int64_t candidate = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    // Unique against every drawing of this chart and every id the set knows.
    const auto taken = [&](std::int64_t id) {
        if (store_ && store_->hasId(id)) return true;
        return std::any_of(drawTools.begin(), drawTools.end(),
                           [id](const auto& tool) { return tool->id == id; });
    };
    while (taken(candidate))
        ++candidate;
    return candidate;
}

void DrawToolManager::addDrawToolAdd() {
    // Only the id is announced here. The record follows through storeDrawing when placing has
    // ended.
    if (selectTool && selectTool->isSave && store_) store_->markNew(selectTool->id);
}

void DrawToolManager::addDrawToolModify() {
    isChanged = true;
    if (selectTool) storeDrawing(*selectTool);
}

void DrawToolManager::storeDrawing(DrawToolBase& tool) {
    if (!tool.isSave || !store_) return;
    // A tool that yields no bytes leaves the store untouched. The manager passes itself so the
    // store can tell which chart made the change.
    if (auto bytes = tool.saveToFile()) store_->put(tool.id, std::move(*bytes), this);
}

void DrawToolManager::removeDrawingTools(DrawToolBase* tool) {
    if (!tool) return;
    // The pointer is looked up before it is dereferenced, so one that is not in the list does
    // nothing.
    const auto it = std::find_if(drawTools.begin(), drawTools.end(),
                                 [tool](const auto& t) { return t.get() == tool; });
    if (it == drawTools.end()) return;
    const std::int64_t id = tool->id;
    const bool persistent = tool->isSave;
    tool->removeCall();
    // The selection is cleared while the tool still exists, so selectTool never points at freed
    // memory.
    if (tool == selectTool) {
        selectTool = nullptr;
        drawState = DrawToolState::eDrawToolState_null;
        removeDrawToolBar();
    }
    // Ownership moves out of the list before the erase, which keeps the object alive to the end of
    // the function while drawTools no longer shows it to the store's side.
    std::unique_ptr<DrawToolBase> owned = std::move(*it);
    drawTools.erase(it);
    if (persistent && store_) store_->remove(id, this);
}

void DrawToolManager::removeAllDrawTool() {
    // Deselecting first keeps selectTool from pointing into the cleared list.
    switchSelDrawTool(nullptr);
    drawTools.clear();
    if (store_) store_->removeAll(this);
    repaint();
}

void DrawToolManager::saveDrawingTools(bool sync) {
    if (store_) store_->save(sync);
}

std::unique_ptr<DrawToolBase> DrawToolManager::makeFromRecord(DrawToolInfo record) {
    // These kinds live in memory only; a stray record of one (it would lock the chart's
    // scrolling and jump the view) is not brought back.
    if (record.drawingType == DrawingType::eDrawingType_forecast ||
        record.drawingType == DrawingType::eDrawingType_highlighter) {
        LogUtils::i(fmt::format("drawing record {} of kind {} skipped: never stored", record.id,
                                typeByte(record.drawingType)));
        return nullptr;
    }
    auto tool = getDrawToolByType(record.drawingType);
    if (!tool) return nullptr;
    tool->loadFromSave(std::move(record));
    return tool;
}

std::unique_ptr<DrawToolBase> DrawToolManager::makeFromStore(std::int64_t id) {
    // No store, an unknown id, unreadable bytes and a kind that is not restored all give null, and
    // followStore treats each of them as a deleted drawing.
    if (!store_) return nullptr;
    for (const auto& record : store_->records()) {
        if (record.id != id) continue;
        auto read = DrawToolInfo::LoadFromBytes(record.bytes);
        if (!read.info) return nullptr;
        // The store's id overrides the one inside the bytes, so later puts and removals address
        // the same record.
        read.info->id = record.id;
        return makeFromRecord(std::move(*read.info));
    }
    return nullptr;
}

bool DrawToolManager::isLocal(const DrawToolBase& tool) const {
    if (!tool.isSave || !tool.isFinished()) return true;
    // A polyline or polygon counts as finished from its second point, but is stored only when
    // its placing ends.
    if (drawState == DrawToolState::eDrawToolState_drawing && &tool == selectTool) return true;
    return store_ && store_->isUnstored(tool.id);
}

void DrawToolManager::followStore(std::int64_t id) {
    const auto it = std::find_if(drawTools.begin(), drawTools.end(),
                                 [id](const auto& t) { return t->id == id; });
    // A drawing that exists only in this chart is not replaced or erased by news from the store.
    if (it != drawTools.end() && isLocal(**it)) return;
    std::unique_ptr<DrawToolBase> fresh = makeFromStore(id);
    if (it == drawTools.end()) {
        if (!fresh) return;
        // The new drawing goes before the first higher id, so charts on the same set stack their
        // drawings alike: 30 joining 10, 20 and 40 lands before 40.
        const auto after = std::find_if(drawTools.begin(), drawTools.end(),
                                        [id](const auto& t) { return t->id > id; });
        recompute(*fresh);
        drawTools.insert(after, std::move(fresh));
    } else if (!fresh) {
        if (it->get() == selectTool) {
            selectTool = nullptr;
            drawState = DrawToolState::eDrawToolState_null;
            removeDrawToolBar();
        }
        drawTools.erase(it);
    } else {
        // The undo steps taken here stay with the drawing.
        fresh->history = std::move((*it)->history);
        if (it->get() == selectTool) {
            selectTool = fresh.get();
            fresh->setIsSelected(true);
        }
        recompute(*fresh);
        *it = std::move(fresh);
    }
    repaint();
}

void DrawToolManager::rebuildFromStore() {
    // Drawings that exist only here (being placed, or never stored) stay.
    std::vector<std::unique_ptr<DrawToolBase>> local;
    std::map<std::int64_t, std::vector<std::vector<std::uint8_t>>> histories;
    // isLocal reads selectTool and drawState, so this sorting must be done before either is reset.
    // Undo steps are set aside by id, because the stored tools are built anew from their records.
    for (auto& tool : drawTools) {
        if (isLocal(*tool))
            local.push_back(std::move(tool));
        else if (!tool->history.empty())
            histories[tool->id] = std::move(tool->history);
    }
    // 0 stands for no selection. The id is kept in place of the pointer because a stored drawing
    // comes back as a new object.
    const std::int64_t selectedId = selectTool ? selectTool->id : 0;
    const bool placing = drawState == DrawToolState::eDrawToolState_drawing;
    drawTools.clear();
    selectTool = nullptr;
    if (store_) {
        for (const auto& record : store_->records()) {
            auto read = DrawToolInfo::LoadFromBytes(record.bytes);
            if (!read.info) continue;
            read.info->id = record.id;
            if (auto tool = makeFromRecord(std::move(*read.info))) {
                if (auto h = histories.find(tool->id); h != histories.end())
                    tool->history = std::move(h->second);
                drawTools.push_back(std::move(tool));
            }
        }
    }
    // The local drawings go in after the stored ones and are therefore painted on top of them.
    for (auto& tool : local)
        drawTools.push_back(std::move(tool));
    for (auto& tool : drawTools) {
        if (tool->id == selectedId && selectedId != 0) {
            selectTool = tool.get();
            tool->setIsSelected(true);
        }
    }
    // If the drawing being placed did not come through, taps must not go on as though one were in
    // progress.
    if (!selectTool && placing) drawState = DrawToolState::eDrawToolState_null;
    updatePosition();
    repaint();
}

std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>>
DrawToolManager::persistentRecords() {
    std::vector<std::pair<std::int64_t, std::vector<std::uint8_t>>> out;
    for (auto& tool : drawTools)
        if (tool->isSave)
            if (auto bytes = tool->saveToFile()) out.emplace_back(tool->id, std::move(*bytes));
    return out;
}

std::optional<DrawToolStore::Key> DrawToolManager::chartKey() const {
    const StockInfo* stock = kLineParse.pStockInfo;
    if (!stock || kLineParse.eViewType != KLineViewType::horizonal || !hasTimedBars(kLineParse))
        return std::nullopt;
    // The period is read from the chart itself and not from the timeValue member, which keeps the
    // old period until refreshDrawTool runs. followChart could otherwise miss a period switch.
    const int value = timeValueOf(kLineParse);
    DrawToolStore::Key key;
    key.userId = UserData::GetInstance().getStrUserID();
    key.codeMarket = stock->strCodeMarket;
    // The period sent is the chart's own even when sharing puts all periods under one file path.
    key.sentPeriod = HandleMsgUserData::drawingPeriodKey(value);
    key.filePath = DrawToolStore::drawingPath(
        stock->strCodeMarket,
        SettingData::GetInstance().sharingAllKLine ? "1" : std::to_string(value));
    return key;
}

void DrawToolManager::attachStore() {
    const auto key = chartKey();
    if (!key) return;
    updateDrawToolPath();
    store_ = DrawToolStore::attach(*key, *this);
    // A set that is already loaded or downloading, for instance through another chart, is shown as
    // far as it is known. Otherwise loading starts here.
    if (store_->isLoaded() || store_->isDownloading())
        rebuildFromStore();
    else
        store_->load();
}

void DrawToolManager::detachStore() {
    if (!store_) return;
    // A drawing still being placed goes with the chart: it never got a record.
    for (const auto& tool : drawTools)
        if (store_->isUnstored(tool->id)) store_->remove(tool->id, this);
    // Drawings without a record are taken out above, before this save, so no half-placed one is
    // written or sent. The manager then leaves the set before giving up its share of it.
    store_->save(true);
    store_->detach(*this);
    store_.reset();
}

void DrawToolManager::refreshDrawTool() {
    // Leaving the horizontal view lets go of the set but does not clear drawTools.
    if (kLineParse.eViewType != KLineViewType::horizonal) {
        detachStore();
        return;
    }
    switchSelDrawTool(nullptr);
    detachStore();
    initTimeValue();
    // The list must be empty before attachStore, because rebuildFromStore keeps local drawings and
    // would carry a forecast over from the previous instrument or period.
    drawTools.clear();
    drawState = DrawToolState::eDrawToolState_null;
    if (!hasTimedBars(kLineParse)) return;
    attachStore();
}

void DrawToolManager::destroy() {
    // The subscriptions go first, so that no topic reaches the manager while it is giving up its
    // set.
    observers_.clear();
    detachStore();
    removeDrawToolBar();
}

void installDrawToolManager(KLineParse& chart) {
    // This refers to the manager that the last line replaces and destroys, so both switches have
    // to be copied before that assignment.
    const DrawToolManagerBase& old = *chart.managers.drawing;
    auto manager = std::make_unique<DrawToolManager>(chart);
    manager->setVisibleAll(old.isVisibleAll());
    manager->setLockAll(old.isLockAll());
    chart.managers.drawing = std::move(manager);
}

}  // namespace quillon
