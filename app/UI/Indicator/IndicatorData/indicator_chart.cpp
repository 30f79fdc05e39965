#include "app/UI/Indicator/IndicatorData/indicator_chart.h"

#include <initializer_list>

#include "app/DataBase/kline/kline.h"

namespace quillon {

BarColumns BarColumnStore::sync(std::span<const KLineNode> bars) {
    const std::size_t kept = close_.size();
    const bool extends = valid_ && kept > 0 && bars.size() >= kept &&
                         bars.front().iTime == firstTime_ && bars[kept - 1].iTime == lastTime_;
    copy(bars, extends ? std::min(kept - 1, dirtyFrom_) : 0);
    valid_ = true;
    dirtyFrom_ = std::numeric_limits<std::size_t>::max();
    return {open_, high_, low_, close_, volume_};
}

void BarColumnStore::copy(std::span<const KLineNode> bars, std::size_t from) {
    const std::size_t n = bars.size();
    for (auto* column : {&open_, &high_, &low_, &close_, &volume_})
        column->resize(n);
    for (std::size_t i = from; i < n; ++i) {
        const KLineNode& bar = bars[i];
        open_[i] = bar.fOpen;
        high_[i] = bar.fHight;
        low_[i] = bar.fLow;
        close_[i] = bar.fClose;
        volume_[i] = static_cast<double>(bar.iVolume);
    }
    firstTime_ = n > 0 ? bars.front().iTime : 0;
    lastTime_ = n > 0 ? bars.back().iTime : 0;
}

}  // namespace quillon
