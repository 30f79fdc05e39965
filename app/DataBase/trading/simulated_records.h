#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/DataBase/trading/wire_record.h"

namespace quillon {

class FutuReader;
class MsgPacket;

// The records of the simulated channel (socket 30001). Like the futures records each lists its
// fields once, in wire order, in `fields`, which both reads and writes it; fields read and not
// kept are dropped in place. Character-code fields (direction, order type, status) are int8
// values holding one ASCII code. Counted lists carry their count in front of the rows; a count
// beyond the bytes left is refused as a short body.
template <class R>
using SimRecord = WireRecord<R>;

// The order row shared by the order report and the history rows. `keepError` tells whether the
// int16 error code is kept (the order report) or dropped (a history row).
struct SimOrderRow {
    std::string strOrderID;
    // The client order number of the placement the order came from.
    std::string strClientOrderID;
    std::string strCode;
    std::string strMarket;
    double fPrice = 0;
    std::int64_t iQuantity = 0;
    std::int32_t oderType = 0;
    std::int32_t iDirection = 0;
    std::int64_t iAvailable = 0;
    std::int64_t iOrderTime = 0;
    double fTradePrice = 0;
    std::int32_t iStatus = 0;
    double fClosePrice = 0;
    std::int64_t iCloseTime = 0;
    double fProfit = 0;
    std::int32_t iErrorCode = 0;
    double fStopLoss = 0;
    double fTakeProfit = 0;
    double fMultiplier = 0;  // of the profit

    template <class S, class F>
    static void rowFields(S& s, F& f, bool keepError) {
        f.text(s.strOrderID);
        f.text(s.strClientOrderID);
        f.text(s.strCode);
        f.text(s.strMarket);
        f.f64(s.fPrice);
        f.i64(s.iQuantity);
        f.i8(s.oderType);
        f.i8(s.iDirection);
        f.i64(s.iAvailable);
        f.dropI64();
        f.i64(s.iOrderTime);
        f.dropI64();
        f.dropI64();
        f.f64(s.fTradePrice);
        f.i8(s.iStatus);
        f.f64(s.fClosePrice);
        f.i64(s.iCloseTime);
        f.f64(s.fProfit);
        if (keepError)
            f.i16(s.iErrorCode);
        else
            f.dropI16();
        f.f64(s.fStopLoss);
        f.f64(s.fTakeProfit);
        f.f64(s.fMultiplier);
    }
    // Whether the status is one of "0" to "7".
    bool hasValidStatus() const { return iStatus >= '0' && iStatus <= '7'; }
};

// A history row (31002, 31003).
struct MultiorderData : SimOrderRow, SimRecord<MultiorderData> {
    template <class S, class F>
    static void fields(S& s, F& f) {
        rowFields(s, f, false);
    }
};

// The order report (30007): one order of one account.
struct OrderCallback : SimOrderRow, SimRecord<OrderCallback> {
    std::string strAccount;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.dropI32();
        rowFields(s, f, true);
        f.text(s.strAccount);
    }
    // A negative close time, or no code or market.
    bool isBroken() const { return iCloseTime < 0 || strCode.empty() || strMarket.empty(); }
};

// The position report (30008); a quantity of 0 closes the position.
struct PositionCallback : SimRecord<PositionCallback> {
    std::string strCode;
    std::string strMarket;
    std::int64_t iQuantity = 0;
    std::int32_t iDirection = 0;  // "S" short, any other long
    double fAvgPrice = 0;
    double fMargin = 0;
    double fProfit = 0;
    std::string strAccount;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.dropI32();
        f.text(s.strCode);
        f.text(s.strMarket);
        f.i64(s.iQuantity);
        f.i8(s.iDirection);
        f.f64(s.fAvgPrice);
        f.f64(s.fMargin);
        f.f64(s.fProfit);
        f.text(s.strAccount);
    }
    // A profit within a millionth of 0 is 0.
    void afterRead();
};

// The funds of one simulated account (30010).
struct DataCallback : SimRecord<DataCallback> {
    double fBalance = 0;
    double fAvailable = 0;
    std::int32_t iLeverage = 0;
    double fMargin = 0;
    std::string strAccount;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.dropI32();
        f.f64(s.fBalance);
        f.f64(s.fAvailable);
        f.i32(s.iLeverage);
        f.f64(s.fMargin);
        f.dropF64();
        f.dropF64();
        f.text(s.strAccount);
    }
};

// A page of history orders: the history table's (31002, one flag more) or the chart markers'
// (31003).
struct HistoryOrder {
    std::string strAccount;
    std::vector<MultiorderData> list;
    // Not on the wire: whether the page is of the history form.
    bool historyForm = false;

    template <class S, class F>
    static void fields(S& s, F& f) {
        f.dropI32();
        f.text(s.strAccount);
        f.dropBool();
        if (s.historyForm) f.dropBool();
        f.list16(s.list);
    }
    static HistoryOrder FromPacket(FutuReader& in, bool historyForm);
    void ToPacket(MsgPacket& packet) const;
};

// The answer to an account application (31001).
struct SimApplyAccount : SimRecord<SimApplyAccount> {
    std::int32_t iResult = 0;  // 0 success, any other value a refusal
    std::string strAccount;
    std::int32_t type = 0;  // position in StockAccountType
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.dropU32();
        f.i32(s.iResult);
        f.text(s.strAccount);
        f.u8(s.type);
    }
};

// The user's simulated accounts (31004): texts of user id and kind suffix.
struct SimAccounttList : SimRecord<SimAccounttList> {
    std::vector<std::string> arrTemp;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.dropU32();
        f.texts16(s.arrTemp);
    }
};

struct SimTDData {
    std::int64_t iDate = 0;  // seconds since 1970
    double fEquity = 0;
    double fAvailable = 0;
    double fPositionMargin = 0;
    double fCloseProfit = 0;
    double fProfit = 0;
    double fFee = 0;
    double fDeferredFee = 0;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.i64(s.iDate);
        f.f64(s.fEquity);
        f.f64(s.fAvailable);
        f.f64(s.fPositionMargin);
        f.f64(s.fCloseProfit);
        f.f64(s.fProfit);
        f.f64(s.fFee);
        f.f64(s.fDeferredFee);
    }
};

// The daily settlement of the deferred-delivery account (31006).
struct SimTDSettle : SimRecord<SimTDSettle> {
    std::vector<SimTDData> list;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.dropU32();
        f.dropText();
        f.list32(s.list);
    }
};

struct HandsCodeData {
    std::string strCode;
    std::int32_t iHands = 0;  // order units in one hand
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.strCode);
        f.i32(s.iHands);
    }
};

struct HandsMarketData {
    std::string strMarket;
    std::vector<HandsCodeData> codeList;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.strMarket);
        f.list32(s.codeList);
    }
};

// The hands table (31007).
struct HandsCode : SimRecord<HandsCode> {
    std::vector<HandsMarketData> marketList;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.dropU32();
        f.list32(s.marketList);
    }
};

// The long/short counts of an instrument (30020).
struct SimLongShort : SimRecord<SimLongShort> {
    std::string strCodeKey;  // "code.market"
    std::int32_t iLong = 0;
    std::int32_t iShort = 0;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.dropI32();
        f.text(s.strCodeKey);
        f.i32(s.iLong);
        f.i32(s.iShort);
    }
};

// The practice-money result (30019): 0 credited, 1 account error, 2 amount error, others
// unknown.
struct SimApplyMoney : SimRecord<SimApplyMoney> {
    std::int32_t iCode = 0;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.dropI32();
        f.i16(s.iCode);
    }
};

// A ranking page (30018): the user's own row, then the ranking in message order.
struct SimRankRow {
    std::string strNickname;  // UTF-8
    std::int32_t iKind = 0;   // own row only: the code of "d", "w", "m" or "y"
    std::int64_t iPos = 0;    // own row only
    double fNetProfit = 0;
    double fProfitRate = 0;
    double fCorrectRate = 0;
};
struct SimRankPage {
    std::int32_t iCount = 0;  // rows, the own row included
    std::int32_t iAccountIndex = 0;
    SimRankRow own;
    std::vector<SimRankRow> rows;
    // A count of 0 or less reads nothing behind the account index.
    static SimRankPage FromPacket(FutuReader& in);
    void ToPacket(MsgPacket& packet) const;
};

// What the simulated store fills for an order (30003).
struct SimulatedOrderData {
    std::string strAccount;
    std::string strMarket;
    std::string strCode;
    std::string strDirection;  // "B" or "S"
    std::string type;          // "0" market, "1" limit, "4" breakthrough
    double fPrice = 0;
    double fStopLoss = 0;  // 0 for none
    double fTakeProfit = 0;
    std::int64_t iQuantity = 0;  // order units

    // The request fields after the opcode, with the client order number in front.
    void ToPacket(MsgPacket& packet, const std::string& clientOrderId) const;
};

}  // namespace quillon
