#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "app/DataBase/kline/kline.h"

namespace quillon {

// The base bars a derived period is built from, one per time, ascending. A sorted array rather
// than a tree: a chart of 100,000 base bars holds half the memory, and history arrives in
// batches that merge in one pass.
class BaseBars {
  public:
    using const_iterator = std::vector<KLine>::const_iterator;

    bool empty() const { return bars_.empty(); }
    std::size_t size() const { return bars_.size(); }
    void clear() {
        bars_.clear();
        bars_.shrink_to_fit();
    }
    const_iterator begin() const { return bars_.begin(); }
    const_iterator end() const { return bars_.end(); }
    const_iterator lowerBound(std::int64_t time) const {
        return std::lower_bound(bars_.begin(), bars_.end(), time, before);
    }
    const_iterator upperBound(std::int64_t time) const {
        return std::upper_bound(bars_.begin(), bars_.end(), time,
                                [](std::int64_t t, const KLine& bar) { return t < bar.iTime; });
    }

    // A bar of a time already held replaces it.
    void insertOrAssign(const KLine& bar) {
        // Live bars come one at a time after a large history: grow by a sixty-fourth, not
        // double, which holds a day of bars of most periods and half a megabyte less slack on
        // a chart of 100,000 bars than an eighth did.
        if (bars_.size() == bars_.capacity()) bars_.reserve(bars_.size() + bars_.size() / 64 + 256);
        if (bars_.empty() || bars_.back().iTime < bar.iTime) {
            bars_.push_back(bar);
            return;
        }
        const auto at = std::lower_bound(bars_.begin(), bars_.end(), bar.iTime, before);
        if (at != bars_.end() && at->iTime == bar.iTime)
            *at = bar;
        else
            bars_.insert(at, bar);
    }

    // A batch in any order; within it, the last bar of a time wins, as one by one would.
    void insertOrAssign(std::span<const KLine> batch) {
        if (batch.empty()) return;
        std::vector<KLine> incoming(batch.begin(), batch.end());
        std::stable_sort(incoming.begin(), incoming.end(),
                         [](const KLine& a, const KLine& b) { return a.iTime < b.iTime; });
        // Keep the last of each run of equal times.
        std::vector<KLine> unique;
        unique.reserve(incoming.size());
        for (const KLine& bar : incoming) {
            if (!unique.empty() && unique.back().iTime == bar.iTime)
                unique.back() = bar;
            else
                unique.push_back(bar);
        }
        if (bars_.empty() || bars_.back().iTime < unique.front().iTime) {
            bars_.reserve(bars_.size() + unique.size());
            bars_.insert(bars_.end(), unique.begin(), unique.end());
            return;
        }
        std::vector<KLine> merged;
        merged.reserve(bars_.size() + unique.size());
        auto held = bars_.begin();
        for (const KLine& bar : unique) {
            while (held != bars_.end() && held->iTime < bar.iTime)
                merged.push_back(*held++);
            if (held != bars_.end() && held->iTime == bar.iTime) ++held;
            merged.push_back(bar);
        }
        merged.insert(merged.end(), held, bars_.end());
        bars_ = std::move(merged);
    }

  private:
    static bool before(const KLine& bar, std::int64_t t) { return bar.iTime < t; }

    std::vector<KLine> bars_;
};

}  // namespace quillon
