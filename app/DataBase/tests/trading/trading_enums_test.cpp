/*
 * Pins the number-to-value and value-to-text mappings of the trading enumerations. enumAt turns a
 * position into a value, positionOf goes the other way, and orderErrText takes its text straight
 * from a number.
 */
#include <gtest/gtest.h>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/trading_enums.h"

namespace quillon {
namespace {

TEST(TradingEnums, PositionsPickTheValuesAsListed) {
    EXPECT_EQ(enumAt<FuturesLoginStatus>(2), FuturesLoginStatus::FAccountNLogIn);
    EXPECT_EQ(enumAt<FuturesLoginStatus>(1), FuturesLoginStatus::FAccountOLogIn);
    // Positions outside the list, on either side, come back as std::nullopt and not as a cast
    // value.
    EXPECT_EQ(enumAt<FuturesLoginStatus>(3), std::nullopt);
    EXPECT_EQ(enumAt<FuturesLoginStatus>(-1), std::nullopt);
    EXPECT_EQ(enumAt<StockAccountType>(5), StockAccountType::StockAccountType_FXSpot);
    EXPECT_EQ(enumAt<OrderStatus>(7), OrderStatus::OrderStatus_Max);
    EXPECT_EQ(enumAt<OrderErr>(14), OrderErr::Beyond_Daily_Limit);
    EXPECT_EQ(enumAt<OrderErr>(15), std::nullopt);
    EXPECT_EQ(positionOf(StockAccountType::StockAccountType_End), 6);
    EXPECT_EQ(positionOf(BusinessLoginStatus::AccountNLogIn), 2);
}

TEST(TradingEnums, TextFormIsTheEnumerationPointTheValue) {
    EXPECT_EQ(textOf(TradeState::eTradeState_close), "TradeState.eTradeState_close");
    EXPECT_EQ(textOf(OrderStatus::OrderStatus_New), "OrderStatus.OrderStatus_New");
    EXPECT_EQ(textOf(DealType::Demo), "DealType.Demo");
}

TEST(TradingEnums, OrderErrorTextsByNumber) {
    EXPECT_EQ(orderErrText(0), "");
    EXPECT_EQ(orderErrText(14), "涨停/跌停，无法交易");
    // Number 15 has a text though enumAt<OrderErr>(15) is empty, so a lookup that went through the
    // enumeration would lose it.
    EXPECT_EQ(orderErrText(15), "模拟账号与品种类型不匹配");
    EXPECT_EQ(orderErrText(16), "");
    EXPECT_EQ(orderErrText(-1), "");
}

}  // namespace
}  // namespace quillon
