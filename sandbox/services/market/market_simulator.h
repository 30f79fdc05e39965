#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sandbox/services/market/option_pricing.h"

namespace quillon::sandbox {

// Prices here are integers in millionths: the wire's price times 1,000,000.
inline constexpr std::int64_t kPriceUnit = 1'000'000;

// One simulated instrument as the market starts it.
struct SimInstrument {
    std::string codeMarket;          // "code.market"
    std::int64_t tick = kPriceUnit;  // the smallest price step, in millionths
    std::int64_t startPrice = 100 * kPriceUnit;
    // The added information its full quotes carry: 0 none, 1 stock exchange, 2 bank precious
    // metal, 3 domestic futures, 4 foreign futures.
    int addedInfoKind = 0;
    // An option whose underlying the market trades is priced from it instead of walking.
    std::optional<OptionTerms> option;
};

// The instruments the sandbox trades unless told otherwise: a few well-known ones first, then
// every instrument of the sandbox catalogue.
std::vector<SimInstrument> defaultInstruments();

// One bar: open time (Unix seconds), prices in millionths, volume.
struct SimBar {
    std::int64_t time = 0;
    std::int64_t high = 0;
    std::int64_t open = 0;
    std::int64_t low = 0;
    std::int64_t close = 0;
    std::int64_t volume = 0;

    bool operator==(const SimBar&) const = default;
};

// The state of one instrument after the last step.
struct SimQuote {
    std::string codeMarket;
    std::int64_t last = 0;
    std::int64_t bid = 0;
    std::int64_t ask = 0;
    std::int64_t volume = 0;
    std::int64_t high = 0;
    std::int64_t open = 0;
    std::int64_t low = 0;
    std::int64_t prevClose = 0;
    // The price a tenth of which is the day's limit move either way: for an option its
    // underlying's previous close; 0 for this quote's own.
    std::int64_t limitBase = 0;
    std::int64_t tick = 0;
    int addedInfoKind = 0;
    // 0 open, 1 closed.
    int tradeState = 0;
    std::int64_t nextOpenTime = 0;

    bool operator==(const SimQuote&) const = default;
};

// Whether an instrument trades at a moment (Unix seconds).
using TradingHours = std::function<bool(std::int64_t time)>;

// How the simulated market runs.
struct MarketSettings {
    std::uint64_t seed = 20240611;
    std::int64_t startTime = 1718064000;  // Unix seconds of the first quote
    std::int64_t stepSeconds = 1;
    // A clock in Unix seconds the market follows instead (the first quote stands at its time,
    // each step moves to it); none: the simulated clock above.
    std::function<std::int64_t()> clock;
    // The most ticks one step moves a price, either way.
    int maxTicksPerStep = 2;
    // How many bars of each period the history before the start holds.
    std::size_t historyBars = 2000;
    // For an instrument, whether it trades at a moment (Unix seconds), asked once per instrument;
    // none, or no answer: it trades at every moment. Out of its hours an instrument keeps its
    // quote and its bars, and its history has no bars.
    std::function<TradingHours(std::string_view codeMarket)> tradingHours;
};

// A deterministic market: every instrument walks from its start price in steps of whole ticks,
// drawn from its own generator seeded by the market's seed and the instrument's code key, so
// the same seed always gives the same prices. An option on a traded underlying is priced from
// it at every step and over its whole history, with a spread of one or two ticks drawn alike. The
// clock is simulated (each step moves it on by the step length) or the one the settings give.
class MarketSimulator {
  public:
    using Settings = MarketSettings;

    explicit MarketSimulator(std::vector<SimInstrument> instruments = defaultInstruments(),
                             Settings settings = {});

    // Moves the clock one step and every price by its random walk.
    void step();

    std::int64_t now() const { return now_; }
    bool has(const std::string& codeMarket) const;
    // None for an instrument the market does not trade.
    std::optional<SimQuote> quote(const std::string& codeMarket) const;
    std::vector<std::string> codes() const;
    void setTradeState(const std::string& codeMarket, int state, std::int64_t nextOpenTime);

    // The bar of the period (a base period index: 1 minute to 1 year) that holds the current
    // time, built from the steps seen since it opened (and, for periods up to a day, from the
    // minute history its time holds); none for a bar shorter than a day that an instrument out
    // of its sessions has not traded in.
    std::optional<SimBar> currentBar(const std::string& codeMarket, int period) const;
    // Every finished bar of the period, oldest first: up to the settings' historyBars
    // (kHistoryBars unless set) drawn deterministically from the seed, the instrument and the
    // period before the market's start (none before kHistoryFloor), then the bars that closed
    // since. The last one's close is the current bar's open. Bars of up to a day that the minute
    // history covers are made of its minute bars, so every period tells the same prices.
    static constexpr std::size_t kHistoryBars = 2000;
    static constexpr std::int64_t kHistoryFloor = 946656000;  // 2000-01-01 in Beijing
    std::vector<SimBar> closedBars(const std::string& codeMarket, int period) const;
    // Up to `count` bars of the period ending with the current one, oldest first: the newest
    // finished bars, then the current bar.
    std::vector<SimBar> firstBars(const std::string& codeMarket, int period,
                                  std::size_t count) const;

    // The length in seconds of a base period index, 0 for the tick and the periods the server
    // does not send.
    static std::int64_t periodSeconds(int period);
    // The open time of the bar of that period holding the moment (days start at midnight in
    // China Standard Time).
    static std::int64_t barOpenTime(std::int64_t time, int period);
    // Whether the instrument's bars carry the end of their period as their time (domestic
    // futures, Shanghai and Shenzhen stocks) instead of its start.
    static bool stampsBarEnd(std::string_view codeMarket);
    // The time a bar opened at `openTime` travels with.
    static std::int64_t wireBarTime(std::string_view codeMarket, std::int64_t openTime, int period);
    // The price rounded to the nearest whole tick (half away from zero), at least one tick.
    static std::int64_t onTick(std::int64_t price, std::int64_t tick);

  private:
    struct Instrument {
        SimQuote quote;
        std::mt19937_64 random;
        std::map<int, SimBar> bars;                 // the current bar per period
        std::map<int, std::vector<SimBar>> closed;  // the bars finished since the start
        std::int64_t startPrice = 0;
        TradingHours hours;
        // Set only when the market trades the underlying.
        std::optional<OptionTerms> option;
    };

    void addInstrument(SimInstrument setup);
    // One step of the instrument: its walk, or its price from the underlying.
    void advance(Instrument& instrument, std::int64_t span);
    // The option's last price and spread from where its underlying stands now.
    void priceOption(Instrument& instrument);
    std::vector<SimBar> optionHistory(const std::string& codeMarket, const Instrument& instrument,
                                      int period) const;

    std::vector<SimBar> historyBars(const std::string& codeMarket, const Instrument& instrument,
                                    int period) const;
    std::vector<SimBar> minuteHistory(const std::string& codeMarket,
                                      const Instrument& instrument) const;
    static bool trades(const Instrument& instrument, std::int64_t time);
    static bool untraded(const Instrument& instrument, int period, const SimBar& bar);
    // Whether any minute from `from` for `length` seconds trades.
    static bool tradesWithin(const Instrument& instrument, std::int64_t from, std::int64_t length);

    void openDay(Instrument& instrument, const std::vector<SimBar>& minutes) const;
    void rollBars(Instrument& instrument);

    Settings settings_;
    std::int64_t start_;
    std::int64_t now_;
    std::map<std::string, Instrument> instruments_;
};

}  // namespace quillon::sandbox
