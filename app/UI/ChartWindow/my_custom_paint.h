#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/gesture_clock.h"
#include "engine/async/stream.h"

class QPainter;

namespace quillon {

// What the painter control paints on every frame.
class CanvasPainter {
  public:
    virtual ~CanvasPainter() = default;
    virtual void paint(QPainter& painter, QSizeF size) = 0;
};

// The chart canvas's painter control. The chart model asks it for repaints directly, without
// rebuilding any view; it lets one through per interval of the setting "fps" (60, 40 or 20 ms)
// and, when it drops one, paints once more at the end of that interval, so the last frame of a
// burst always shows.
class MyCustomPaint : public QWidget, public ChartRepaintTarget {
  public:
    MyCustomPaint(CanvasPainter& painter, GestureClock& clock, QWidget* parent = nullptr);
    ~MyCustomPaint() override;

    void repaint(bool bForce = false) override;
    QPointF canvasPosOfWindowPos(QPointF windowPos) const override;
    // Rereads "fps": 60 − 20 × fps milliseconds.
    void updateFps();
    // Widgets drawn from the same chart (its panes and time axis) repaint with every frame.
    void addFollower(QWidget* widget) { followers_.emplace_back(widget); }
    void clearFollowers() { followers_.clear(); }

    std::int64_t iRepaintInterval() const { return iRepaintInterval_; }
    // Repaints marked so far, for the tests of the cap.
    std::uint64_t markCount() const { return markCount_; }
    bool hasTrailingRepaint() const { return trailing_ != nullptr; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void mark(GestureClock::Time now);

    CanvasPainter& painter_;
    GestureClock& clock_;
    std::int64_t iRepaintInterval_ = 40;
    GestureClock::Time iLastRepaint_;
    std::unique_ptr<GestureClock::Timer> trailing_;
    std::uint64_t markCount_ = 0;
    std::vector<QPointer<QWidget>> followers_;
    engine::Subscription fpsObserver_;
};

}  // namespace quillon
