/*
 * Turns order records into markers on the chart's bars and opens a list when one is picked.
 * Records enter through addRecords, get the start time of their bar, and stay sorted by it in
 * allPoints_, which owns them. groupDrawn then picks one head for each bar in the drawn range,
 * place gives the heads their pixels, and paint draws them and records the shapes that later hits
 * are tested against. showPoints_ and hovered_ are bare pointers into allPoints_, so they must be
 * dropped whenever the markers they point at go.
 */
#include "app/UI/ChartWindow/orders/kline_order_manager.h"

#include <fmt/format.h>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <set>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline.h"
#include "app/DataBase/kline/kline_order_feeds.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/kline_order_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kUtc8 = 28800;

// A period type not listed here admits markers, so a new one shows them unless it is added to the
// refused cases.
bool periodAdmits(QuoteType type) {
    switch (type) {
        case QuoteType::QuoteType_WEEKLY:
        case QuoteType::QuoteType_MONTHLY:
        case QuoteType::QuoteType_QUARTERLY:
        case QuoteType::QuoteType_ANNUAL:
        case QuoteType::QuoteType_TICK:
        case QuoteType::QuoteType_timeShar1min:
        case QuoteType::QuoteType_MAX:
            return false;
        default:
            return true;
    }
}

// Simulated markers first within a bar.
bool markerBefore(const std::unique_ptr<KLineOrderPointBase>& a,
                  const std::unique_ptr<KLineOrderPointBase>& b) {
    // Two markers of the same bar and kind compare as equal, so the stable sort keeps their order
    // of arrival. Because simulated ones lead, the head of a mixed bar is a simulated marker;
    // painting and the panel request count on that.
    if (a->iOrderTimeValue != b->iOrderTimeValue) return a->iOrderTimeValue < b->iOrderTimeValue;
    return a->bDemo && !b->bDemo;
}

QFont markerFont(double size) {
    QFont font(Font::DEFAULT_FONT_NAME());
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(QFont::Normal);
    return font;
}

void paintCount(QPainter& painter, const MarkerFonts& fonts, int count, double left,
                double bottom) {
    // A lone order shows its letter without a number.
    if (count < 2) return;
    painter.setFont(fonts.count);
    // drawText at a point takes the baseline, not the bottom edge, so the descent is taken off to
    // make the digits end at bottom.
    painter.drawText(QPointF(left, bottom - fonts.countDescent), QString::number(count));
}

void paintLetter(QPainter& painter, const MarkerFonts& fonts, bool buy, QPointF centre) {
    painter.setFont(fonts.letter);
    const auto& [text, width] = buy ? fonts.buy : fonts.sell;
    // Half the width is rounded up: a letter 7 wide starts 4 left of the centre and ends 3 right
    // of it.
    const QRectF box(centre.x() - std::ceil(width / 2),
                     centre.y() - std::ceil(fonts.letterHeight / 2), width, fonts.letterHeight);
    painter.drawText(box, Qt::AlignCenter, text);
}

}  // namespace

MarkerFonts MarkerFonts::make() {
    MarkerFonts fonts;
    fonts.count = markerFont(Font::FONT_SIZE_9());
    fonts.letter = markerFont(Font::SMALLER_FONT_SIZE());
    fonts.countDescent = QFontMetricsF(fonts.count).descent();
    const QFontMetricsF letter(fonts.letter);
    fonts.letterHeight = letter.height();
    fonts.buy = {QStringLiteral("B"), letter.horizontalAdvance(QStringLiteral("B"))};
    fonts.sell = {QStringLiteral("S"), letter.horizontalAdvance(QStringLiteral("S"))};
    return fonts;
}

// Example with 15-minute bars: t = 1000000 is 49600 seconds into its UTC day, 13:46, which is
// minute 1306 at UTC+8. 1306 / 15 = 87, and 87 * 15 = 1305, so the result is 950400 - 28800 +
// 78300 = 999900, the bar of 21:45.
std::int64_t orderBarTime(std::int64_t t, int minutesPerBar) {
    // A period of zero or less counts as one minute, which also keeps the division below from
    // dividing by zero.
    const std::int64_t period = std::max(1, minutesPerBar);
    // In C++ the remainder keeps the sign of t. For t = -1 it is -1, corrected to 86399, so day
    // becomes -86400 and not 0.
    std::int64_t within = t % kDay;
    if (within < 0) within += kDay;
    const std::int64_t day = t - within;
    // Minutes count from the UTC+8 midnight of the UTC date, so they can pass 1440. 17:00 UTC is
    // minute 1500; on a daily bar 1500 / 1440 = 1, which moves the order to the next UTC+8 day,
    // where 01:00 belongs.
    const std::int64_t minutes = (within / 3600 + 8) * 60 + (within % 3600) / 60;
    return day - kUtc8 + (minutes / period) * period * 60;
}

// ---- Markers ----

KLineOrderPointBase::KLineOrderPointBase(KLineOrderRecordPtr record)
    : pointType(record->type),
      bDemo(record->type == KLineOrderType::Demo),
      iPointTime(record->time),
      iOrderTimeValue(record->time),
      bBuy(record->buy),
      bFirmBuy(record->buy),
      pointRecord(std::move(record)) {}

// Starts again from the record's own time, not from the last bar time, so going from long bars to
// short ones loses no precision.
void KLineOrderPointBase::updatePoint(const KLineParse& chart) {
    iOrderTimeValue = orderBarTime(iPointTime, chart.iTimeValue);
}

// Also forgets the recorded shapes, so the marker cannot be hit again until it is next painted.
void KLineOrderPointBase::setPos(QPointF pos) {
    pos_ = pos;
    demoRect.reset();
    firmCenter.reset();
}

void KLineOrderPointBase::paint(QPainter& painter, const MarkerFonts& fonts) const {
    // Members that are not heads draw nothing and record no shape.
    if (!bShowPoint) return;
    const double x = pos_.x();
    const double y = pos_.y();
    const QColor line = bSelected ? SkinMgr::OrderPointFSelColor() : SkinMgr::OrderPointFColor();
    QColor fill = bSelected ? SkinMgr::OrderPointSelColor() : SkinMgr::OrderPointColor();
    fill.setAlpha(153);
    const QColor letter(255, 255, 255, 178);

    painter.setPen(Qt::NoPen);
    painter.setBrush(line);
    painter.drawEllipse(pos_, kDot, kDot);
    QPen stem(line, 1);
    // Dash lengths are in pen widths: with a width of 1 the stem is one pixel drawn, two left out.
    stem.setDashPattern({1, 2});
    painter.setPen(stem);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(QPointF(x, y - kDot), QPointF(x, y - kDot - kStem));

    // With no square the circle spans y - 28 to y - 14 and rests on the stem's top, at y - kDot -
    // kStem = y - 14. Above a square its centre moves to y - 36, so its lower edge at y - 29
    // leaves 3 pixels over the square's top at y - 26.
    double circleY = y - 21;
    if (iDemoNumber >= 1) {
        const QRectF square(QPointF(x - kHalfSquare, y - 26), QPointF(x + kHalfSquare, y - 14));
        demoRect = square;
        painter.setPen(line);
        paintCount(painter, fonts, iDemoNumber, x + 8, y - 14);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRect(square);
        painter.setPen(letter);
        // With simulated orders in the bar the head is the first of them, so the letter is that
        // order's direction even when later ones go the other way.
        paintLetter(painter, fonts, bDemo ? bBuy : bFirmBuy, QPointF(x, y - 20));
        circleY -= 15;
    }
    if (iFirmNumber >= 1) {
        const QPointF centre(x, circleY);
        firmCenter = centre;
        painter.setPen(line);
        paintCount(painter, fonts, iFirmNumber, x + 9, circleY + kCircle);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(centre, kCircle, kCircle);
        painter.setPen(letter);
        // The circle stands for the bank or futures members: it shows their direction.
        paintLetter(painter, fonts, bFirmBuy, centre);
    }
}

bool KLineOrderPointBase::checkDemo(QPointF p) const {
    if (iDemoNumber == 0 || !demoRect) return false;
    // The 12 by 12 square is widened to a zone of 62 by 56 pixels, which makes it easier to pick.
    const QRectF zone = demoRect->adjusted(-25, -22, 25, 22);
    return p.x() >= zone.left() && p.x() < zone.right() && p.y() >= zone.top() &&
           p.y() < zone.bottom();
}

bool KLineOrderPointBase::checkFirm(QPointF p) const {
    if (iFirmNumber == 0 || !firmCenter) return false;
    const double dx = p.x() - firmCenter->x();
    const double dy = p.y() - firmCenter->y();
    // Compares squared distances: 200 is a radius of about 14.1 pixels, twice the drawn circle. An
    // offset of (10, 9) gives 181 and hits; (10, 10) gives 200 and misses.
    return dx * dx + dy * dy < 200;
}

// ---- Manager ----

KLineOrderManager::KLineOrderManager(KLineParse& chart)
    : chartParse(chart),
      bPeriodShow(periodAdmits(chart.eQuoteType)),
      self_(std::make_shared<KLineOrderManager*>(this)) {
    // Followed from construction and even while markers are hidden, so the markers of an ended
    // account do not linger to reappear later.
    accountEnded_ =
        observe(topics::kAccountEnded, [this](topics::AccountEnd end) { onAccountEnded(end); });
}

KLineOrderManager::~KLineOrderManager() = default;

// The view type and the setting are read afresh on each call, but the period is a stored answer: a
// new period counts only once refresDrawOrder has run.
bool KLineOrderManager::isHidePoint() const {
    const bool view = chartParse.eViewType == KLineViewType::normal ||
                      chartParse.eViewType == KLineViewType::horizonal;
    return !view || !bPeriodShow || !SettingData::GetInstance().showTradePoint.get();
}

void KLineOrderManager::addOrderEvent() {
    // Subscribes at most once, and not while markers are hidden. That is why both refresDrawOrder
    // and onRefresh call this again.
    if (updateObserver_ || isHidePoint()) return;
    updateObserver_ = observe(topics::kUpdateKlineOrder,
                              [this](const KLineOrderUpdate& update) { onUpdate(update); });
}

void KLineOrderManager::refresDrawOrder() {
    bPeriodShow = periodAdmits(chartParse.eQuoteType);
    // Set before the hidden check, so a chart whose markers are hidden now can still load them on
    // a later refresh notice.
    refreshObserver_ = observe(topics::kRefreshKlineOrder, [this] { onRefresh(); });
    addOrderEvent();
    if (isHidePoint() || !chartParse.pStockInfo) return;
    const std::string user = UserData::GetInstance().getStrUserID();
    // Same instrument and same user: the loaded markers are kept and only grouped and placed
    // again. A change of either loads from the feeds.
    if (chartParse.pStockInfo->strCodeMarket == strLoadedCode && user == strLoadedUser) {
        updateOrderShow();
        return;
    }
    strLoadedCode = chartParse.pStockInfo->strCodeMarket;
    strLoadedUser = user;
    initMarOrderInfo();
}

void KLineOrderManager::initMarOrderInfo() {
    if (isHidePoint()) return;
    // The bare pointers in showPoints_ and hovered_ go together with the markers they point at;
    // nothing may read them in between.
    showPoints_.clear();
    allPoints_.clear();
    hovered_ = nullptr;
    regroup_ = true;
    const StockInfo* stock = chartParse.pStockInfo;
    auto* feeds = engine::PortRegistry::current().find<KLineOrderFeeds>();
    // Without an instrument or the feeds the chart is left with no markers, not with the former
    // ones.
    if (!stock || !feeds) return;
    addRecords(feeds->getStockOrder(*stock));
}

void KLineOrderManager::onRefresh() {
    initMarOrderInfo();
    chartParse.refreshKLineOrder();
    // If the markers were hidden until now there is no update subscription yet, so it is made
    // here.
    addOrderEvent();
}

void KLineOrderManager::onUpdate(const KLineOrderUpdate& update) {
    if (isHidePoint()) return;
    bool changed = false;
    // Only simulated orders are removed by notice, and only with an id; other removals are
    // ignored.
    if (update.isDel) {
        if (update.tag == KLineOrderType::Demo && !update.id.empty())
            changed = delMarOrderInfoByDemo(update.id);
    } else {
        changed = addRecords(update.data);
    }
    // A notice comes between quotes: the chart shows the change now, not at its next tick.
    if (changed) chartParse.repaint();
}

bool KLineOrderManager::addRecords(const std::vector<KLineOrderRecordPtr>& records) {
    const StockInfo* stock = chartParse.pStockInfo;
    if (!stock) return false;
    bool added = false;
    // A large history reply meets a large list: each record is looked up in a set, not the list.
    std::set<std::pair<KLineOrderType, std::string>> known;
    // Ids are told apart per type, so two types may use the same id and each get a marker.
    for (const auto& point : allPoints_)
        known.emplace(point->pointType, point->record().id);
    for (const KLineOrderRecordPtr& record : records) {
        if (!record) continue;
        // Simulated records are matched on the code with its market, the others on the plain code.
        // Comparing both with the same field would drop one kind.
        const std::string& code =
            record->type == KLineOrderType::Demo ? stock->strCodeMarket : stock->strCode;
        if (record->code != code) continue;
        // The set also grows with this batch, so an id that occurs twice in one reply gets one
        // marker. A known record is skipped, not replaced; the panel's list looks up the current
        // one later.
        if (!known.emplace(record->type, record->id).second) continue;
        auto point = std::make_unique<KLineOrderPointBase>(record);
        point->updatePoint(chartParse);
        allPoints_.push_back(std::move(point));
        added = true;
    }
    if (added) {
        // Sorted once after the whole batch: groupDrawn searches the list by halves and needs it
        // in order.
        sortAll();
        LogUtils::i(
            fmt::format("order markers: {} on {}", allPoints_.size(), stock->strCodeMarket));
    }
    // Runs even when nothing was added, so the markers already there are placed for the present
    // layout.
    updateOrderShow();
    return added;
}

bool KLineOrderManager::delMarOrderInfoByDemo(const std::string& orderId) {
    const auto it = std::find_if(allPoints_.begin(), allPoints_.end(), [&](const auto& p) {
        return p->bDemo && p->record().id == orderId;
    });
    if (it == allPoints_.end()) return false;
    // Must come before the erase, which frees the marker hovered_ may point at.
    if (hovered_ == it->get()) hovered_ = nullptr;
    allPoints_.erase(it);
    regroup();
    return true;
}

void KLineOrderManager::onAccountEnded(topics::AccountEnd end) {
    const auto ended = [end](const KLineOrderPointBase& p) { return endedWith(p.pointType, end); };
    if (end == topics::AccountEnd::User) {
        // The next user's markers load afresh.
        strLoadedCode.clear();
        strLoadedUser.clear();
    }
    // Tested before the erase, because the test reads the marker itself.
    if (hovered_ && ended(*hovered_)) hovered_ = nullptr;
    // When nothing was erased the shown heads are still valid, so neither a regroup nor a repaint
    // is needed.
    if (std::erase_if(allPoints_, [&](const auto& p) { return ended(*p); }) == 0) return;
    regroup();
    chartParse.repaint();
}

void KLineOrderManager::regroup() {
    // The shown heads may point at markers just freed: they are never kept across a change.
    showPoints_.clear();
    // Without this flag groupDrawn would skip its work when the drawn range is the same as before.
    // While markers are hidden the flag stays set, and the grouping happens once they show.
    regroup_ = true;
    updateOrderShow();
}

void KLineOrderManager::computeBarTimes() {
    // Bar times depend on the bar length alone, so they are redone only when it changes. An order
    // at 10:07 UTC+8 sits on the 10:05 bar with 5-minute bars and on the 10:00 bar with 15-minute
    // ones.
    if (iLoadedMinutes == chartParse.iTimeValue) return;
    iLoadedMinutes = chartParse.iTimeValue;
    for (auto& point : allPoints_)
        point->updatePoint(chartParse);
    sortAll();
}

void KLineOrderManager::sortAll() {
    std::stable_sort(allPoints_.begin(), allPoints_.end(), markerBefore);
    regroup_ = true;
}

std::pair<std::int64_t, std::int64_t> KLineOrderManager::drawnRange() const {
    const auto& drawn = chartParse.vtDrawNode;
    const auto& bars = chartParse.vtKLineNode;
    // The range {0, -1} ends before it starts, so it stands for no bars: groupDrawn stops on it
    // and paint's time test admits nothing.
    if (drawn.empty() || bars.empty()) return {0, -1};
    return {bars[drawn.front()].iTime, bars[drawn.back()].iTime};
}

void KLineOrderManager::groupDrawn() {
    const auto range = drawnRange();
    // Only a change of the drawn bars or of the markers regroups.
    if (range == groupedRange_ && !regroup_) return;
    groupedRange_ = range;
    regroup_ = false;
    showPoints_.clear();
    if (range.second < range.first) return;
    const auto lower = [](const std::unique_ptr<KLineOrderPointBase>& p, std::int64_t t) {
        return p->iOrderTimeValue < t;
    };
    // Jumps to the first marker at or after the first drawn bar, so the cost follows the bars on
    // screen and not the whole history.
    auto it = std::lower_bound(allPoints_.begin(), allPoints_.end(), range.first, lower);
    while (it != allPoints_.end() && (*it)->iOrderTimeValue <= range.second) {
        KLineOrderPointBase& head = **it;
        // Head state is reset here because this marker may have been an ordinary member, or a head
        // with other counts, in the last grouping.
        head.bShowPoint = true;
        head.iDemoNumber = 0;
        head.iFirmNumber = 0;
        head.firmType.reset();
        head.bFirmBuy = head.bBuy;
        auto member = it;
        // The walk begins at the head itself, so it is counted too. Two simulated and three other
        // orders on one bar give a simulated head with counts 2 and 3, while firmType and bFirmBuy
        // come from the last of the three.
        for (; member != allPoints_.end() && (*member)->iOrderTimeValue == head.iOrderTimeValue;
             ++member) {
            KLineOrderPointBase& m = **member;
            if (m.bDemo) {
                ++head.iDemoNumber;
            } else {
                ++head.iFirmNumber;
                head.firmType = m.pointType;
                head.bFirmBuy = m.bBuy;
            }
            if (&m != &head) m.bShowPoint = false;
        }
        showPoints_.push_back(&head);
        // Continues at the first marker of the next bar, so each marker in the range is visited
        // once.
        it = member;
    }
}

// A given pair replaces the bottom margin and the lowest price; the vertical scale is still the
// viewport's.
void KLineOrderManager::place(std::optional<std::pair<double, double>> animated) {
    const ChartViewport* view = ChartViewport::of(chartParse);
    for (KLineOrderPointBase* point : showPoints_) {
        // A marker stands on the high of its bar, not on the price of the order.
        point->fPrice = chartParse.getKLineNodeHigh(point->iOrderTimeValue);
        point->fIndex = view ? view->getKlineIndex(point->iOrderTimeValue) : 0;
        const double x = chartParse.fOffsetX + point->fIndex * chartParse.fSpaceX;
        const double scaleY = view ? view->fScaleY : 0;
        const double marginY = animated ? animated->first : (view ? view->fMarginY : 0);
        const double minPrice = animated ? animated->second : chartParse.fMinValue;
        // Pixels grow downwards, so height is taken off the chart's. With height 400, price 110,
        // lowest price 100, scale 20 and margin 30: 400 - (10 * 20 + 30) = 170.
        const double y = chartParse.fChartHeight - ((point->fPrice - minPrice) * scaleY + marginY);
        point->setPos({x, y});
    }
}

void KLineOrderManager::updateOrderShow() {
    if (isHidePoint()) return;
    // The order matters: grouping compares bar times, and placing works on the heads that grouping
    // has just chosen.
    computeBarTimes();
    groupDrawn();
    place(std::nullopt);
}

void KLineOrderManager::afterAddGroupKLine(int) {
    if (isHidePoint()) return;
    // New bars may hold markers that had no bar before.
    regroup();
}

void KLineOrderManager::updatePosition() {
    updateOrderShow();
}

// The same steps as updateOrderShow, but placed with the margin and lowest price handed in, so
// markers can follow values the viewport does not hold.
void KLineOrderManager::updatePositionEx(double marginY, double minPrice) {
    if (isHidePoint()) return;
    computeBarTimes();
    groupDrawn();
    place(std::pair{marginY, minPrice});
}

void KLineOrderManager::paint(QPainter& painter, const QSizeF&) {
    if (isHidePoint()) return;
    const auto range = drawnRange();
    // The fonts follow the UI scale; measured once per scale, not per marker.
    if (!fonts_ || fontScale_ != Font::SMALLER_FONT_SIZE()) {
        fonts_ = MarkerFonts::make();
        fontScale_ = Font::SMALLER_FONT_SIZE();
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The heads date from the last layout. If the drawn bars have moved since, those outside the
    // present range are left out.
    for (const KLineOrderPointBase* point : showPoints_)
        if (point->iOrderTimeValue >= range.first && point->iOrderTimeValue <= range.second)
            point->paint(painter, *fonts_);
    painter.restore();
}

KLineOrderPointBase* KLineOrderManager::hitTest(QPointF position) {
    // Walks backwards because paint draws forwards: where two markers overlap, the one drawn last
    // is on top and is picked first. A walk without a hit leaves every shown marker unselected.
    for (auto it = showPoints_.rbegin(); it != showPoints_.rend(); ++it) {
        KLineOrderPointBase& point = **it;
        point.pickedContent = KLineOrderPointBase::Picked::None;
        // The circle lies inside the square's wide zone: it is tried first to stay reachable.
        if (point.checkFirm(position)) {
            point.pickedContent = KLineOrderPointBase::Picked::Firm;
            return &point;
        }
        if (point.checkDemo(position)) {
            point.pickedContent = KLineOrderPointBase::Picked::Demo;
            return &point;
        }
        point.bSelected = false;
    }
    return nullptr;
}

void KLineOrderManager::open(KLineOrderPointBase& point, QPointF global) {
    // Relies on hitTest having just set pickedContent. The value is used once and reset, so a
    // stale pick cannot steer a later call.
    const bool demo = point.pickedContent == KLineOrderPointBase::Picked::Demo;
    point.pickedContent = KLineOrderPointBase::Picked::None;
    KLineOrderPanelRequest request;
    request.bDemo = demo;
    // A circle picked on a mixed bar has a simulated head, whose own type would be wrong for the
    // list, so firmType is used. A head that is not simulated gives its own type.
    request.drawingType =
        demo ? KLineOrderType::Demo
             : (point.bDemo ? point.firmType.value_or(KLineOrderType::Futu) : point.pointType);
    request.iOrderTimeValue = point.iOrderTimeValue;
    request.orderList = getShowOrderDataByTime(point.iOrderTimeValue, demo);
    // Every order of the group went from its store: nothing to list.
    if (request.orderList.empty()) return;
    request.iNumber = static_cast<int>(request.orderList.size());
    request.fContentHeight = orderListHeight(request.orderList);
    request.posX = global.x();
    request.posY = global.y();
    request.horizonal = chartParse.eViewType == KLineViewType::horizonal;
    // The panel may close after this manager is gone. self_ is the sole lasting owner of the
    // shared pointer, so lock then yields null and the callback does nothing.
    std::weak_ptr<KLineOrderManager*> weak = self_;
    request.onClosed = [weak] {
        if (auto self = weak.lock()) {
            (*self)->clearSelection();
            (*self)->hovered_ = nullptr;
            (*self)->chartParse.repaint();
        }
    };
    point.bSelected = true;
    chartParse.repaint();
    post(topics::kShowOrderPointPanel, request);
}

void KLineOrderManager::onTapUp(const QPointF& position, const QPointF& global) {
    if (isHidePoint()) return;
    if (KLineOrderPointBase* hit = hitTest(position)) {
        hovered_ = hit;
        open(*hit, global);
    }
}

bool KLineOrderManager::onMouseMove(const QPointF& position, const QPointF& global) {
    if (isHidePoint()) return false;
    KLineOrderPointBase* hit = nullptr;
    // Probes with the two checks, which change nothing. hitTest also alters picks and selections,
    // so it runs only when the pointer reaches a different marker.
    for (auto it = showPoints_.rbegin(); it != showPoints_.rend() && !hit; ++it)
        if ((*it)->checkFirm(position) || (*it)->checkDemo(position)) hit = *it;
    if (!hit) {
        hovered_ = nullptr;
        return false;
    }
    // The card opens once per stay over a marker.
    if (hit == hovered_) return true;
    hovered_ = hitTest(position);
    if (hovered_) open(*hovered_, global);
    return true;
}

std::vector<KLineOrderRecordPtr> KLineOrderManager::getShowOrderDataByTime(std::int64_t time,
                                                                           bool demo) const {
    // The cards show each record as its store holds it now, found again by its id; one the
    // store let go is left out.
    const auto* feeds = engine::PortRegistry::current().find<KLineOrderFeeds>();
    std::vector<KLineOrderRecordPtr> list;
    // Goes through all markers, not the shown heads, because the other members of a group exist
    // only here. The result keeps marker order.
    for (const auto& point : allPoints_) {
        if (point->iOrderTimeValue != time || point->bDemo != demo) continue;
        // Without the feeds, the record the marker itself holds is used.
        if (KLineOrderRecordPtr now =
                feeds ? feeds->current(point->recordPtr()) : point->recordPtr())
            list.push_back(std::move(now));
    }
    return list;
}

double KLineOrderManager::getShowOrderPanelHeightByTime(std::int64_t time, bool demo) const {
    return orderListHeight(getShowOrderDataByTime(time, demo));
}

// Covers all markers, not just heads: one selected as a head may have become an ordinary member
// since.
void KLineOrderManager::clearSelection() {
    for (auto& point : allPoints_)
        point->bSelected = false;
}

void KLineOrderManager::destroy() {
    // The handlers capture this bare, so the subscriptions are dropped before the manager goes out
    // of use.
    updateObserver_ = {};
    refreshObserver_ = {};
    accountEnded_ = {};
}

void installOrderManager(KLineParse& chart) {
    // The chart owns the manager, and the manager keeps a reference to the chart, so it must not
    // outlive it.
    chart.managers.orders = std::make_unique<KLineOrderManager>(chart);
}

}  // namespace quillon
