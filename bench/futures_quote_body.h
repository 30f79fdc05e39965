#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "sandbox/services/body.h"

namespace quillon::bench {

// A full futures quote with its domestic-futures record (the largest kind the gateway pushes)
// onto `w`: instrument `i` of round `round`, the price moving so that every quote makes a tick.
inline void writeFuturesQuote(sandbox::BodyWriter& w, const std::string& codeKey, int i,
                              int round) {
    constexpr std::int64_t M = 1'000'000;
    const std::int64_t last = (3600 + round % 50) * M + i;
    w.str(codeKey)
        .i64(last)
        .i64(last - M)
        .i64(last + M)
        .i64(123456 + round)
        .i64(last + 5 * M)
        .i64(3590 * M)
        .i64(last - 5 * M)
        .i64(3595 * M)
        .u64(0);
    w.u32(1718064000 + static_cast<std::uint64_t>(round)).u8(3);
    w.i64(3598 * M);
    for (int k = 0; k < 8; ++k)
        w.i64(k + 1);
    for (int k = 0; k < 20; ++k)
        w.u64(static_cast<std::uint64_t>(last + k));
    w.i64(5 * M).i64(3).i64(round % 3 - 1).i64(10).i64(0).i64(9 * M);
}

// The current window's catalogue, loaded with `count` futures "c<i>.SHF" and nothing else.
inline void loadFuturesCatalogue(int count) {
    StockData& data = StockData::GetInstance();
    for (int i = 0; i < count; ++i) {
        auto stock = std::make_unique<StockInfo>();
        stock->init(false, true, 1, i, "螺纹钢", "c" + std::to_string(i), "", "SHF", "FUTURES");
        data.addStock(std::move(stock));
    }
    data.setLoaded(true);
}

}  // namespace quillon::bench
