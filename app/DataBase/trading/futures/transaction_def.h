#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace quillon {

// The short number texts of the trading tables: printf-style formatting with trailing zeros
// removed, a band around zero written "0" or "--", and 万 / 亿 for large amounts.
struct TransactionDef {
    // "1.500" -> "1.5", "2.000" and "2." -> "2"; a text without a point keeps its zeros.
    static std::string changeDoubleString(std::string_view text);
    // "%.6f", trimmed.
    static std::string getDoubleString(double value);
    // Two decimals, trimmed; strictly inside (-0.01, 0.01) "0" with zeroAsZero, else "--".
    static std::string getDoubleString2(double value, bool zeroAsZero = true);
    static std::string getDoubleString3(double value, const char* format);
    // The band is one unit of the last of `decimals` decimals.
    static std::string getDoubleString4(double value, const char* format, std::int64_t decimals,
                                        bool zeroAsZero = true);
    static std::string getDoubleString5(double value, const char* format);

    // The same texts written into `out`, reusing its storage (the marking runs on every tick).
    static void writeDoubleString2(std::string& out, double value, bool zeroAsZero = true);
    static void writeDoubleString4(std::string& out, double value, const char* format,
                                   std::int64_t decimals, bool zeroAsZero = true);
    // Exactly two decimals, plain rounding, no zero band.
    static void writeFixed2(std::string& out, double value);
};

// A coded parameter value and its Chinese name, for the trading log and status texts. A key
// finds an entry only with a key of the same kind: the text "0" does not find the integer 0.
struct TradePrameName {
    using Key = std::variant<std::string, std::int64_t, bool>;
    using Table = std::map<Key, std::string>;

    static std::string showParameName(const Key& value, const Table& table);

    static const Table& direction();
    static const Table& timeCondition();
    static const Table& volumeCondition();
    static const Table& contingentCondition();
    static const Table& offsetFlag();
    static const Table& orderStatus();
    static const Table& orderSubmitStatus();
    static const Table& gatewayStatus();
    static const Table& bankLoginState();
    static const Table& bankAccountOpened();
    static const Table& bankAccountStatus();
    static const Table& bankOpenedHere();
    static const Table& bankTransferDirection();
    static const Table& bankProductKind();
    static const Table& yesNo();
    static const Table& conditionReview();
};

// The time window of an order-point request, in seconds since 1970; (0, 0) is empty.
struct TimerInterval {
    std::int64_t iStart = 0;
    std::int64_t iEnd = 0;

    // Takes the span when the window is empty or the two meet (touching counts); false when
    // the span lies wholly before or after the window.
    bool resetTimerInterval(std::int64_t start, std::int64_t end) {
        if (iStart == 0 && iEnd == 0) {
            iStart = start;
            iEnd = end;
            return true;
        }
        if ((start < iStart && end < iStart) || (start > iEnd && end > iEnd)) return false;
        if (start < iStart) iStart = start;
        if (end > iEnd) iEnd = end;
        return true;
    }
    friend bool operator==(const TimerInterval&, const TimerInterval&) = default;
};

}  // namespace quillon
