#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quillon::sandbox {

class Catalogue;

// An option code split: "m2409-C-3300" and "cu2408C78000" name the month contract (or an index
// option's series, "IO2409"), the side and the strike.
struct OptionCode {
    std::string underlying;
    std::string strike;
    bool call = false;
};
std::optional<OptionCode> parseOptionCode(std::string_view code);

// The exercise day of the options on a month contract ("cu2408", "SR409", "IO2409"): the 25th
// of the month before its delivery month; none for a code without a year and month.
std::optional<std::chrono::year_month_day> exerciseDay(std::string_view monthContract);

// What prices an option: the instrument it follows, its strike, its side, when it expires and
// how much its underlying moves in a year.
struct OptionTerms {
    std::string underlying;   // code key, "m2409.DCE"
    std::int64_t strike = 0;  // millionths
    bool call = true;
    std::int64_t expiry = 0;  // Unix seconds: the exercise day's close in China
    double volatility = 0.2;
};

// The terms of every option of the catalogue by its code key. An index option follows its index
// where the catalogue lists it, else the index future of its month; each product's options take
// a volatility fixed for its product group.
std::map<std::string, OptionTerms> catalogueOptionTerms(const Catalogue& catalogue);

// The premium (millionths) with the underlying at `underlying` (millionths) at the moment `now`:
// Black-76 on a future, Black-Scholes on an index, both without an interest rate (the
// commodity options are margined and may be exercised early, so never below the intrinsic
// value), where the two are one formula; past the expiry the intrinsic value alone. Rounded to the
// tick, at least one tick.
std::int64_t optionPremium(const OptionTerms& terms, std::int64_t underlying, std::int64_t now,
                           std::int64_t tick);

}  // namespace quillon::sandbox
