/*
 * Splits option contract codes, derives each option's expiry and volatility from the catalogue,
 * and values an option from its underlying's price. The functions keep no state:
 * catalogueOptionTerms runs an option's code through parseOptionCode, number and exerciseDay, and
 * leaves out an option that one of them cannot read. The resulting terms go to optionPremium with
 * a price and a moment. It calculates in doubles and ends on a whole tick through
 * MarketSimulator::onTick.
 */
#include "sandbox/services/market/option_pricing.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <utility>

#include "sandbox/services/catalogue/catalogue_generator.h"
#include "sandbox/services/market/market_simulator.h"

namespace quillon::sandbox {
namespace {

constexpr std::int64_t kChinaOffset = 8 * 3600;
constexpr std::int64_t kExerciseClose = 15 * 3600;  // the day session's close, China time
// Calendar days, not trading days: nights and weekends use up an option's remaining time too.
constexpr double kYearSeconds = 365.0 * 86400;

// The index options' series, the index future whose months they follow and the index they are
// written on, where the catalogue lists it (the options tab shows them beside it); the others
// follow the future of their month.
struct IndexSeries {
    std::string_view prefix, future, index;
};
constexpr IndexSeries kIndexSeries[] = {
    {"IO", "IF", "000300.SH"}, {"MO", "IM", ""}, {"HO", "IH", ""}};

// A year's volatility by product group (the catalogue's sub-class): precious metals, base
// metals, ferrous, energy and chemicals, farm goods, stock indices, bonds.
constexpr double kGroupVolatility[] = {0.15, 0.18, 0.26, 0.28, 0.20, 0.20, 0.04};
constexpr double kOtherVolatility = 0.25;

std::string_view productOf(std::string_view code) {
    return code.substr(0, std::min(code.find_first_of("0123456789"), code.size()));
}

// The whole text must be a number that fits an int: "3300" passes, while "3300.5", an empty text
// or an overflow gives none. A minus sign is accepted, so callers check the range.
std::optional<int> number(std::string_view text) {
    int out = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return out;
}

// The standard normal distribution function: normal(0) is 0.5.
double normal(double x) {
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

}  // namespace

std::optional<OptionCode> parseOptionCode(std::string_view code) {
    if (const std::size_t dash = code.find('-'); dash != std::string_view::npos) {
        // Leaves room for the side, the second dash and at least one strike character:
        // "m2409-C-3300" has its first dash at 5, so its strike starts at 8.
        if (code.size() < dash + 4 || code[dash + 2] != '-') return std::nullopt;
        return OptionCode{std::string(code.substr(0, dash)), std::string(code.substr(dash + 3)),
                          code[dash + 1] == 'C'};
    }
    // Searched from the end because a product's own letters may include C or P: "CF409C15000"
    // splits at its second C.
    const std::size_t side = code.find_last_of("CP");
    if (side == std::string_view::npos || side == 0 || side + 1 >= code.size()) return std::nullopt;
    return OptionCode{std::string(code.substr(0, side)), std::string(code.substr(side + 1)),
                      code[side] == 'C'};
}

std::optional<std::chrono::year_month_day> exerciseDay(std::string_view monthContract) {
    using namespace std::chrono;
    const std::string_view digits = monthContract.substr(productOf(monthContract).size());
    // Zhengzhou writes one year digit ("SR409"): the contracts of this decade.
    if (digits.size() != 3 && digits.size() != 4) return std::nullopt;
    const std::optional<int> yearDigits = number(digits.substr(0, digits.size() - 2));
    const std::optional<int> monthNumber = number(digits.substr(digits.size() - 2));
    if (!yearDigits || !monthNumber || *monthNumber < 1 || *monthNumber > 12) return std::nullopt;
    // "SR409" gives 2000 + 4 + 20 = 2024, and "cu2408" gives 2000 + 24.
    const int first = 2000 + *yearDigits + (digits.size() == 3 ? 20 : 0);
    // Going back a month can cross the year: a January 2025 contract is exercised in December
    // 2024.
    const year_month exercise =
        year_month{year(first), month(static_cast<unsigned>(*monthNumber))} - months(1);
    return year_month_day{exercise.year(), exercise.month(), day(25)};
}

std::map<std::string, OptionTerms> catalogueOptionTerms(const Catalogue& catalogue) {
    std::map<std::string, int> groups;
    std::set<std::string> listed;
    // Collected in a pass of its own, so an option may stand before its future or index in the
    // catalogue.
    for (const CatalogueInstrument& one : catalogue.instruments()) {
        listed.insert(one.codeMarket());
        if (one.type == "FUTURES" && !one.subclass.empty())
            groups.emplace(one.codeMarket(), one.subclass.front());
    }
    std::map<std::string, OptionTerms> out;
    for (const CatalogueInstrument& one : catalogue.instruments()) {
        if (one.type != "OPTION") continue;
        const std::optional<OptionCode> code = parseOptionCode(one.code);
        if (!code) continue;
        const std::optional<int> strike = number(code->strike);
        const auto day = exerciseDay(code->underlying);
        if (!strike || *strike <= 0 || !day) continue;
        // The product's group, and so its volatility, is that of the future of its month.
        std::string future = code->underlying + "." + one.market;
        std::string underlying = future;
        for (const IndexSeries& series : kIndexSeries) {
            if (productOf(code->underlying) != series.prefix) continue;
            // Only the letters change: "IO2409" becomes "IF2409" and the market stays. The group
            // is looked up under this future even when the option follows the index.
            future = std::string(series.future) + future.substr(series.prefix.size());
            underlying = listed.contains(std::string(series.index)) ? series.index : future;
        }
        const auto group = groups.find(future);
        if (group == groups.end()) continue;
        OptionTerms terms;
        terms.underlying = std::move(underlying);
        // Widened before multiplying: a strike of 78000 is 78,000,000,000 millionths, too much for
        // a 32-bit int.
        terms.strike = static_cast<std::int64_t>(*strike) * kPriceUnit;
        terms.call = code->call;
        // The day starts at midnight UTC, so adding 15 hours and taking off 8 gives 07:00 UTC,
        // which is 15:00 in China.
        terms.expiry =
            std::chrono::sys_seconds(std::chrono::sys_days(*day)).time_since_epoch().count() +
            kExerciseClose - kChinaOffset;
        const auto slot = static_cast<std::size_t>(group->second);
        terms.volatility =
            slot < std::size(kGroupVolatility) ? kGroupVolatility[slot] : kOtherVolatility;
        out.emplace(one.codeMarket(), std::move(terms));
    }
    return out;
}

std::int64_t optionPremium(const OptionTerms& terms, std::int64_t underlying, std::int64_t now,
                           std::int64_t tick) {
    // A negative underlying counts as 0. That skips the formula, whose logarithm needs a positive
    // price, and leaves a call worth 0 and a put worth its strike before rounding.
    const auto f = static_cast<double>(std::max<std::int64_t>(underlying, 0));
    const auto k = static_cast<double>(terms.strike);
    const double intrinsic = std::max(terms.call ? f - k : k - f, 0.0);
    double value = intrinsic;
    // The deviation of the log price over the time left. It is 0 from the expiry on, so the
    // division by it below is not reached.
    const double spread =
        now < terms.expiry
            ? terms.volatility * std::sqrt(static_cast<double>(terms.expiry - now) / kYearSeconds)
            : 0.0;
    if (spread > 0 && f > 0 && k > 0) {
        // With f = k = 100, a volatility of 0.2 and 365 days left, spread is 0.2, d1 is 0.1 and d2
        // is -0.1, so a call or a put is worth about 7.97.
        const double d1 = (std::log(f / k) + spread * spread / 2) / spread;
        const double d2 = d1 - spread;
        value = terms.call ? f * normal(d1) - k * normal(d2) : k * normal(-d2) - f * normal(-d1);
        // The formula's rounding never takes it below what exercise pays.
        value = std::max(value, intrinsic);
    }
    return MarketSimulator::onTick(std::llround(value), tick);
}

}  // namespace quillon::sandbox
