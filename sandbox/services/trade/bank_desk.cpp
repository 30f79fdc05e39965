#include "sandbox/services/trade/bank_desk.h"

#include <fmt/format.h>
#include <chrono>
#include <ctime>

namespace quillon::sandbox {
namespace {

// The day and time of day of a moment in China time, as the bank writes them whatever the
// machine's zone.
std::pair<std::string, std::string> chinaDayTime(std::time_t now) {
    constexpr std::time_t kChinaOffsetSeconds = 8 * 3600;
    const std::time_t china = now + kChinaOffsetSeconds;
    std::tm tm{};
    gmtime_r(&china, &tm);
    return {fmt::format("{:04d}{:02d}{:02d}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
            fmt::format("{:02d}.{:02d}.{:02d}", tm.tm_hour, tm.tm_min, tm.tm_sec)};
}

std::string matchNo(std::int64_t orderNo) {
    return "M" + std::to_string(orderNo);
}

}  // namespace

BankDesk::Json BankDesk::place(const std::string& contract, int kind, int side,
                               std::int64_t quantity, std::int64_t price) {
    std::lock_guard lock(mutex_);
    Order o;
    o.orderNo = nextOrder_++;
    o.contract = contract;
    o.kind = kind;
    o.side = side;
    o.quantity = quantity;
    o.price = price == 0 ? 45630 : price;
    o.status = price == 0 ? 5 : 3;
    std::tie(o.day, o.time) = chinaDayTime(
        clock_ ? static_cast<std::time_t>(clock_())
               : std::chrono::system_clock::to_time_t(std::chrono::system_clock::now()));
    orders_.push_back(o);
    return {{"entrust_balance", o.price * quantity},
            {"entrust_number", quantity},
            {"declare_time", o.time},
            {"icbc_order_no", o.orderNo},
            {"exchange_fee", 6},
            {"icbc_fee", 10}};
}

BankDesk::Json BankDesk::cancel(std::int64_t orderNo) {
    std::lock_guard lock(mutex_);
    for (Order& o : orders_) {
        if (o.orderNo != orderNo) continue;
        if (o.status != 3) break;
        o.status = 6;
        return {{"return_code", 0}, {"order_no", orderNo}};
    }
    return {{"return_code", 3021}, {"return_msg", "委托不可撤销"}};
}

std::vector<BankDesk::Order> BankDesk::orders() const {
    std::lock_guard lock(mutex_);
    return orders_;
}

BankDesk::Json BankDesk::orderRows(int kind) const {
    Json rows = Json::array();
    for (const Order& o : orders_) {
        if (o.kind != kind) continue;
        rows.push_back({{"trading_type", o.kind},
                        {"order_no", o.orderNo},
                        {"market_id", 1},
                        {"status", o.status},
                        {"order_type", 1},
                        {"business_direction", o.side},
                        {"position_flag", 0},
                        {"match_price", o.price},
                        {"entrust_number", o.quantity},
                        {"entrust_weight", o.quantity * 1000},
                        {"remnant_number", o.status == 3 ? o.quantity : 0},
                        {"remnant_weight", 0},
                        {"channel_sign", 1},
                        {"trade_date", o.day},
                        {"declaretime", o.time},
                        {"contract_id", o.contract},
                        {"ex_order_no", "X" + std::to_string(o.orderNo)},
                        {"revocation_time", ""},
                        {"inser_time", o.time}});
    }
    return rows;
}

BankDesk::Json BankDesk::dayOrders(int kind) const {
    std::lock_guard lock(mutex_);
    // The account's standing deferred order of the morning comes first.
    Json rows = Json::array();
    if (kind == 2)
        rows.push_back({{"trading_type", 2},
                        {"order_no", 7001},
                        {"market_id", 1},
                        {"status", 2},
                        {"order_type", 1},
                        {"business_direction", 1},
                        {"position_flag", 0},
                        {"match_price", 45630},
                        {"entrust_number", 2},
                        {"entrust_weight", 2000},
                        {"remnant_number", 0},
                        {"remnant_weight", 0},
                        {"channel_sign", 1},
                        {"trade_date", "20240611"},
                        {"declaretime", "10.15.02"},
                        {"contract_id", "Au(T+D)"},
                        {"ex_order_no", "X7001"},
                        {"revocation_time", ""},
                        {"inser_time", "10.15.02"}});
    for (Json& row : orderRows(kind))
        rows.push_back(std::move(row));
    return {{"actual_row", rows.size()}, {"delegation_detail", rows}};
}

BankDesk::Json BankDesk::historyOrders(int kind) const {
    std::lock_guard lock(mutex_);
    const Json rows = orderRows(kind);
    return {{"actual_row", rows.size()}, {"delegation_detail", rows}};
}

BankDesk::Json BankDesk::tradePage() const {
    std::lock_guard lock(mutex_);
    Json list = Json::array();
    for (const Order& o : orders_) {
        if (o.status != 5) continue;
        list.push_back({{"matchNo", matchNo(o.orderNo)},
                        {"businessDirection", o.side},
                        {"contractId", o.contract},
                        {"matchDate", o.day},
                        {"matchTime", o.time},
                        {"matchPrice", o.price},
                        {"matchQuantity", o.quantity * 1'000'000'000},
                        {"matchHand", o.quantity},
                        {"amount", o.price * o.quantity},
                        {"orderNo", o.orderNo},
                        {"orderType", o.kind == 2 ? 2 : 1},
                        {"positionFlag", 0},
                        {"realMatchData", o.day},
                        {"tradingType", o.kind},
                        {"icbcCloseFlag", 0},
                        {"transactionFee", 16},
                        {"basicMarginRate", 1500}});
    }
    return {{"pageNum", 1},        {"pages", 1},         {"pageSize", 20},
            {"isFirstPage", true}, {"isLastPage", true}, {"list", list}};
}

BankDesk::Json BankDesk::orderPoints() const {
    std::lock_guard lock(mutex_);
    Json points = Json::array({{{"a", 2},
                                {"b", 1},
                                {"c", "Au(T+D)"},
                                {"d", "20240611"},
                                {"e", 2},
                                {"f", "M7001"},
                                {"g", "10.15.03"},
                                {"h", "20240611"},
                                {"i", 0},
                                {"j", 3},
                                {"k", 45630}}});
    for (const Order& o : orders_) {
        if (o.status != 5) continue;
        points.push_back({{"a", o.price * o.quantity},
                          {"b", o.side},
                          {"c", o.contract},
                          {"d", o.day},
                          {"e", o.quantity},
                          {"f", matchNo(o.orderNo)},
                          {"g", o.time},
                          {"h", o.day},
                          {"i", 0},
                          {"j", o.kind == 2 ? 2 : 3},
                          {"k", o.price}});
    }
    return points;
}

BankDesk::Json BankDesk::fundFlow() {
    Json row = {{"trade_date", "20240611"}};
    for (const char* key : {"open_account_fee",
                            "bank_trading_fee",
                            "exchange_trading_fee",
                            "delivery_fee",
                            "storage_fee",
                            "transport_fee",
                            "expiration_fee",
                            "pledge_fee",
                            "rent_fee",
                            "penalty",
                            "defer_fee",
                            "today_profit",
                            "diff",
                            "variety_premium",
                            "slice_premium",
                            "sum_premium",
                            "platinum_freeze_amount",
                            "etf_fee",
                            "etf_amount",
                            "asking_fee",
                            "ex_delivery_penalty",
                            "offset_penalty",
                            "late_fee",
                            "borrow_interest",
                            "match_fee",
                            "transfer_fee",
                            "io_fee",
                            "carry_fee",
                            "keep_fee",
                            "derate_fee",
                            "tn_fee",
                            "out_fee",
                            "swap_fee",
                            "depot_interest"})
        row[key] = 0;
    row["bank_trading_fee"] = 1000;
    row["storage_fee"] = 1250;
    row["defer_fee"] = 320.0;
    return {{"actual_row", 1}, {"fee_detail", Json::array({row})}};
}

BankDesk::Json BankDesk::dailyStatement() {
    Json s;
    for (const char* key : {"trading_amount",
                            "current_draw_amonut",
                            "next_draw_amount",
                            "last_position_margin",
                            "current_position_margin",
                            "settlement_margin",
                            "debt",
                            "deposit",
                            "today_profit",
                            "spot_delivery_amount",
                            "defer_delivery_amount",
                            "forward_delivery_amount",
                            "last_platinum_freeze",
                            "today_platinum_freeze",
                            "platinum_freeze_margin",
                            "today_package_margin",
                            "package_amount",
                            "trading_fee",
                            "storage_fee",
                            "expiration_fee",
                            "defer_fee",
                            "delivery_fee",
                            "transport_fee",
                            "penalty",
                            "diff",
                            "pledge_fee",
                            "rent_fee",
                            "variety_premium",
                            "slice_premium",
                            "etf_fee",
                            "etf_amount",
                            "message_fee",
                            "total_amount",
                            "liquidation_amount",
                            "last_trading_balance",
                            "current_balance",
                            "current_incomings",
                            "current_withdrawal",
                            "capital_adequacy_ratio",
                            "icbc_trade_fee",
                            "ex_trade_fee",
                            "fine"})
        s[key] = 0;
    s["last_position_margin"] = 1500000;
    s["current_position_margin"] = 1520000;
    s["today_profit"] = 12000;
    s["current_incomings"] = 5000000;
    s["capital_adequacy_ratio"] = 15000;
    s["fine"] = nullptr;
    s["delivery_detail"] = Json::array({{{"delivery_id", "Au99.99"},
                                         {"delivery_name", "黄金99.99"},
                                         {"total_storage", 100},
                                         {"available_storage", 80}}});
    s["contract_detail"] = Json::array({{{"contract_id", "Au(T+D)"},
                                         {"contract_name", "黄金延期"},
                                         {"long_position", 2},
                                         {"short_position", 0}}});
    return s;
}

BankDesk::Json BankDesk::riskAnalysis() {
    return {{"result",
             {{"closeRisk", 0},
              {"transRate", 0.35},
              {"plRate", {{"loss", -1200.5}, {"profit", 3400}}}}}};
}

BankDesk::Json BankDesk::productAnalysis() {
    return {{"result",
             {{"byNumber",
               Json::array({{{"number", 7}, {"percent", 0.7}, {"tradeProduct", "Au(T+D)"}},
                            {{"number", 3}, {"percent", 0.3}, {"tradeProduct", "Ag(T+D)"}}})},
              {"byMoney",
               Json::array(
                   {{{"number", 9126000}, {"percent", 0.9}, {"tradeProduct", "Au(T+D)"}},
                    {{"number", 1014000}, {"percent", nullptr}, {"tradeProduct", "Ag(T+D)"}}})}}}};
}

BankDesk::Json BankDesk::volumeAnalysis() {
    return {{"result",
             {{"byNumber",
               Json::array({{{"sum", 4}, {"time", "2024-05"}}, {{"sum", 6}, {"time", "2024-06"}}})},
              {"byMoney", Json::array({{{"sum", 3650400}, {"time", "2024-05"}},
                                       {{"sum", 5475600}, {"time", "2024-06"}}})}}}};
}

BankDesk::Json BankDesk::cardNumber() {
    return {{"medium_id", "6222020200116789"},
            {"id_card", "1101**********0011"},
            {"id_name", "张*"},
            {"bank_no", "6222****6789"}};
}

// A deposit and a withdrawal between the bank and the trading account, in hundredths of a yuan.
BankDesk::Json BankDesk::transferRecords(std::int64_t clientId) {
    const auto row = [clientId](const char* serial, int type, const char* time, int deposit,
                                std::int64_t amount, const char* summary) {
        return Json{
            {"client_id", clientId},    {"icbc_serial_no", serial}, {"transfer_type", type},
            {"trade_date", "20240611"}, {"trade_time", time},       {"deposit_flag", deposit},
            {"amount", amount},         {"business_type", 1},       {"summary", summary}};
    };
    return {{"actual_row", 2},
            {"discrepancy_detail",
             Json::array({row("ICBC2024061100017", 1, "093512", 0, 5000000, "银行转入"),
                          row("ICBC2024061100042", 2, "101208", 1, 1200000, "转出至银行")})}};
}

}  // namespace quillon::sandbox
