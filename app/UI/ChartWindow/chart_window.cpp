/*
 * Builds one chart cell from a price pane, indicator panes, a time axis and floating tools, and
 * ties them to the chart's ChartViewport. The constructor creates the widgets and subscribes to
 * topics that rebuild them or restart the countdown. layoutColumn shares out the height and hands
 * the price pane's size to the viewport. Gestures arrive through the lambdas made in callbacks(),
 * which mostly forward to the viewport and take menus from the optional ChartPopups port. A
 * one-second timer refreshes the countdown badge.
 */
#include "app/UI/ChartWindow/chart_window.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <cmath>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_network.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/guide_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/transaction_manager.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/platform_data.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/ChartWindow/Painter/candle_painter.h"
#include "app/UI/ChartWindow/Section/section_manager.h"
#include "app/UI/ChartWindow/chart_canvases.h"
#include "app/UI/ChartWindow/chart_countdown.h"
#include "app/UI/ChartWindow/chart_popups.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/controls/chart_image_button.h"
#include "app/UI/ChartWindow/controls/chart_quck_indicator_panel.h"
#include "app/UI/ChartWindow/controls/kline_bottom_tool.h"
#include "app/UI/ChartWindow/kline_candle_widget.h"
#include "app/UI/ChartWindow/kline_gesture_widget.h"
#include "app/UI/ChartWindow/kline_long_short.h"
#include "app/UI/ChartWindow/my_custom_paint.h"
#include "app/UI/Indicator/IndicatorData/out_indicator_base_widget.h"
#include "app/UI/Indicator/indicator_manager.h"
#include "app/UI/Indicator/indicator_view_rows.h"
#include "engine/core/bound.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

constexpr std::chrono::seconds kCountdownTick{1};

// The time labels under the panes.
class KLineGridTimeWidget final : public QWidget {
  public:
    KLineGridTimeWidget(KLineParse& chart, QWidget* parent) : QWidget(parent), painter_(chart) {
        setObjectName(QStringLiteral("klineGridTime"));
        // Qt does not erase the background of such a widget, so paintEvent has to fill the whole
        // strip itself or old pixels would remain.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Clipped as the price pane is: a widget's own clip does not count, and an unclipped
        // translucent line goes to Qt's worker threads at many times its cost.
        p.setClipRect(rect());
        p.fillRect(rect(), SkinMgr::Panel());
        // A pen of width 0 is always one pixel wide, and y 0.5 centres it on the strip's first
        // pixel row.
        p.setPen(QPen(SkinMgr::OutLine(), 0));
        p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
        // The labels hang from the strip's top edge: the painter's height is 0.
        painter_.paint(p, QSizeF(width(), 0));
    }

  private:
    KLineGridTimePainter painter_;
};

// The fallback relies on install() attaching a viewport to the chart, as its result is
// dereferenced without a further check.
ChartViewport& viewportOf(KLineParse& chart) {
    if (ChartViewport* view = ChartViewport::of(chart)) return *view;
    LogUtils::e("ChartWindow: a chart without a viewport; the window's charts get one at start");
    ChartCanvases::GetInstance().install(chart);
    return *ChartViewport::of(chart);
}

IndicatorManager* indicatorsOf(const KLineParse& chart) {
    return dynamic_cast<IndicatorManager*>(chart.managers.indicator.get());
}

// Null when nobody provides the port; each caller tests for that and goes on without menus.
ChartPopups* popups() {
    return engine::PortRegistry::current().optional<ChartPopups>();
}

}  // namespace

ChartWindow::ChartWindow(KLineParse& chart, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), pKLineParse(&chart), view_(&viewportOf(chart)) {
    setObjectName(QStringLiteral("chartWindow"));
    column_ = new QWidget();
    column_->setObjectName(QStringLiteral("chartColumn"));
    candle_ = new KLineCandleWidget(chart, *view_, column_);
    // The tour's picture of the chart points at the first chart.
    if (chart.iChartIndex == 0) GuideData::attach(kGuideChart, candle_);
    timeAxis_ = new KLineGridTimeWidget(chart, column_);
    candle_->customPaint()->addFollower(timeAxis_);
    // callbacks() runs while the window is still being built. Its lambdas only capture here and
    // read the members when an event arrives, by which time the widgets created below exist.
    gestures_ = new KLineGestureWidget(column_, callbacks(), this);
    // Hover moves reach the detector only through widgets that track the mouse.
    candle_->setMouseTracking(true);
    candle_->customPaint()->setMouseTracking(true);
    timeAxis_->setMouseTracking(true);
    quickBar_ = new ChartQuckIndicatorPanel(chart, this);
    bottomTool_ = new KLineBottomTool(chart, this);
    bottomTool_->hide();
    bottomTool_->leftButton()->installEventFilter(this);
    bottomTool_->rightButton()->installEventFilter(this);
    hoverObserver_ = view_->hoverStream.stream().listen([this](bool in) {
        // The tool's own showing or hiding under a resting pointer makes Qt send the cell a
        // leave or an enter, which comes back here: the pointer has not moved, and answering
        // would hide and show the tool without end. A leave while the pointer still stands over
        // the chart or the tool keeps it.
        if (placingTool_) return;
        pointerIn_ = in || pointerOverChart();
        placeBottomTool();
    });
    createtIndicatorWidget();
    updateLongShort();

    // The next subscription tick sends this chart's K-line items again.
    if (auto* shell = engine::PortRegistry::current().optional<KLineSubscriptionShell>())
        shell->clearLastKlineQuote();
    // The topic reaches the handlers of other chart windows as well, so each compares the changed
    // chart with its own before rebuilding.
    addNotify(topics::kChangeChartOverlay, [this](KLineParse* changed) {
        if (changed == pKLineParse) rebuild();
    });
    addNotify(topics::kShortLongShort, [this] { rebuild(); });
    // A fresh start is needed because countdownTick stops the timer once it finds the setting off;
    // without this, turning it on again would show no running time.
    addNotify(topics::kShowCountdown, [this] { startTimer(); });
    // The panes follow the chart's sub-chart indicators.
    addNotify(topics::kChangeIndicator, [this](KLineParse* changed) {
        if (changed == pKLineParse) rebuild();
    });
    initState();
    startTimer();
}

ChartWindow::~ChartWindow() = default;

QString ChartWindow::getCountdownString(std::int64_t seconds) {
    return ChartCountdown::getCountdownString(seconds);
}

// The price pane comes first because the long/short bar lives on it. createtIndicatorWidget ends
// in layoutColumn, which then gives that bar its final height.
void ChartWindow::rebuild() {
    candle_->rebuild();
    updateLongShort();
    createtIndicatorWidget();
    updateBadge();
}

// Decided whenever the chart area is built: the setting, the login and the quote-wall tiles.
void ChartWindow::updateLongShort() {
    const bool shown = KLineLongShort::IsShow() && pKLineParse->eViewType != KLineViewType::trend;
    if (!shown) {
        // deleteLater frees the bar only back in the event loop, so a handler of the bar that is
        // still running can finish. The pointer is cleared at once, and the next call that wants a
        // bar makes a new one.
        if (longShort_) longShort_->deleteLater();
        longShort_ = nullptr;
        return;
    }
    // An existing bar is kept and only placed again, so repeated calls do not stack up bars.
    if (!longShort_) longShort_ = new KLineLongShort(*pKLineParse, candle_);
    auto* bar = static_cast<KLineLongShort*>(longShort_.data());
    bar->move(static_cast<int>(KLineLongShort::kLeft), 0);
    bar->setAreaHeight(candle_->height());
    bar->show();
    bar->raise();
}

// Replaces all panes instead of comparing the old ones with the new list. The panes are kept in
// the order of vtOutIndicator, which is also their order from top to bottom in layoutColumn.
void ChartWindow::createtIndicatorWidget() {
    for (OutIndicatorBaseWidget* pane : panes_)
        pane->deleteLater();
    panes_.clear();
    MyCustomPaint* paint = candle_->customPaint();
    // The follower list is emptied before control returns to the event loop, where the old panes
    // are freed; otherwise the price pane would keep pointers to them. The time axis has to be
    // added again, as it was in the list too.
    paint->clearFollowers();
    paint->addFollower(timeAxis_);
    if (IndicatorManager* indicators = indicatorsOf(*pKLineParse)) {
        for (IndicatorBase* indicator : indicators->vtOutIndicator) {
            OutIndicatorBaseWidget* pane =
                createIndicatorView(*indicators, *indicator, column_).release();
            pane->setMouseTracking(true);
            // Qt keeps a child hidden when it is added to a parent that is already visible, so it
            // must be shown explicitly.
            pane->show();
            paint->addFollower(pane);
            panes_.push_back(pane);
        }
    }
    layoutColumn();
}

void ChartWindow::resizeEvent(QResizeEvent* event) {
    BasePopupPanel::resizeEvent(event);
    gestures_->setGeometry(rect());
    layoutColumn();
}

// The time axis and, on a single chart, the quick bar take their heights first; the panes come
// next and the price gets the rest. In a height of 600 with an axis of 20, a bar of 40 and panes
// of 150, the total is 540, the price gets 390, the axis starts at 540 and the bar at 560.
void ChartWindow::layoutColumn() {
    const int w = width();
    const int axis = static_cast<int>(std::lround(ChartViewport::PriceBgHeight()));
    const bool single = view_->isSingleChart();
    const int bar = single ? quickBar_->height() : 0;
    quickBar_->setVisible(single);
    if (single) {
        quickBar_->setGeometry(0, std::max(0, height() - bar), w, bar);
        quickBar_->raise();
    }
    // A window lower than its fixed strips gives 0 here, not a negative height.
    const int total = std::max(0, height() - axis - bar);
    double paneTotal = 0;
    if (IndicatorManager* indicators = indicatorsOf(*pKLineParse)) {
        indicators->updateTotalHeight(total);
        // Without pane widgets the price takes the whole height, whatever total the manager holds.
        paneTotal = panes_.empty() ? 0 : indicators->fOutTotalHeight;
    }
    const int price = std::max(0, total - static_cast<int>(std::lround(paneTotal)));
    candle_->setGeometry(0, 0, w, price);
    if (longShort_) static_cast<KLineLongShort*>(longShort_.data())->setAreaHeight(price);
    int y = price;
    for (OutIndicatorBaseWidget* pane : panes_) {
        const IndicatorBase* indicator = pane->indicator();
        const int h = indicator ? static_cast<int>(std::lround(indicator->fHeight)) : 0;
        // Each height is rounded by itself, so the sum can pass the total by a pixel. Two panes of
        // 75.5 take 151 from the price but round to 76 each; the cut leaves the last one 75 and
        // keeps it off the time axis.
        pane->setGeometry(0, y, w, std::min(h, total - y));
        y += h;
    }
    timeAxis_->setGeometry(0, total, w, axis);
    // Before the first real layout a side can be 0; such a size is kept from the viewport, which
    // derives its geometry from it.
    if (w > 0 && price > 0) view_->setChartSize(w, price);
    if (single) quickBar_->rebuild();
    // Comes last because the tool is placed by the price pane's new geometry.
    placeBottomTool();
}

bool ChartWindow::pointerOverChart() const {
    if (!isVisible()) return false;
    // What the pointer stands on, in the window's stacking: a dialog over the chart is not it.
    QWidget* top = window();
    // childAt gives the deepest visible child at that point, or null when there is none, for
    // instance outside the window. isAncestorOf answers false for null, so both cases count as not
    // over the chart.
    QWidget* under = top->childAt(top->mapFromGlobal(QCursor::pos()));
    return under == this || isAncestorOf(under);
}

void ChartWindow::placeBottomTool() {
    if (placingTool_) return;
    // The flag returns to false however the function is left. While it is set, the hover listener
    // and a nested call return at once.
    const QScopedValueRollback placing(placingTool_, true);
    const bool shown = pointerIn_ && pKLineParse->eViewType != KLineViewType::trend;
    if (shown) {
        // Placed before it shows, so that it appears once, where it stays.
        const QRect price = candle_->geometry();
        // Centred over the price pane and a fixed distance above its lower edge. The + 1 is there
        // because QRect::bottom() lies one pixel above top plus height.
        const QPoint preferred(price.width() / 2 - static_cast<int>(KLineBottomTool::kHalfWidth),
                               price.bottom() + 1 - static_cast<int>(KLineBottomTool::kBottom) -
                                   bottomTool_->height());
        // The price axis is cut off on the right, so the area handed to the tool covers the bars
        // alone.
        const QRect bars =
            price.adjusted(0, 0, -static_cast<int>(std::lround(view_->fPriceAxisWidth)), 0);
        bottomTool_->placeAt(preferred, bars, candle_);
        bottomTool_->raise();
    }
    bottomTool_->setVisible(shown);
}

// ---- Gestures ----

void ChartWindow::selectChart() {
    // The selection is stored before the notices go out, so whoever answers them already finds
    // this chart selected.
    ChartManager::GetInstance().setSelect(pKLineParse);
    EventDispatch::GetInstance().dispatch(events::kShowChartBorder);
    post(topics::kUpdateCharts, pKLineParse->pStockInfo);
    // The futures order entry follows the tapped chart.
    if (pKLineParse->pStockInfo) TransactionManager::selectFutuStockInfo(pKLineParse->pStockInfo);
}

bool ChartWindow::eventFilter(QObject* watched, QEvent* event) {
    // The tool shows under a pointer coming into the chart, so the click meant for the chart
    // may land on an arrow: it selects the chart too, and the arrow still acts.
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        selectChart();
    // The result of the base class is passed on, not a plain true, which would swallow the press
    // before the arrow sees it.
    return BasePopupPanel::eventFilter(watched, event);
}

KLineGestureCallbacks ChartWindow::callbacks() {
    KLineGestureCallbacks c;
    // Both helpers read the state when a gesture arrives, not when the callbacks are built, so a
    // lock set in the middle of a drag counts from the next event on.
    const auto locked = [this] { return view_->bLockMove; };
    const auto trend = [this] { return pKLineParse->eViewType == KLineViewType::trend; };
    c.onTap = [this, trend](const TapEvent& e) {
        if (trend()) return;
        hideSectionMenu();
        view_->onTap(e.position);
        selectChart();
    };
    c.onTapUp = [this, trend](const TapEvent& e) {
        if (trend()) return;
        hideSectionMenu();
        if (e.button == MouseButton::Right) {
            openChartMenu(e.position);
        } else {
            view_->onTapUp(e.position);
        }
    };
    c.onDoubleTap = [this](const TapEvent& e) {
        // On a PC the double tap switches the crosshair setting. Elsewhere it opens the menu that
        // the right button opens, after the crosshair of a long press is taken away.
        if (PlatformData::isPC()) {
            view_->onDoubleTap();
        } else {
            view_->hideCross();
            openChartMenu(e.position);
        }
    };
    c.onLongPress = [this, locked](const TapEvent& e) {
        if (!locked()) view_->showCross(e.position);
    };
    c.onLongMove = [this, locked](const MoveEvent& e) {
        // bShowCross tells whether the long press was accepted; showCross may have refused it, and
        // then the moves that follow must not bring up a crosshair.
        if (pKLineParse->bShowCross && !locked()) view_->moveCross(e.position);
    };
    if (PlatformData::isPC()) {
        c.onHoverMove = [this, locked](const MoveEvent& e) {
            if (!locked()) view_->moveCross(e.position);
        };
    }
    c.onMoveStart = [this](const MoveEvent& e) { view_->onDragStart(e); };
    c.onMoveUpdate = [this](const MoveEvent& e) {
        // When a pane border is dragged the viewport changes only the indicator's stored height;
        // the widgets follow through layoutColumn, which therefore runs after onMoveUpdate and at
        // each step.
        const bool resizing = view_->bLockMove && view_->bDragIndicatorResize;
        view_->onMoveUpdate(e);
        if (resizing) layoutColumn();
    };
    c.onMoveEnd = [this](const MoveEvent& e) { view_->onMoveEnd(e); };
    c.onScaleStart = [this, locked](QPointF focal) {
        if (!locked()) view_->scaleBegin(focal);
    };
    c.onScaleUpdate = [this, locked](const ScaleEvent& e) {
        if (!locked()) view_->scaleByTouch(e.scale);
    };
    c.onScaleEnd = [this] { view_->scaleEnd(); };
    c.onRightDown = [] { post(topics::kHideSection); };
    c.onMoveRight = [this](QPointF from, QPointF to) {
        hideSectionMenu();
        view_->klineSectionManager().resetRightRect(from, to);
        view_->repaint(true);
    };
    c.onMoveRightUp = [this](QPointF from, QPointF to, bool isRange, const TapEvent& e) {
        // A release without a range and a window without pop-ups both lead to the same clean-up,
        // so a section stays marked only when a menu is opened for it.
        ChartPopups* menus = isRange ? popups() : nullptr;
        if (!menus) {
            hideSectionMenu();
            resetSection();
            return;
        }
        view_->klineSectionManager().resetRightRect(from, to);
        view_->repaint(true);
        menus->popSectionMenu(*pKLineParse, e.position, this);
    };
    c.onMoveRightCancel = [this](const TapEvent&) {
        hideSectionMenu();
        resetSection();
    };
    c.onMouseScroll = [this](const MouseScrollEvent& e) { onMouseScroll(e); };
    return c;
}

void ChartWindow::onMouseScroll(const MouseScrollEvent& event) {
    // The bars are about to move under a marked section, so the mark and its menu go first, even
    // if this turn ends up only opening the choice below.
    hideSectionMenu();
    resetSection();
    post(topics::kHideSection);
    UserData& user = UserData::GetInstance();
    if (!user.mouseOperationShown()) {
        // Without the choice pop-up the wheel keeps its default: it zooms.
        if (ChartPopups* menus = popups()) {
            // Noted before the pop-up opens, so the choice is offered once. The wheel turn that
            // opens it is used up and neither zooms nor scrolls.
            user.setMouseOperation();
            menus->openMouseOperationChoice(this);
            return;
        }
    }
    const SettingData& settings = SettingData::GetInstance();
    // Zero means that the wheel zooms this chart; other values hand the turn to ChartManager,
    // before the lock of this chart is looked at.
    if (settings.scaleType.get() != 0) {
        mouseSwiftChart(event.scrollDelta);
        return;
    }
    if (view_->bLockMove) return;
    view_->scaleByMouse(event.position, event.scrollDelta);
    // Runs after scaleByMouse, so that the other charts are given the new scale and not the one
    // before this notch.
    if (settings.scaleLinkage.get()) ChartManager::GetInstance().setAllKLineScale(*pKLineParse);
}

void ChartWindow::mouseSwiftChart(double delta) {
    ChartManager::GetInstance().changeMouse(delta);
}

void ChartWindow::resetSection() {
    // Two empty points take the marked range away.
    view_->klineSectionManager().resetRightRect(std::nullopt, std::nullopt);
    view_->repaint(true);
}

void ChartWindow::hideSectionMenu() {
    if (ChartPopups* menus = popups()) menus->hideSectionMenu();
}

void ChartWindow::openChartMenu(QPointF windowPos) {
    if (ChartPopups* menus = popups()) menus->openChartMenu(*pKLineParse, windowPos, this);
}

// ---- Countdown ----

void ChartWindow::stopTimer() {
    if (!countdownTimer_) return;
    countdownTimer_->stop();
    // It may be the timer whose tick is running now.
    countdownTimer_.release()->deleteLater();
}

void ChartWindow::startTimer() {
    // The old timer goes first, so repeated notices never leave two of them ticking.
    stopTimer();
    countdownTimer_ = std::make_unique<engine::Timer>();
    countdownTimer_->setInterval(kCountdownTick);
    // With the window as context object Qt drops the connection when the window is destroyed, so
    // no tick reaches a dead one.
    QObject::connect(countdownTimer_.get(), &QTimer::timeout, this, [this] { countdownTick(); });
    countdownTimer_->start();
    updateBadge();
}

void ChartWindow::countdownTick() {
    // The tick that finds the setting off still runs to its end.
    if (!SettingData::GetInstance().ShowCountdown.get()) stopTimer();
    // Checked at each tick, so a change of period or layout shows in the badge within about a
    // second, without a notice of its own.
    updateBadge();
    const auto left =
        ChartCountdown::remaining(*pKLineParse, UserData::GetInstance().getServerTime());
    // Without a remaining time the badge keeps its last text; whether it is visible has been
    // settled just above.
    if (!left) return;
    valueListener_ = getCountdownString(*left);
    candle_->countdownBadge()->setText(valueListener_);
}

void ChartWindow::updateBadge() {
    // All three must hold: the setting is on, the chart has the horizonal layout, and its quote
    // type has a countdown.
    const bool shown = SettingData::GetInstance().ShowCountdown.get() &&
                       pKLineParse->eViewType == KLineViewType::horizonal &&
                       ChartCountdown::hasCountdown(pKLineParse->eQuoteType);
    candle_->countdownBadge()->setVisible(shown);
}

}  // namespace quillon
