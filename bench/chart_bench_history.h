#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "app/DataBase/kline/kline.h"

namespace quillon::bench {

// One-minute bars in a slow saw with small bodies: the chart benchmarks' history.
inline std::vector<KLine> history(int count) {
    std::vector<KLine> bars;
    bars.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        KLine bar;
        bar.iTime = 1'600'000'000 + std::int64_t{i} * 60;
        bar.fOpen = 100 + (i % 97) * 0.1;
        bar.fClose = bar.fOpen + ((i % 3) - 1) * 0.3;
        bar.fHight = std::max(bar.fOpen, bar.fClose) + 0.2;
        bar.fLow = std::min(bar.fOpen, bar.fClose) - 0.2;
        bar.volume = 10;
        bars.push_back(bar);
    }
    return bars;
}

}  // namespace quillon::bench
