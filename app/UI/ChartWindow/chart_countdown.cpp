/*
 * Works out the seconds left in a chart's newest bar and writes them as a clock text. Periods
 * without a countdown and charts without bars are ruled out first, so they give no value rather
 * than a zero.
 */
#include "app/UI/ChartWindow/chart_countdown.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline_parse.h"

namespace quillon {
namespace {

constexpr std::array<QuoteType, 6> kNoCountdown = {
    QuoteType::QuoteType_DAILY,     QuoteType::QuoteType_WEEKLY, QuoteType::QuoteType_MONTHLY,
    QuoteType::QuoteType_QUARTERLY, QuoteType::QuoteType_ANNUAL, QuoteType::QuoteType_timeShar1min,
};

// Markets whose bars are stamped with the end of their period.
constexpr std::array<std::string_view, 8> kEndStampedMarkets = {"SH",  "SZ",  "CF",  "CZC",
                                                                "DCE", "INE", "SHF", "GFEX"};

}  // namespace

bool ChartCountdown::hasCountdown(QuoteType type) {
    return std::find(kNoCountdown.begin(), kNoCountdown.end(), type) == kNoCountdown.end();
}

std::optional<std::int64_t> ChartCountdown::remaining(const KLineParse& chart,
                                                      std::int64_t serverTime) {
    if (!hasCountdown(chart.eQuoteType) || chart.vtKLineNode.empty()) return std::nullopt;
    std::int64_t left = chart.vtKLineNode.back().iTime - serverTime;
    // A chart without stock info counts as start-stamped.
    const bool endStamped =
        chart.pStockInfo && std::find(kEndStampedMarkets.begin(), kEndStampedMarkets.end(),
                                      chart.pStockInfo->strMarket) != kEndStampedMarkets.end();
    // A start-stamped bar ends one period after its stamp: stamped 1000 with 5 minutes, at server
    // time 1100 it has -100 + 300 = 200 seconds left.
    if (!endStamped) left += std::int64_t{chart.iTimeValue} * 60;
    return std::max<std::int64_t>(0, left);
}

QString ChartCountdown::getCountdownString(std::int64_t seconds) {
    // The second modulo lifts a negative remainder into the day: -1 becomes 86399, shown as
    // 23:59:59.
    const std::int64_t s = ((seconds % 86400) + 86400) % 86400;
    return QString::asprintf("%02d:%02d:%02d", static_cast<int>(s / 3600),
                             static_cast<int>(s / 60 % 60), static_cast<int>(s % 60));
}

}  // namespace quillon
