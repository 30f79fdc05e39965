/*
 * Keeps the latest pointer positions in a ring buffer and fits a straight line through the recent
 * ones to get a speed for each axis. addPosition only stores; estimate walks back from the newest
 * sample, so positions have to be added in time order.
 */
#include "app/UI/ChartWindow/velocity_tracker.h"

#include <vector>

namespace quillon {

void VelocityTracker::addPosition(GestureClock::Time time, QPointF position) {
    samples_[next_] = {time, position};
    next_ = (next_ + 1) % kHistory;
    if (count_ < kHistory) ++count_;
}

std::optional<VelocityTracker::Estimate> VelocityTracker::estimate(GestureClock::Time now) const {
    if (count_ == 0) return std::nullopt;
    // `back` counts from the newest sample: with next_ at 0, at(0) reads slot (0 + 20 - 1) % 20 =
    // 19. Adding kHistory first keeps the unsigned index from wrapping below zero.
    const auto at = [&](std::size_t back) -> const Sample& {
        return samples_[(next_ + kHistory - 1 - back) % kHistory];
    };
    const Sample& newest = at(0);
    if (now - newest.time > kStopped) return std::nullopt;

    std::size_t used = 1;
    while (used < count_) {
        const Sample& s = at(used);
        if (newest.time - s.time > kHorizon || at(used - 1).time - s.time > kStopped) break;
        ++used;
    }
    if (used < 2) return std::nullopt;

    // Times in seconds before the newest sample keep the sums small.
    double st = 0, sx = 0, sy = 0, stt = 0, stx = 0, sty = 0;
    for (std::size_t i = 0; i < used; ++i) {
        const Sample& s = at(i);
        const double t = std::chrono::duration<double>(s.time - newest.time).count();
        st += t;
        sx += s.position.x();
        sy += s.position.y();
        stt += t * t;
        stx += t * s.position.x();
        sty += t * s.position.y();
    }
    const double n = static_cast<double>(used);
    // Zero when the samples share a single time, where a slope has no value.
    const double denominator = n * stt - st * st;
    if (denominator <= 0) return std::nullopt;
    return Estimate{{(n * stx - st * sx) / denominator, (n * sty - st * sy) / denominator},
                    newest.position - at(used - 1).position};
}

}  // namespace quillon
