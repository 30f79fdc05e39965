/*
 * Limits how often the chart canvas is repainted and hands the actual drawing to a CanvasPainter.
 * Requests enter through repaint, which either marks a frame at once or leaves it to a single
 * trailing timer. Both ways end in mark, which restarts the interval and updates the followers
 * too.
 */
#include "app/UI/ChartWindow/my_custom_paint.h"

#include <QPainter>
#include <algorithm>

#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"

namespace quillon {

MyCustomPaint::MyCustomPaint(CanvasPainter& painter, GestureClock& clock, QWidget* parent)
    : QWidget(parent), painter_(painter), clock_(clock), iLastRepaint_(clock.now()) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    updateFps();
    fpsObserver_ = observe(topics::kSetFps, [this] { updateFps(); });
}

MyCustomPaint::~MyCustomPaint() = default;

void MyCustomPaint::updateFps() {
    const std::int64_t fps = SettingData::GetInstance().fps.get();
    // The floor keeps the interval positive: a setting of 3 would otherwise give 0.
    iRepaintInterval_ = std::max<std::int64_t>(1, 60 - 20 * fps);
}

void MyCustomPaint::repaint(bool bForce) {
    const GestureClock::Time now = clock_.now();
    const auto interval = std::chrono::milliseconds(iRepaintInterval_);
    if (bForce || now - iLastRepaint_ > interval) {
        trailing_.reset();
        mark(now);
        return;
    }
    // Dropped by the cap: one repaint at the end of the interval takes in every request since.
    if (trailing_) return;
    const auto due = iLastRepaint_ + interval;
    // With interval 40 and the last mark at 100, a request at 110 waits 30 ms. Rounding up avoids
    // firing before the interval ends.
    trailing_ = clock_.start(std::chrono::ceil<std::chrono::milliseconds>(due - now), [this] {
        trailing_.reset();
        mark(clock_.now());
    });
}

void MyCustomPaint::mark(GestureClock::Time now) {
    iLastRepaint_ = now;
    ++markCount_;
    update();
    // Followers destroyed meanwhile read as null and are skipped.
    for (const QPointer<QWidget>& follower : followers_)
        if (follower) follower->update();
}

QPointF MyCustomPaint::canvasPosOfWindowPos(QPointF windowPos) const {
    return windowPos - QPointF(mapTo(window(), QPoint(0, 0)));
}

void MyCustomPaint::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter_.paint(painter, size());
}

}  // namespace quillon
