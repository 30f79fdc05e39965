#include "sandbox/services/market/market_simulator.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "sandbox/services/catalogue/catalogue_generator.h"

namespace quillon::sandbox {
namespace {

constexpr std::int64_t kChinaOffset = 8 * 3600;
// The largest move of a history bar, as a share of its price: for one minute, and for any bar.
constexpr double kMinuteBarMove = 0.0005;
constexpr double kLongestBarMove = 0.08;
// The base periods the server sends bars of, by index (1 minute to 1 year).
// The period of day bars in kPeriodMinutes.
constexpr int kDayPeriod = 5;
// The hour in China after which the first trade opens an instrument's next trading day.
constexpr std::int64_t kTradingDayStart = 20 * 3600;
constexpr std::int64_t kPeriodMinutes[] = {0, 1, 5, 30, 60, 1440, 10080, 43200, 172800, 525600};

// A fixed, library-independent mix of the seed and the code key.
std::uint64_t seedFor(std::uint64_t seed, const std::string& key) {
    std::uint64_t h = 1469598103934665603ull ^ seed;
    for (const unsigned char c : key) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// A value from 0 to bound - 1 from the raw output, which is the same with every library.
std::int64_t draw(std::mt19937_64& random, std::int64_t bound) {
    return static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(bound));
}

// Takes into the bar the minute bars at or after its open time, when the minutes reach back to it.
void foldMinutes(SimBar& bar, const std::vector<SimBar>& minutes) {
    if (minutes.empty() || minutes.front().time > bar.time) return;
    bool first = true;
    for (const SimBar& minute : minutes) {
        if (minute.time < bar.time) continue;
        if (first) bar.open = minute.open;
        first = false;
        bar.high = std::max(bar.high, minute.high);
        bar.low = std::min(bar.low, minute.low);
        bar.volume += minute.volume;
    }
}

// The bars of the period that the minutes make, for each period bar the minutes hold from its
// open time and that opens before `before`.
std::vector<SimBar> barsOfMinutes(const std::vector<SimBar>& minutes, int period,
                                  std::int64_t before) {
    std::vector<SimBar> out;
    if (minutes.empty()) return out;
    for (const SimBar& minute : minutes) {
        const std::int64_t open = MarketSimulator::barOpenTime(minute.time, period);
        if (open < minutes.front().time || open >= before) continue;
        if (out.empty() || out.back().time != open) {
            out.push_back(minute);
            out.back().time = open;
            continue;
        }
        SimBar& bar = out.back();
        bar.high = std::max(bar.high, minute.high);
        bar.low = std::min(bar.low, minute.low);
        bar.close = minute.close;
        bar.volume += minute.volume;
    }
    return out;
}

}  // namespace

std::vector<SimInstrument> defaultInstruments() {
    std::vector<SimInstrument> out = {
        {"rb2410.SHF", 1 * kPriceUnit, 3650 * kPriceUnit, 3},
        {"au2408.SHF", 20'000, 560 * kPriceUnit, 3},
        {"i2409.DCE", 500'000, 820 * kPriceUnit, 3},
        {"CL.NYM", 10'000, 78 * kPriceUnit, 4},
        {"GC.CMX", 100'000, 2330 * kPriceUnit, 4},
        {"AUTD.ICBCM", 10'000, 556 * kPriceUnit, 2},
        {"600519.SH", 10'000, 1650 * kPriceUnit, 1},
        {"000001.SZ", 10'000, 10 * kPriceUnit, 1},
        {"EURUSD.FX", 10, 1'085'000, 0},
    };
    // Then every other instrument of the sandbox's symbol file, so that whatever the terminal
    // lists has quotes; same-key twins share one.
    std::set<std::string> listed;
    for (const auto& one : out)
        listed.insert(one.codeMarket);
    const Catalogue catalogue;
    const std::map<std::string, OptionTerms> options = catalogueOptionTerms(catalogue);
    for (const CatalogueInstrument& one : catalogue.instruments()) {
        if (!listed.insert(one.codeMarket()).second) continue;
        out.push_back({one.codeMarket(), one.tick, one.startPrice, one.addedInfoKind});
        if (const auto terms = options.find(one.codeMarket()); terms != options.end())
            out.back().option = terms->second;
    }
    return out;
}

MarketSimulator::MarketSimulator(std::vector<SimInstrument> instruments, Settings settings)
    : settings_(std::move(settings)),
      start_(settings_.clock ? settings_.clock() : settings_.startTime),
      now_(start_) {
    // The options last: each starts from where its underlying stands.
    std::set<std::string> codes;
    for (const SimInstrument& setup : instruments)
        codes.insert(setup.codeMarket);
    std::vector<SimInstrument> options;
    for (SimInstrument& setup : instruments) {
        if (setup.option && !codes.contains(setup.option->underlying)) setup.option.reset();
        if (setup.option)
            options.push_back(std::move(setup));
        else
            addInstrument(std::move(setup));
    }
    for (SimInstrument& setup : options)
        addInstrument(std::move(setup));
}

void MarketSimulator::addInstrument(SimInstrument setup) {
    Instrument instrument;
    instrument.random.seed(seedFor(settings_.seed, setup.codeMarket));
    instrument.option = std::move(setup.option);
    SimQuote& q = instrument.quote;
    q.codeMarket = setup.codeMarket;
    q.tick = setup.tick > 0 ? setup.tick : 1;
    q.addedInfoKind = setup.addedInfoKind;
    if (instrument.option) {
        priceOption(instrument);
        const SimQuote& underlying = instruments_.at(instrument.option->underlying).quote;
        q.prevClose = optionPremium(*instrument.option, underlying.prevClose, start_, q.tick);
        q.limitBase = underlying.prevClose;
    } else {
        q.last = onTick(setup.startPrice, q.tick);
        // Yesterday's close a few ticks away, so the first change is not zero.
        q.prevClose = onTick(q.last - (draw(instrument.random, 41) - 20) * q.tick, q.tick);
        q.bid = std::max(q.tick, q.last - q.tick);
        q.ask = q.last + q.tick;
    }
    q.open = q.high = q.low = q.last;
    instrument.startPrice = q.last;
    if (settings_.tradingHours) instrument.hours = settings_.tradingHours(setup.codeMarket);
    const std::vector<SimBar> minutes = minuteHistory(setup.codeMarket, instrument);
    openDay(instrument, minutes);
    rollBars(instrument);
    for (auto& [period, bar] : instrument.bars) {
        // A bar of up to a day holds the minutes of it that passed before the start.
        if (period <= kDayPeriod) foldMinutes(bar, minutes);
        if (period < kDayPeriod) continue;
        // The day's bar and the longer ones hold the whole day so far.
        bar.high = std::max(bar.high, q.high);
        bar.low = std::min(bar.low, q.low);
        if (period == kDayPeriod) bar.open = q.open;
    }
    instruments_.emplace(setup.codeMarket, std::move(instrument));
}

void MarketSimulator::priceOption(Instrument& instrument) {
    SimQuote& q = instrument.quote;
    const std::int64_t underlying = instruments_.at(instrument.option->underlying).quote.last;
    q.last = optionPremium(*instrument.option, underlying, now_, q.tick);
    const std::int64_t spread = (1 + draw(instrument.random, 2)) * q.tick;
    q.bid = std::max(q.tick, q.last - spread);
    q.ask = q.last + spread;
}

std::int64_t MarketSimulator::onTick(std::int64_t price, std::int64_t tick) {
    if (tick <= 0) return price;
    const std::int64_t half = tick / 2;
    const std::int64_t ticks = price >= 0 ? (price + half) / tick : (price - half) / tick;
    return std::max<std::int64_t>(ticks, 1) * tick;
}

std::int64_t MarketSimulator::periodSeconds(int period) {
    if (period < 1 || period >= static_cast<int>(std::size(kPeriodMinutes))) return 0;
    return kPeriodMinutes[period] * 60;
}

std::int64_t MarketSimulator::barOpenTime(std::int64_t time, int period) {
    const std::int64_t length = periodSeconds(period);
    if (length == 0) return time;
    const std::int64_t local = time + kChinaOffset;
    return local - ((local % length) + length) % length - kChinaOffset;
}

void MarketSimulator::step() {
    // A clock that stands still or goes back never moves the market's back.
    now_ = settings_.clock ? std::max(now_, settings_.clock()) : now_ + settings_.stepSeconds;
    const std::int64_t span = 2 * settings_.maxTicksPerStep + 1;
    // The options after the rest, each from where its underlying moved to.
    for (const bool options : {false, true})
        for (auto& [key, instrument] : instruments_) {
            // Out of its sessions an instrument's quote and bars stand where they closed.
            if (instrument.option.has_value() != options || !trades(instrument, now_)) continue;
            advance(instrument, span);
        }
}

void MarketSimulator::advance(Instrument& instrument, std::int64_t span) {
    SimQuote& q = instrument.quote;
    if (instrument.option) {
        priceOption(instrument);
    } else {
        const std::int64_t ticks = draw(instrument.random, span) - settings_.maxTicksPerStep;
        q.last = onTick(q.last + ticks * q.tick, q.tick);
        q.bid = std::max(q.tick, q.last - q.tick);
        q.ask = q.last + q.tick;
    }
    q.high = std::max(q.high, q.last);
    q.low = std::min(q.low, q.last);
    const std::int64_t traded = 1 + draw(instrument.random, 50);
    q.volume += traded;
    rollBars(instrument);
    for (auto& [period, bar] : instrument.bars) {
        bar.high = std::max(bar.high, q.last);
        bar.low = std::min(bar.low, q.last);
        bar.close = q.last;
        bar.volume += traded;
    }
}

bool MarketSimulator::trades(const Instrument& instrument, std::int64_t time) {
    return !instrument.hours || instrument.hours(time);
}

bool MarketSimulator::untraded(const Instrument& instrument, int period, const SimBar& bar) {
    // A bar shorter than a day that an instrument out of its sessions stands in, not traded in.
    return instrument.hours && period < kDayPeriod && bar.volume == 0;
}

bool MarketSimulator::tradesWithin(const Instrument& instrument, std::int64_t from,
                                   std::int64_t length) {
    for (std::int64_t minute = from; minute < from + length; minute += 60)
        if (trades(instrument, minute)) return true;
    return false;
}

void MarketSimulator::openDay(Instrument& instrument, const std::vector<SimBar>& minutes) const {
    // The quote's open, high and low are those of today's minute bars (there are none out of
    // the sessions), as the chart shows them. Today is the day of the market's start, on its own
    // clock or the simulated one: from midnight in China, or, for an instrument with sessions,
    // its trading day, which begins with the first trade after 20:00 (a night session belongs
    // to the next day) and lasts until the next such trade.
    SimQuote& q = instrument.quote;
    std::int64_t dayOpen = barOpenTime(start_, kDayPeriod);
    if (instrument.hours) {
        dayOpen += kTradingDayStart;
        if (dayOpen > start_) dayOpen -= 86400;
        const bool tradedSince =
            trades(instrument, start_) ||
            std::any_of(minutes.begin(), minutes.end(),
                        [dayOpen](const SimBar& bar) { return bar.time >= dayOpen; });
        if (!tradedSince) dayOpen -= 86400;
    }
    bool first = true;
    for (const SimBar& bar : minutes) {
        if (bar.time < dayOpen) continue;
        if (first) q.open = bar.open;
        first = false;
        q.high = std::max(q.high, bar.high);
        q.low = std::min(q.low, bar.low);
    }
}

void MarketSimulator::rollBars(Instrument& instrument) {
    const SimQuote& q = instrument.quote;
    for (int period = 1; period < static_cast<int>(std::size(kPeriodMinutes)); ++period) {
        const std::int64_t open = barOpenTime(now_, period);
        auto it = instrument.bars.find(period);
        if (it != instrument.bars.end() && it->second.time == open) continue;
        if (it != instrument.bars.end() && !untraded(instrument, period, it->second))
            instrument.closed[period].push_back(it->second);
        instrument.bars[period] = SimBar{open, q.last, q.last, q.last, q.last, 0};
    }
}

bool MarketSimulator::has(const std::string& codeMarket) const {
    return instruments_.contains(codeMarket);
}

std::optional<SimQuote> MarketSimulator::quote(const std::string& codeMarket) const {
    const auto it = instruments_.find(codeMarket);
    if (it == instruments_.end()) return std::nullopt;
    return it->second.quote;
}

std::vector<std::string> MarketSimulator::codes() const {
    std::vector<std::string> out;
    for (const auto& [key, instrument] : instruments_)
        out.push_back(key);
    return out;
}

void MarketSimulator::setTradeState(const std::string& codeMarket, int state,
                                    std::int64_t nextOpenTime) {
    const auto it = instruments_.find(codeMarket);
    if (it == instruments_.end()) return;
    it->second.quote.tradeState = state;
    it->second.quote.nextOpenTime = nextOpenTime;
}

std::optional<SimBar> MarketSimulator::currentBar(const std::string& codeMarket, int period) const {
    const auto it = instruments_.find(codeMarket);
    if (it == instruments_.end()) return std::nullopt;
    const auto bar = it->second.bars.find(period);
    if (bar == it->second.bars.end() || untraded(it->second, period, bar->second))
        return std::nullopt;
    return bar->second;
}

std::vector<SimBar> MarketSimulator::minuteHistory(const std::string& codeMarket,
                                                   const Instrument& instrument) const {
    return historyBars(codeMarket, instrument, 1);
}

std::vector<SimBar> MarketSimulator::historyBars(const std::string& codeMarket,
                                                 const Instrument& instrument, int period) const {
    if (instrument.option) return optionHistory(codeMarket, instrument, period);
    const std::int64_t length = periodSeconds(period);
    const std::int64_t startOpen = barOpenTime(start_, period);
    const std::int64_t room = std::max<std::int64_t>(0, (startOpen - kHistoryFloor) / length);
    auto count = static_cast<std::size_t>(
        std::min<std::int64_t>(room, static_cast<std::int64_t>(settings_.historyBars)));
    // Up to a day, the newest bars are made of the minute bars, and older ones drawn before them.
    std::vector<SimBar> made;
    if (period > 1 && period <= kDayPeriod) {
        made = barsOfMinutes(minuteHistory(codeMarket, instrument), period, startOpen);
        if (made.size() > count)
            made.erase(made.begin(), made.end() - static_cast<std::ptrdiff_t>(count));
        count -= made.size();
    }
    const std::int64_t endOpen = made.empty() ? startOpen : made.front().time;
    const std::int64_t tick = instrument.quote.tick;
    // Drawn backwards from the start price (or the oldest bar made of minutes), from a generator
    // of its own, so asking again (or another market with the same seed) gives the same bars.
    std::mt19937_64 random(
        seedFor(settings_.seed ^ static_cast<std::uint64_t>(period), codeMarket + "#history"));
    std::vector<SimBar> bars(count);
    std::int64_t close = made.empty() ? instrument.startPrice : made.front().open;
    // A bar moves about as much as its period lets a price move: a share of the price that grows
    // with the square root of its length, at least ten ticks.
    const double share = std::min(kLongestBarMove, kMinuteBarMove * std::sqrt(length / 60.0));
    // Bars shorter than a day out of the instrument's sessions (no minute of them traded) are
    // no bars, and the price stands over them.
    const bool sessions = period < kDayPeriod && instrument.hours;
    std::vector<bool> closedHours(sessions ? count : 0);
    for (std::size_t i = count; i-- > 0;) {
        SimBar& bar = bars[i];
        const std::int64_t reach = std::max<std::int64_t>(
            10, std::llround(static_cast<double>(close) * share / static_cast<double>(tick)));
        bar.time = endOpen - static_cast<std::int64_t>(count - i) * length;
        bar.close = close;
        if (sessions && !tradesWithin(instrument, bar.time, length)) {
            closedHours[i] = true;
            continue;
        }
        bar.open = onTick(close + (draw(random, 2 * reach + 1) - reach) * tick, tick);
        bar.high = std::max(bar.open, bar.close) + draw(random, reach / 2 + 1) * tick;
        bar.low = onTick(std::min(bar.open, bar.close) - draw(random, reach / 2 + 1) * tick, tick);
        bar.volume = 100 + draw(random, 5000);
        close = bar.open;
    }
    if (sessions) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i)
            if (!closedHours[i]) bars[kept++] = bars[i];
        bars.resize(kept);
    }
    bars.insert(bars.end(), made.begin(), made.end());
    return bars;
}

std::vector<SimBar> MarketSimulator::optionHistory(const std::string& codeMarket,
                                                   const Instrument& instrument, int period) const {
    const OptionTerms& terms = *instrument.option;
    const std::int64_t tick = instrument.quote.tick;
    std::vector<SimBar> bars =
        historyBars(terms.underlying, instruments_.at(terms.underlying), period);
    const std::size_t count = bars.size();
    // Each bar priced from the underlying's at its open; a put's high is where the underlying
    // was lowest. Volumes are drawn as any instrument's history draws them.
    std::mt19937_64 random(
        seedFor(settings_.seed ^ static_cast<std::uint64_t>(period), codeMarket + "#history"));
    for (SimBar& bar : bars) {
        const auto premium = [&](std::int64_t underlying) {
            return optionPremium(terms, underlying, bar.time, tick);
        };
        const std::int64_t high = premium(terms.call ? bar.high : bar.low);
        const std::int64_t low = premium(terms.call ? bar.low : bar.high);
        bar = {
            bar.time, high, premium(bar.open), low, premium(bar.close), 100 + draw(random, 5000)};
    }
    // Up to a day, the bars the minutes cover are made of the option's own minutes, so that every
    // period tells the same prices.
    if (period > 1 && period <= kDayPeriod) {
        const std::vector<SimBar> made = barsOfMinutes(optionHistory(codeMarket, instrument, 1),
                                                       period, barOpenTime(start_, period));
        if (!made.empty()) {
            std::erase_if(bars, [&](const SimBar& bar) { return bar.time >= made.front().time; });
            bars.insert(bars.end(), made.begin(), made.end());
            if (bars.size() > count)
                bars.erase(bars.begin(), bars.end() - static_cast<std::ptrdiff_t>(count));
        }
    }
    return bars;
}

std::vector<SimBar> MarketSimulator::closedBars(const std::string& codeMarket, int period) const {
    const auto it = instruments_.find(codeMarket);
    if (it == instruments_.end() || periodSeconds(period) == 0) return {};
    std::vector<SimBar> bars = historyBars(codeMarket, it->second, period);
    if (const auto live = it->second.closed.find(period); live != it->second.closed.end())
        bars.insert(bars.end(), live->second.begin(), live->second.end());
    return bars;
}

std::vector<SimBar> MarketSimulator::firstBars(const std::string& codeMarket, int period,
                                               std::size_t count) const {
    if (!has(codeMarket) || periodSeconds(period) == 0 || count == 0) return {};
    // Out of the sessions there is no current bar: the newest finished ones end the list.
    const auto current = currentBar(codeMarket, period);
    std::vector<SimBar> closed = closedBars(codeMarket, period);
    const std::size_t keep = std::min(closed.size(), current ? count - 1 : count);
    std::vector<SimBar> bars(closed.end() - static_cast<std::ptrdiff_t>(keep), closed.end());
    if (current) bars.push_back(*current);
    return bars;
}

bool MarketSimulator::stampsBarEnd(std::string_view codeMarket) {
    const auto dot = codeMarket.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view market = codeMarket.substr(dot + 1);
    for (const std::string_view endStamped : {"CF", "CZC", "DCE", "INE", "SHF", "GFEX", "SH", "SZ"})
        if (market == endStamped) return true;
    return false;
}

std::int64_t MarketSimulator::wireBarTime(std::string_view codeMarket, std::int64_t openTime,
                                          int period) {
    return stampsBarEnd(codeMarket) ? openTime + periodSeconds(period) : openTime;
}

}  // namespace quillon::sandbox
