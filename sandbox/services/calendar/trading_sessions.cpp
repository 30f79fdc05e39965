#include "sandbox/services/calendar/trading_sessions.h"

#include "sandbox/services/market/market_simulator.h"
#include "tickwire/time/kline_utils.h"

namespace quillon::sandbox {
namespace {

constexpr std::int64_t kChinaOffset = 8 * 3600;

}  // namespace

TradingSessions::TradingSessions(std::string_view futuresSessions)
    : tables_(std::make_unique<tickwire::KLineUtils>()) {
    tables_->initKLineUtilsConfig(futuresSessions);
    tables_->buildBars(1, 1);
}

TradingSessions::~TradingSessions() = default;

std::function<bool(std::int64_t)> TradingSessions::hoursOf(std::string_view codeMarket) const {
    if (!MarketSimulator::stampsBarEnd(codeMarket)) return {};
    const auto dot = codeMarket.rfind('.');
    const std::string_view market = codeMarket.substr(dot + 1);
    const std::string_view code = codeMarket.substr(0, dot);
    const std::string_view product = code.substr(0, code.find_first_of("0123456789"));
    if (!tables_->barsOf(market, 1, 1) && !tables_->barsOf(product, 1, 1)) return {};
    // The tables hold times of day only: the traded minutes of one China day stand for all.
    std::string key = std::string(market) + "|" + std::string(product);
    std::shared_ptr<const Minutes> traded;
    {
        std::lock_guard lock(mutex_);
        if (const auto it = minutes_.find(key); it != minutes_.end()) traded = it->second;
    }
    if (!traded) {
        auto day = std::make_shared<Minutes>();
        constexpr std::int64_t midnight = 1798502400 - kChinaOffset;  // 2026-12-29 in China
        for (std::size_t m = 0; m < day->size(); ++m) {
            const std::int64_t minute = midnight + static_cast<std::int64_t>(m) * 60;
            // The terminal places a minute bar by its minute; the minute that starts at a
            // session's close belongs to no trading, though the tables give it the last bar.
            const std::int64_t closes = tables_->getKlineTime(codeMarket, minute, 1, 1);
            (*day)[m] = closes >= 0 && closes != minute;
        }
        std::lock_guard lock(mutex_);
        traded = minutes_.emplace(std::move(key), std::move(day)).first->second;
    }
    return [traded](std::int64_t time) {
        const std::int64_t local = ((time + kChinaOffset) % 86400 + 86400) % 86400;
        return (*traded)[static_cast<std::size_t>(local / 60)];
    };
}

}  // namespace quillon::sandbox
