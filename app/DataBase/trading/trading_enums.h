#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace quillon {

// The trading states and kinds that the trading data and the screens share. Where a number
// arrives from a message, a file or another window it picks the value at that position, so the
// order of every list below is part of the wire and storage formats.

enum class FuturesLoginStatus { FNoAccountOpening, FAccountOLogIn, FAccountNLogIn };
enum class BusinessLoginStatus { NoAccountOpening, AccountOLogIn, AccountNLogIn };

// Kept on each instrument, so declared with it (app/DataBase/catalogue/stock_info.h): the
// simulated account kinds None, AccountTD, SHSZ, CnFut, FnFut, FXSpot, End, and the trading
// state open, close.
enum class StockAccountType;
enum class TradeState;

enum class OrderStatus {
    OrderStatus_New,
    OrderStatus_PartFilled,
    OrderStatus_Filled,
    OrderStatus_PartCanceled,
    OrderStatus_Canceled,
    OrderStatus_Rejected,
    OrderStatus_Closed,
    OrderStatus_Max,
};

enum class OrderErr {
    Order_Success,
    Order_Time_Error,
    Order_Price_Error,
    Order_Side_Error,
    Order_Type_Error,
    Money_Not_Enough,
    Symbol_No_Mkdata,
    Code_Error,
    Order_Not_Exist,
    Order_Cancel_Reject,
    Order_Qty_Error,
    Order_LPPrice_Error,
    Symbol_Depend_No_Mkdata,
    Cannot_Close_Today,
    Beyond_Daily_Limit,
};

enum class DealType { Futu, Demo };
// Compared only; no position of these is stored or sent.
enum class TransactionType { IsOneNumber, IsHundredNumber, IsOneHundredThousand };
// FutuLogOpType, the kind of a usage-log entry (Click 0, DataLoad 1), lives with the usage log
// (app/NetModule/future_log.h).

namespace trading_enum_detail {

template <class E>
struct Names;

#define QUILLON_ENUM_NAMES(E, ...)                                   \
    template <>                                                      \
    struct Names<E> {                                                \
        static constexpr std::string_view kType = #E;                \
        static constexpr std::string_view kValues[] = {__VA_ARGS__}; \
    };

QUILLON_ENUM_NAMES(FuturesLoginStatus, "FNoAccountOpening", "FAccountOLogIn", "FAccountNLogIn")
QUILLON_ENUM_NAMES(BusinessLoginStatus, "NoAccountOpening", "AccountOLogIn", "AccountNLogIn")
QUILLON_ENUM_NAMES(StockAccountType, "StockAccountType_None", "StockAccountType_AccountTD",
                   "StockAccountType_SHSZ", "StockAccountType_CnFut", "StockAccountType_FnFut",
                   "StockAccountType_FXSpot", "StockAccountType_End")
QUILLON_ENUM_NAMES(OrderStatus, "OrderStatus_New", "OrderStatus_PartFilled", "OrderStatus_Filled",
                   "OrderStatus_PartCanceled", "OrderStatus_Canceled", "OrderStatus_Rejected",
                   "OrderStatus_Closed", "OrderStatus_Max")
QUILLON_ENUM_NAMES(OrderErr, "Order_Success", "Order_Time_Error", "Order_Price_Error",
                   "Order_Side_Error", "Order_Type_Error", "Money_Not_Enough", "Symbol_No_Mkdata",
                   "Code_Error", "Order_Not_Exist", "Order_Cancel_Reject", "Order_Qty_Error",
                   "Order_LPPrice_Error", "Symbol_Depend_No_Mkdata", "Cannot_Close_Today",
                   "Beyond_Daily_Limit")
QUILLON_ENUM_NAMES(TradeState, "eTradeState_open", "eTradeState_close")
QUILLON_ENUM_NAMES(DealType, "Futu", "Demo")
QUILLON_ENUM_NAMES(TransactionType, "IsOneNumber", "IsHundredNumber", "IsOneHundredThousand")

#undef QUILLON_ENUM_NAMES

}  // namespace trading_enum_detail

// The value at that position, or nothing outside the list.
template <class E>
std::optional<E> enumAt(long long position) {
    constexpr auto count = std::size(trading_enum_detail::Names<E>::kValues);
    if (position < 0 || position >= static_cast<long long>(count)) return std::nullopt;
    return static_cast<E>(position);
}

template <class E>
int positionOf(E value) {
    return static_cast<int>(value);
}

template <class E>
std::string_view nameOf(E value) {
    return trading_enum_detail::Names<E>::kValues[static_cast<std::size_t>(value)];
}

// "OrderStatus.OrderStatus_New".
template <class E>
std::string textOf(E value) {
    std::string text(trading_enum_detail::Names<E>::kType);
    text += '.';
    text += nameOf(value);
    return text;
}

// The texts of the simulated order errors by number, 1 to 15; 15 (account kind and instrument
// do not match) has no value of OrderErr. Empty for success and unknown numbers.
std::string_view orderErrText(int number);

}  // namespace quillon
