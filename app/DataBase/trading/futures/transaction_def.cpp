/*
 * Formats figures for the trading tables and turns coded parameters into Chinese names. Except in
 * getDoubleString and writeFixed2, values close to zero are settled first; the rest go to
 * writeFormatted, which uses std::to_chars for plain "%.Nf" formats, falls back to snprintf and
 * cuts trailing zeros. The name tables are built on their first call, live until the program ends
 * and are handed out by reference. showParameName looks a value up in whichever table the caller
 * passes.
 */
#include "app/DataBase/trading/futures/transaction_def.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "app/PCData/trade_log.h"

namespace quillon {
namespace {

// The trimmed length of a formatted number: trailing zeros after a point go, then the point.
// The first character is never examined.
std::size_t trimmedLength(std::string_view text) {
    // Without a point the zeros belong to the number, so "100" keeps length 3. With one, "1.50"
    // stops at the 5 with length 3, and "2.00" reaches the point and returns 1.
    const bool hasPoint = text.find('.') != std::string_view::npos;
    std::size_t length = text.size();
    for (std::size_t i = text.size(); i-- > 1;) {
        if (text[i] == '.') return i;
        if (text[i] != '0') return length;
        if (hasPoint) length = i;
    }
    return length;
}

// The decimals of a plain "%.Nf" format, or -1 for any other.
int fixedDecimals(const char* format) {
    // The tests run left to right and stop at the first mismatch, so a short format is not read
    // past its terminator. "%.3f" gives 3, while "%.10f" and "%5.2f" give -1 and are left to
    // snprintf.
    if (format[0] != '%' || format[1] != '.' || format[2] < '0' || format[2] > '9') return -1;
    return format[3] == 'f' && format[4] == '\0' ? format[2] - '0' : -1;
}

// "%.Nf" without printf: tables re-format their figures on every quote, and printf's float
// path was most of a tick. The digits are the same, both being exact.
bool writeFixed(std::string& out, double value, int decimals, bool trim) {
    std::array<char, 128> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed, decimals);
    // A value too long for the buffer makes to_chars report an error; out is then untouched and
    // the caller chooses the fallback.
    if (error != std::errc()) return false;
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    out.assign(text.data(), trim ? trimmedLength(text) : text.size());
    return true;
}

// printf of one number into `out`; a huge value that overflows the stack buffer takes the heap.
void writeFormatted(std::string& out, const char* format, double value) {
    if (const int decimals = fixedDecimals(format);
        decimals >= 0 && writeFixed(out, value, decimals, true))
        return;
    std::array<char, 128> buffer{};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // The format must take exactly one double. A negative result is a formatting error and leaves
    // an empty text.
    const int n = std::snprintf(buffer.data(), buffer.size(), format, value);
    if (n < 0) {
        out.clear();
        return;
    }
    // snprintf returns the full length without the terminator, so n at or above the buffer size
    // means the text was cut. 1e300 with "%.2f" needs 304 characters: the string gets 305, and
    // resize then drops the terminator so that trimming starts at the last digit.
    if (static_cast<std::size_t>(n) >= buffer.size()) {
        std::string wide(static_cast<std::size_t>(n) + 1, '\0');
        std::snprintf(wide.data(), wide.size(), format, value);
        wide.resize(static_cast<std::size_t>(n));
        out.assign(wide, 0, trimmedLength(wide));
        return;
    }
#pragma GCC diagnostic pop
    const std::string_view text(buffer.data(), static_cast<std::size_t>(n));
    out.assign(text.data(), trimmedLength(text));
}

// Both ends are excluded. NaN fails the comparisons and so goes on to be formatted.
bool insideBand(double value, double band) {
    return value > -band && value < band;
}

}  // namespace

std::string TransactionDef::changeDoubleString(std::string_view text) {
    return std::string(text.substr(0, trimmedLength(text)));
}

// Rounds to six decimals before trimming: 0.1234567 gives "0.123457" and 1.5 gives "1.5".
std::string TransactionDef::getDoubleString(double value) {
    std::string out;
    writeFormatted(out, "%.6f", value);
    return out;
}

std::string TransactionDef::getDoubleString2(double value, bool zeroAsZero) {
    std::string out;
    writeDoubleString2(out, value, zeroAsZero);
    return out;
}

void TransactionDef::writeDoubleString2(std::string& out, double value, bool zeroAsZero) {
    // The test is on the unrounded value, so 0.009 gives "0" or "--" although two decimals would
    // round it to 0.01; 0.01 itself is printed.
    if (insideBand(value, 0.01)) {
        out.assign(zeroAsZero ? "0" : "--");
        return;
    }
    writeFormatted(out, "%.2f", value);
}

std::string TransactionDef::getDoubleString3(double value, const char* format) {
    if (insideBand(value, 0.01)) return "0";
    std::string out;
    writeFormatted(out, format, value);
    return out;
}

std::string TransactionDef::getDoubleString4(double value, const char* format,
                                             std::int64_t decimals, bool zeroAsZero) {
    std::string out;
    writeDoubleString4(out, value, format, decimals, zeroAsZero);
    return out;
}

void TransactionDef::writeDoubleString4(std::string& out, double value, const char* format,
                                        std::int64_t decimals, bool zeroAsZero) {
    // With decimals 3 the band is 0.001, so 0.0005 is replaced and 0.002 is printed. The argument
    // sets only the band, so the caller has to pass a format of matching precision.
    if (insideBand(value, std::pow(10.0, -static_cast<double>(decimals)))) {
        out.assign(zeroAsZero ? "0" : "--");
        return;
    }
    writeFormatted(out, format, value);
}

std::string TransactionDef::getDoubleString5(double value, const char* format) {
    if (insideBand(value, 0.01)) return "0";
    std::string out;
    // The larger unit is tested first, since such values also pass the second test. 250,000,000
    // gives "2.5亿" and 250,000 gives "25万". The limits themselves fall to the next branch:
    // 100,000,000 gives "10000万" and 100,000 uses the caller's format.
    if (value > 100'000'000) {
        writeFormatted(out, "%.2f", value * 0.00000001);
        return out + "亿";
    }
    if (value > 100'000) {
        writeFormatted(out, "%.2f", value * 0.0001);
        return out + "万";
    }
    writeFormatted(out, format, value);
    return out;
}

void TransactionDef::writeFixed2(std::string& out, double value) {
    if (writeFixed(out, value, 2, false)) return;
    std::array<char, 128> buffer{};
    const int n = std::snprintf(buffer.data(), buffer.size(), "%.2f", value);
    // The buffer is no larger than the one in writeFixed, so a value as long as 1e200 ends as "--"
    // rather than as cut digits.
    if (n >= 0 && static_cast<std::size_t>(n) < buffer.size())
        out.assign(buffer.data(), static_cast<std::size_t>(n));
    else
        out.assign("--");
}

std::string TradePrameName::showParameName(const Key& value, const Table& table) {
    // A code without a name is shown raw, so it stays readable: the integer 9 in gatewayStatus
    // gives "值:9".
    if (const auto it = table.find(value); it != table.end()) return it->second;
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            // The bool case has to come before the last branch, because std::to_string would write
            // true as "1".
            if constexpr (std::is_same_v<V, std::string>)
                return "值:" + v;
            else if constexpr (std::is_same_v<V, bool>)
                return std::string("值:") + (v ? "true" : "false");
            else
                return "值:" + std::to_string(v);
        },
        value);
}

namespace {

TradePrameName::Table texts(std::initializer_list<std::pair<const char*, const char*>> rows) {
    TradePrameName::Table table;
    // The explicit std::string selects the text alternative of Key. When a key is repeated,
    // emplace keeps the first entry.
    for (const auto& [key, name] : rows)
        table.emplace(std::string(key), name);
    return table;
}

// The order fields' texts are the trade log's.
TradePrameName::Table words(const OrderFieldWords::Table& rows) {
    TradePrameName::Table table;
    for (const auto& [key, name] : rows)
        table.emplace(std::string(key), std::string(name));
    return table;
}

TradePrameName::Table numbers(std::initializer_list<std::pair<std::int64_t, const char*>> rows) {
    TradePrameName::Table table;
    for (const auto& [key, name] : rows)
        table.emplace(key, name);
    return table;
}

}  // namespace

// A function-local static is initialised once, on the first call, even when threads race, so the
// table does not depend on the start-up order of other source files.
const TradePrameName::Table& TradePrameName::direction() {
    static const Table t = words(OrderFieldWords::direction());
    return t;
}
const TradePrameName::Table& TradePrameName::timeCondition() {
    static const Table t = words(OrderFieldWords::timeCondition());
    return t;
}
const TradePrameName::Table& TradePrameName::volumeCondition() {
    static const Table t = words(OrderFieldWords::volumeCondition());
    return t;
}
const TradePrameName::Table& TradePrameName::contingentCondition() {
    static const Table t = words(OrderFieldWords::contingentCondition());
    return t;
}
const TradePrameName::Table& TradePrameName::offsetFlag() {
    static const Table t = words(OrderFieldWords::offset());
    return t;
}
// The codes mix digits and letters, so the keys are texts; a lookup with the integer 0 misses "0"
// and gives "值:0".
const TradePrameName::Table& TradePrameName::orderStatus() {
    static const Table t = texts({{"0", "全部成交"},
                                  {"1", "部分成交还在队列中"},
                                  {"2", "部分成交不在队列中"},
                                  {"3", "未成交还在队列中"},
                                  {"4", "未成交不在队列中"},
                                  {"5", "撤单"},
                                  {"a", "未知"},
                                  {"b", "尚未触发"},
                                  {"c", "已触发"}});
    return t;
}
const TradePrameName::Table& TradePrameName::orderSubmitStatus() {
    static const Table t = texts({{"0", "已经提交"},
                                  {"1", "撤单已经提交"},
                                  {"2", "修改已经提交"},
                                  {"3", "已经接受"},
                                  {"4", "报单已经被拒绝"},
                                  {"5", "撤单已经被拒绝"},
                                  {"6", "改单已经被拒绝"}});
    return t;
}
const TradePrameName::Table& TradePrameName::gatewayStatus() {
    static const Table t = numbers(
        {{1, "连接成功"}, {2, "得到加密key"}, {3, "内部验证通过"}, {4, "关闭"}, {5, "连接超时"}});
    return t;
}
const TradePrameName::Table& TradePrameName::bankLoginState() {
    static const Table t = numbers({{0, "未绑定工商登录"}, {1, "已登录工商"}, {2, "已退出工商"}});
    return t;
}
const TradePrameName::Table& TradePrameName::bankAccountOpened() {
    static const Table t = numbers({{0, "未开户"}, {1, "已开户"}});
    return t;
}
// The codes have gaps: 3, 6, 9 and 10 carry no name and are shown as raw values.
const TradePrameName::Table& TradePrameName::bankAccountStatus() {
    static const Table t = numbers({{0, "正常（可交易）"},
                                    {1, "开户待复核"},
                                    {2, "开户受理（指定成功，待批量确认）"},
                                    {4, "开户失败"},
                                    {5, "注销受理"},
                                    {7, "已注销"},
                                    {8, "欠费(可交易）"},
                                    {11, "指定失败"},
                                    {12, "指定待确认"},
                                    {13, "移行待确认"},
                                    {14, "开户申请待受理"},
                                    {15, "指定申请待受理"}});
    return t;
}
const TradePrameName::Table& TradePrameName::bankOpenedHere() {
    static const Table t = numbers({{0, "非柯维开户"}, {1, "柯维开户"}});
    return t;
}
// These keys are integers, unlike the character code that FTransferFlowData::make tests.
const TradePrameName::Table& TradePrameName::bankTransferDirection() {
    static const Table t = numbers({{0, "入金"}, {1, "出金"}});
    return t;
}
const TradePrameName::Table& TradePrameName::bankProductKind() {
    static const Table t = numbers({{1, "现货"}, {2, "递延"}});
    return t;
}
const TradePrameName::Table& TradePrameName::yesNo() {
    // Built in place because the helpers above make only text and integer keys; true and the
    // integer 1 are different keys.
    static const Table t = [] {
        Table table;
        table.emplace(true, "是");
        table.emplace(false, "否");
        return table;
    }();
    return t;
}
const TradePrameName::Table& TradePrameName::conditionReview() {
    static const Table t = numbers({{0, "未提交审核"}, {1, "审核中"}, {2, "通过"}, {3, "不通过"}});
    return t;
}

}  // namespace quillon
