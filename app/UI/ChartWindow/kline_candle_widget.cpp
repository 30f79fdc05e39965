/*
 * Hosts the candle drawing of one chart with two small widgets laid over it. The canvas object
 * paints through the current candle painter, which rebuild replaces; observers call rebuild when
 * colours change and hand pointer notes to the painter when they name this chart. The viewport
 * gets the paint control as its repaint target in the constructor and loses it in the destructor.
 * The toggle flips a stored setting and draws itself from it, while the badge draws the text it
 * was last given.
 */
#include "app/UI/ChartWindow/kline_candle_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/ChartWindow/Painter/candle_painter.h"
#include "app/UI/ChartWindow/Painter/chart_paint_kit.h"
#include "app/UI/ChartWindow/chart_canvases.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/cross_node.h"
#include "app/UI/ChartWindow/my_custom_paint.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/generated/own_texts.h"

namespace quillon {

// What the painter control paints: the chart's background, then the candle painter.
class KLineCandleWidget::Canvas final : public CanvasPainter {
  public:
    // Holds the owner rather than the painter, so each paint uses the one rebuild made last and
    // the paint control never needs to be told of a new one.
    explicit Canvas(KLineCandleWidget& owner) : owner_(owner) {}
    void paint(QPainter& painter, QSizeF size) override {
        if (owner_.candlePainter_)
            owner_.candlePainter_->paint(painter, size, SkinMgr::Panel());
        else
            fillBackground(painter, QRectF(QPointF(0, 0), size), SkinMgr::Panel());
    }

  private:
    KLineCandleWidget& owner_;
};

KLineCandleWidget::KLineCandleWidget(KLineParse& chart, ChartViewport& viewport, QWidget* parent)
    : QWidget(parent),
      pKLineParse(&chart),
      viewport_(viewport),
      viewportAlive_(viewport.lifetime()) {
    setObjectName(QStringLiteral("klineCandle"));
    // The canvas has to exist before the paint control is given a reference to it.
    canvas_ = std::make_unique<Canvas>(*this);
    // Made before the badge and the toggle, because Qt stacks later siblings on top; created after
    // them it would cover both.
    customPaint_ = new MyCustomPaint(*canvas_, ChartCanvases::GetInstance().clock(), this);
    customPaint_->setObjectName(QStringLiteral("klineCustomPaint"));
    viewport_.setRepaintTarget(customPaint_);
    badge_ = new ChartCountdownBadge(this);
    badge_->hide();
    detail_ = new ChartDetailToggle(this);
    updateDetailToggle();

    const auto mine = [this](const ChartPointerNote& note) { return note.chart == pKLineParse; };
    // The subscriptions are kept as a member because their callbacks capture this widget.
    observers_.push_back(observe(topics::kInverseKlineColor, [this] { rebuild(); }));
    observers_.push_back(observe(topics::kChangeColor, [this] { rebuild(); }));
    // The painter takes the custom rise and fall colours when it is made.
    observers_.push_back(observe(topics::kChangeSawtooth, [this] { rebuild(); }));
    observers_.push_back(observe(topics::kMaxChart, [this] { updateDetailToggle(); }));
    observers_.push_back(observe(topics::kChartTap, [this, mine](const ChartPointerNote& note) {
        if (mine(note) && candlePainter_) candlePainter_->onTap(note.local, note.global);
    }));
    observers_.push_back(observe(topics::kChartTapUp, [this, mine](const ChartPointerNote& note) {
        if (mine(note) && candlePainter_) candlePainter_->onTapUp(note.local);
    }));
    observers_.push_back(
        observe(topics::kChartMoveUpdate, [this, mine](const ChartPointerNote& note) {
            if (mine(note) && candlePainter_) candlePainter_->onMoveUpdate(note.local);
        }));
    // Comes last because it makes the first painter and then repaints customPaint_, which must
    // already be there.
    rebuild();
}

// viewport_ is a plain reference and may already dangle here, so the weak lifetime token is asked
// before it is used.
KLineCandleWidget::~KLineCandleWidget() {
    // When the window ends, its charts and viewports go before its widgets.
    if (!viewportAlive_.expired()) viewport_.detachRepaintTarget(customPaint_);
}

void KLineCandleWidget::rebuild() {
    // The old painter is destroyed by this assignment. A pointer taken earlier from
    // candlePainter() is then invalid and has to be fetched again.
    candlePainter_ = std::make_unique<CandlePainter>(*pKLineParse);
    ++builds_;
    customPaint_->repaint(true);
}

void KLineCandleWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout manages the children, so each resize has to place all three by hand.
    customPaint_->setGeometry(rect());
    placeBadge();
    placeDetailToggle();
}

// The tooltip and the chevron both depend on the showChartDetail setting, so both are refreshed
// even when the visibility stays the same.
void KLineCandleWidget::updateDetailToggle() {
    detail_->setVisible(viewport_.isSingleChart());
    detail_->updateTip();
    detail_->update();
}

void KLineCandleWidget::placeDetailToggle() {
    detail_->setGeometry(ChartViewport::detailToggleRect(size()).toRect());
}

// With unscaled lengths, a 66 by 18 badge in an 800 by 400 widget lands at x 800 - 81 - 66 = 653
// and y 400 - 2 - 18 = 380.
void KLineCandleWidget::placeBadge() {
    const QSize size = badge_->sizeHint();
    badge_->setGeometry(width() - UiScale::px(81) - size.width(),
                        height() - UiScale::px(2) - size.height(), size.width(), size.height());
}

// ---- Detail toggle ----

ChartDetailToggle::ChartDetailToggle(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("detailToggle"));
    setCursor(Qt::PointingHandCursor);
    updateTip();
}

QSize ChartDetailToggle::sizeHint() const {
    return UiScale::size(16, 64);
}

void ChartDetailToggle::updateTip() {
    // The tip names what a press will do, not the present state: an open panel gets the closing
    // text.
    setToolTip(SettingData::GetInstance().showChartDetail.get() ? Own().chartDetailClose()
                                                                : Own().chartDetailOpen());
}

void ChartDetailToggle::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPixmap tab = ImageMgr::pixmap("img/expand.png");
    if (!tab.isNull()) {
        p.drawPixmap(rect(), tab);
    } else {
        // The shape reaches one corner radius past the right edge, where the widget clips it. Only
        // the left corners look round and the right side stays straight.
        p.setPen(Qt::NoPen);
        p.setBrush(SkinMgr::MinorBg());
        p.drawRoundedRect(QRectF(rect()).adjusted(0, 0, UiScale::pxF(4), 0), UiScale::pxF(4),
                          UiScale::pxF(4));
    }
    // A 12 px chevron: right while the panel is open (it closes that way), left while closed.
    const bool open = SettingData::GetInstance().showChartDetail.get();
    const double s = UiScale::pxF(12);
    const QPointF c = QRectF(rect()).center();
    // The sign of dx turns the chevron. For s = 12 and an open panel it is 2.16, so the tip lies
    // 2.16 right of the centre and the arms start 2.16 left of it, 4.2 above and below.
    const double dx = s * 0.18 * (open ? 1 : -1);
    p.setPen(QPen(SkinMgr::iconDefault(), UiScale::pxF(1.5), Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QPointF points[] = {c + QPointF(-dx, -s * 0.35), c + QPointF(dx, 0),
                              c + QPointF(-dx, s * 0.35)};
    p.drawPolyline(points, 3);
}

void ChartDetailToggle::mousePressEvent(QMouseEvent* event) {
    // An accepted press is not passed on to the parent widget.
    event->accept();
    // The setting changes first, since the tooltip and the repaint both read it.
    SettingData::GetInstance().showChartDetail.contrary();
    updateTip();
    update();
}

// ---- Countdown badge ----

ChartCountdownBadge::ChartCountdownBadge(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("countdownBadge"));
    setToolTip(Own().chartBarTimeLeft());
    // The badge takes mouse events itself, which its tooltip depends on.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
}

QSize ChartCountdownBadge::sizeHint() const {
    return UiScale::size(66, 18);
}

void ChartCountdownBadge::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    update();
}

void ChartCountdownBadge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on its outline, so the box is inset by half the pen width to keep the
    // border inside the widget.
    const double half = UiScale::pxF(0.5) / 2;
    const QRectF box = QRectF(rect()).adjusted(half, half, -half, -half);
    p.setBrush(SkinMgr::Panel());
    p.setPen(QPen(SkinMgr::Orange(), UiScale::pxF(0.5)));
    p.drawRoundedRect(box, UiScale::pxF(2), UiScale::pxF(2));

    const double icon = UiScale::pxF(10);
    const double gap = UiScale::pxF(2);
    const double textWidth = UiScale::pxF(45);
    // Centres icon, gap and text as one group: unscaled, 10 + 2 + 45 = 57 in a width of 66 leaves
    // 4.5 on either side. The text keeps its full 45 however short it is, so the icon does not
    // shift as the digits change.
    const double left = (width() - icon - gap - textWidth) / 2;
    const QPixmap clock = ImageMgr::pixmap("img/clock.png");
    const QRectF iconRect(left, (height() - icon) / 2, icon, icon);
    if (!clock.isNull()) {
        p.drawPixmap(iconRect, clock, QRectF(clock.rect()));
    } else {
        // A plain clock face where the image pack has none.
        p.setPen(QPen(SkinMgr::Orange(), UiScale::pxF(1)));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(iconRect.adjusted(0.5, 0.5, -0.5, -0.5));
        const QPointF c = iconRect.center();
        p.drawLine(c, c + QPointF(0, -icon * 0.3));
        p.drawLine(c, c + QPointF(icon * 0.25, 0));
    }

    // One line, shrunk to fit down to 8 px.
    QFont font(QStringLiteral("HanSans"));
    const QRectF textRect(left + icon + gap, 0, textWidth, height());
    // The pixel size is cut to a whole number, so unscaled the sizes tried are 11, 10, 9 and 8,
    // some of them twice. If none fits, the last one tried is kept.
    for (double size = UiScale::pxF(11); size >= UiScale::pxF(8); size -= 0.5) {
        font.setPixelSize(static_cast<int>(size));
        if (QFontMetricsF(font).horizontalAdvance(text_) <= textWidth) break;
    }
    p.setFont(font);
    p.setPen(SkinMgr::Orange());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text_);
}

}  // namespace quillon
