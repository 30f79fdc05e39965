#pragma once

#include <cstdint>
#include <string>

#include "app/DataBase/trading/wire_record.h"

namespace quillon {

class FutuReader;
class MsgPacket;

// The binary records of the bank precious-metal channel (opcodes 4001 to 4999 on socket 30001):
// the query requests and the heads and tails that some replies carry around their JSON text.
// Each lists its fields once, in wire order, in `fields`.
template <class R>
using BankRecord = WireRecord<R>;

// The balance query (4015, 4513).
struct IcbcMetalInfo : BankRecord<IcbcMetalInfo> {
    std::int64_t iClientID = 0;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.i64(s.iClientID);
    }
};

// The positions (4009, 4514) and storage (4018) queries share one layout.
struct IcbcMetalHoldingQuery {
    std::int64_t iClientID = 0;
    std::string strQueryParam;
    std::int32_t iQueryParam1 = 1;
    std::int32_t iQueryParam2 = 0;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.i64(s.iClientID);
        f.text(s.strQueryParam);
        f.i8(s.iQueryParam1);
        f.i8(s.iQueryParam2);
    }
};
struct IcbcMetalPosition : IcbcMetalHoldingQuery, BankRecord<IcbcMetalPosition> {
    IcbcMetalPosition() { iQueryParam2 = 5; }
};
struct IcbcMetalStorage : IcbcMetalHoldingQuery, BankRecord<IcbcMetalStorage> {
    IcbcMetalStorage() { iQueryParam2 = 11; }
};

// The order query; the day-order form (4524) asks one day for one of today's order stores.
struct IcbcMetalDelegate : BankRecord<IcbcMetalDelegate> {
    std::int64_t iClientID = 0;
    std::string strStartDay;  // "yyyy-MM-dd"
    std::string strEndDay;
    std::int32_t iQueryKind = 0;
    std::int32_t iQueryFlag = 0;
    std::int64_t iUpperBound = 99999999999;
    std::string strDay;
    std::string strEndTime = "23.59.59";
    std::int32_t iQueryParam1 = 1;
    std::int32_t iQueryParam2 = 5;
    std::int32_t iRequestTag = 0;  // echoed at the head of the reply
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.i64(s.iClientID);
        f.dropText();
        f.dropI64();
        f.text(s.strStartDay);
        f.text(s.strEndDay);
        f.i8(s.iQueryKind);
        f.i8(s.iQueryFlag);
        f.i64(s.iUpperBound);
        f.text(s.strDay);
        f.text(s.strEndTime);
        f.i8(s.iQueryParam1);
        f.i8(s.iQueryParam2);
        f.i8(s.iRequestTag);
    }
};
struct IcbcMetalDelegateNB : IcbcMetalDelegate {
    // Today's orders for the store with tag 2 (query kind 2) or 3 (query kind 1); the day is
    // the local date, "yyyy-MM-dd".
    static IcbcMetalDelegateNB today(std::int64_t clientId, int storeTag, const std::string& day);
};

// The trades of one contract for the chart's markers (4053).
struct IcbcMetalOrderPoint : BankRecord<IcbcMetalOrderPoint> {
    std::int64_t iClientID = 0;
    std::string strStartDay;
    std::string strEndDay;
    std::string strCode;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.i64(s.iClientID);
        f.text(s.strStartDay);
        f.text(s.strEndDay);
        f.text(s.strCode);
    }
};

// The head of an order-placed or stop reply (4502, 4521), in front of its JSON.
struct IcbcMetalOrderHead : BankRecord<IcbcMetalOrderHead> {
    std::string strContractId;
    std::int32_t iTradingKind = 0;  // 1 spot, 2 deferred
    std::int32_t iSide = 0;         // 2: the row contract + "_0", else contract + "_1"
    std::int32_t iStopFlag = 0;     // 1: about the position's stop-loss and take-profit
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.strContractId);
        f.i8(s.iTradingKind);
        f.i8(s.iSide);
        f.i8(s.iStopFlag);
    }
};

}  // namespace quillon
