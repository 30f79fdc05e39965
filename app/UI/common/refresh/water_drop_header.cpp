/*
 * Paints two refresh headers and runs their animations: a grey drop that a pull stretches, and a
 * white disc that a pull slides in from the top. In both, the pull distance sets motion
 * controllers whose listeners call update(), and paintEvent draws from the controllers' values and
 * the status. readyToRefresh starts the motion that leads into the refresh together with a
 * repeating spinner timer, and endRefresh stops that timer and holds back its callback until a
 * closing step has ended. resetValue then restores the starting values, so that the next pull
 * begins from a clean picture.
 */
#include "app/UI/common/refresh/water_drop_header.h"

#include <QPainter>
#include <cmath>
#include <numbers>
#include <utility>

#include "app/PCData/font.h"
#include "app/UI/common/basics/ui_timer.h"
#include "app/UI/common/images/material_icons.h"
#include "app/UI/common/motion/motion_controller.h"

namespace quillon {
namespace {

constexpr std::chrono::milliseconds kSpinFrame{16};

// A spinner's arc, turning with `spin` (turns).
void paintSpinner(QPainter& painter, QPointF centre, double radius, double stroke, double spin,
                  QColor color) {
    painter.setPen(QPen(color, stroke, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    const QRectF ring(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
    // Qt takes sixteenths of a degree, counterclockwise, so the negative start angle turns the arc
    // clockwise as spin grows: 0.25 turns start it at -90 degrees.
    painter.drawArc(ring, static_cast<int>(-spin * 360 * 16), 270 * 16);
}

// Appends the short clockwise arc of `radius` from the current point to `to`.
void arcTo(QPainterPath& path, QPointF to, double radius) {
    const QPointF from = path.currentPosition();
    const QPointF mid = (from + to) / 2;
    const double half = std::hypot(to.x() - from.x(), to.y() - from.y()) / 2;
    if (half <= 0 || radius <= 0) return;
    // No circle of the asked radius spans a chord longer than its diameter, so the radius grows to
    // half the chord, which also keeps the root below from going negative. A drop stretched by 20
    // px asks for radius 2 over a 16 px chord and gets a half circle of radius 8.
    const double r = std::max(radius, half);
    const double h = std::sqrt(r * r - half * half);
    // The centre of a clockwise (screen) short arc lies to the right of the chord's direction.
    const QPointF dir = (to - from) / (2 * half);
    const QPointF centre = mid + QPointF(-dir.y(), dir.x()) * h;
    // QPainterPath measures angles counterclockwise with y pointing up, so the screen's y
    // difference is negated here and for a1.
    const double a0 =
        std::atan2(-(from.y() - centre.y()), from.x() - centre.x()) * 180 / std::numbers::pi;
    const double a1 =
        std::atan2(-(to.y() - centre.y()), to.x() - centre.x()) * 180 / std::numbers::pi;
    double sweep = a1 - a0;
    // A negative sweep runs clockwise, so the difference is brought between -360 and 0. For the
    // drop's upper arc, 180 becomes -180 and the arc passes over the top.
    while (sweep > 0)
        sweep -= 360;
    while (sweep <= -360)
        sweep += 360;
    if (sweep < -180) sweep += 360;
    path.arcTo(QRectF(centre - QPointF(r, r), QSizeF(2 * r, 2 * r)), a0, sweep);
}

}  // namespace

WaterDropHeader::WaterDropHeader(QWidget* parent)
    : RefreshIndicator({.style = RefreshStyle::UnFollow,
                        .height = kHeight,
                        .completeDuration = std::chrono::milliseconds(600)},
                       parent),
      dismiss_(std::make_unique<MotionController>(this, kAnimation, 0, 1, 1)),
      stretch_(std::make_unique<MotionController>(this, kAnimation, 0, kMaxStretch, 0)),
      wait_(UiTimers::create(this)),
      spinner_(UiTimers::create(this)) {
    dismiss_->addListener([this] { update(); });
    stretch_->addListener([this] { update(); });
}

// Defined here because the header only forward-declares MotionController and UiTimer, and
// unique_ptr needs the complete types to delete them.
WaterDropHeader::~WaterDropHeader() = default;

double WaterDropHeader::stretch() const {
    return stretch_->value();
}

double WaterDropHeader::idleOpacity() const {
    return dismiss_->value();
}

bool WaterDropHeader::stretchAnimating() const {
    return stretch_->isAnimating();
}

void WaterDropHeader::onOffsetChange(double offset) {
    // While readyToRefresh animates the stretch back to 0, offset changes must not overwrite it.
    // Otherwise the drop follows the pull beyond the first 44 px: an offset of 64 gives a stretch
    // of 20.
    if (!stretch_->isAnimating()) stretch_->setValue(offset - kStretchStart);
}

void WaterDropHeader::readyToRefresh(std::function<void()> done) {
    dismiss_->animateTo(0);
    // Fading and shrinking run side by side, but only the end of the shrinking calls done,
    // whatever its bool says.
    stretch_->animateTo(0, {}, QEasingCurve::Linear, [done](bool) { done(); });
    spinner_->start(kSpinFrame, true, [this] {
        spin_ += 0.02;
        // The angle advances from the start of the timer, but a repaint is needed only once the
        // spinner is on show; until then the two controllers' listeners repaint the drop. At 0.02
        // turns per 16 ms frame, a full turn takes 50 frames, about 0.8 s.
        if (mode() == RefreshStatus::refreshing) update();
    });
}

void WaterDropHeader::endRefresh(std::function<void()> done) {
    spinner_->stop();
    waiting_ = std::move(done);
    wait_->start(config().completeDuration, false, [this] {
        // Emptying waiting_ before the call makes the callback run once and lets it store a new
        // one by starting another endRefresh.
        if (auto finish = std::exchange(waiting_, {})) finish();
    });
}

void WaterDropHeader::resetValue() {
    stretch_->setValue(0);
    dismiss_->setValue(1);
}

QPainterPath WaterDropHeader::dropPath(double w, double v) {
    // The tail narrows by 2d on each side over its length v. With w = 100 and v = 50, d is 5, so
    // the edges run from x = 38 and 62 at y = 20 to x = 48 and 52 at y = 70. With v = 0 the tail
    // has no height and the circle alone gives the shape.
    const double d = v / 10;
    const double l = w / 2 - 12;
    const double r = w / 2 + 12;
    QPainterPath circle;
    circle.addEllipse(QPointF(w / 2, 20), 12, 12);
    QPainterPath path;
    path.moveTo(l, 20);
    path.cubicTo(QPointF(l, 20), QPointF(l + d, 20 + v / 5), QPointF(l + 2 * d, 20 + v));
    path.lineTo(r - 2 * d, 20 + v);
    path.cubicTo(QPointF(r - 2 * d, 20 + v), QPointF(r - d, 20 + v / 5), QPointF(r, 20));
    path.moveTo(l, 20);
    arcTo(path, QPointF(r, 20), 12);
    path.moveTo(r - 2 * d, 20 + v);
    arcTo(path, QPointF(l + 2 * d, 20 + v), d);
    path.closeSubpath();
    // A union, so that the circle and the tail's pieces never cancel each other out.
    return circle.united(path);
}

void WaterDropHeader::paintEvent(QPaintEvent*) {
    const auto status = mode();
    if (!status) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor grey = QColor::fromRgba(kDropColor);
    const QRectF box(0, (height() - kHeight) / 2, width(), kHeight);
    switch (*status) {
        case RefreshStatus::refreshing:
            paintSpinner(painter, box.center(), 10, 2, spin_, grey);
            return;
        case RefreshStatus::completed:
        case RefreshStatus::failed: {
            const bool done = *status == RefreshStatus::completed;
            const QString text =
                done ? QStringLiteral("Refresh completed") : QStringLiteral("Refresh failed");
            TextStyle style = Font::Font_DefaultSize_NormalWeight();
            style.family = QStringLiteral("HanSans");
            const QFont font = style.font();
            const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
            const double icon = 24;
            // Icon, 15 px gap and text are centred as one group: a 120 px text in a 400 px wide
            // header makes 159 px, so the icon starts at 120.5.
            const double left = box.center().x() - (icon + 15 + textWidth) / 2;
            paintMaterialIcon(painter, done ? MaterialIcon::done : MaterialIcon::close,
                              QRectF(left, box.center().y() - icon / 2, icon, icon), grey);
            painter.setFont(font);
            painter.setPen(grey);
            painter.drawText(QRectF(left + icon + 15, box.top(), textWidth + 2, kHeight),
                             Qt::AlignVCenter | Qt::AlignLeft, text);
            return;
        }
        case RefreshStatus::idle:
        case RefreshStatus::canRefresh: {
            // Set before save(), so the opacity outlasts restore() and fades the icon along with
            // the drop, while the rotation applies to the drop alone and leaves the icon upright.
            painter.setOpacity(idleOpacity());
            painter.save();
            if (reversed_) {
                painter.translate(width(), height());
                painter.rotate(180);
            }
            painter.fillPath(dropPath(width(), stretch()), grey);
            painter.restore();
            const double icon = 15;
            // The icon's middle, 19.5 px from the edge, falls on the circle's centre at 20 px to
            // within half a pixel; the reversed case measures from the bottom edge.
            const double y = reversed_ ? height() - 12 - icon : 12;
            paintMaterialIcon(painter, MaterialIcon::autorenew,
                              QRectF(width() / 2.0 - icon / 2, y, icon, icon), Qt::white);
            return;
        }
        // The two-level statuses draw nothing.
        default:
            return;
    }
}

MaterialClassicHeader::MaterialClassicHeader(QWidget* parent)
    : RefreshIndicator({.style = RefreshStyle::Front, .height = kHeight}, parent),
      position_(std::make_unique<MotionController>(this, std::chrono::milliseconds(300), 0, 1, 0)),
      scale_(std::make_unique<MotionController>(this, std::chrono::milliseconds(300), 0, 1, 1)),
      value_(std::make_unique<MotionController>(this, std::chrono::milliseconds(500), 0, 1, 0)),
      spinner_(UiTimers::create(this)) {
    for (auto* c : {position_.get(), scale_.get(), value_.get()})
        c->addListener([this] { update(); });
}

MaterialClassicHeader::~MaterialClassicHeader() = default;

double MaterialClassicHeader::slide() const {
    return position_->value();
}

double MaterialClassicHeader::scaleFactor() const {
    return scale_->value();
}

double MaterialClassicHeader::progress() const {
    return value_->value();
}

void MaterialClassicHeader::onOffsetChange(double offset) {
    // Once the header floats, readyToRefresh and onModeChange place the disc, so the pull no
    // longer moves it.
    if (floating()) return;
    value_->setValue(offset / 80);
    position_->setValue(offset / 80);
}

void MaterialClassicHeader::readyToRefresh(std::function<void()> done) {
    // The resting slide is 50 / 80 = 0.625. In an 80 px high widget that puts the disc's centre at
    // y = 30 and its lower edge, at full size, at 50.
    position_->animateTo(kDistance / config().height, {}, QEasingCurve::Linear,
                         [done](bool) { done(); });
    spinner_->start(std::chrono::milliseconds(16), true, [this] {
        spin_ += 0.02;
        update();
    });
}

void MaterialClassicHeader::endRefresh(std::function<void()> done) {
    spinner_->stop();
    // The disc shrinks to nothing where it stands, and done waits for that.
    scale_->animateTo(0, {}, QEasingCurve::Linear, [done](bool) { done(); });
}

void MaterialClassicHeader::resetValue() {
    // endRefresh leaves the scale at 0, which would keep the disc invisible during the next pull.
    scale_->setValue(1);
    position_->setValue(0);
    value_->setValue(0);
}

void MaterialClassicHeader::onModeChange(RefreshStatus status) {
    if (status != RefreshStatus::refreshing) return;
    // Sets the resting place and full size directly, whatever values the pull left behind.
    position_->setValue(kDistance / config().height);
    scale_->setValue(1);
}

void MaterialClassicHeader::paintEvent(QPaintEvent*) {
    // At slide 0 the full-size disc ends exactly at the top edge, so there is nothing to draw.
    if (!mode() || slide() <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = 20 * scaleFactor();
    if (radius <= 0) return;
    // Slides down from above the top edge to rest at 50 px.
    const QPointF centre(width() / 2.0, -20 + slide() * height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, radius, radius);
    const QColor accent(0xFE, 0x72, 0x41);
    if (floating()) {
        paintSpinner(painter, centre, radius * 0.5, 2.5, spin_, accent);
    } else {
        painter.setPen(QPen(accent, 2.5, Qt::SolidLine, Qt::FlatCap));
        const QRectF ring(centre - QPointF(radius * 0.5, radius * 0.5), QSizeF(radius, radius));
        // Starts at twelve o'clock and grows clockwise: progress 0.25 reaches three o'clock. The
        // cap keeps the arc at one full turn.
        painter.drawArc(ring, 90 * 16, static_cast<int>(-std::min(1.0, progress()) * 360 * 16));
    }
}

}  // namespace quillon
