#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quillon {

// The rows of the bank precious-metal account. Amounts are the bank's, in hundredths of a
// yuan, unless a field says yuan.

// The last balance reply.
struct BusinessBalance {
    double fTransBalance = 0;
    double fFloatPL = 0;
    double fPosMargin = 0;
    double fFreezeBalance = 0;
};

// One side of one contract's deferred position; keyed contract id + "_0" (long) or "_1".
struct BPositionData {
    static constexpr std::size_t kTexts = 9;
    std::string strContract;
    std::int64_t iPosition = 0;
    std::int64_t iPositionAverage = 0;
    bool bIsLong = false;
    // Contract, available/quantity, last price, average, take-profit, stop-loss, floating
    // profit, available, quantity.
    std::vector<std::string> arrText;
};

// Metal in storage for one contract.
struct BStorageData {
    std::string strContract;
    std::int64_t iFrozenStorage = 0;
    // Contract twice, available, total, market value.
    std::vector<std::string> arrText;
};

// One bank contract: the units that value a position.
struct BContractData {
    std::string strContract;
    std::int64_t iUnitHand = 0;
    std::int64_t iPriceUnit = 0;
};

// One contract's customer margin rates.
struct BusinessCustomerMargin {
    std::string strContract;
    std::int64_t iIcbcLongMarginRate = 0;
    std::int64_t iExLongMarginRate = 0;
    std::int64_t iIcbcShortMarginRate = 0;
    std::int64_t iExShortMarginRate = 0;
};

// One bank transfer record.
struct DiscrepancyInfo {
    std::string icbc_serial_no;
    std::int64_t transfer_type = 0;
    std::string trade_date;
    std::string trade_time;
    std::int64_t deposit_flag = 0;
    std::int64_t amount = 0;
    std::int64_t business_type = 0;
    std::string summary;
};

// One fund-flow line: a fee kind of one trade day.
struct BusinessCrashFlowData {
    std::string strTradeDate;
    std::string strFeeName;
    std::string strAmount;
};

// Where the fund flow stopped: whether the bank has more rows and the last row's day.
struct BusinessCrashFlowInfo {
    bool bMore = false;
    std::string strLastTradeDate;
};

struct DailyStatement_Delivery_detail {
    std::string delivery_id;
    std::string delivery_name;
    std::int64_t total_storage = 0;
    std::int64_t available_storage = 0;
};
struct DailyStatement_Contract_detail {
    std::string contract_id;
    std::string contract_name;
    std::int64_t long_position = 0;
    std::int64_t short_position = 0;
};
// The daily statement: its amounts by key (a null amount is absent) and its two lists.
struct DailyStatement {
    std::map<std::string, std::int64_t> amounts;
    std::vector<DailyStatement_Delivery_detail> delivery_detail;
    std::vector<DailyStatement_Contract_detail> contract_detail;
};

// One bank order.
struct BCommissionData {
    static constexpr std::size_t kTexts = 7;
    std::string contract_id;
    double fPrice = 0;             // yuan
    std::int64_t iOrderTime = 0;   // ms, local "trade_date declaretime"
    std::int64_t iInsertTime = 0;  // ms; 0 without "inser_time"
    // Contract, time, price, quantity, remnant, open/close, status.
    std::vector<std::string> arrText;
};

// One matched trade, from a trade-history page or an order point.
struct BHistoryData {
    std::int64_t iDirection = 0;  // 1 buy, 2 sell
    std::string contract_id;
    std::string strOrderDate;
    std::string strMatchDate;
    std::string strMatchTime;  // as received, parts separated by "."
    std::int64_t iMatchHand = 0;
    std::int64_t iAmount = 0;
    std::int64_t iPositionFlag = 0;     // 0 open, 1 close, 9 storage
    std::int64_t timeStamp = 0;         // ms
    std::int64_t timeStampByInser = 0;  // ms; 0 without an order date
    double fPrice = 0;                  // yuan
    std::string strMatchNo;
    std::vector<std::string> arrText;
    bool bBuy = false;
};

}  // namespace quillon
