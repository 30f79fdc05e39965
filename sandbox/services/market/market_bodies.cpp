#include "sandbox/services/market/market_bodies.h"

#include <algorithm>

#include "sandbox/services/body.h"
#include "sandbox/services/market/history_files.h"

namespace quillon::sandbox::market {
namespace {

// The bar with the time it travels with, as the history files carry it too.
void writeBar(BodyWriter& w, std::string_view codeMarket, int period, SimBar bar) {
    bar.time = MarketSimulator::wireBarTime(codeMarket, bar.time, period);
    writeKLine(w, bar);
}

// The day's limits, a tenth of the limit base either side of the previous close (an option
// moves as far as its underlying may), on the tick grid inside them and at least one tick.
std::int64_t limitBase(const SimQuote& q) {
    return q.limitBase > 0 ? q.limitBase : q.prevClose;
}
std::int64_t limitUp(const SimQuote& q) {
    const std::int64_t up = (q.prevClose * 10 + limitBase(q)) / 10;
    return q.tick > 0 ? up - up % q.tick : up;
}
std::int64_t limitDown(const SimQuote& q) {
    const std::int64_t down = std::max((q.prevClose * 10 - limitBase(q)) / 10, q.tick);
    return q.tick > 0 && down % q.tick != 0 ? down - down % q.tick + q.tick : down;
}

// The added information of a kind, sized as the terminal reads it; depth levels step one tick
// away from the quote's bid and ask, each with a made-up volume. A bid level below one tick is
// none: no price, no volume.
void writeAddedInfo(BodyWriter& w, const SimQuote& q) {
    const auto bidAt = [&](int level) {
        const std::int64_t price = q.bid - (level - 1) * q.tick;
        return price >= q.tick ? price : 0;
    };
    const auto askAt = [&](int level) { return q.ask + (level - 1) * q.tick; };
    const auto volumeAt = [](int level) { return 10 * level + 5; };
    const auto bidVolumeAt = [&](int level) { return bidAt(level) > 0 ? volumeAt(level) : 0; };
    switch (q.addedInfoKind) {
        case 1:  // five levels: bid prices, bid volumes, ask prices, ask volumes
            for (int i = 1; i <= 5; ++i)
                w.u64(bidAt(i));
            for (int i = 1; i <= 5; ++i)
                w.u64(bidVolumeAt(i));
            for (int i = 1; i <= 5; ++i)
                w.u64(askAt(i));
            for (int i = 1; i <= 5; ++i)
                w.u64(volumeAt(i));
            break;
        case 2:  // previous settlement, a spare value, ten levels, five values, two spares, two
            w.u64(q.prevClose).u64(0);
            for (int i = 1; i <= 10; ++i)
                w.u64(bidAt(i));
            for (int i = 1; i <= 10; ++i)
                w.u64(bidVolumeAt(i));
            for (int i = 1; i <= 10; ++i)
                w.u64(askAt(i));
            for (int i = 1; i <= 10; ++i)
                w.u64(volumeAt(i));
            w.u64(q.volume * 1'000'000'000ull)
                .u64(limitUp(q))
                .u64(limitDown(q))
                .u64(1000)
                .u64(0)
                .u64(0)
                .u64(q.volume * 100)
                .u64((q.high + q.low) / 2);
            break;
        case 3:  // nine values, five levels asks first, turnover, three trade values, settle,
                 // deposit
            w.i64(q.prevClose)
                .i64(limitUp(q))
                .i64(limitDown(q))
                .i64((q.high + q.low) / 2)
                .i64(200000)
                .i64(150)
                .i64(q.volume / 2)
                .i64(q.volume - q.volume / 2)
                .i64(120);
            for (int i = 1; i <= 5; ++i)
                w.u64(askAt(i));
            for (int i = 1; i <= 5; ++i)
                w.u64(volumeAt(i));
            for (int i = 1; i <= 5; ++i)
                w.u64(bidAt(i));
            for (int i = 1; i <= 5; ++i)
                w.u64(bidVolumeAt(i));
            w.i64(q.volume * q.last / 1000)
                .i64(3)
                .i64(1)
                .i64(10)
                .i64(0)
                .i64(q.volume * q.last / 10000);
            break;
        case 4:
            w.i64(q.prevClose)
                .i64(limitUp(q))
                .i64(limitDown(q))
                .i64((q.high + q.low) / 2)
                .i64(80000)
                .i64(q.volume);
            break;
        default:
            break;
    }
}

}  // namespace

std::vector<std::uint8_t> advQuoteBody(const SimQuote& q, std::int64_t time) {
    BodyWriter w(kAdvQuote);
    w.str(q.codeMarket);
    w.i64(q.last)
        .i64(q.bid)
        .i64(q.ask)
        .i64(q.volume)
        .i64(q.high)
        .i64(q.open)
        .i64(q.low)
        .i64(q.prevClose)
        .u64(0);
    w.u32(static_cast<std::uint64_t>(time)).u8(static_cast<std::uint64_t>(q.addedInfoKind));
    writeAddedInfo(w, q);
    return w.take();
}

std::vector<std::uint8_t> shortQuoteBody(const SimQuote& q) {
    BodyWriter w(kShortQuote);
    w.str(q.codeMarket).u32(0).i64(q.last).i64(q.prevClose);
    return w.take();
}

std::vector<std::uint8_t> tradeStateBody(const SimQuote& q) {
    BodyWriter w(kTradeState);
    w.str(q.codeMarket)
        .u8(static_cast<std::uint64_t>(q.tradeState))
        .u32(static_cast<std::uint64_t>(q.nextOpenTime));
    return w.take();
}

std::vector<std::uint8_t> tradeStateListBody(std::uint16_t opcode, std::int64_t serverTime,
                                             const std::vector<SimQuote>& quotes) {
    BodyWriter w(opcode);
    w.u16(quotes.size()).u32(static_cast<std::uint64_t>(serverTime));
    for (const SimQuote& q : quotes)
        w.str(q.codeMarket)
            .u8(static_cast<std::uint64_t>(q.tradeState))
            .u32(static_cast<std::uint64_t>(q.nextOpenTime));
    return w.take();
}

std::vector<std::uint8_t> firstBarsBody(const std::string& codeMarket, int period,
                                        const std::vector<SimBar>& bars) {
    BodyWriter w(kFirstBars);
    w.str(codeMarket).u8(static_cast<std::uint64_t>(period)).u32(bars.size());
    for (const SimBar& bar : bars)
        writeBar(w, codeMarket, period, bar);
    return w.take();
}

std::vector<std::uint8_t> realTimeBarBody(const std::string& codeMarket, int period,
                                          const SimBar& bar) {
    BodyWriter w(kRealTimeBar);
    w.str(codeMarket).u32(static_cast<std::uint64_t>(period));
    writeBar(w, codeMarket, period, bar);
    return w.take();
}

std::vector<std::uint8_t> historyFileBody(const std::string& codeMarket, int chartIndex,
                                          int direction, int period, std::uint64_t time,
                                          const std::vector<std::string>& names) {
    BodyWriter w(kHistoryFile);
    w.str(codeMarket)
        .u16(static_cast<std::uint64_t>(chartIndex))
        .u8(static_cast<std::uint64_t>(static_cast<std::uint8_t>(direction)))
        .u8(static_cast<std::uint64_t>(period))
        .u64(time)
        .u8(names.size());
    for (const auto& name : names)
        w.str(name);
    return w.take();
}

}  // namespace quillon::sandbox::market
