/*
 * Describes the bodies of the futures messages, from login and settlement through orders, trades
 * and positions to transfers, option exercise and statistics. A record names its wire fields in
 * the static template fields, which hands them one by one to a visitor f; the order of those calls
 * is the wire format, while the order of the members does not affect it. Several records share a
 * layout through a base struct and add their own FutuRecord base, the source of ToPacket and
 * FromPacket. Replies with rows nest further records through counted. A call added, removed or
 * swapped shifts what follows it.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/DataBase/trading/wire_record.h"

namespace quillon {

// The records of the futures channel. Fields the terminal does not keep are read and written
// in place (as empty, false or 0) so that the following ones line up. Texts are the bytes that
// came (UTF-8); char fields are one byte, 0 for none.
template <class R>
using FutuRecord = WireRecord<R>;

// ---- Session, account and settlement ------------------------------------------------------

// The header of every reply that passes the reply gate.
struct RspInfo : FutuRecord<RspInfo> {
    std::int32_t ErrorID = 0;
    std::string ErrorMsg;
    // S is a template parameter, so one list can serve a const record being written as well as a
    // mutable one being filled. The visitor f supplies the action for each type; the list itself
    // holds no direction.
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.i32(s.ErrorID);
        f.text(s.ErrorMsg);
    }
};

// Two texts: the account a query is about.
struct BrokerInvestor {
    // There is no FutuRecord base here: the deriving records bring their own, so ToPacket and
    // FromPacket are found once in each. The type of the record, not its content, tells these
    // queries apart.
    std::string BrokerID;
    std::string InvestorID;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.BrokerID);
        f.text(s.InvestorID);
    }
};

struct QryTradingAccount : BrokerInvestor, FutuRecord<QryTradingAccount> {};
struct QryInvestor : BrokerInvestor, FutuRecord<QryInvestor> {};
struct QryParkedOrder : BrokerInvestor, FutuRecord<QryParkedOrder> {};
struct QrySettlementInfoConfirm : BrokerInvestor, FutuRecord<QrySettlementInfoConfirm> {};
struct QryAccountregister : BrokerInvestor, FutuRecord<QryAccountregister> {};
struct QryTradePreference : BrokerInvestor, FutuRecord<QryTradePreference> {};
struct QryRiskAnalysis : BrokerInvestor, FutuRecord<QryRiskAnalysis> {};

// Three texts: the account and one more.
struct QryInvestorPosition : FutuRecord<QryInvestorPosition> {
    std::string BrokerID, InvestorID, InstrumentID;  // empty instrument: all contracts
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.BrokerID);
        f.text(s.InvestorID);
        f.text(s.InstrumentID);
    }
};
// Through QryInvestorPosition this type already inherits one ToPacket and one FromPacket, and its
// own FutuRecord brings a second pair. The using lines pick the pair made for this type; without
// them a call by plain name would be ambiguous and would not compile. The next two rate queries
// need the same.
struct QryInstrumentMarginRate : QryInvestorPosition, FutuRecord<QryInstrumentMarginRate> {
    using FutuRecord<QryInstrumentMarginRate>::ToPacket;
    using FutuRecord<QryInstrumentMarginRate>::FromPacket;
};
struct QryInstrumentCommissionRate : QryInvestorPosition, FutuRecord<QryInstrumentCommissionRate> {
    using FutuRecord<QryInstrumentCommissionRate>::ToPacket;
    using FutuRecord<QryInstrumentCommissionRate>::FromPacket;
};
struct QryOptionInstrCommRate : QryInvestorPosition, FutuRecord<QryOptionInstrCommRate> {
    using FutuRecord<QryOptionInstrCommRate>::ToPacket;
    using FutuRecord<QryOptionInstrCommRate>::FromPacket;
};

struct QrySettlementInfo : FutuRecord<QrySettlementInfo> {
    std::string BrokerID, InvestorID;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.BrokerID);
        f.text(s.InvestorID);
        f.dropText();
    }
};

struct RemoveParkedOrder : FutuRecord<RemoveParkedOrder> {
    std::string BrokerID, InvestorID, ParkedOrderID;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.BrokerID);
        f.text(s.InvestorID);
        f.text(s.ParkedOrderID);
    }
};

struct ReqUserLogout : FutuRecord<ReqUserLogout> {
    std::string BrokerID, InvestorID, Platform;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.BrokerID);
        f.text(s.InvestorID);
        f.text(s.Platform);
    }
};

// Four texts: a password change of the login (3512) or of the funds (3005).
struct PasswordUpdate {
    // The two passwords are neighbouring texts, so swapping them in fields or at the caller still
    // compiles and gives a well-formed packet with the wrong meaning. Old comes before new.
    std::string BrokerID, InvestorID, OldPassword, NewPassword;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.BrokerID);
        f.text(s.InvestorID);
        f.text(s.OldPassword);
        f.text(s.NewPassword);
    }
};
struct UserPasswordUpdate : PasswordUpdate, FutuRecord<UserPasswordUpdate> {};
struct TradingAccountPasswordUpdate : PasswordUpdate, FutuRecord<TradingAccountPasswordUpdate> {};

// The terminal information, sent right before the login.
struct UserSystemInfo : FutuRecord<UserSystemInfo> {
    std::string BrokerID, UserID;
    std::string ClientIP = "127.0.0.1";
    std::int32_t ClientPort = 0;
    std::string ClientAppID;
    // Written as the number of bytes of SystemInfo, which follow without a length of their own.
    std::int32_t InfoLength = 0;
    // These bytes carry no length, so a reader has nothing but InfoLength to find their end. Three
    // bytes go out as the number 3 followed by those three bytes. A caller fills this vector; the
    // number written follows from its size.
    std::vector<std::uint8_t> SystemInfo;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.BrokerID);
        f.text(s.UserID);
        f.text(s.ClientIP);
        f.i32(s.ClientPort);
        f.text(s.ClientAppID);
        f.sizedBytes(s.InfoLength, s.SystemInfo);
    }
};

struct ReqUserLogin : FutuRecord<ReqUserLogin> {
    std::string BrokerID, UserID, Password, Platform;
    // A 32-bit number on the wire, although the pending login holds a bool: false becomes 0 and
    // true becomes 1.
    std::int32_t AlwaysOnline = 0;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.BrokerID);
        f.text(s.UserID);
        f.text(s.Password);
        f.text(s.Platform);
        f.i32(s.AlwaysOnline);
        f.dropText();
    }
};

struct QryQlFutuInfo : FutuRecord<QryQlFutuInfo> {
    template <class S, class F>
    static void fields(S&, F& f) {
        f.dropText();
    }
};

// One futures account of the signed-in user.
struct QlFutuInfo : FutuRecord<QlFutuInfo> {
    std::string BrokerID, InvestorID;
    bool IsLogin = false;
    bool AutoConfirm = false;
    // 0 not submitted, 1 under review, 2 approved, 3 rejected.
    std::int32_t PLCondAudit = 0;
    bool AutoLogin = false;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.BrokerID);
        f.text(s.InvestorID);
        f.boolean(s.IsLogin);
        f.boolean(s.AutoConfirm);
        // A flag that is not kept sits between AutoConfirm and PLCondAudit. Without this step
        // PLCondAudit would start on that flag, and AutoLogin behind it would be wrong as well.
        f.dropBool();
        f.i32(s.PLCondAudit);
        f.boolean(s.AutoLogin);
    }
};

// The password comes from the configuration "futuSimPassword" and is never logged.
struct ApplyAccountReq : FutuRecord<ApplyAccountReq> {
    std::string Password, Name, Platform;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.Password);
        f.text(s.Name);
        f.text(s.Platform);
    }
};

struct ApplyAccountRsp : BrokerInvestor, FutuRecord<ApplyAccountRsp> {};

struct FutuNetStatusNtf : FutuRecord<FutuNetStatusNtf> {
    bool Connected = false;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.dropText();
        f.boolean(s.Connected);
    }
};

// Asked by 3013 and sent as the confirmation 3015.
struct SettlementInfoConfirm : FutuRecord<SettlementInfoConfirm> {
    std::string BrokerID, InvestorID;
    // False until a reply or the caller sets it, so an unfilled record does not count as a
    // confirmed statement.
    bool Confirmed = false;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.BrokerID);
        f.text(s.InvestorID);
        f.dropText();
        f.boolean(s.Confirmed);
        f.dropText();
    }
};

// One piece of the statement; the pieces are joined before the text is decoded.
struct SettlementInfo : FutuRecord<SettlementInfo> {
    // A piece can end in the middle of a multi-byte character, so the Content of a single piece is
    // raw bytes and not yet text fit to show.
    std::string HeadText, Content;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.HeadText);
        f.text(s.Content);
    }
};

struct TradingAccount : FutuRecord<TradingAccount> {
    double PreSettlementReserve = 0, DepositAmount = 0, WithdrawAmount = 0, Available = 0,
           TotalMargin = 0, FrozenMargin = 0, FrozenCash = 0, Commission = 0, CloseProfit = 0,
           WithdrawQuota = 0, PledgeOutAmount = 0, PledgeInAmount = 0, PledgeBalance = 0,
           FrozenCommission = 0;
    // Older gateways end the body before these two.
    double FundDifference = 0, SettlementReserve = 0;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.dropText();
        f.dropText();
        f.f64(s.PreSettlementReserve);
        f.f64(s.DepositAmount);
        f.f64(s.WithdrawAmount);
        f.f64(s.Available);
        f.f64(s.TotalMargin);
        f.f64(s.FrozenMargin);
        f.f64(s.FrozenCash);
        f.f64(s.Commission);
        f.f64(s.CloseProfit);
        f.dropF64();
        f.f64(s.WithdrawQuota);
        f.dropText();
        f.dropText();
        f.f64(s.PledgeOutAmount);
        f.f64(s.PledgeInAmount);
        f.f64(s.PledgeBalance);
        f.f64(s.FrozenCommission);
        // The optional pair has to stay at the end: a body may stop after FrozenCommission, and a
        // field placed behind the pair could not be told from it. The initial 0 is also a legal
        // amount, so the value alone does not show whether the gateway sent it.
        f.optionalF64(s.FundDifference);
        f.optionalF64(s.SettlementReserve);
    }
};

// A bank account registered for transfers.
struct Accountregister : FutuRecord<Accountregister> {
    std::string BankID, BankAccount;
    // Eighteen fields in wire order, of which the second and the fourth are kept. The drops are
    // typed like the fields they pass over, because a text, a code and a number take up different
    // space; the argument of dropTexts is a number of texts.
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.dropText();
        f.text(s.BankID);
        f.dropText();
        f.text(s.BankAccount);
        f.dropTexts(3);
        f.dropCode();
        f.dropTexts(3);
        f.dropCode();
        f.dropTexts(2);
        f.dropI32();
        f.dropCode();
        f.dropCode();
        f.dropText();
    }
};

struct ContractBank : FutuRecord<ContractBank> {
    std::string BankID, BankText;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.dropText();
        f.text(s.BankID);
        f.dropText();
        f.text(s.BankText);
    }
};

// The pushed bank balance: read, nothing kept.
struct NotifyQueryAccount : FutuRecord<NotifyQueryAccount> {
    template <class S, class F>
    static void fields(S&, F& f) {
        f.dropI32();
        f.dropTexts(9);
        f.dropF64();
    }
};

// ---- Orders, trades, positions, parked and condition orders -------------------------------

// The fields an order request and a parked order share, in wire order.
struct OrderRequestFields {
    std::string BrokerID, InvestorID, InstrumentID, ExchangeID;
    char Direction = 0;
    char OffsetFlag = 0;
    double LimitPrice = 0;
    std::int32_t Volume = 0;
    char OrderPriceType = 0;
    char TimeCondition = 0;
    // Starts at '1' like VolumeCondition, whereas the other codes start at 0, which means none. A
    // caller therefore sets direction, offset, price type, time condition and trigger itself
    // before an InputOrder goes out.
    char HedgeFlag = '1';
    char VolumeCondition = '1';
    char ContingentCondition = 0;
    double StopPrice = 0;
    // Named orderFields and not fields, so that InputOrder can have a fields of its own that calls
    // this one and then adds its tail.
    template <class S, class F>
    static void orderFields(S& s, F& f) {
        f.text(s.BrokerID);
        f.text(s.InvestorID);
        f.text(s.InstrumentID);
        f.text(s.ExchangeID);
        f.code(s.Direction);
        f.code(s.OffsetFlag);
        f.f64(s.LimitPrice);
        f.i32(s.Volume);
        f.code(s.OrderPriceType);
        f.code(s.TimeCondition);
        f.code(s.HedgeFlag);
        f.code(s.VolumeCondition);
        f.code(s.ContingentCondition);
        f.f64(s.StopPrice);
    }
};

struct InputOrder : OrderRequestFields, FutuRecord<InputOrder> {
    template <class S, class F>
    static void fields(S& s, F& f) {
        orderFields(s, f);
        f.dropI32();
        f.dropText();
    }
};

// An opening order with its attached stop-loss and take-profit orders (stop-loss first).
struct InputPLOrder : FutuRecord<InputPLOrder> {
    InputOrder Open;
    std::vector<InputOrder> Attached;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.record(s.Open);
        // The count comes first, then the orders. The false says that no extra text follows each
        // one, and the empty lambda that nothing stands between the count and the first order.
        // Each attached order is a whole InputOrder, with its own trailing number and text.
        f.counted(s.Attached, false, [](auto&) {});
    }
};

struct InputOrderAction : FutuRecord<InputOrderAction> {
    // Six texts in a row, with OrderID before InstrumentID. A swapped pair would raise no error
    // here, since the types agree; the gateway would simply get the wrong ids.
    std::string BrokerID, InvestorID, OrderID, InstrumentID, OrderSysID, ExchangeID;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.BrokerID);
        f.text(s.InvestorID);
        f.text(s.OrderID);
        f.text(s.InstrumentID);
        f.text(s.OrderSysID);
        f.text(s.ExchangeID);
    }
};

// The broker releases it as a plain speculative order: its exchange always goes empty, its hedge
// flag, volume condition and trigger "1" (immediately) and its stop price 0, whatever the
// record holds.
struct ParkedOrder : OrderRequestFields, FutuRecord<ParkedOrder> {
    // Keeps the trigger held in memory equal to the '1' that fields sends, as the shared default
    // is 0. HedgeFlag and VolumeCondition already start at '1'.
    ParkedOrder() { ContingentCondition = '1'; }
    // orderFields cannot be used here, because it would send the held exchange, codes and stop
    // price. This list runs parallel to it field by field and ends with one number, where
    // InputOrder adds a text as well. A change to the shared wire order has to be made in both
    // lists.
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.BrokerID);
        f.text(s.InvestorID);
        f.text(s.InstrumentID);
        f.dropText();  // ExchangeID
        f.code(s.Direction);
        f.code(s.OffsetFlag);
        f.f64(s.LimitPrice);
        f.i32(s.Volume);
        f.code(s.OrderPriceType);
        f.code(s.TimeCondition);
        f.fixedCode('1');  // HedgeFlag
        f.fixedCode('1');  // VolumeCondition
        f.fixedCode('1');  // ContingentCondition
        f.dropF64();       // StopPrice
        f.dropI32();
    }
};

struct UpdatePLCondReq : FutuRecord<UpdatePLCondReq> {
    std::string BrokerID, InvestorID, OrderID;
    // The default is a modification, so a deletion has to set '1' itself. Either way the full
    // record of twelve fields goes out.
    char ActionFlag = '0';  // '0' modify, '1' delete
    double StopPrice = 0;
    char Direction = 0;
    char OffsetFlag = 0;
    double LimitPrice = 0;
    std::int32_t Volume = 0;
    char OrderPriceType = 0;
    char TimeCondition = 0;
    char ContingentCondition = 0;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.BrokerID);
        f.text(s.InvestorID);
        f.text(s.OrderID);
        f.code(s.ActionFlag);
        // The stop price comes right after the action here, not behind the codes as in
        // orderFields, so that list cannot be reused.
        f.f64(s.StopPrice);
        f.code(s.Direction);
        f.code(s.OffsetFlag);
        f.f64(s.LimitPrice);
        f.i32(s.Volume);
        f.code(s.OrderPriceType);
        f.code(s.TimeCondition);
        f.code(s.ContingentCondition);
    }
};

// Today's orders (3028) or trades (3029) of the account.
struct QryOrderLayout {
    std::string BrokerID, InvestorID;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.BrokerID);
        f.text(s.InvestorID);
        f.dropText();
        f.dropText();
    }
};
struct QryOrder : QryOrderLayout, FutuRecord<QryOrder> {};
struct QryTrade : QryOrderLayout, FutuRecord<QryTrade> {};

// A history page request: seconds since 1970, unsigned.
struct QryHistoryLayout {
    std::string BrokerID, InvestorID;
    // Unsigned, so stepping back from 0 by 1 wraps to 18446744073709551615 instead of going below
    // zero. Code that pages backwards has to look at the key before it subtracts.
    std::uint64_t StartTime = 0, EndTime = 0;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.BrokerID);
        f.text(s.InvestorID);
        f.u64(s.StartTime);
        f.u64(s.EndTime);
    }
};
struct QryHisOrder : QryHistoryLayout, FutuRecord<QryHisOrder> {};
struct QryHisTrade : QryHistoryLayout, FutuRecord<QryHisTrade> {};
struct QryHisTransferFlow : QryHistoryLayout, FutuRecord<QryHisTransferFlow> {};

struct QryHisOrderInsert : FutuRecord<QryHisOrderInsert> {
    std::string BrokerID, InvestorID, InstrumentID;
    // Signed here, unlike in the history pages above, and with the instrument between the account
    // and the times; QryHistoryLayout therefore does not fit.
    std::int64_t StartTime = 0, EndTime = 0;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.BrokerID);
        f.text(s.InvestorID);
        f.text(s.InstrumentID);
        f.i64(s.StartTime);
        f.i64(s.EndTime);
    }
};

struct OrderRtn : FutuRecord<OrderRtn> {
    std::string OrderID, InstrumentID, ExchangeID;
    char Direction = 0;
    char OffsetFlag = 0;
    double LimitPrice = 0;
    std::int32_t Volume = 0;
    char OrderPriceType = 0;
    char TimeCondition = 0;
    char HedgeFlag = 0;
    char ContingentCondition = 0;
    double StopPrice = 0;
    char OrderStatus = 0;
    char OrderSubmitStatus = 0;
    std::string TradingDay, InsertTime, StatusMsg;
    std::int64_t InsertTimeEx = 0;
    std::string OrderSysID;
    // Not a field of the record: replies 3501 and 3514 carry it after the record.
    std::int32_t IsConditionLine = 0;
    // IsConditionLine has no call here, so reading these fields leaves it at 0, and whoever
    // handles 3501 or 3514 takes it from behind the record. A call for it would break the history
    // rows, where a text follows the record directly.
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.OrderID);
        f.text(s.InstrumentID);
        f.text(s.ExchangeID);
        f.code(s.Direction);
        f.code(s.OffsetFlag);
        f.f64(s.LimitPrice);
        f.i32(s.Volume);
        f.code(s.OrderPriceType);
        f.code(s.TimeCondition);
        f.code(s.HedgeFlag);
        f.dropCode();
        f.code(s.ContingentCondition);
        f.f64(s.StopPrice);
        f.dropI32();
        f.code(s.OrderStatus);
        f.code(s.OrderSubmitStatus);
        f.dropI32();
        f.text(s.TradingDay);
        f.text(s.InsertTime);
        f.dropText();
        f.text(s.StatusMsg);
        f.dropText();
        f.i64(s.InsertTimeEx);
        f.text(s.OrderSysID);
    }
};

struct OrderRtnEx {
    // The way from a page to an order is rows[i].order; the wrapper adds no field of its own.
    OrderRtn order;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.record(s.order);
    }
};

// A page of history rows: Count, HasMore, then the rows, each followed by a dropped text.
// HasMore true: older rows exist, asked for with the last row's time key minus 1 as end.
struct HisOrderRtn : FutuRecord<HisOrderRtn> {
    bool HasMore = false;
    std::vector<OrderRtnEx> rows;
    template <class S, class F>
    static void fields(S& s, F& f) {
        // The lambda handles what stands between the count and the rows, which is where HasMore
        // sits on the wire. The true passes over the text behind each row. With a last key of 1000
        // the next request ends at 999, so the row already held is not asked for again. An empty
        // page has no last row to continue from, whatever HasMore says.
        f.counted(s.rows, true, [&s](auto& g) { g.boolean(s.HasMore); });
    }
};

struct OrderActionRtn : FutuRecord<OrderActionRtn> {
    std::string OrderID;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.OrderID);
        f.dropText();
    }
};

struct TradeRtn : FutuRecord<TradeRtn> {
    std::string TradeID, InstrumentID, ExchangeID;
    char Direction = 0;
    char OffsetFlag = 0;
    char HedgeFlag = 0;
    double Price = 0;
    std::int32_t Volume = 0;
    std::string TradeTime, TradeDate;
    std::int64_t TradeTimeEx = 0;
    // TradeRtn keeps no OrderID, so this is the order number it has in common with OrderRtn.
    std::string OrderSysID;
    double CloseProfit = 0;
    double MktCloseProfit = 0;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.TradeID);
        f.dropText();
        f.text(s.InstrumentID);
        f.text(s.ExchangeID);
        f.code(s.Direction);
        f.code(s.OffsetFlag);
        f.code(s.HedgeFlag);
        f.f64(s.Price);
        f.i32(s.Volume);
        f.text(s.TradeTime);
        f.text(s.TradeDate);
        f.i64(s.TradeTimeEx);
        f.text(s.OrderSysID);
        f.f64(s.CloseProfit);
        f.f64(s.MktCloseProfit);
        f.dropF64();
    }
};

struct TradeRtnEx {
    TradeRtn trade;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.record(s.trade);
    }
};

struct HisTradeRtn : FutuRecord<HisTradeRtn> {
    bool HasMore = false;
    std::vector<TradeRtnEx> rows;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.counted(s.rows, true, [&s](auto& g) { g.boolean(s.HasMore); });
    }
};

struct InvestorPosition : FutuRecord<InvestorPosition> {
    std::string InstrumentID;
    // The code for long differs from the one in RspOrderInsert, where Direction '0' is long, so
    // comparing the two directly gives the wrong side. A record that was never filled holds 0 and
    // so counts as short.
    char PosiDirection = 0;  // '2' long, otherwise short
    std::int32_t Position = 0;
    double PositionProfit = 0;
    double UseMargin = 0;
    double MarkProfit = 0;
    double OpenCost = 0;
    double PositionCost = 0;
    char HedgeFlag = 0;
    char PositionDate = 0;  // '1' today, '2' earlier
    std::int32_t TodayPosition = 0;
    std::string ExchangeID;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.InstrumentID);
        f.code(s.PosiDirection);
        f.i32(s.Position);
        f.f64(s.PositionProfit);
        // Two doubles are passed over, one on either side of the pair UseMargin and MarkProfit.
        // Doubles look alike on the wire, so a lost drop may go unnoticed at first and show one
        // amount under the name of another.
        f.dropF64();
        f.f64(s.UseMargin);
        f.f64(s.MarkProfit);
        f.dropF64();
        f.f64(s.OpenCost);
        f.f64(s.PositionCost);
        f.code(s.HedgeFlag);
        f.code(s.PositionDate);
        f.i32(s.TodayPosition);
        f.text(s.ExchangeID);
    }
};

struct ParkedOrderRtn : FutuRecord<ParkedOrderRtn> {
    std::string ParkedOrderID, InstrumentID, ExchangeID;
    char Direction = 0;
    char OffsetFlag = 0;
    double LimitPrice = 0;
    std::int32_t Volume = 0;
    char ContingentCondition = 0;
    char Status = 0;
    char TimeCondition = 0;
    std::string StatusMsg;
    std::int32_t MinVolume = 0;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.ParkedOrderID);
        f.text(s.InstrumentID);
        f.text(s.ExchangeID);
        f.code(s.Direction);
        f.code(s.OffsetFlag);
        f.f64(s.LimitPrice);
        f.i32(s.Volume);
        f.dropText();
        f.code(s.ContingentCondition);
        f.dropF64();
        f.code(s.Status);
        f.dropCode();
        f.dropCode();
        f.code(s.TimeCondition);
        f.dropI32();
        f.text(s.StatusMsg);
        f.i32(s.MinVolume);
    }
};

// An order point of the chart.
struct RspOrderInsert : FutuRecord<RspOrderInsert> {
    std::string InstrumentID, ExchangeID;
    char Direction = 0;   // '0' long
    char OffsetFlag = 0;  // '0' opening
    std::int32_t TradeVolume = 0;
    double TradeAmount = 0;
    // Unsigned, while OrderRtn and TradeRtn hold their times as signed numbers. A direct
    // comparison across the types converts the signed side, and a negative value would turn into a
    // huge one.
    std::uint64_t InsertTime = 0;
    std::uint64_t TradeTime = 0;
    std::string OrderID;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.InstrumentID);
        f.text(s.ExchangeID);
        f.code(s.Direction);
        f.code(s.OffsetFlag);
        f.dropF64();
        f.i32(s.TradeVolume);
        f.f64(s.TradeAmount);
        f.u64(s.InsertTime);
        f.u64(s.TradeTime);
        f.text(s.OrderID);
    }
};

// Count, then the points, each followed by a dropped text; no HasMore.
struct RspHisOrderInsert : FutuRecord<RspHisOrderInsert> {
    std::vector<RspOrderInsert> rows;
    template <class S, class F>
    static void fields(S& s, F& f) {
        // Without a HasMore the reply gives no sign of further points. The empty lambda means that
        // the first point follows the count at once.
        f.counted(s.rows, true, [](auto&) {});
    }
};

// ---- Queries, rates, transfers and exercise -----------------------------------------------

struct InstrumentMarginRate : FutuRecord<InstrumentMarginRate> {
    std::string InstrumentID, ExchangeID;
    double LongMarginRatio = 0, ShortMarginRatio = 0;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.InstrumentID);
        f.text(s.ExchangeID);
        f.f64(s.LongMarginRatio);
        f.f64(s.ShortMarginRatio);
    }
};

// The six commission ratios: by money a fraction of the traded value, by volume per hand.
struct CommissionRatios {
    // With OpenRatioByMoney at 0.0001 a traded value of 300000 gives 30; with OpenRatioByVolume at
    // 2, three hands give 6. The two kinds cannot stand in for each other, as one is multiplied by
    // an amount of money and the other by a number of hands.
    double OpenRatioByMoney = 0, OpenRatioByVolume = 0, CloseRatioByMoney = 0,
           CloseRatioByVolume = 0, CloseTodayRatioByMoney = 0, CloseTodayRatioByVolume = 0;
    // Called from the fields of the deriving records, because the block sits at a different place
    // in each: after two texts in InstrumentCommissionRate, but after a text, a code and two texts
    // in OptionInstrCommRate.
    template <class S, class F>
    static void ratios(S& s, F& f) {
        f.f64(s.OpenRatioByMoney);
        f.f64(s.OpenRatioByVolume);
        f.f64(s.CloseRatioByMoney);
        f.f64(s.CloseRatioByVolume);
        f.f64(s.CloseTodayRatioByMoney);
        f.f64(s.CloseTodayRatioByVolume);
    }
};

// InstrumentID names a contract or a whole product.
struct InstrumentCommissionRate : CommissionRatios, FutuRecord<InstrumentCommissionRate> {
    // A search by contract id alone can miss a rate that was given for the whole product.
    std::string InstrumentID, ExchangeID;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.InstrumentID);
        f.text(s.ExchangeID);
        ratios(s, f);
    }
};

struct QryOptionInstrTradeCost : FutuRecord<QryOptionInstrTradeCost> {
    std::string BrokerID, InvestorID, InstrumentID;
    char HedgeFlag = '1';
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.BrokerID);
        f.text(s.InvestorID);
        f.text(s.InstrumentID);
        f.code(s.HedgeFlag);
        f.dropF64();
    }
};

struct OptionInstrTradeCost : FutuRecord<OptionInstrTradeCost> {
    std::string InstrumentID;
    double FixedMargin = 0, MiniMargin = 0, Royalty = 0;
    std::string ExchangeID;
    // The instrument is the third of eleven fields and the exchange the tenth; the two doubles
    // dropped after Royalty keep the exchange in its place.
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.dropTexts(2);
        f.text(s.InstrumentID);
        f.dropCode();
        f.f64(s.FixedMargin);
        f.f64(s.MiniMargin);
        f.f64(s.Royalty);
        f.dropF64();
        f.dropF64();
        f.text(s.ExchangeID);
        f.dropText();
    }
};

struct OptionInstrCommRate : CommissionRatios, FutuRecord<OptionInstrCommRate> {
    std::string InstrumentID, ExchangeID;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.InstrumentID);
        f.dropCode();
        f.dropTexts(2);
        ratios(s, f);
        // Two more doubles follow the six shared ratios on the wire and are not kept. They belong
        // in this list and not in ratios, since InstrumentCommissionRate ends with the six.
        f.dropF64();
        f.dropF64();
        f.text(s.ExchangeID);
        f.dropText();
    }
};

// Read and not kept.
struct OptionSelfClose : FutuRecord<OptionSelfClose> {
    std::string InstrumentID, ExchangeID;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.dropTexts(2);
        f.text(s.InstrumentID);
        f.dropI32();
        f.dropCode();
        f.dropCode();
        f.text(s.ExchangeID);
        f.dropCode();
        f.dropTexts(6);
        f.dropCode();
        f.dropTexts(2);
        f.dropI64();
    }
};

// Its hedge flag always goes "1" and its position direction "2".
struct ExecOrderInsert : FutuRecord<ExecOrderInsert> {
    std::string BrokerID, InvestorID, InstrumentID, ExchangeID;
    std::int32_t Volume = 0;
    // The initial 0 is neither of the two values, so the caller has to choose; the same goes for
    // ActionType. The hedge flag and the position direction have no member, so a caller cannot
    // send anything but the fixed codes.
    char OffsetFlag = 0;  // '1' close, '3' close today
    char ActionType = 0;  // '1' exercise, '2' abandon
    char ReservePositionFlag = 0;
    char CloseFlag = 0;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.BrokerID);
        f.text(s.InvestorID);
        f.text(s.InstrumentID);
        f.text(s.ExchangeID);
        f.i32(s.Volume);
        f.code(s.OffsetFlag);
        f.fixedCode('1');  // HedgeFlag: speculation
        f.code(s.ActionType);
        f.code(s.ReservePositionFlag);
        f.fixedCode('2');  // PosiDirection: long, the side that holds an option to exercise
        f.code(s.CloseFlag);
        f.dropText();  // ExecOrderID, always empty
    }
};

struct ExecOrderAction : FutuRecord<ExecOrderAction> {
    std::string BrokerID, InvestorID, InstrumentID, ExchangeID, ExecOrderID, ExecOrderSysID;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.BrokerID);
        f.text(s.InvestorID);
        f.text(s.InstrumentID);
        f.text(s.ExchangeID);
        f.text(s.ExecOrderID);
        f.text(s.ExecOrderSysID);
    }
};

struct QryExecOrder : FutuRecord<QryExecOrder> {
    std::string BrokerID, InvestorID;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.BrokerID);
        f.text(s.InvestorID);
        f.dropText();
        f.dropText();
    }
};

struct ExecOrder : FutuRecord<ExecOrder> {
    std::string InstrumentID, ExchangeID, ExecOrderID, ExecOrderSysID;
    std::int32_t Volume = 0;
    char OffsetFlag = 0;
    char HedgeFlag = 0;
    char ActionType = 0;
    char ReservePositionFlag = 0;  // 0: none
    char PosiDirection = 0;
    char CloseFlag = 0;
    char OrderSubmitStatus = 0;
    std::string TradingDay, InsertDate, InsertTime, CancelTime;
    // Two values count as open, so a test for one of them alone would miss orders in the other
    // state. The initial 0 is not among them.
    char ExecResult = 0;  // 'n' and 'a': still open
    std::string StatusMsg;
    std::int64_t InsertTimeEx = 0;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.dropTexts(2);
        f.text(s.InstrumentID);
        f.text(s.ExchangeID);
        f.text(s.ExecOrderID);
        f.text(s.ExecOrderSysID);
        f.i32(s.Volume);
        f.code(s.OffsetFlag);
        f.code(s.HedgeFlag);
        f.code(s.ActionType);
        f.code(s.ReservePositionFlag);
        f.code(s.PosiDirection);
        f.code(s.CloseFlag);
        f.code(s.OrderSubmitStatus);
        f.text(s.TradingDay);
        f.text(s.InsertDate);
        f.text(s.InsertTime);
        f.text(s.CancelTime);
        f.code(s.ExecResult);
        f.text(s.StatusMsg);
        f.dropText();
        f.i64(s.InsertTimeEx);
    }
};

// A bank-futures transfer: 3039 deposit, 3040 withdrawal.
struct ReqTransfer : FutuRecord<ReqTransfer> {
    std::string BankID = "0";
    std::string BankBranchID = "0000";
    std::string BrokerID;
    std::string BankAccount = "0";
    std::string BankPassword, InvestorID, Password;
    // The typed amount times 100.
    double TradeAmount = 0;
    // TradeAmount goes out as it is held, with no scaling here, so the caller multiplies: 12.5
    // typed has to arrive as 1250. Deposit and withdrawal share this layout; the message number
    // tells the direction and no field carries it.
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.BankID);
        f.text(s.BankBranchID);
        f.text(s.BrokerID);
        f.dropText();  // BrokerBranchID
        f.text(s.BankAccount);
        f.text(s.BankPassword);
        f.text(s.InvestorID);
        f.text(s.Password);
        f.f64(s.TradeAmount);
    }
};

// The outcome of a transfer, pushed without the reply gate.
struct RspTransfer : FutuRecord<RspTransfer> {
    // The record has its own error pair, since no RspInfo header comes ahead of a push that skips
    // the gate. The pair leads the body, while RspTransferFlow has it at the end.
    std::int32_t ErrorID = 0;
    std::string ErrorMsg;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.i32(s.ErrorID);
        f.text(s.ErrorMsg);
        f.dropTexts(7);
        f.dropI32();
        f.dropText();
        f.dropF64();
        f.dropCode();
    }
};

struct RspTransferFlow : FutuRecord<RspTransferFlow> {
    std::string KeyPart1, KeyPart2;
    // The initial value is the byte 0 and not the character '0', so an unfilled row counts as a
    // withdrawal.
    char TransferType = 0;  // '0' deposit, else withdrawal
    std::string TradeDate, TradeTime;
    std::uint64_t SortTime = 0;
    std::string BankSerial, BankAccount;
    std::int32_t FutureSerial = 0;
    std::string CurrencyID;
    double TradeAmount = 0;
    std::int32_t ErrorID = 0;
    std::string ErrorMsg;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.KeyPart1);
        f.text(s.KeyPart2);
        f.code(s.TransferType);
        f.dropText();
        f.text(s.TradeDate);
        f.text(s.TradeTime);
        f.u64(s.SortTime);
        f.text(s.BankSerial);
        f.text(s.BankAccount);
        f.i32(s.FutureSerial);
        f.text(s.CurrencyID);
        f.f64(s.TradeAmount);
        f.i32(s.ErrorID);
        f.text(s.ErrorMsg);
    }
};

struct RspHisTransferFlow : FutuRecord<RspHisTransferFlow> {
    bool HasMore = false;
    std::vector<RspTransferFlow> rows;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.counted(s.rows, true, [&s](auto& g) { g.boolean(s.HasMore); });
    }
};

// Product preference: hands and amounts traded by product, in order of first arrival; a
// repeated product replaces its entry in place.
struct PreferenceHands {
    std::string ProductID;
    std::int32_t Hands = 0;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.ProductID);
        f.dropF64();
        f.i32(s.Hands);
    }
};
struct PreferenceAmount {
    std::string ProductID;
    // A double, where PreferenceHands ends in a 32-bit number. The two entries are therefore not
    // interchangeable, even though both start with a product and a dropped double.
    double Amount = 0;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.ProductID);
        f.dropF64();
        f.f64(s.Amount);
    }
};
struct TradePreference : FutuRecord<TradePreference> {
    std::vector<PreferenceHands> hands;
    std::vector<PreferenceAmount> amounts;
    template <class S, class F>
    static void fields(S& s, F& f) {
        // Hands come first, then amounts, each list with its own count, so an empty one still
        // takes up a count of zero on the wire.
        f.counted(s.hands, false, [](auto&) {});
        f.counted(s.amounts, false, [](auto&) {});
    }
    // Has to run after both lists are read in full: the last entry of a product wins, and it may
    // be the very last one to arrive. Running it again changes nothing, since no product is left
    // twice in a list.
    void afterRead();
};

struct RiskAnalysis : FutuRecord<RiskAnalysis> {
    char RateCode = '0';
    std::int32_t ProfitCount = 0, LossCount = 0;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.dropCode();
        f.code(s.RateCode);
        f.i32(s.ProfitCount);
        f.i32(s.LossCount);
    }
};

struct QryHisTradeAmount : FutuRecord<QryHisTradeAmount> {
    std::string BrokerID, InvestorID;
    // Sent between the account and the times. HisTradeAmount has a code of the same name, so a
    // reply can be matched to the period that was asked for.
    char PeriodKind = '0';  // '0' day, '1' week, '2' month
    std::uint64_t StartTime = 0, EndTime = 0;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.text(s.BrokerID);
        f.text(s.InvestorID);
        f.code(s.PeriodKind);
        f.u64(s.StartTime);
        f.u64(s.EndTime);
    }
};

struct TradeAmountInfo {
    std::uint64_t Time = 0;
    std::int32_t Volume = 0;
    double Amount = 0;
    template <class S, class F>
    static void fields(S& s, F& f) {
        f.u64(s.Time);
        f.i32(s.Volume);
        f.f64(s.Amount);
    }
};

struct HisTradeAmount : FutuRecord<HisTradeAmount> {
    char PeriodKind = '0';
    std::vector<TradeAmountInfo> rows;
    template <class S, class F>
    static void fields(S& s, F& f) {
        // A flag that is not kept and the period code stand between the count and the rows, and
        // the lambda handles them in that order. The false means that no text follows a row,
        // unlike in the order and trade pages.
        f.counted(s.rows, false, [&s](auto& g) {
            g.dropBool();
            g.code(s.PeriodKind);
        });
    }
};

}  // namespace quillon
