/*
 * Carries a chart drawing through its life: anchors are placed one by one, hit-tested, dragged,
 * stored as a record and restored by undo. Time and price are the lasting coordinates of an
 * anchor; pos is derived from them with the manager's geometry, and both hit tests and painting
 * work on pos, so updatePos has to run after anchors change. Selection lives in isSelected,
 * selPoint, isSelCenter and selOffsets, which the check methods set and the move methods read.
 * Undo snapshots are the same bytes as the saved record, optionally preceded by data of the
 * concrete kind. The line and rectangle primitives keep their geometry in pathCache between
 * paints.
 */
#include "app/UI/DrawTool/draw_tool_base.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "app/DataBase/kline/kline_parse.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/ChartWindow/dash_path.h"
#include "app/UI/DrawTool/draw_tool_manager.h"
#include "app/UI/DrawTool/draw_tool_text_input.h"
#include "app/UI/common/dialogs/home_context.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "engine/core/bound.h"
#include "engine/core/engine.h"
#include "engine/core/engine_window.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

constexpr double kGrabRadiusSquared = 400;  // 20 px

double squaredDistance(QPointF a, QPointF b) {
    const QPointF d = a - b;
    return d.x() * d.x() + d.y() * d.y();
}

// A zero vector stays zero instead of dividing by zero, so an arrow head whose two ends coincide
// collapses into a point.
QPointF unit(QPointF v) {
    const double length = std::hypot(v.x(), v.y());
    return length == 0 ? QPointF() : v / length;
}

// The angle is in radians.
QPointF rotate(QPointF v, double angle) {
    return {v.x() * std::cos(angle) - v.y() * std::sin(angle),
            v.x() * std::sin(angle) + v.y() * std::cos(angle)};
}

struct DefaultsHolder {
    DrawToolDefaults values;
};

}  // namespace

const std::array<QColor, DrawToolBase::kPaletteSize>& DrawToolBase::palette() {
    static const std::array<QColor, kPaletteSize> colours{
        QColor(0xD8, 0x4A, 0x30), QColor(0xFF, 0x80, 0x80), QColor(0xFF, 0xF0, 0x40),
        QColor(0x5E, 0xF2, 0x47), QColor(0x17, 0xD8, 0xE5), QColor(0x40, 0x7A, 0xFF),
        QColor(0x9B, 0x45, 0xFF), QColor(0xF2, 0xF2, 0xF2), QColor(0xFA, 0x00, 0xFF),
        QColor(0xEF, 0xAD, 0x7F), QColor(0x9E, 0x9E, 0x9E), QColor(0x00, 0x2E, 0xFF)};
    return colours;
}

DrawToolDefaults& DrawToolBase::defaults() {
    return engine::Singleton<DefaultsHolder>::GetInstance().values;
}

// rgb() leaves out the alpha, hence the separate test: a translucent palette colour yields -1.
// Such a record later loads with the default colour, through paletteColor.
int DrawToolBase::paletteIndex(const QColor& c) {
    const auto& p = palette();
    for (int i = 0; i < kPaletteSize; ++i)
        if (p[i].rgb() == c.rgb() && c.alpha() == 255) return i;
    return -1;
}

QColor DrawToolBase::paletteColor(int index) {
    // With index -1 and a default of 3 the result is entry 3. The default is clamped too, so the
    // array access stays in range.
    if (index < 0 || index >= kPaletteSize) index = std::clamp(defaults().colorIndex, 0, 11);
    return palette()[index];
}

DrawToolBase::DrawToolBase(DrawToolManager& owner, DrawingType type, int need)
    : drawingType(type),
      needCount(need),
      color(paletteColor(defaults().colorIndex)),
      lineWeight(defaults().lineWeight),
      isDotted(defaults().lineDotted),
      manager(owner) {
    info.drawingType = type;
}

// ---- Selection ----

bool DrawToolBase::checkVisible(const QSizeF& /*size*/) {
    return manager.kLineParse.bUsing;
}

// Tests the centre handle first, then the anchors, then the body, and a miss clears the selection.
// The order matters for a drawing with one anchor: its centre lies on that anchor, so it is
// grabbed as a whole.
bool DrawToolBase::checkForSelect(const QPointF& point) {
    if (checkCenterPoint(point)) return true;
    if (checkCtrlPoint(point)) return true;
    if (checkCustomSel(point)) {
        selectWithoutGrab();
        return true;
    }
    setIsSelected(false);
    return false;
}

void DrawToolBase::selectWithoutGrab() {
    isSelected = true;
    selPoint.reset();
    setSelCenter(false);
}

bool DrawToolBase::checkCenterPoint(const QPointF& point) {
    // The limit is exclusive: a point 12 px across and 16 px down gives 144 + 256 = 400 and
    // misses.
    if (squaredDistance(centerPos, point) >= kGrabRadiusSquared) return false;
    isSelected = true;
    setSelCenter(true, point);
    selPoint.reset();
    return true;
}

bool DrawToolBase::checkCtrlPoint(const QPointF& point) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Where anchors overlap, the one placed first wins.
        if (squaredDistance(points[i].pos, point) < kGrabRadiusSquared) {
            selPoint = i;
            isSelected = true;
            setSelCenter(false);
            return true;
        }
    }
    return false;
}

// Records how far each anchor lies from the touch, for moveCenterPoint to keep. Without a touch
// position the offsets stay empty, and moveCenterPoint then moves nothing.
void DrawToolBase::setSelCenter(bool grab, std::optional<QPointF> touchPos) {
    isSelCenter = grab;
    selOffsets.clear();
    if (!touchPos) return;
    for (const DrawPoint& p : points)
        selOffsets.push_back(p.pos - *touchPos);
}

void DrawToolBase::setIsSelected(bool flag) {
    isSelected = flag;
    if (!flag) {
        setSelCenter(false);
        selPoint.reset();
    }
}

QPointF DrawToolBase::selectedPos() const {
    return selPoint && *selPoint < points.size() ? points[*selPoint].pos : QPointF();
}

// ---- Placing ----

bool DrawToolBase::addDrawPoint(std::int64_t time, double price, bool bTip) {
    // A complete drawing ignores further points and still answers true, meaning that placing is
    // over.
    if (placedCount >= needCount) return true;
    newDrawPoint(time, price);
    return placeStep(bTip);
}

// Counts the anchor the caller has just appended. After the first of three anchors the count is 1,
// the hint names point 2 and the result is false; the last anchor posts the finish topic and
// returns true.
bool DrawToolBase::placeStep(bool bTip) {
    ++placedCount;
    if (placedCount < needCount) {
        // A step hint, the plain toast: no reminder that would read as a success.
        if (bTip)
            GlobalDialogs::ShowInfo(
                intl::formatText(Own().drawPlacePoint(), {placedCount + 1}).toStdString(), false);
        return false;
    }
    updateCenterPos();
    post(topics::kDrawToolFinish);
    return true;
}

bool DrawToolBase::addMoveDrawPoint(std::int64_t time, double price) {
    // Drops the previous preview point, so at most one follows the pointer. The new one is marked
    // as not placed and placedCount stays as it is, so it never completes the drawing.
    removeUnusePoint();
    newDrawPointEx(time, price);
    points.back().isPlaced = false;
    updatePointKIndex();
    return true;
}

void DrawToolBase::newDrawPoint(std::int64_t time, double price) {
    // The preview point has to go before the real anchor is appended, or it would remain between
    // placed ones and take up an ordinal.
    if (!points.empty() && !points.back().isPlaced) removeUnusePoint();
    newDrawPointEx(time, price);
}

// Appends an anchor whose pos is still (0,0); the screen position comes with the next updatePosX
// and updatePosY.
void DrawToolBase::newDrawPointEx(std::int64_t time, double price) {
    DrawPoint p;
    p.ordinal = static_cast<int>(points.size());
    p.kIndex = manager.getKlineIndex(time);
    p.setPos(time, price);
    points.push_back(p);
}

void DrawToolBase::removeUnusePoint() {
    std::erase_if(points, [](const DrawPoint& p) { return !p.isPlaced; });
    // Removing points can leave the selected index past the end.
    if (selPoint && *selPoint >= points.size()) selPoint.reset();
}

void DrawToolBase::finish() {
    barType = DrawToolBarType::finished;
    removeUnusePoint();
    post(topics::kDrawToolFinish);
}

void DrawToolBase::removeCall() {
    post(topics::kDrawToolFinish);
}

// ---- Positions ----

void DrawToolBase::updatePosX(double firstX, double spacing) {
    // With firstX 100 and spacing 8, an anchor at kIndex 2.5 lands on x = 120.
    for (DrawPoint& p : points)
        p.updatePosX(firstX, spacing);
    onFinishedUpdatePos(true);
}

void DrawToolBase::updatePosY(double scaleY, double bottomOffset, double lowestPrice,
                              double height) {
    // Screen y grows downward, so the scaled price is taken from the height: height 400, price
    // 110, lowest price 100, scale 20 and offset 10 give 400 - (200 + 10) = 190.
    for (DrawPoint& p : points)
        p.updataPosY(scaleY, bottomOffset, lowestPrice, height);
    onFinishedUpdatePos(false);
}

void DrawToolBase::updatePos() {
    const ChartGeometry g = manager.geometry();
    updatePosX(g.firstX, g.spacing);
    updatePosY(g.scaleY, g.bottomOffset, g.lowestPrice, g.height);
    // Comes last because the centre is the mean of anchor positions that the two calls above have
    // just refreshed.
    updateCenterPos();
}

// Puts the handle midway between the earliest and the latest anchor, whatever order they were
// placed in. A drawing that needs several anchors keeps its old centre until it has two.
void DrawToolBase::updateCenterPos() {
    if (needCount == 1) {
        if (!points.empty()) centerPos = points.front().pos;
        return;
    }
    if (points.size() < 2) return;
    std::size_t earliest = 0;
    std::size_t latest = 0;
    for (std::size_t i = 1; i < points.size(); ++i) {
        if (points[i].time < points[earliest].time) earliest = i;
        // Without the second condition, two anchors at the same time would both resolve to index 0
        // and the handle would sit on the first. With it, anchors at y 100 and 200 give a centre
        // at 150.
        if (points[i].time > points[latest].time || (i == 1 && points[1].time == points[0].time))
            latest = i;
    }
    centerPos = (points[earliest].pos + points[latest].pos) / 2;
}

// The time is what an anchor keeps; its bar index has to be looked up again when the bars behind
// it change.
void DrawToolBase::updatePointKIndex() {
    for (DrawPoint& p : points)
        p.kIndex = manager.getKlineIndex(p.time);
}

// ---- Moving ----

void DrawToolBase::moveSelectPoint(std::int64_t time, double price, bool isMoveCenter) {
    if (!selPoint || *selPoint >= points.size()) return;
    DrawPoint& p = points[*selPoint];
    p.kIndex = manager.getKlineIndex(time);
    // While a whole drawing of several anchors moves, the magnet is left out, since snapping each
    // anchor by itself would distort the shape. A drawing with a single anchor has no shape to
    // lose and snaps in both cases.
    if (manager.isMagnet && (points.size() == 1 || !isMoveCenter))
        price = manager.magnetPrice(time, price);
    p.setPos(time, price);
}

// Places each anchor at the pointer plus the offset stored at the grab. An anchor at (100,50)
// touched at (110,60) has offset (-10,-10), so a pointer at (130,60) aims it at (120,50). Starting
// from the grab offsets each time keeps rounding to bar times from adding up over a drag.
void DrawToolBase::moveCenterPoint(const QPointF& localPos) {
    for (std::size_t i = 0; i < points.size() && i < selOffsets.size(); ++i) {
        const QPointF target = localPos + selOffsets[i];
        // moveSelectPoint acts on selPoint, so the index is lent to it for each anchor and cleared
        // after the loop.
        selPoint = i;
        moveSelectPoint(manager.timeAtX(target.x()), manager.priceAtY(target.y()), true);
    }
    selPoint.reset();
}

// ---- Record ----

void DrawToolBase::saveHeader() {
    info.drawingType = drawingType;
    info.lineWeight = lineWeight;
    info.isLock = isLock;
    info.isHide = !isVisible;
    info.isDotted = isDotted;
}

void DrawToolBase::savePoints() {
    info.points = points;
}

void DrawToolBase::saveLastFile() {
    info.colorIndex = paletteIndex(color);
    info.tailLength = 2;
}

std::optional<std::vector<std::uint8_t>> DrawToolBase::saveToFile() {
    // Unlike recordBytes, this refuses a drawing that is still being placed.
    if (points.empty() || !isFinished()) return std::nullopt;
    return recordBytes();
}

// Fills the shared info member from the current state and serialises it, so each call overwrites
// what info held. Fields have to be set before toBytes, and an empty result counts as a failure to
// store.
std::optional<std::vector<std::uint8_t>> DrawToolBase::recordBytes() {
    if (points.empty()) return std::nullopt;
    saveHeader();
    savePoints();
    info.text = text;
    info.id = id;
    saveLastFile();
    auto bytes = info.toBytes();
    if (bytes.empty()) return std::nullopt;
    return bytes;
}

// Replays the stored anchors through addDrawPoint, which recomputes bar index and ordinal.
// placedCount is not reset here: it must be zero on entry, or the base addDrawPoint refuses the
// points. Anchors beyond needCount are dropped the same way.
void DrawToolBase::loadPoint(const DrawToolInfo& record) {
    points.clear();
    for (const DrawPoint& p : record.points)
        addDrawPoint(p.time, p.price, false);
}

void DrawToolBase::loadFromSave(DrawToolInfo record) {
    info = std::move(record);
    // Reads from info, because record has just been moved from.
    loadPoint(info);
    isLock = info.isLock;
    isVisible = !info.isHide;
    lineWeight = info.lineWeight;
    isDotted = info.isDotted;
    // An index outside the palette takes the default colour.
    color = paletteColor(info.colorIndex);
    id = info.id;
    text = info.text.value_or(std::string());
    isFinish = true;
}

// ---- Text input ----

void DrawToolBase::showTextInput() {
    QWidget* context = HomeContext::buildContext();
    if (!context) context = &engine::Engine::requireCurrent().window();
    // The input can outlast both widget and drawing. The callbacks therefore hold a guarded
    // pointer, the manager's lifetime token and the drawing's id instead of this, and check the
    // first two before use.
    const QPointer<QWidget> host = context;
    const std::weak_ptr<const void> alive = manager.lifetime();
    DrawToolManager* owner = &manager;
    const std::int64_t drawing = id;
    DrawToolTextInput::show(context, text)
        .then([=](const engine::Result<std::optional<std::string>>& result) {
            if (!host) return;
            // A failed dialog is passed on like one without an answer, as an empty optional.
            const std::optional<std::string> typed =
                result.ok() ? result.value() : std::optional<std::string>();
            // On the next turn: a dialog that could not open answers at once, while the
            // drawing is still being placed.
            engine::singleShot(0, host.data(), [=] {
                if (!alive.expired()) owner->applyTextInput(drawing, typed);
            });
        });
}

// ---- Undo ----

std::optional<std::vector<std::uint8_t>> DrawToolBase::historyRecord() {
    // The point that follows the pointer while a drawing is placed is no part of it.
    const bool following =
        std::any_of(points.begin(), points.end(), [](const DrawPoint& p) { return !p.isPlaced; });
    // savePoints reads the points member itself, so the preview point is taken out of it for the
    // duration of the call and the full list is kept here.
    std::vector<DrawPoint> all;
    if (following) {
        all = points;
        std::erase_if(points, [](const DrawPoint& p) { return !p.isPlaced; });
    }
    // A drawing still being placed keeps its placed points; a stroke drawing only its finished
    // form.
    auto bytes = isFinished() || isDragDraw ? saveToFile() : recordBytes();
    // Has to run even when no record came out, or the preview point would be lost.
    if (following) points = std::move(all);
    return bytes;
}

// Pushes the state before a change as one byte string: the kind's own data first, then the record.
// The return value of loadHistoryCall tells recover where the record begins, so a kind that
// overrides saveHistoryCall must override that as well.
void DrawToolBase::saveHistory() {
    auto record = historyRecord();
    if (!record) return;
    std::vector<std::uint8_t> snapshot;
    if (auto extra = saveHistoryCall()) snapshot = std::move(*extra);
    snapshot.insert(snapshot.end(), record->begin(), record->end());
    history.push_back(std::move(snapshot));
}

// Removes the newest snapshot when the drawing still equals it, so that a press without a real
// change leaves no empty undo step.
void DrawToolBase::checkHistoryChange() {
    if (history.empty()) return;
    const auto current = historyRecord();
    if (current && *current == history.back()) history.pop_back();
}

void DrawToolBase::recover() {
    if (history.empty()) return;
    const std::vector<std::uint8_t> snapshot = std::move(history.back());
    // The snapshot is taken off the stack before it is read, so an unreadable one is used up and
    // does not block older steps.
    history.pop_back();
    // The clamp keeps the offset within the snapshot whatever the override returns. With 8 bytes
    // of kind data before a record of 100, skip is 8 and the last 100 bytes are parsed.
    const int skip = std::clamp(loadHistoryCall(snapshot), 0, static_cast<int>(snapshot.size()));
    auto read = DrawToolInfo::LoadFromBytes(std::span(snapshot).subspan(skip));
    if (!read.info) {
        if (!read.error.empty()) LogUtils::e("undo snapshot unreadable: " + read.error);
        return;
    }
    // The drawing keeps its current id, by which the manager is told of later text input.
    read.info->id = id;
    const int placed = placedCount;
    // addDrawPoint ignores points once the count has reached needCount. With the old count in
    // place, loadPoint would clear the anchors and add none back.
    placedCount = 0;
    loadFromSave(std::move(*read.info));
    placedCount = placed;
    defaults().lineDotted = isDotted;
    afterRecover();
    // The reloaded anchors have no screen position yet, so this has to precede the repaint.
    updatePos();
    manager.repaint();
}

// ---- Painting primitives ----

QPen DrawToolBase::linePen() const {
    QPen pen(color);
    pen.setWidthF(lineWeight);
    return pen;
}

// Paints one line through the cache entry of its tag and sets isDrawn to whether anything was
// painted. Lines of one drawing need different tags: two sharing a tag would replace each other's
// geometry on each paint. isDrawn speaks for the latest call only.
int DrawToolBase::drawCustomLine(QPainter& canvas, QPointF start, QPointF end, QPen pen,
                                 std::optional<QSizeF> size, bool dotted, std::vector<QPointF>* out,
                                 int tag) {
    isDrawn = true;
    if (isDotted) dotted = true;
    auto it = pathCache.find(tag);
    if (it != pathCache.end()) {
        DrawPathData& d = it->second;
        const bool wasDotted = d.isDotted;
        d.isDotted = dotted;
        // Without a size the line is unclipped. Clip ends left from an earlier sized call would
        // otherwise replace the new ends.
        if (!size) {
            d.clipStart.reset();
            d.clipEnd.reset();
        }
        // A flipped dotted flag is enforced because the segment itself may be unchanged, and
        // resetPath would return without building the dashes.
        d.resetPath(start, end, wasDotted != dotted, size);
    } else {
        DrawPathData d = DrawPathData::asset(start, end, dotted, size);
        d.isExtend = isExtend;
        it = pathCache.emplace(tag, std::move(d)).first;
    }
    DrawPathData& d = it->second;
    // Catches a canvas resize under an unchanged segment, where resetPath has returned early. If
    // the clip is already up to date, this does nothing.
    if (size) d.resetAPos(*size);
    if (out) {
        out->clear();
        out->push_back(d.clipStart.value_or(DrawPathData::infinite()));
        out->push_back(d.clipEnd.value_or(DrawPathData::infinite()));
        // Gives the caller the visible ends from left to right, with missing ones last: a line
        // from x = 50 to x = 10 reports 10, then 50. Two infinite points compare as equal, which
        // keeps the ordering valid for std::sort.
        std::sort(out->begin(), out->end(), [](const QPointF& a, const QPointF& b) {
            const bool ai = DrawPathData::isInfinite(a);
            const bool bi = DrawPathData::isInfinite(b);
            if (ai != bi) return bi;
            return !ai && a.x() < b.x();
        });
    }
    if (dotted) {
        if (d.dashedPath) {
            // Dashes are always one pixel wide; lineWeight applies to solid lines only.
            pen.setWidthF(1.0);
            canvas.strokePath(*d.dashedPath, pen);
        } else {
            isDrawn = false;
        }
        return tag;
    }
    const bool startGone = d.clipStart && DrawPathData::isInfinite(*d.clipStart);
    const bool endGone = d.clipEnd && DrawPathData::isInfinite(*d.clipEnd);
    if (startGone || endGone) {
        // Off the canvas, or touching it in one corner only.
        isDrawn = false;
        return tag;
    }
    canvas.setPen(pen);
    canvas.drawLine(d.clipStart.value_or(start), d.clipEnd.value_or(end));
    return tag;
}

// Uses the cache entry of tag 0, which is also the default tag of drawCustomLine, so a kind that
// paints both should give its lines another tag. The rectangle is not clipped to the canvas.
void DrawToolBase::drawCustomRect(QPainter& canvas, const QRectF& rect, QPen pen) {
    isDrawn = true;
    auto it = pathCache.find(0);
    if (it != pathCache.end()) {
        DrawPathData& d = it->second;
        const bool wasDotted = d.isDotted;
        d.isDotted = isDotted;
        d.clipStart.reset();
        d.clipEnd.reset();
        // resetRectPath skips an unchanged rectangle, so a change of style alone has to be
        // enforced.
        d.resetRectPath(rect, wasDotted != isDotted);
    } else {
        it = pathCache.emplace(0, DrawPathData::rect(rect, isDotted)).first;
    }
    if (!isDotted) {
        canvas.setPen(pen);
        canvas.setBrush(Qt::NoBrush);
        canvas.drawRect(rect);
        return;
    }
    if (it->second.dashedPath) {
        pen.setWidthF(1.0);
        canvas.strokePath(*it->second.dashedPath, pen);
    } else {
        isDrawn = false;
    }
}

void DrawToolBase::drawCustomPath(QPainter& canvas, const QPainterPath& path, QPen pen) {
    if (!isDotted) {
        canvas.strokePath(path, pen);
        return;
    }
    // Only the last dashed path is remembered. A drawing that paints one curve reuses it until the
    // curve changes, while several dotted curves in turn are dashed anew each time.
    if (!dashSource || *dashSource != path) {
        dashSource = path;
        dashPath = DashPath::dashPath(path, CircularIntervalList({5.0, 2.5}));
    }
    pen.setWidthF(1.0);
    canvas.strokePath(dashPath, pen);
}

// align chooses what the anchor means: 0 is the centre of the text, 2 its bottom right corner, and
// other values the middle of its left edge. For a text of 40 by 14 at (100,50) the top left corner
// is (80,43), (60,36) or (100,43).
void DrawToolBase::drawText(QPainter& canvas, const QString& label, QPointF anchor, int align,
                            std::optional<QColor> textColor) {
    QFont font("HanSans");
    // QFont accepts only pixel sizes above zero, hence the lower bound of 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(Font::SMALLER_FONT_SIZE()))));
    font.setWeight(QFont::Normal);
    const QFontMetricsF metrics(font);
    const double w = std::ceil(metrics.horizontalAdvance(label));
    const double h = std::ceil(metrics.height());
    QPointF topLeft;
    if (align == 0)
        topLeft = anchor - QPointF(w / 2, h / 2);
    else if (align == 2)
        topLeft = anchor - QPointF(w, h);
    else
        topLeft = anchor - QPointF(0, h / 2);
    canvas.setFont(font);
    canvas.setPen(textColor.value_or(SkinMgr::Font()));
    canvas.drawText(QRectF(topLeft, QSizeF(w, h)), Qt::AlignLeft | Qt::AlignVCenter, label);
}

// Turning the shaft by 2 radians about from makes an isosceles triangle, whose base angle at to is
// (pi - 2) / 2, about 33 degrees. Each side of the head therefore leaves the tip at that angle and
// is 12 px long, however long the shaft is.
void DrawToolBase::drawTriangle(QPointF from, QPointF to, QPainter& canvas, bool fill) {
    const QPointF v = to - from;
    const QPointF r1 = from + rotate(v, 2);
    const QPointF r2 = from + rotate(v, -2);
    const QPointF m = to + unit(r1 - to) * 12;
    const QPointF o = to + unit(r2 - to) * 12;
    QPainterPath path;
    path.moveTo(to);
    path.lineTo(m);
    path.lineTo(o);
    if (fill) {
        path.closeSubpath();
        canvas.fillPath(path, canvas.pen().color());
    } else {
        canvas.drawPath(path);
    }
}

void DrawToolBase::drawLineTriangle(QPointF from, QPointF to, QPainter& canvas, bool fill) {
    canvas.drawLine(from, to);
    drawTriangle(from, to, canvas, fill);
}

void DrawToolBase::paintCtrlPoint(QPainter& canvas) {
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(color);
    for (const DrawPoint& p : points)
        canvas.drawEllipse(p.pos, 5, 5);
    // Resets the brush so that shapes painted next on this canvas are not filled.
    canvas.setBrush(Qt::NoBrush);
}

void DrawToolBase::paintCenterPoint(QPainter& canvas) {
    // A zero coordinate is taken as a centre that has not been positioned yet.
    if (centerPos.x() == 0 || centerPos.y() == 0) return;
    QColor ring = color;
    ring.setAlpha(150);
    QPen pen(ring);
    pen.setWidthF(2);
    canvas.setPen(pen);
    canvas.setBrush(Qt::NoBrush);
    canvas.drawEllipse(centerPos, 8, 8);
    canvas.setPen(Qt::NoPen);
    canvas.setBrush(color);
    canvas.drawEllipse(centerPos, 5, 5);
    canvas.setBrush(Qt::NoBrush);
}

bool DrawToolBase::withinGrab(QPointF handle, QPointF point) {
    return squaredDistance(handle, point) < kGrabRadiusSquared;
}

// Counts the edges crossed by a ray from the point to the right; an odd number means inside. In a
// square from (0,0) to (10,10), the point (5,5) has only the edge at x = 10 to its right, so the
// answer is true. An empty polygon gives false.
bool DrawToolBase::isPointInPoly(std::span<const QPointF> polygon, QPointF point) {
    bool in = false;
    const std::size_t n = polygon.size();
    for (std::size_t i = 0; i < n; ++i) {
        const QPointF& a = polygon[i];
        const QPointF& b = polygon[i == 0 ? n - 1 : i - 1];
        // True only when the ends lie on different sides of the ray, so the division below never
        // meets a horizontal edge. The strict comparison on both ends counts a vertex at the ray's
        // height once when the outline passes through it.
        if ((a.y() > point.y()) != (b.y() > point.y())) {
            const double xc = (b.x() - a.x()) * (point.y() - a.y()) / (b.y() - a.y()) + a.x();
            if (point.x() < xc) in = !in;
        }
    }
    return in;
}

// Finds the angle by bisection on [0, pi], where the cosine falls steadily. A cosine above c means
// the angle is too small, so the lower bound moves up. For c = 0.5 the tries run pi/2, pi/4, 3pi/8
// and close in on pi/3.
double DrawToolBase::getArcCos(double c) {
    c = std::clamp(c, -1.0, 1.0);
    double low = 0;
    double high = std::numbers::pi;
    double result = std::numbers::pi / 2;
    double error = std::cos(result) - c;
    // Bounded as well: the interval stops shrinking once it is one double wide.
    for (int step = 0; std::abs(error) > 1e-15 && step < 200; ++step) {
        result = (low + high) / 2;
        error = std::cos(result) - c;
        if (error > 0)
            low = result;
        else
            high = result;
    }
    return result;
}

}  // namespace quillon
