/*
 * Copies bar prices into one array per field and hands out spans over them. Both sync overloads
 * choose the fields, and bringInStep works out the stale range and leaves the copying to copy. Bar
 * count, first and last time and the dirty mark carry over from one sync to the next. The spans
 * point into the store's own vectors, so a later sync that resizes a vector can leave an earlier
 * span dangling.
 */
#include "app/UI/Indicator/IndicatorData/indicator_chart.h"

#include "app/DataBase/kline/kline.h"

namespace quillon {

BarColumns BarColumnStore::sync(std::span<const KLineNode> bars) {
    FieldSet all;
    all.fill(true);
    bringInStep(bars, all);
    return {column(BarField::open), column(BarField::high), column(BarField::low),
            column(BarField::close), column(BarField::volume)};
}

std::span<const double> BarColumnStore::sync(std::span<const KLineNode> bars, BarField field) {
    FieldSet wanted{};
    wanted[static_cast<std::size_t>(field)] = true;
    bringInStep(bars, wanted);
    return column(field);
}

void BarColumnStore::bringInStep(std::span<const KLineNode> bars, const FieldSet& wanted) {
    const std::size_t kept = size_;
    const bool extends = valid_ && kept > 0 && bars.size() >= kept &&
                         bars.front().iTime == firstTime_ && bars[kept - 1].iTime == lastTime_;
    // The formerly newest bar is copied again because it may have changed in place. With 100 bars
    // kept and 101 given, copying starts at 99; a dirty mark of 40 moves it to 40.
    const std::size_t from = extends ? std::min(kept - 1, dirtyFrom_) : 0;
    // A field asked for the first time is copied whole, the held ones from `from` on.
    FieldSet fresh{}, all{};
    for (std::size_t field = 0; field < kFields; ++field) {
        fresh[field] = wanted[field] && !held_[field];
        // Held fields are refreshed even when not asked for, since one size and one dirty mark
        // serve all of them.
        all[field] = held_[field] || wanted[field];
        if (all[field]) columns_[field].resize(bars.size());
    }
    copy(bars, fresh, 0, from);
    copy(bars, all, from, bars.size());
    held_ = all;
    size_ = bars.size();
    firstTime_ = bars.empty() ? 0 : bars.front().iTime;
    lastTime_ = bars.empty() ? 0 : bars.back().iTime;
    valid_ = true;
    // The maximum means no dirty bar, so the next min falls back to the formerly newest bar.
    dirtyFrom_ = std::numeric_limits<std::size_t>::max();
}

void BarColumnStore::copy(std::span<const KLineNode> bars, const FieldSet& fields, std::size_t from,
                          std::size_t to) {
    const auto at = [&](BarField field) {
        const auto i = static_cast<std::size_t>(field);
        return fields[i] ? columns_[i].data() : nullptr;
    };
    double* open = at(BarField::open);
    double* high = at(BarField::high);
    double* low = at(BarField::low);
    double* close = at(BarField::close);
    double* volume = at(BarField::volume);
    // One pass over the bars for every field.
    for (std::size_t i = from; i < to; ++i) {
        const KLineNode& bar = bars[i];
        if (open) open[i] = bar.fOpen;
        if (high) high[i] = bar.fHight;
        if (low) low[i] = bar.fLow;
        if (close) close[i] = bar.fClose;
        if (volume) volume[i] = static_cast<double>(bar.iVolume);
    }
}

}  // namespace quillon
