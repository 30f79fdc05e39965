/*
 * Paints the top layer of the chart, which holds price alerts, condition orders and the crosshair
 * with its price label, and turns presses, moves and releases on them into requests. paint()
 * rebuilds the alert and order lists and leaves rectangles and hover indexes behind, and the
 * pointer methods and hit tests read these, so a tap acts on what the last frame showed. A drag
 * begins in onTap, follows the pointer in onMoveUpdate and is sent in onTapUp, with its flags kept
 * in the viewport. An alert's new price lives in an override beside the stored list until the
 * gateway's answer is announced.
 */
#include "app/UI/ChartWindow/Painter/cross_painter.h"

#include <fmt/format.h>

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/DataBase/alerts/st_warn.h"
#include "app/DataBase/alerts/warn_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/platform_data.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/ChartWindow/Painter/chart_canvas_ports.h"
#include "app/UI/ChartWindow/Painter/layer_painters.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/Indicator/indicator_manager.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "engine/core/ports.h"

namespace quillon {

namespace {

constexpr char32_t kAddWarnGlyph = 0xE5A4;
constexpr char32_t kEditGlyph = 0xE5B4;
constexpr char32_t kDeleteGlyph = 0xE53C;
constexpr char32_t kDragGlyph = 0xE53F;
constexpr char32_t kShownGlyph = 0xE5BC;
constexpr char32_t kHiddenGlyph = 0xE5BD;
constexpr char32_t kLockGlyph = 0xE5B9;
constexpr char32_t kUnlockGlyph = 0xE5BA;
constexpr char32_t kConditionGlyph = 0xE56F;
constexpr char32_t kPlacingGlyph = 0xE540;
// Compared with the length of the whole alert list, whatever the instrument; onTapUp refuses to
// add another once the list holds this many.
constexpr std::size_t kMaxWarns = 100;

// QColor::fromRgb ignores the alpha bits and gives an opaque colour, so the alpha has to be set
// afterwards.
QColor grey(int alpha = 255) {
    QColor c = QColor::fromRgb(0xA1A4B3);
    c.setAlpha(alpha);
    return c;
}

// Left and top edges hit, right and bottom edges miss.
bool hits(const QRectF& r, QPointF p) {
    // An empty rectangle stands for a button that is not shown, so it must miss. With left 10 and
    // width 20, x = 10 hits and x = 30 misses, so that two buttons sharing an edge cannot both be
    // hit.
    return !r.isEmpty() && p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() &&
           p.y() < r.bottom();
}

// Index into mapConditionRect; a tag used here must have a value below that array's size.
std::size_t tagIndex(DrawConditionTag tag) {
    return static_cast<std::size_t>(tag);
}

// Leaves the painter with neither pen nor brush, so a caller has to set its pen before it draws
// text on the box.
void roundedBox(QPainter& painter, const QRectF& r, const QColor& color, double radius = 2) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(r, radius, radius);
    painter.setBrush(Qt::NoBrush);
}

}  // namespace

// The small font lays out the price under the crosshair, which changes as the pointer moves, and
// keeps the cache's default limit of 512 texts; the other two have smaller ones.
KLineCrossPainter::KLineCrossPainter(KLineParse& chart)
    : chart_(chart),
      small_(chartFont(Font::DEFAULT_FONT_NAME(), Font::SMALL_FONT_SIZE())),
      default_(chartFont(Font::DEFAULT_FONT_NAME(), Font::DEFAULT_FONT_SIZE()), 128),
      hanSans_(chartFont(QStringLiteral("HanSans"), Font::SMALL_FONT_SIZE()), 64) {
    // Four is the most paintWarnOperate adds: edit, delete, drag and the line switch.
    vtWarnBtnRect.reserve(4);
    vtWarnItem.reserve(8);
    vtConditionItem.reserve(8);
    // The gateway's answer to a changed alert is in the list now: the line shows the stored
    // price again, the new one when the change was taken, the old one when it was refused.
    warnResult_ = observe(topics::kAddWarnResult, [this](int) { endPending(); });
    // An alert that has left the list has no line to override any more. A change that leaves the
    // alert in the list does not end the wait.
    warnChange_ = observe(topics::kWarnChange, [this] {
        if (pendingWarn_ && !WarnData::GetInstance().getWarnByID(pendingWarn_->id)) endPending();
    });
}

KLineCrossPainter::~KLineCrossPainter() = default;

ChartViewport* KLineCrossPainter::view() const {
    return ChartViewport::of(chart_);
}

// A quote price of 0 counts as no quote; the close of the last bar stands in, and 0 when there are
// no bars either. The result decides whether a price lies above or below the market.
double KLineCrossPainter::lastPrice() const {
    if (chart_.pStockInfo && chart_.pStockInfo->tAdvQuote->fPrice != 0)
        return chart_.pStockInfo->tAdvQuote->fPrice;
    return chart_.vtKLineNode.empty() ? 0 : chart_.vtKLineNode.back().fClose;
}

// Repaints only when an override was really dropped, so an answer that nothing waits for costs no
// frame.
void KLineCrossPainter::endPending() {
    if (!pendingWarn_) return;
    pendingWarn_.reset();
    chart_.repaint();
}

// The drag goes before the pending change: an alert picked up again while its last change is
// unanswered must follow the pointer. None means that the stored price is shown.
std::optional<double> KLineCrossPainter::shownWarnPrice(std::int64_t warnId) const {
    if (dragWarn_ && dragWarn_->id == warnId) return dragWarn_->price;
    if (pendingWarn_ && pendingWarn_->id == warnId) return pendingWarn_->price;
    return std::nullopt;
}

void KLineCrossPainter::paintGlyph(QPainter& painter, char32_t code, QColor color,
                                   QPointF at) const {
    const double s = uiScale();
    IconGlyphs::paint(painter, code, QRectF(at, QSizeF(12 * s, 12 * s)), color);
}

// ---- Frame ----

void KLineCrossPainter::paint(QPainter& painter, const QSizeF& size) {
    // The results of the last frame go before the test for a view, so that a frame without one
    // leaves no alert button to hit. paintWarnOperate also relies on finding this list empty.
    vtWarnBtnRect.clear();
    bDrawCondition = false;
    crossLabel_.reset();
    crossLines_ = false;
    ChartViewport* v = view();
    if (!v) return;
    // The trend view has neither alerts nor condition orders and goes straight to the crosshair.
    if (chart_.eViewType != KLineViewType::trend) {
        paintWarn(painter, size);
        // The dragged alert may vanish under the pointer, for example when it is deleted or leaves
        // the price range. With no item left the drag is given up here and the chart's move lock
        // is released with it.
        if (vtWarnItem.empty() && v->bDragWarn) {
            v->bDragWarn = false;
            v->bLockMove = false;
            dragWarn_.reset();
        }
        bool operated = false;
        if (v->bDragWarn) {
            // During a drag the hover index stays as it was at the press, so crossing another
            // alert's line does not hand the drag over. It is still tested against the list, which
            // was rebuilt just above.
            if (iHoverWarn >= 0 && iHoverWarn < static_cast<int>(vtWarnItem.size())) {
                paintWarnOperate(painter, vtWarnItem[static_cast<std::size_t>(iHoverWarn)]);
                operated = true;
            }
        } else if (!v->bDragCondition) {
            // The hover is taken afresh only when nothing is dragged; a condition order pulled
            // across an alert must not bring up the alert's buttons.
            iHoverWarn = onHitTestWarn();
            if (iHoverWarn >= 0) {
                paintWarnOperate(painter, vtWarnItem[static_cast<std::size_t>(iHoverWarn)]);
                operated = true;
            }
        }
        paintDrawCondition2(painter, size);
        // Has to follow paintDrawCondition2, which rebuilds vtConditionItem; tested earlier, it
        // would judge by the last frame's orders.
        if (vtConditionItem.empty() && v->bDragCondition) {
            v->bDragCondition = false;
            v->bLockMove = false;
        }
        // The buttons of an alert or order take the place of the crosshair. The add button is not
        // painted then, so its rectangle is emptied to keep it from being hit.
        if (operated || iHoverCondition >= 0 || v->bDragCondition) {
            rcAddWarn = QRectF();
            return;
        }
    }
    paintCross(painter, size);
}

// ---- Alerts ----

void KLineCrossPainter::paintWarn(QPainter& painter, const QSizeF& size) {
    vtWarnItem.clear();
    const StockInfo* stock = chart_.pStockInfo;
    const ChartViewport* v = view();
    if (!stock || !v) return;
    const PriceScale scale = PriceScale::of(*v);
    const double W = size.width(), h = size.height();
    const double H = ChartViewport::PriceBgHeight(), s = uiScale();
    const int decimals = decimalsOf(chart_);
    const double last = lastPrice();
    // The list itself, not a copy per frame: the instrument's price alerts that have not fired.
    for (const auto& warn : WarnData::GetInstance().list()) {
        if (warn->strCodeMarket != stock->strCodeMarket || warn->iWarnCount != 0 || warn->isTime())
            continue;
        double price = warn->fPrice;
        bool more = warn->isMore();
        // The stored type belongs to the stored price. For a price being dragged or waiting for
        // its answer the side, and so the colour, is worked out again from the last price.
        if (auto shown = shownWarnPrice(warn->iWarnID)) {
            price = *shown;
            more = price > last;
        }
        const auto y = scale.yOf(price);
        // An alert outside the pane gets no item either, so it can be neither hovered nor dragged.
        if (!y || *y <= 0 || *y >= h) continue;
        QColor color = more ? SkinMgr::KLineRed() : SkinMgr::KLineGreen();
        color.setAlpha(100);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // The switch hides only the dashed line. The label and the item stay, since the button
        // that shows the line again is reached through them.
        if (!warn->bLabelSwitch) {
            painter.setPen(QPen(color, 1));
            painter.setBrush(Qt::NoBrush);
            warnDash_.drawHorizontal(painter, 0, W, *y);
        }
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QStaticText& text = default_.price(price, decimals);
        const double tw = text.size().width(), th = text.size().height();
        // The box ends at the right edge, with 4 pixels before the text and 12 after it. With W =
        // 800 and a text 40 wide, the box runs from 744 to 800 and the text from 748 to 788.
        roundedBox(painter, QRectF(W - (tw + 16), *y - H / 2, tw + 16, H), SkinMgr::MinorBg());
        const double textX = W - tw - 12;
        painter.setPen(SkinMgr::LightFont());
        painter.setFont(default_.font());
        painter.drawStaticText(QPointF(textX, *y - th / 2), text);
        paintGlyph(painter, kAddWarnGlyph, grey(100), QPointF(textX - 19 * s, *y - th / 2 + 2 * s));
        // ptLabel mixes two things: x is the left edge of the text, from which paintWarnOperate
        // places its buttons, and y is the height of the line, which onHitTestWarn compares.
        vtWarnItem.push_back({QPointF(textX, *y), warn->iWarnID, warn->strCodeMarket});
    }
}

// Returns the first alert in list order less than 10 pixels from the cross, not the nearest. With
// the cross at 100 and alerts at 108 and 101 in that order, the one at 108 is taken.
int KLineCrossPainter::onHitTestWarn() const {
    const ChartViewport* v = view();
    if (!v || !v->pCrossNode) return -1;
    const double y = v->pCrossNode->crossPos.y();
    for (std::size_t i = 0; i < vtWarnItem.size(); ++i)
        if (std::abs(vtWarnItem[i].ptLabel.y() - y) < 10) return static_cast<int>(i);
    return -1;
}

// The order in which the rectangles are added is a contract with onTap and onTapUp, which know the
// buttons by index: 0 edit, 1 delete, 2 drag, 3 the line switch.
void KLineCrossPainter::paintWarnOperate(QPainter& painter, const WarnItem& item) {
    const double s = uiScale(), H = ChartViewport::PriceBgHeight();
    const double x = item.ptLabel.x(), y = item.ptLabel.y();
    const bool first = vtWarnBtnRect.empty();
    static constexpr char32_t kButtons[] = {kEditGlyph, kDeleteGlyph, kDragGlyph};
    for (int i = 1; i <= 3; ++i) {
        // The buttons go leftwards in steps of 22 scaled units. At scale 1 and x = 748 they start
        // at 706, 684 and 662, and the fourth below follows at 640.
        const QRectF r(x - 20 * s - i * 22 * s, y - H / 2, H, H);
        roundedBox(painter, r, SkinMgr::MinorBg());
        paintGlyph(painter, kButtons[i - 1], grey(), r.topLeft() + QPointF(3 * s, 3 * s));
        if (first) vtWarnBtnRect.push_back(r);
    }
    // Without a record there is neither a fourth button nor a remark, which is why the pointer
    // methods test the size of vtWarnBtnRect before they use an index.
    const auto record = WarnData::GetInstance().getWarnByID(item.iWarnID);
    if (!record) return;
    const QRectF r4(x - 108 * s, y - H / 2, H, H);
    roundedBox(painter, r4, SkinMgr::MinorBg());
    paintGlyph(painter, record->bLabelSwitch ? kHiddenGlyph : kShownGlyph, grey(),
               r4.topLeft() + QPointF(3 * s, 3 * s));
    if (first) vtWarnBtnRect.push_back(r4);
    const std::string& remark = record->remark();
    if (remark.empty()) return;
    const QStaticText& text = hanSans_.get(remark);
    // A remark wider than 300 pixels is cut off by the clip. The save and restore around it keep
    // the clip from reaching whatever is painted next.
    const double tw = std::min(300.0, text.size().width());
    const QRectF box(r4.left() - 4 * s - (tw + 8), y - H / 2, tw + 8, H);
    roundedBox(painter, box, SkinMgr::MinorBg());
    painter.save();
    painter.setClipRect(box);
    painter.setPen(SkinMgr::Font());
    painter.setFont(hanSans_.font());
    painter.drawStaticText(QPointF(box.left() + 4 * s, y - text.size().height() / 2), text);
    painter.restore();
}

// ---- Condition orders ----

std::string KLineCrossPainter::conditionText(const FutuDrawConditionData& order,
                                             double price) const {
    const int d = decimalsOf(chart_);
    const S s;
    // The direction compares the trigger price with the last price; an equal price reads as a
    // fall.
    const QString direction = price > lastPrice() ? s.rise() : s.fall();
    const std::string priceType = order.iPriceType == FutuDrawConditionData::kLimit
                                      ? fmt::format("{:.{}f}", order.price, d)
                                      : order.strPriceType;
    // A closing buy closes a short position, a closing sell a long one.
    const QString action = order.iOrderTypeTag == 0
                               ? (order.isLong ? s.recordBuy() : s.recordToSell())
                               : (order.isLong ? s.closeShort() : s.closeLong());
    // The second value is the trigger price and the fourth value's neighbour before it the order's
    // own price, or its price type in words when it is not a limit order.
    return intl::formatText(
               Own().chartConditionOrder(),
               {direction, fmt::format("{:.{}f}", price, d), priceType, action, order.num})
        .toStdString();
}

// Returns the left edge of the price axis and the top of the text. Both callers place their icons
// and boxes from this point.
QPointF KLineCrossPainter::paintConditionLabel(QPainter& painter, const QSizeF& size, double price,
                                               double y) {
    const ChartViewport* v = view();
    const double W = size.width(), A = v->fPriceAxisWidth;
    // The price labels under this box are left out by the grid's price layer.
    roundedBox(painter, priceAxisTag(size, A, y), SkinMgr::Orange());
    const QStaticText& text = small_.price(price, decimalsOf(chart_));
    const double th = text.size().height();
    painter.setPen(Qt::white);
    painter.setFont(small_.font());
    painter.drawStaticText(QPointF(W - A / 2 - text.size().width() / 2, y - th / 2), text);
    return {W - A, y - th / 2};
}

// The text is made from fCrossPrice, not from a parameter, so the caller must set that first.
// `right` is the box's right edge; the returned width lets the caller end its line short of the
// box.
double KLineCrossPainter::paintDrawConditionData(QPainter& painter,
                                                 const FutuDrawConditionData& order, double right,
                                                 double y) {
    const double s = uiScale(), H = ChartViewport::PriceBgHeight();
    const std::string text = conditionText(order, fCrossPrice);
    const QStaticText& laid = small_.get(text);
    const double width = laid.size().width() + 16 * s;
    roundedBox(painter, QRectF(right - width, y - H / 2, width, H), SkinMgr::MinorBg());
    painter.setPen(SkinMgr::Font());
    painter.setFont(small_.font());
    painter.drawStaticText(QPointF(right - width + 8 * s, y - laid.size().height() / 2), laid);
    return width;
}

void KLineCrossPainter::paintDrawCondition2(QPainter& painter, const QSizeF& size) {
    vtConditionItem.clear();
    conditions_.clear();
    iHoverCondition = -1;
    const StockInfo* stock = chart_.pStockInfo;
    ChartViewport* v = view();
    if (!stock || !v) return;
    auto* orders = engine::PortRegistry::current().optional<DrawConditionOrders>();
    if (!orders) return;
    conditions_ = orders->getDrawConditionShow(stock->strCode);
    const PriceScale scale = PriceScale::of(*v);
    const double s = uiScale(), H = ChartViewport::PriceBgHeight();
    const int dragged = v->bDragCondition ? iDragCondition : -1;
    for (std::size_t i = 0; i < conditions_.size(); ++i) {
        const FutuDrawConditionData& order = conditions_[i];
        const int index = static_cast<int>(i);
        double price = order.conditionPrice;
        // A drag price of 0 or less means that the pointer has not moved since the press; the
        // order then stays at its own price.
        if (index == dragged && fDragConditionPrice > 0) price = fDragConditionPrice;
        fCrossPrice = price;
        // Added before the test for a position, so that vtConditionItem and conditions_ keep the
        // same indexes even when an order cannot be placed on the scale. onTapUp looks up the
        // dragged order's ID by that index.
        vtConditionItem.push_back({order.strOrderID});
        const auto y = scale.yOf(price);
        if (!y) continue;
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QPointF anchor = paintConditionLabel(painter, size, price, *y);
        const double ax = anchor.x(), ay = anchor.y();

        bool under = v->pCrossNode && std::abs(v->pCrossNode->crossPos.y() - *y) < 10;
        if (under) iHoverCondition = index;
        // While order 1 is dragged, order 0 sets the hover back to 1, order 1 keeps its buttons
        // when it is under the cross, and order 2 gives the hover back even if the cross is on it.
        // The dragged order thus stays the hovered one at the end of the loop.
        if (v->bDragWarn || (v->bDragCondition && iDragCondition != iHoverCondition)) {
            under = false;
            iHoverCondition = iDragCondition;
        }
        double right = ax - 2 * s;
        double width = 18 * s;
        if (under) {
            // The rectangles belong to a single order. Where two orders lie within reach of the
            // cross, the later one replaces both the rectangles and the hover index, so the two
            // stay in step.
            mapConditionRect.fill(std::nullopt);
            const DrawConditionTag lockTag = order.isMove
                                                 ? DrawConditionTag::DrawConditionTag_IconUnLock
                                                 : DrawConditionTag::DrawConditionTag_IconLock;
            const std::array<DrawConditionTag, 4> drawn = {
                DrawConditionTag::DrawConditionTag_IconDelete,
                DrawConditionTag::DrawConditionTag_IconDrag, lockTag,
                DrawConditionTag::DrawConditionTag_Icon};
            for (int n = 0; n < 4; ++n) {
                // At scale 1 with the axis at 700, the four icons start at 612, 634, 656 and 678.
                // The text box ends at 610, two units left of the first.
                const QRectF r(ax - 22 * s - (3 - n) * 22 * s, ay, H, H);
                char32_t glyph = kConditionGlyph;
                switch (drawn[static_cast<std::size_t>(n)]) {
                    case DrawConditionTag::DrawConditionTag_IconDelete:
                        glyph = kDeleteGlyph;
                        break;
                    case DrawConditionTag::DrawConditionTag_IconDrag:
                        glyph = kDragGlyph;
                        break;
                    case DrawConditionTag::DrawConditionTag_IconLock:
                        glyph = kLockGlyph;
                        break;
                    case DrawConditionTag::DrawConditionTag_IconUnLock:
                        glyph = kUnlockGlyph;
                        break;
                    default:
                        break;
                }
                // The fourth icon is only a sign: it gets no box and no rectangle, so it cannot be
                // hit.
                if (n < 3) {
                    roundedBox(painter, r, SkinMgr::MinorBg());
                    // The lock button answers under one key whichever state it shows.
                    mapConditionRect[tagIndex(n == 2 ? DrawConditionTag::DrawConditionTag_IconLock
                                                     : drawn[static_cast<std::size_t>(n)])] = r;
                }
                paintGlyph(painter, glyph, grey(), QPointF(r.left() + 3 * s, ay + 3 * s));
            }
            right = ax - 90 * s;
            width = paintDrawConditionData(painter, order, right, *y);
        } else {
            paintGlyph(painter, kConditionGlyph, grey(127),
                       QPointF(ax - 18 * s + 3 * s, ay + 3 * s));
        }
        QColor line = SkinMgr::Orange();
        line.setAlpha(100);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(line, 1));
        painter.drawLine(QLineF(0, *y, right - width - 4 * s, *y));
    }
}

// Paints the waiting order at the pointer's height. The price stays in fCrossPrice unrounded, and
// onTapUp rounds it and sends it on release. The view is used without a test, as paint() has
// already returned when there is none.
void KLineCrossPainter::paintDrawCondition(QPainter& painter, const QSizeF& size,
                                           const FutuDrawConditionData& pending, double y) {
    ChartViewport* v = view();
    const double s = uiScale();
    fCrossPrice = PriceScale::of(*v).priceAt(y);
    // No vertical-scale drag while the order is being placed.
    v->setAutoScaleWidth(0);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QPointF anchor = paintConditionLabel(painter, size, fCrossPrice, y);
    paintGlyph(painter, kConditionGlyph, grey(), QPointF(anchor.x() - 19 * s, anchor.y() + 3 * s));
    const double right = anchor.x() - 24 * s;
    const double width = paintDrawConditionData(painter, pending, right, y);
    QColor line = SkinMgr::Orange();
    line.setAlpha(100);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(line, 1));
    painter.drawLine(QLineF(0, y, right - width - 4 * s, y));
}

// ---- Crosshair ----

void KLineCrossPainter::paintCross(QPainter& painter, const QSizeF& size) {
    ChartViewport* v = view();
    const bool trend = chart_.eViewType == KLineViewType::trend;
    // The pointer has to be inside the chart only where isApp() is false. Without a cross the add
    // button's rectangle is emptied, so the last frame's place cannot be hit.
    if (!v->pCrossNode || (!PlatformData::isApp() && !v->bMouseIn)) {
        rcAddWarn = QRectF();
        return;
    }
    const CrossNode& cross = *v->pCrossNode;
    const double W = size.width(), h = size.height(), A = v->fPriceAxisWidth;
    const double H = ChartViewport::PriceBgHeight(), s = uiScale();
    const double x = cross.crossPos.x(), y = cross.crossPos.y();
    if (!trend) {
        // The waiting draw-line order follows the pointer only over a contract it can go to.
        if (auto* orders = engine::PortRegistry::current().find<DrawConditionOrders>())
            if (auto pending = orders->drawConditionData();
                pending && chart_.pStockInfo && orders->tradesOn(*chart_.pStockInfo)) {
                // Tells the rest of this method to leave out the level line, the price label and
                // the add button, and tells onTapUp that a release places the order.
                bDrawCondition = true;
                paintDrawCondition(painter, size, *pending, y);
            }
    }
    QColor color = SkinMgr::TipFont();
    color.setAlphaF(0.6);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(color, 1));
    // The setting governs the lines only; the price label and the add button below are painted
    // without them too.
    if (PlatformData::isApp() || SettingData::GetInstance().showCross) {
        painter.drawLine(QLineF(x, 0, x, h));
        if (!bDrawCondition) painter.drawLine(QLineF(0, y, W, y));
        crossLines_ = true;
    }
    rcAddWarn = QRectF();
    // Outside the price pane's height there is no price to show, so neither the label nor the add
    // button appears and rcAddWarn stays empty.
    if (!bDrawCondition && y > 0 && y < h) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        fCrossPrice = PriceScale::of(*v).priceAt(y);
        const QStaticText& text = small_.price(fCrossPrice, decimalsOf(chart_));
        const double th = text.size().height();
        const QRectF label(W - A, y - H / 2, A, H);
        roundedBox(painter, label, SkinMgr::MinorBg());
        painter.setPen(SkinMgr::Font());
        painter.setFont(small_.font());
        painter.drawStaticText(QPointF(W - A / 2 - text.size().width() / 2, y - th / 2), text);
        crossLabel_ = label;
        // Gives the axis its width again, which paintDrawCondition sets to 0 while an order is
        // being placed.
        v->setAutoScaleWidth(A);
        if (!trend) {
            rcAddWarn = QRectF(W - A - 2 - H, y - H / 2, H, H);
            roundedBox(painter, rcAddWarn, SkinMgr::MinorBg());
            const QPointF glyphAt(rcAddWarn.left() + 3 * s, rcAddWarn.top() + 3 * s);
            if (hits(rcAddWarn, cross.localPos)) {
                paintGlyph(painter, kAddWarnGlyph, grey(), glyphAt);
                const QStaticText& tip = hanSans_.get(S().addEarlyWarning().toStdString());
                const QSizeF ts = tip.size();
                const QRectF box(rcAddWarn.left() - ts.width() / 2 + 6, rcAddWarn.top() - 30,
                                 ts.width() + 8, ts.height() + 8);
                roundedBox(painter, box, SkinMgr::ToolTipBg(), 4);
                painter.setPen(SkinMgr::ToolTipFont());
                painter.setFont(hanSans_.font());
                painter.drawStaticText(box.topLeft() + QPointF(4, 4), tip);
            } else {
                paintGlyph(painter, kAddWarnGlyph, grey(100), glyphAt);
            }
        }
    }
    if (bDrawCondition) {
        const double big = Font::BIG_FONT_SIZE();
        // The icon's bottom left corner sits on the cross point.
        IconGlyphs::paint(painter, kPlacingGlyph, QRectF(x, y - big, big, big), SkinMgr::Font());
    }
}

// ---- Pointer ----

void KLineCrossPainter::onTap(QPointF p) {
    ChartViewport* v = view();
    if (!v) return;
    const auto& drag = mapConditionRect[tagIndex(DrawConditionTag::DrawConditionTag_IconDrag)];
    // An order with isMove off is locked: its drag button is painted, but a press on it starts no
    // drag.
    if (iHoverCondition >= 0 && drag && hits(*drag, p) &&
        iHoverCondition < static_cast<int>(conditions_.size()) &&
        conditions_[static_cast<std::size_t>(iHoverCondition)].isMove) {
        v->bLockMove = true;
        v->bDragCondition = true;
        v->bDragWarn = false;
        iDragCondition = iHoverCondition;
        return;
    }
    if (vtWarnBtnRect.size() >= 3 && hits(vtWarnBtnRect[2], p) && iHoverWarn >= 0 &&
        iHoverWarn < static_cast<int>(vtWarnItem.size())) {
        v->bLockMove = true;
        v->bDragWarn = true;
        v->bDragCondition = false;
        const WarnItem& item = vtWarnItem[static_cast<std::size_t>(iHoverWarn)];
        // The drag starts from the price on screen. For an alert whose last change is unanswered
        // that is the pending price, so the line does not jump back when it is picked up.
        if (auto record = WarnData::GetInstance().getWarnByID(item.iWarnID))
            dragWarn_ =
                WarnOverride{item.iWarnID, shownWarnPrice(item.iWarnID).value_or(record->fPrice)};
    }
}

void KLineCrossPainter::onMoveUpdate(QPointF p) {
    ChartViewport* v = view();
    if (!v) return;
    const PriceScale scale = PriceScale::of(*v);
    if (v->bDragCondition && iDragCondition >= 0) {
        // Rounded on each move, so the order steps through prices it can be sent at; with 2
        // decimals, 10.126 becomes 10.13. An alert keeps the raw price below until onTapUp rounds
        // it.
        fDragConditionPrice = roundTo(scale.priceAt(p.y()), decimalsOf(chart_));
        return;
    }
    // The store keeps the gateway's price; only this layer shows the line moving.
    if (v->bDragWarn && dragWarn_ && !vtWarnItem.empty()) dragWarn_->price = scale.priceAt(p.y());
}

void KLineCrossPainter::onTapUp(QPointF p) {
    ChartViewport* v = view();
    if (!v) return;
    // The drag is noted and then cleared before anything is decided, so whichever return is taken
    // below, no drag flag or move lock is left behind.
    const bool wasWarnDrag = v->bDragWarn;
    const bool wasConditionDrag = v->bDragCondition;
    const int dragged = iDragCondition;
    iDragCondition = -1;
    v->bDragWarn = false;
    v->bDragCondition = false;
    v->bLockMove = false;
    const std::optional<WarnOverride> droppedWarn = std::exchange(dragWarn_, std::nullopt);
    auto* orders = engine::PortRegistry::current().find<DrawConditionOrders>();

    // Holds only after a move has set a price. The price then goes back to -1 even when there is
    // no port to send through, or the next drag would start at the old place.
    if (fDragConditionPrice > 0 && dragged >= 0 &&
        dragged < static_cast<int>(vtConditionItem.size())) {
        if (orders)
            orders->sendFutuCPOrderModify(
                vtConditionItem[static_cast<std::size_t>(dragged)].strOrderID, fDragConditionPrice,
                lastPrice());
        iHoverCondition = -1;
        fDragConditionPrice = -1;
        mapConditionRect.fill(std::nullopt);
        chart_.repaint();
        return;
    }
    // A condition order pressed and released without a move ends here: nothing is sent, and the
    // release is not taken as a tap on a button.
    if (!v->pCrossNode || wasConditionDrag) return;

    const StockInfo* stock = chart_.pStockInfo;
    if (bDrawCondition && stock) {
        // Sends the price under the cross in the last frame. Clearing the flag afterwards keeps a
        // second release from sending again before the next frame is painted.
        if (orders) orders->sendConditionOrder(*stock, roundTo(fCrossPrice, decimalsOf(chart_)));
        bDrawCondition = false;
        return;
    }
    if (iHoverCondition >= 0 && iHoverCondition < static_cast<int>(conditions_.size()) &&
        std::any_of(mapConditionRect.begin(), mapConditionRect.end(),
                    [](const auto& r) { return r.has_value(); })) {
        FutuDrawConditionData& order = conditions_[static_cast<std::size_t>(iHoverCondition)];
        auto hit = [&](DrawConditionTag tag) {
            const auto& r = mapConditionRect[tagIndex(tag)];
            return r && hits(*r, p);
        };
        if (hit(DrawConditionTag::DrawConditionTag_IconDelete)) {
            if (orders) orders->sendFutuCPOrderCancel(order.strOrderID);
            return;
        }
        // A release on the drag button does nothing, but it must return here, or it would go on to
        // the alert handling below.
        if (hit(DrawConditionTag::DrawConditionTag_IconDrag)) return;
        if (hit(DrawConditionTag::DrawConditionTag_IconLock)) {
            // The port is told whether the order is locked, the opposite of isMove: an order that
            // could be moved turns isMove to false and is saved with true.
            order.isMove = !order.isMove;
            if (orders && stock)
                orders->saveLockDataByCode(stock->strCodeMarket, order.strOrderID, !order.isMove);
            chart_.repaint();
            return;
        }
    }

    // A waiting draw-line order is not taken here: a tap off the alert buttons says where it
    // can go instead of doing nothing.
    const bool onAlertButton =
        hits(rcAddWarn, p) || std::any_of(vtWarnBtnRect.begin(), vtWarnBtnRect.end(),
                                          [&](const QRectF& r) { return hits(r, p); });
    if (orders && orders->drawConditionData() && !onAlertButton) {
        GlobalDialogs::showWarnWidget(Own().chartDrawOrderElsewhere().toStdString());
        return;
    }

    auto* actions = engine::PortRegistry::current().find<ChartAlertActions>();
    if (hits(rcAddWarn, p) && stock) {
        if (!actions) {
            engine::PortRegistry::current().require<ChartAlertActions>();
            return;
        }
        if (actions->SetVisitorLogin()) return;
        const auto& list = WarnData::GetInstance().list();
        if (list.size() >= kMaxWarns) {
            GlobalDialogs::ShowInfo(S().overwarning().toStdString());
            return;
        }
        // The new ID is one above the highest in the list: 3 and 7 give 8, an empty list gives 1.
        std::int64_t id = 0;
        for (const auto& warn : list)
            id = std::max(id, warn->iWarnID);
        const int d = decimalsOf(chart_);
        STWarn warn;
        warn.iWarnID = id + 1;
        warn.strCodeMarket = stock->strCodeMarket;
        // The value is derived from the rounded price, not from fCrossPrice, so that the two
        // fields agree. A price equal to the last one makes an alert of the lower kind.
        warn.fPrice = roundTo(fCrossPrice, d);
        warn.iWarnValue = STWarn::priceToValue(warn.fPrice);
        const bool more = warn.fPrice > lastPrice();
        warn.setEType(more ? WarnType::eWarnType_more : WarnType::eWarnType_less);
        GlobalDialogs::ShowInfo(
            intl::formatText(
                more ? Own().chartAlertAbove() : Own().chartAlertBelow(),
                {stock->strName, stock->strCode, fmt::format("{:.{}f}", warn.fPrice, d)})
                .toStdString());
        actions->requestWarnOperate(warn);
        return;
    }

    if (vtWarnBtnRect.empty() || iHoverWarn < 0 ||
        iHoverWarn >= static_cast<int>(vtWarnItem.size()))
        return;
    const std::int64_t id = vtWarnItem[static_cast<std::size_t>(iHoverWarn)].iWarnID;
    const auto record = WarnData::GetInstance().getWarnByID(id);
    // The buttons move with the dragged line, so a drag can be released over one of them. They
    // answer only when no alert drag has just ended.
    if (!wasWarnDrag) {
        if (hits(vtWarnBtnRect[0], p)) {
            if (actions) actions->openWarnForm(id);
            return;
        }
        if (vtWarnBtnRect.size() > 1 && hits(vtWarnBtnRect[1], p)) {
            if (actions) actions->requestDeleteWarn(id);
            GlobalDialogs::ShowInfo(S().WarningDeleted().toStdString());
            return;
        }
        if (vtWarnBtnRect.size() > 3 && hits(vtWarnBtnRect[3], p)) {
            // Changes the flag on the record itself and sends no request.
            if (record) record->bLabelSwitch = !record->bLabelSwitch;
            chart_.repaint();
            return;
        }
        return;
    }
    // The end of a drag: the gateway gets the alert at its new price; the list keeps the old
    // one until the gateway answers.
    if (!record || !droppedWarn || droppedWarn->id != id) return;
    const double price = roundTo(droppedWarn->price, decimalsOf(chart_));
    // An alert picked up and put down at its stored price causes no request and no pending state.
    if (price == record->fPrice) return;
    STWarn changed = *record;
    // The request is built on a copy. The alert may have crossed the last price, so its type is
    // worked out anew, and the line switch is turned off so that the moved line is visible.
    changed.setEType(price > lastPrice() ? WarnType::eWarnType_more : WarnType::eWarnType_less);
    changed.fPrice = price;
    changed.iWarnValue = STWarn::priceToValue(price);
    changed.iWarnTime = 0;
    changed.bLabelSwitch = false;
    // Set before the request goes out, so that an answer delivered during the call finds the
    // override and ends it, instead of leaving it to wait.
    pendingWarn_ = WarnOverride{id, price};
    if (actions)
        actions->requestWarnOperate(changed);
    else
        engine::PortRegistry::current().require<ChartAlertActions>();
    chart_.repaint();
}

// ---- Hit tests ----

bool KLineCrossPainter::onHitTest() const {
    const ChartViewport* v = view();
    if (!v || !v->pCrossNode) return false;
    const QPointF p = v->pCrossNode->localPos;
    // Buttons that the last frame did not paint cannot match: the alert list was cleared and the
    // add button's rectangle is empty.
    return std::any_of(vtWarnBtnRect.begin(), vtWarnBtnRect.end(),
                       [&](const QRectF& r) { return hits(r, p); }) ||
           hits(rcAddWarn, p);
}

bool KLineCrossPainter::onHitTestConditionBtn() const {
    const ChartViewport* v = view();
    // While a waiting order follows the pointer a release places it, so the order buttons do not
    // count as hit.
    if (!v || !v->pCrossNode || bDrawCondition) return false;
    const QPointF p = v->pCrossNode->localPos;
    return std::any_of(mapConditionRect.begin(), mapConditionRect.end(),
                       [&](const auto& r) { return r && hits(*r, p); });
}

bool KLineCrossPainter::onHitTestIndicatorResize() const {
    const ChartViewport* v = view();
    if (!v || !v->pCrossNode) return false;
    // Once the resize has begun the answer stays true wherever the pointer is, so a quick move off
    // the border does not end it.
    if (v->bDragIndicatorResize) return true;
    IndicatorManager* manager = indicatorManagerOf(chart_);
    return manager && manager->checkIndicatorResize(v->pCrossNode->localPos);
}

bool KLineCrossPainter::onHitTestAutoScale() const {
    const ChartViewport* v = view();
    return v && v->pCrossNode && v->checkAutoScale(v->pCrossNode->localPos);
}

}  // namespace quillon
